/*
 * Draws small shapes and images into pixel frames and compares the resulting RGBA bytes with
 * values worked out by hand. Each Frame's canvas writes straight into the frame's own byte vector,
 * so results can be read back right after a call. SolidArt supplies one-colour images where only
 * position or tint matters. Between them the tests settle clipping, rounding in the blend, which
 * inputs draw nothing, and coordinates at the limits of 32 bits.
 */
#include "ui/canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/canvas_frame.h"

namespace {

using fixture::Frame;

game::Art SolidArt(int w, int h, std::vector<uint8_t> px) {
  game::Art art;
  art.width = w;
  art.height = h;
  art.rgba.resize(static_cast<size_t>(w) * h * 4);
  // Repeats the four bytes of px over the whole image, so px must hold at least four.
  for (size_t i = 0; i < art.rgba.size(); ++i) art.rgba[i] = px[i % 4];
  art.valid = true;
  return art;
}

TEST(Canvas, SetClipClampsToTheFrameAndKeepsInvertedRectangles) {
  Frame f(1024, 768);
  f.canvas.SetClip(-5, -5, 5000, 5000);
  EXPECT_EQ(f.canvas.clipX0, 0);
  EXPECT_EQ(f.canvas.clipY0, 0);
  EXPECT_EQ(f.canvas.clipX1, 1024);
  EXPECT_EQ(f.canvas.clipY1, 768);
  // Left edge 50 and right edge 10 enclose nothing. If the edges were swapped into order, the
  // pixel at (20, 20) would be inside and the frame would change.
  f.canvas.SetClip(50, 50, 10, 10);
  std::vector<uint8_t> before = f.bytes;
  f.canvas.Fill(0, 0, 1024, 768, 0xFFFFFF, 255);
  f.canvas.Pixel(20, 20, 0xFFFFFF, 255);
  f.canvas.Blit(SolidArt(100, 100, {1, 2, 3, 255}), 0, 0);
  EXPECT_EQ(f.bytes, before);
}

TEST(Canvas, BlendRuleIsExactToTheByte) {
  struct Case {
    uint8_t alpha;
    std::vector<uint8_t> dest;
    uint32_t colour;
    std::vector<uint8_t> want;
  };
  // Alpha 0 leaves even the destination's own alpha alone; the other rows end opaque, such as 17
  // becoming 255 at alpha 100.
  const Case cases[] = {
      {0, {9, 9, 9, 0}, 0xFFFFFF, {9, 9, 9, 0}},
      {255, {9, 9, 9, 0}, 0x102030, {0x10, 0x20, 0x30, 255}},
      {128, {0, 0, 0, 0}, 0xFFFFFF, {128, 128, 128, 255}},
      // (200 * 100 + 50 * 155) / 255 = 108.8 -> 108; (0 * 100 + 250 * 155) / 255 = 151.9 -> 151
      {100, {50, 250, 7, 17}, 0xC80000, {108, 151, 4, 255}},
      {1, {0, 0, 0, 0}, 0xFFFFFF, {1, 1, 1, 255}},
  };
  for (const Case& c : cases) {
    Frame f(2, 2);
    // Byte 4 is where pixel (1, 0) begins; its neighbour (0, 0) stays zero to show a write that
    // lands too early.
    std::copy(c.dest.begin(), c.dest.end(), f.bytes.begin() + 4);
    f.canvas.Pixel(1, 0, c.colour, c.alpha);
    EXPECT_EQ(f.Px(1, 0), c.want) << "alpha " << int(c.alpha);
    EXPECT_EQ(f.Px(0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
  }
}

TEST(Canvas, FillCoversTheHalfOpenRectangleInsideTheClip) {
  Frame f(8, 6);
  f.canvas.SetClip(2, 1, 6, 5);
  f.canvas.Fill(-10, 3, 100, 100, 0xFF8000, 255);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // The top edge, 3, comes from the filled rectangle; the other three come from the clip.
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      std::vector<uint8_t> want = {0, 0, 0, 0};
      if (inside) want = {255, 128, 0, 255};
      EXPECT_EQ(f.Px(x, y), want) << x << "," << y;
    }
}

TEST(Canvas, BlitDrawsOnlyTheVisiblePartAndSkipsTransparentPixels) {
  Frame f(4, 4, 7);
  game::Art art;
  art.width = 3;
  art.height = 2;
  // Row 0: opaque red, transparent, half green; row 1: opaque blue x3.
  art.rgba = {255, 0, 0, 255, 9, 9, 9, 0, 0, 255, 0, 128, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  art.valid = true;
  f.canvas.Blit(art, 2, -1);  // the top row lands above the frame, the third column right of it
  EXPECT_EQ(f.Px(2, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
  // Art column 1 of row 1, since the art's corner is at (2, -1).
  EXPECT_EQ(f.Px(3, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(f.Px(1, 0), (std::vector<uint8_t>{7, 7, 7, 7}));
  EXPECT_EQ(f.Px(2, 1), (std::vector<uint8_t>{7, 7, 7, 7}));

  Frame g(4, 4, 0);
  g.canvas.Blit(art, 0, 0);
  EXPECT_EQ(g.Px(0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(g.Px(1, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
  // Green over black at alpha 128: 255 * 128 / 255 = 128, and the pixel becomes opaque.
  EXPECT_EQ(g.Px(2, 0), (std::vector<uint8_t>{0, 128, 0, 255}));

  game::Art invalid = art;
  invalid.valid = false;
  Frame h(4, 4, 0);
  h.canvas.Blit(invalid, 0, 0);
  h.canvas.Blit(game::Art(), 0, 0);
  EXPECT_EQ(h.bytes, std::vector<uint8_t>(64, 0));
}

TEST(Canvas, BlitTintedScalesCapsAndTruncates) {
  Frame f(1, 1);
  f.canvas.BlitTinted(SolidArt(1, 1, {200, 200, 200, 255}), 0, 0, 2.0f, 0.5f, 1.0f);
  // Red is 200 * 2.0 = 400, capped at 255; green is 200 * 0.5 = 100.
  EXPECT_EQ(f.Px(0, 0), (std::vector<uint8_t>{255, 100, 200, 255}));
  Frame g(1, 1);
  // 101 * 0.3 = 30.3 -> 30; then blended at alpha 255.
  g.canvas.BlitTinted(SolidArt(1, 1, {101, 101, 101, 255}), 0, 0, 0.3f, 0.0f, 1.0f);
  EXPECT_EQ(g.Px(0, 0), (std::vector<uint8_t>{30, 0, 101, 255}));
}

TEST(Canvas, BlitRGBAIgnoresEmptyBlocksAndClips) {
  Frame f(3, 3);
  std::vector<uint8_t> block = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255, 10, 11, 12, 255};
  f.canvas.BlitRGBA(nullptr, 2, 2, 0, 0);
  f.canvas.BlitRGBA(block.data(), 0, 2, 0, 0);
  f.canvas.BlitRGBA(block.data(), 2, 0, 0, 0);
  EXPECT_EQ(f.bytes, std::vector<uint8_t>(36, 0));
  f.canvas.BlitRGBA(block.data(), 2, 2, 2, 2);
  EXPECT_EQ(f.Px(2, 2), (std::vector<uint8_t>{1, 2, 3, 255}));
  f.canvas.BlitRGBA(block.data(), 2, 2, -1, -1);
  // With the corner at (-1, -1) just the block's last pixel reaches the frame.
  EXPECT_EQ(f.Px(0, 0), (std::vector<uint8_t>{10, 11, 12, 255}));
  EXPECT_EQ(f.Px(1, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(Canvas, FarAwayCoordinatesDoNotOverflow) {
  Frame f(4, 4);
  // The right edge would be INT32_MAX - 1 + 2, which does not fit in 32 bits.
  f.canvas.Blit(SolidArt(2, 2, {1, 1, 1, 255}), INT32_MAX - 1, INT32_MIN + 1);
  f.canvas.BlitRGBA(std::vector<uint8_t>(16, 255).data(), 2, 2, INT32_MIN, INT32_MAX);
  f.canvas.Fill(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0x010203, 255);
  EXPECT_EQ(f.Px(3, 3), (std::vector<uint8_t>{1, 2, 3, 255}));
}

}  // namespace
