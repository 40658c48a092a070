#include "support/gui_tree.h"

#include <numeric>

#include "support/png_builder.h"
#include "support/zar_builder.h"

namespace fixture {

namespace {

Bytes SolidPng(int32_t width, int32_t height, uint32_t colour) {
  Bytes rgba;
  for (int32_t i = 0; i < width * height; ++i)
    rgba.insert(rgba.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                             static_cast<uint8_t>(colour), 255});
  return PngRgba(width, height, rgba);
}

}  // namespace

Bytes FontStripPixels(const std::vector<int>& widths, int height, uint8_t separatorAlpha) {
  const int width = std::accumulate(widths.begin(), widths.end(), 0);
  Bytes rgba(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 1; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) {
      uint8_t* p = &rgba[static_cast<size_t>(x) * 4];
      p[0] = 255, p[1] = 0, p[2] = 255, p[3] = separatorAlpha;
    }
    x += widths[i];
  }
  return rgba;
}

Bytes FontStrip(const std::vector<int>& widths, int height, uint8_t separatorAlpha) {
  const int width = std::accumulate(widths.begin(), widths.end(), 0);
  return PngRgba(width, height, FontStripPixels(widths, height, separatorAlpha));
}

std::vector<int> PrintableWidths() {
  std::vector<int> widths;
  for (int c = 32; c <= 126; ++c) widths.push_back(3 + (c - 32) % 4);
  return widths;
}

Bytes ZarSolid(int32_t width, int32_t height, uint32_t colour, bool ownPalette) {
  ZarSpec spec;
  spec.version = 2;
  spec.width = width;
  spec.height = height;
  spec.hasPalette = ownPalette;
  if (ownPalette) spec.palette = {colour & 0xFFFFFF};
  ZarRuns runs;
  for (int32_t y = 0; y < height; ++y) runs.Opaque(std::vector<uint8_t>(static_cast<size_t>(width), 0));
  spec.runs = runs.bytes;
  return ZarBytes(spec);
}

void WriteGuiTree(const std::string& root, const GuiTreeOptions& options) {
  const std::vector<int> widths = PrintableWidths();
  auto font = [&](const std::string& name, int height) {
    WriteFile(root + "/gui/font/" + name, FontStrip(widths, height));
  };
  if (options.requiredFonts) {
    font("fnt_monitor.png", 10);
    font("fnt_lite.png", 8);
    font("fnt_medium.png", 12);
    font("fnt_large.png", 16);
  }
  if (options.optionalFonts) {
    font("fnt_monitor_outline.png", 11);
    font("fnt_tallthin.png", 14);
  }
  if (options.styleFile) {
    WriteFile(root + "/gui/def_style.cfg",
              "// interface style\n"
              "color_windowText = {Color(10, 20, 30)}; // grey text\n"
              "font_normal = \"gui/font/fnt_monitor.png\"\n"
              "cursor_hand = \"gui/cursors/hand\" Point(0, 0)\n" +
                  options.extraStyle);
  }
  if (options.barImage) WriteFile(root + "/gui/back/game_bar_long.zar", ZarSolid(8, 4, 0x404040));
  if (options.cursors) {
    WriteFile(root + "/gui/cursors/normal.png", SolidPng(4, 4, 0xFF0000));
    WriteFile(root + "/gui/cursors/hand.zar", ZarSolid(3, 3, 0x00FF00));
    WriteFile(root + "/gui/cursors.cfg",
              "cursor_normal = \"gui/cursors/normal.png\" Point(1, 2)\n"
              "cursor_hand = \"gui/cursors/normal.png\"\n"
              "cursor_attack = \"gui/cursors/missing.png\" Point(3, 3)\n");
  }
  if (options.locale) {
    WriteFile(root + "/locale/gui/gui_text.txt", "{btn_done} = {Done}\r\nbtn_save = {Save game}\n");
    WriteFile(root + "/locale/game/stat.txt", "stat_str = {Strength}\n");
  }
}

}  // namespace fixture
