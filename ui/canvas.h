// Software drawing into an R, G, B, A frame buffer, and the decoded images drawn into it.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

// A decoded image, four bytes R, G, B, A per pixel, rows top to bottom.
struct Art {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
  bool valid = false;
};

// A clipped view over a frame it does not own. Fill pixels, width and height, then call
// SetClip(0, 0, width, height) before drawing. Colours are 0xRRGGBB; alphas 0..255.
struct Canvas {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t clipX0 = 0;
  int32_t clipY0 = 0;
  int32_t clipX1 = 0;
  int32_t clipY1 = 0;

  // Half-open; clamped to the frame. An inverted rectangle stays so and draws nothing.
  void SetClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void Pixel(int32_t x, int32_t y, uint32_t colour, uint8_t alpha);
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, uint8_t alpha);
  void Blit(const Art& art, int32_t x, int32_t y);
  // Each channel is scaled by its factor, capped at 255 and truncated.
  void BlitTinted(const Art& art, int32_t x, int32_t y, float r, float g, float b);
  void BlitRGBA(const uint8_t* data, int32_t w, int32_t h, int32_t x, int32_t y);
};

// The blend shared by every drawing call: alpha 0 keeps the destination, 255 replaces it,
// anything between mixes in integers; a drawn pixel always ends opaque.
inline void BlendPixel(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0) return;
  if (a == 255) {
    d[0] = static_cast<uint8_t>(r);
    d[1] = static_cast<uint8_t>(g);
    d[2] = static_cast<uint8_t>(b);
  } else {
    uint32_t inv = 255 - a;
    d[0] = static_cast<uint8_t>((r * a + d[0] * inv) / 255);
    d[1] = static_cast<uint8_t>((g * a + d[1] * inv) / 255);
    d[2] = static_cast<uint8_t>((b * a + d[2] * inv) / 255);
  }
  d[3] = 255;
}

}  // namespace game
