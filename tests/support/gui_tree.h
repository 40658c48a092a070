// Interface data for tests: glyph strips, ZAR pictures, and a minimal gui/ and locale/ tree
// that the interface starts on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

namespace fixture {

// A glyph strip PNG: glyph i is widths[i] columns wide and `height` rows high. The first
// column of every glyph but the first carries a magenta top-row pixel with the given alpha;
// the other top-row pixels are transparent and every pixel below the top row is opaque white.
Bytes FontStrip(const std::vector<int>& widths, int height, uint8_t separatorAlpha = 0);
// The strip's pixels, R, G, B, A, rows of sum(widths) x 4 bytes, as FontStrip encodes them.
Bytes FontStripPixels(const std::vector<int>& widths, int height, uint8_t separatorAlpha = 0);

// Glyph widths of the tree's fonts for the bytes 32 to 126: 3, 4, 5, 6, 3, 4, ...
std::vector<int> PrintableWidths();

// A version-2 "<zar>" block of width x height opaque pixels of one colour (0xRRGGBB), with a
// one-colour palette of its own, or none (then the pixels are palette index 0).
Bytes ZarSolid(int32_t width, int32_t height, uint32_t colour, bool ownPalette = true);

struct GuiTreeOptions {
  bool styleFile = true;        // gui/def_style.cfg
  bool barImage = false;        // gui/back/game_bar_long.zar
  bool optionalFonts = true;    // outline and tall-thin strips
  bool requiredFonts = true;    // the five strips the interface needs
  bool pixelFont = false;       // strips of readable letters (support/pixel_font.h), not bars
  bool cursors = true;          // gui/cursors.cfg and its images
  bool locale = true;           // locale/gui/gui_text.txt and locale/game/stat.txt
  std::string extraStyle;       // lines appended to gui/def_style.cfg
};

// Font heights of the tree: normal/console 10, outline 11, lite 8 (9 with `pixelFont`), medium
// 12, large 16, tall-thin 14. Without `pixelFont` every glyph is a solid bar of
// PrintableWidths(). Cursor "normal" is a 4 x 4 red PNG with hot spot (1, 2); "hand" a 3 x 3
// green ZAR with hot spot (0, 0); "attack" names an image that does not exist.
void WriteGuiTree(const std::string& root, const GuiTreeOptions& options = {});

// The art and texts of the in-mission interface over a tree made by WriteGuiTree: the game bar
// (800 x 128, colour 0x283c50) with its buttons, tabs, hand slots and action-point dots, the
// game menu panel (316 x 416) and its 152 x 24 buttons, a portrait, the end-turn panel, the
// menu and bar texts and a keys-help file. Every picture is one solid colour.
void WriteInterfaceArt(const std::string& root);

}  // namespace fixture
