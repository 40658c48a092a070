// Bitmap fonts cut from glyph-strip PNG images: the glyphs of the bytes 32, 33, 34 ... side by
// side, separated by magenta marker pixels in the strip's top row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace game {

struct Font {
  struct Glyph {
    int32_t x = 0;
    int32_t width = 0;
  };

  std::vector<Glyph> glyphs;  // glyph i draws the byte 32 + i
  std::vector<uint8_t> rgba;  // the strip, R, G, B, A per pixel
  int32_t width = 0;
  int32_t height = 0;   // of every glyph, and the line height
  int32_t spacing = 0;  // added after every glyph; may be negative
  bool loaded = false;

  // Reads and decodes the strip at `path` (a location of the resource index) and cuts it
  // into glyphs. Read and decode failures leave the font as it was.
  bool Load(const std::string& path, int32_t spacing, std::string* error);
  int Measure(const std::string& text) const;
  // Draws with (x, y) the top-left of the first glyph; returns the x after the last glyph.
  int Draw(Canvas& canvas, int x, int y, const std::string& text, uint32_t colour) const;
  // One line in the box x0..x1, y0..y1: align 0 left, 1 right, 2 centred (others as 0).
  void DrawAligned(Canvas& canvas, int x0, int y0, int x1, int y1, const std::string& text, uint32_t colour,
                   int align) const;

  // The glyph of a byte, or null when it is skipped (below 32, or no glyph in either case).
  const Glyph* Find(uint8_t byte) const;
};

}  // namespace game
