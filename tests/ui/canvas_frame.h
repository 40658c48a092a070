// A canvas over a pixel buffer of its own, for tests that draw and then look at the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace fixture {

struct Frame {
  std::vector<uint8_t> bytes;
  game::Canvas canvas;
  Frame(int w, int h, uint8_t fill = 0) : bytes(static_cast<size_t>(w) * h * 4, fill) {
    canvas.pixels = bytes.data();
    canvas.width = w;
    canvas.height = h;
    canvas.SetClip(0, 0, w, h);
  }
  const uint8_t* At(int x, int y) const { return &bytes[(static_cast<size_t>(y) * canvas.width + x) * 4]; }
  std::vector<uint8_t> Px(int x, int y) const { return {At(x, y), At(x, y) + 4}; }
  // Columns of row y that were drawn (alpha not 0).
  std::string Row(int y) const {
    std::string out;
    for (int x = 0; x < canvas.width; ++x) out += At(x, y)[3] ? '#' : '.';
    return out;
  }
  // A pixel as 0xRRGGBB.
  uint32_t Rgb(int x, int y) const {
    const uint8_t* p = At(x, y);
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
  // How many pixels of row y between x0 and x1 have the colour.
  int CountInRow(int y, int x0, int x1, uint32_t colour) const {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Rgb(x, y) == colour;
    return n;
  }
  // How many pixels were drawn (alpha not 0).
  size_t Drawn() const {
    size_t n = 0;
    for (size_t i = 3; i < bytes.size(); i += 4) n += bytes[i] != 0;
    return n;
  }
};

}  // namespace fixture
