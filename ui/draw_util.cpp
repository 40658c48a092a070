/*
 * Stretches an image by walking the visible destination pixels and looking up the source pixel for
 * each, then passes the tinted colour to Canvas::Pixel, which does the blending.
 */
#include "ui/draw_util.h"

#include <algorithm>

namespace game {

namespace {

// Limits the value before converting, since a float outside the target's range has no defined
// result.
uint32_t ScaleChannel(uint8_t channel, float factor) {
  const float v = static_cast<float>(channel) * factor;
  return v >= 255.0f ? 255u : v <= 0.0f ? 0u : static_cast<uint32_t>(v);
}

}  // namespace

void BlitScaled(Canvas& canvas, const Art& art, int x, int y, int w, int h, float red, float blue) {
  if (w < 1 || h < 1 || !art.valid || art.width < 1 || art.height < 1) return;
  if (art.rgba.size() < static_cast<size_t>(art.width) * art.height * 4) return;
  // Only the rows and columns inside the clip are sampled.
  const int i0 = std::max(0, canvas.clipX0 - x), i1 = std::min(w, canvas.clipX1 - x);
  const int j0 = std::max(0, canvas.clipY0 - y), j1 = std::min(h, canvas.clipY1 - y);
  for (int j = j0; j < j1; ++j) {
    // Maps back to the source and rounds down: with 10 source rows drawn over 20, j = 5 reads row
    // 2. As j stays below h, the row stays below art.height.
    const int64_t row = int64_t{art.height} * j / h;
    for (int i = i0; i < i1; ++i) {
      const int64_t col = int64_t{art.width} * i / w;
      const uint8_t* s = &art.rgba[(static_cast<size_t>(row) * art.width + col) * 4];
      if (s[3] == 0) continue;
      const uint32_t colour = (ScaleChannel(s[0], red) << 16) | (uint32_t{s[1]} << 8) | ScaleChannel(s[2], blue);
      canvas.Pixel(x + i, y + j, colour, s[3]);
    }
  }
}

}  // namespace game
