// The built-in HUD font and text painter.
#include <gtest/gtest.h>

#include <vector>

#include "app/hud_text.h"

namespace {

struct Buffer {
  int w, h;
  std::vector<uint8_t> px;
  Buffer(int width, int height, uint8_t fill) : w(width), h(height), px(width * height * 4, fill) {}
  const uint8_t* At(int x, int y) const { return &px[(y * w + x) * 4]; }
};

TEST(FrameHud, FontShapes) {
  auto glyph = [](char c) { return game::kFont5x7 + (c - 32) * 5; };
  EXPECT_EQ(std::vector<uint8_t>(glyph('A'), glyph('A') + 5), (std::vector<uint8_t>{0x7E, 0x11, 0x11, 0x11, 0x7E}));
  EXPECT_EQ(std::vector<uint8_t>(glyph('0'), glyph('0') + 5), (std::vector<uint8_t>{0x3E, 0x51, 0x49, 0x45, 0x3E}));
  EXPECT_EQ(std::vector<uint8_t>(glyph('!'), glyph('!') + 5), (std::vector<uint8_t>{0, 0, 0x5F, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(glyph('~'), glyph('~') + 5), (std::vector<uint8_t>{8, 8, 0x2A, 0x1C, 8}));
  for (int i = 0; i < 95 * 5; ++i) EXPECT_EQ(game::kFont5x7[i] & 0x80, 0) << i;
}

TEST(FrameHud, BackdropAndGlyphs) {
  Buffer b(40, 20, 200);
  game::HudText(b.px.data(), b.w, b.h, 4, 5, "!", 10, 20, 30);
  // Backdrop: rows 4-12, columns 3-11 (6 x 1 + 3 wide), a quarter of the value, alpha kept.
  EXPECT_EQ(b.At(3, 4)[0], 50);
  EXPECT_EQ(b.At(3, 4)[3], 200);
  EXPECT_EQ(b.At(11, 12)[1], 50);
  EXPECT_EQ(b.At(12, 12)[1], 200);
  EXPECT_EQ(b.At(3, 13)[1], 200);
  EXPECT_EQ(b.At(2, 4)[1], 200);
  // "!" is column 2 with rows 0-4 and 6 lit.
  for (int k = 0; k < 7; ++k) {
    const uint8_t* p = b.At(6, 5 + k);
    if (k == 5) {
      EXPECT_EQ(p[0], 50);
    } else {
      EXPECT_EQ(p[0], 10);
      EXPECT_EQ(p[3], 255);
    }
  }
}

TEST(FrameHud, EdgesTabsAndTheTopRow) {
  Buffer b(30, 10, 100);
  game::HudText(b.px.data(), b.w, b.h, 0, 0, "\tA", 255, 255, 255);
  // Rows 0-7 darkened only; the tab leaves its six columns free of glyph pixels.
  EXPECT_EQ(b.At(0, 7)[0], 25);
  EXPECT_EQ(b.At(0, 8)[0], 100);
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 7; ++y) EXPECT_NE(b.At(x, y)[0], 255);
  }
  EXPECT_EQ(b.At(6, 1)[0], 255);  // "A" column 0, row 1

  Buffer right(30, 10, 100);
  game::HudText(right.px.data(), right.w, right.h, 40, 2, "ABC", 255, 255, 255);
  EXPECT_EQ(right.px, Buffer(30, 10, 100).px);
  // Far off every edge: nothing drawn, nothing written out of bounds.
  game::HudText(right.px.data(), right.w, right.h, -1000000, 2000000, "ABC", 255, 255, 255);
  game::HudText(right.px.data(), right.w, right.h, 2000000000, -2000000000, "ABC", 255, 255, 255);
  EXPECT_EQ(right.px, Buffer(30, 10, 100).px);
}

}  // namespace
