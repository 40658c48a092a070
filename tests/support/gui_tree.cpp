/*
 * Generates interface data as real files: glyph strips and pictures are computed as pixels,
 * encoded as PNG or ZAR, and written under the root together with small config and text files.
 * WriteGuiTree lays down the base tree, with its options switching groups of files on or off.
 * WriteInterfaceArt adds the mission pictures and texts. It comes second because both can write
 * gui/back/game_bar_long.zar, and the later write replaces the earlier one.
 */
#include "support/gui_tree.h"

#include <numeric>

#include "support/pixel_font.h"
#include "support/png_builder.h"
#include "support/zar_builder.h"

namespace fixture {

namespace {

// The colour is 0xRRGGBB; its three bytes are shifted out in R, G, B order and alpha is fixed at
// 255.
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
  // Zero-filled, so the top row starts out transparent; the loop below paints from row 1 down and
  // leaves row 0 for the separators.
  Bytes rgba(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 1; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    // `x` is the first column of glyph i. Widths 3, 4, 5 put separators at columns 3 and 7 of a
    // 12-column strip; the first glyph needs none because it starts at column 0.
    if (i > 0) {
      uint8_t* p = &rgba[static_cast<size_t>(x) * 4];
      // With an alpha of 0 the separator differs from the other top-row pixels by its colour
      // alone, so the encoder has to keep the colour of transparent pixels.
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
  // Gives 95 widths that cycle with the character code: 'A' is 65, 33 past the blank, and 33 % 4 =
  // 1 makes it 4 columns wide.
  for (int c = 32; c <= 126; ++c) widths.push_back(3 + (c - 32) % 4);
  return widths;
}

Bytes ZarSolid(int32_t width, int32_t height, uint32_t colour, bool ownPalette) {
  ZarSpec spec;
  spec.version = 2;
  spec.width = width;
  spec.height = height;
  spec.hasPalette = ownPalette;
  // The mask drops anything above the 24 colour bits. The pixels below are index 0 in either case,
  // so without a palette here their colour depends on the one the reader supplies.
  if (ownPalette) spec.palette = {colour & 0xFFFFFF};
  ZarRuns runs;
  // Runs are added row by row, so no call spans two rows.
  for (int32_t y = 0; y < height; ++y) runs.Opaque(std::vector<uint8_t>(static_cast<size_t>(width), 0));
  spec.runs = runs.bytes;
  return ZarBytes(spec);
}

void WriteGuiTree(const std::string& root, const GuiTreeOptions& options) {
  const std::vector<int> widths = PrintableWidths();
  // The style loads the lite font with spacing -1 and the outline font with -2: their letters
  // get wider gaps so that they do not touch.
  auto font = [&](const std::string& name, int height, int gap) {
    // `gap` matters for the readable letters alone; the solid bars take their widths from
    // PrintableWidths().
    WriteFile(root + "/gui/font/" + name, options.pixelFont ? PixelFontStrip(height, gap) : FontStrip(widths, height));
  };
  if (options.requiredFonts) {
    font("fnt_monitor.png", 10, 1);
    // Readable letters need a ninth row in the lite strip for their descenders.
    font("fnt_lite.png", options.pixelFont ? 9 : 8, 2);
    font("fnt_medium.png", 12, 1);
    font("fnt_large.png", 16, 1);
  }
  if (options.optionalFonts) {
    font("fnt_monitor_outline.png", 11, 3);
    font("fnt_tallthin.png", 14, 1);
  }
  if (options.styleFile) {
    // The lines differ in form on purpose of coverage: one has braces, a semicolon and a trailing
    // comment, the others are bare. `extraStyle` comes last, after the fixed settings.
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
    // cursor_hand is also set in def_style.cfg, there with the hand picture's path without an
    // extension and with a hot spot. The image of cursor_attack is not written by this function.
    WriteFile(root + "/gui/cursors.cfg",
              "cursor_normal = \"gui/cursors/normal.png\" Point(1, 2)\n"
              "cursor_hand = \"gui/cursors/normal.png\"\n"
              "cursor_attack = \"gui/cursors/missing.png\" Point(3, 3)\n");
  }
  if (options.locale) {
    // Mixes two spellings in one file: a key in braces ending in CRLF, and a bare key ending in
    // LF.
    WriteFile(root + "/locale/gui/gui_text.txt", "{btn_done} = {Done}\r\nbtn_save = {Save game}\n");
    WriteFile(root + "/locale/game/stat.txt", "stat_str = {Strength}\n");
  }
}

void WriteInterfaceArt(const std::string& root) {
  struct Picture {
    const char* name;
    int32_t width, height;
    uint32_t colour;
  };
  // Names are relative to gui/ and lack the ".zar" that the loop adds. The up and down pictures of
  // a button share a size but differ in colour, so a single pixel tells which one was drawn.
  const Picture pictures[] = {
      {"back/game_bar_long", 800, 128, 0x283c50}, {"back/Menu", 316, 416, 0x302820},
      {"back/end_turn", 119, 52, 0x503020},       {"btn/gbar_std_up", 49, 22, 0x606878},
      {"btn/gbar_std_dn", 49, 22, 0xa08030},      {"btn/squad_Up", 80, 30, 0x404858},
      {"btn/squad_Dn", 80, 30, 0x708040},         {"btn/Map_Up", 28, 30, 0x505050},
      {"btn/Map_Dn", 28, 30, 0x909090},           {"btn/Text_Up", 28, 30, 0x505050},
      {"btn/Text_Dn", 28, 30, 0x909090},          {"btn/lhand_up", 140, 69, 0x202830},
      {"btn/rhand_up", 140, 69, 0x202830},        {"btn/check_up", 12, 12, 0x30a030},
      {"btn/endtrn_up", 70, 20, 0xa03020},        {"btn/med/0", 152, 24, 0x484038},
      {"btn/med/dn", 152, 24, 0x786040},          {"misc/ap_dot_back", 6, 6, 0x303030},
      {"misc/ap_dot_front", 6, 6, 0xffffff},      {"char/no_char", 60, 80, 0x806050},
  };
  for (const Picture& p : pictures)
    WriteFile(root + "/gui/" + p.name + ".zar", ZarSolid(p.width, p.height, p.colour));
  // These buttons share one size and one pair of colours, so they can be told apart by position
  // but not by colour.
  for (const char* art : {"Sentry1", "Sentry2", "Sentry3"}) {
    WriteFile(root + "/gui/btn/" + art + "_Up.zar", ZarSolid(29, 22, 0x405040));
    WriteFile(root + "/gui/btn/" + art + "_Dn.zar", ZarSolid(29, 22, 0x80c080));
  }
  for (const char* art : {"Stand", "Crouch", "Prone"}) {
    WriteFile(root + "/gui/btn/" + std::string(art) + "_Up.zar", ZarSolid(30, 24, 0x404050));
    WriteFile(root + "/gui/btn/" + std::string(art) + "_Dn.zar", ZarSolid(30, 24, 0x8080c0));
  }
  WriteFile(root + "/locale/game/misc.txt",
            "{mainMenu_menu} = {Menu}\n{gameMenu_keysHelp} = {Keys}\n{gameMenu_saveGame} = {Save}\n"
            "{gameMenu_loadGame} = {Load}\n{gameMenu_options} = {Options}\n{gameMenu_exit} = {Exit}\n"
            "{gameMenu_done} = {Done}\n{optionsSound_title} = {Sound}\n{optionsSound_master} = {Master}\n"
            "{optionsSound_music} = {Music}\n{optionsSound_sfx} = {Effects}\n{optionsSound_speech} = {Speech}\n"
            "{bar_hitPoints} = { HP}\n{bar_armorClass} = { AC}\n{mode_AP} = { AP}\n"
            "{misc_yourturn} = {Your turn}\n{misc_otherturn} = {Their turn}\n{desc_noammo} = {No ammo}\n"
            "{inventory} = {<b>Inventory</b> (I)}\n{menu} = {Game menu (Esc)}\n");
  WriteFile(root + "/locale/gui/help.txt", "Keys\n\nI  inventory\nC  character\nEsc  menu\n");
}

}  // namespace fixture
