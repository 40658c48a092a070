/*
 * Writes colours into a frame the canvas does not own, cutting each shape to the clip rectangle
 * before blending through BlendPixel. The image calls first reduce their block to its visible part
 * with ClipBlock, then walk source and destination pointers in step, so their inner loops need no
 * bounds test. Pixel and Fill compare with the clip directly. All of them rely on the clip lying
 * inside the frame, which holds once SetClip has run with the final width and height.
 */
#include "ui/canvas.h"

#include <algorithm>

namespace game {

namespace {

// The part of a w x h block placed at (x, y) that lies inside the clip, in block coordinates.
struct RowSpan {
  int32_t sx0, sy0, sx1, sy1;
  bool empty() const { return sx0 >= sx1 || sy0 >= sy1; }
};

// Subtracting in 64 bits keeps extreme positions from overflowing. With a clip of 0..100, a block
// 50 wide at x = -20 gives columns 20..50, so its first 20 columns are skipped.
RowSpan ClipBlock(const Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h) {
  int64_t sx0 = std::max<int64_t>(0, int64_t{c.clipX0} - x);
  int64_t sy0 = std::max<int64_t>(0, int64_t{c.clipY0} - y);
  int64_t sx1 = std::min<int64_t>(w, int64_t{c.clipX1} - x);
  int64_t sy1 = std::min<int64_t>(h, int64_t{c.clipY1} - y);
  if (sx0 >= sx1 || sy0 >= sy1) return {0, 0, 0, 0};
  return {static_cast<int32_t>(sx0), static_cast<int32_t>(sy0), static_cast<int32_t>(sx1),
          static_cast<int32_t>(sy1)};
}

// A tint factor never drives a channel below 0 (a negative float would not convert).
float Scale(uint8_t value, float factor) { return std::max(0.0f, std::min(value * factor, 255.0f)); }

// No bounds test here: callers pass a position already inside the clip.
uint8_t* At(const Canvas& c, int64_t x, int64_t y) { return c.pixels + (y * c.width + x) * 4; }

}  // namespace

void Canvas::SetClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  clipX0 = std::max(x0, 0);
  clipY0 = std::max(y0, 0);
  clipX1 = std::min(x1, width);
  clipY1 = std::min(y1, height);
}

void Canvas::Pixel(int32_t x, int32_t y, uint32_t colour, uint8_t alpha) {
  if (!pixels || alpha == 0) return;
  if (x < clipX0 || x >= clipX1 || y < clipY0 || y >= clipY1) return;
  BlendPixel(At(*this, x, y), (colour >> 16) & 255, (colour >> 8) & 255, colour & 255, alpha);
}

void Canvas::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, uint8_t alpha) {
  if (!pixels || alpha == 0) return;
  // A rectangle that misses the clip leaves ax >= bx or ay >= by, and the loops then do nothing.
  int32_t ax = std::max(x0, clipX0), ay = std::max(y0, clipY0);
  int32_t bx = std::min(x1, clipX1), by = std::min(y1, clipY1);
  uint32_t r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
  for (int32_t y = ay; y < by; ++y) {
    uint8_t* d = At(*this, ax, y);
    for (int32_t x = ax; x < bx; ++x, d += 4) BlendPixel(d, r, g, b, alpha);
  }
}

void Canvas::Blit(const Art& art, int32_t x, int32_t y) { BlitTinted(art, x, y, 1.0f, 1.0f, 1.0f); }

void Canvas::BlitTinted(const Art& art, int32_t x, int32_t y, float r, float g, float b) {
  if (!art.valid || !pixels || art.width <= 0 || art.height <= 0) return;
  // The pixel data must cover the stated size, or the row pointers below would run past its end.
  if (art.rgba.size() < static_cast<uint64_t>(art.width) * static_cast<uint64_t>(art.height) * 4) return;
  RowSpan s = ClipBlock(*this, x, y, art.width, art.height);
  if (s.empty()) return;
  // Factors of exactly 1 skip the float work for each pixel.
  bool plain = r == 1.0f && g == 1.0f && b == 1.0f;
  for (int32_t sy = s.sy0; sy < s.sy1; ++sy) {
    const uint8_t* p = art.rgba.data() + (static_cast<int64_t>(sy) * art.width + s.sx0) * 4;
    uint8_t* d = At(*this, int64_t{x} + s.sx0, int64_t{y} + sy);
    for (int32_t sx = s.sx0; sx < s.sx1; ++sx, p += 4, d += 4) {
      if (p[3] == 0) continue;
      if (plain) {
        BlendPixel(d, p[0], p[1], p[2], p[3]);
        continue;
      }
      float fr = Scale(p[0], r), fg = Scale(p[1], g), fb = Scale(p[2], b);
      BlendPixel(d, static_cast<uint32_t>(fr), static_cast<uint32_t>(fg), static_cast<uint32_t>(fb), p[3]);
    }
  }
}

// The length of data is not known here, so the caller must supply at least w * h * 4 bytes.
void Canvas::BlitRGBA(const uint8_t* data, int32_t w, int32_t h, int32_t x, int32_t y) {
  if (!data || !pixels || w <= 0 || h <= 0) return;
  RowSpan s = ClipBlock(*this, x, y, w, h);
  if (s.empty()) return;
  for (int32_t sy = s.sy0; sy < s.sy1; ++sy) {
    const uint8_t* p = data + (static_cast<int64_t>(sy) * w + s.sx0) * 4;
    uint8_t* d = At(*this, int64_t{x} + s.sx0, int64_t{y} + sy);
    for (int32_t sx = s.sx0; sx < s.sx1; ++sx, p += 4, d += 4) BlendPixel(d, p[0], p[1], p[2], p[3]);
  }
}

}  // namespace game
