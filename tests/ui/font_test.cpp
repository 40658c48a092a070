#include "ui/font.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/png_builder.h"
#include "ui/canvas_frame.h"
#include "ui/ui.h"

namespace {

using fixture::Bytes;
using fixture::Frame;

game::Font LoadStrip(const fixture::TempDir& dir, const Bytes& png, int spacing = 0) {
  fixture::WriteFile(dir / "strip.png", png);
  game::Font font;
  std::string error;
  EXPECT_TRUE(font.Load(dir / "strip.png", spacing, &error)) << error;
  return font;
}

std::vector<std::pair<int, int>> Cuts(const game::Font& font) {
  std::vector<std::pair<int, int>> out;
  for (const auto& g : font.glyphs) out.push_back({g.x, g.width});
  return out;
}

// A strip 100 wide whose top row is magenta (any alpha) at the given columns.
Bytes MarkedStrip(const std::vector<int>& columns, uint8_t alpha = 255) {
  Bytes rgba(100 * 3 * 4, 0);
  for (int x : columns) {
    uint8_t* p = &rgba[static_cast<size_t>(x) * 4];
    p[0] = 255, p[1] = 0, p[2] = 255, p[3] = alpha;
  }
  return fixture::PngRgba(100, 3, rgba);
}

TEST(Font, StripsAreCutAtMagentaTopRowPixels) {
  fixture::TempDir dir;
  struct Case {
    std::vector<int> columns;
    std::vector<std::pair<int, int>> glyphs;
  };
  const Case cases[] = {
      {{10, 20}, {{0, 10}, {10, 10}, {20, 80}}},
      {{}, {{0, 100}}},
      {{0, 50}, {{0, 50}, {50, 50}}},     // column 0 is always the first start
      {{40, 99}, {{0, 40}, {40, 59}}},    // a one-pixel last glyph is dropped
      {{98}, {{0, 98}, {98, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cuts(LoadStrip(dir, MarkedStrip(c.columns))), c.glyphs);
  // The separator's alpha is not looked at.
  EXPECT_EQ(Cuts(LoadStrip(dir, MarkedStrip({10, 20}, 0))), (std::vector<std::pair<int, int>>{{0, 10}, {10, 10}, {20, 80}}));
  game::Font font = LoadStrip(dir, MarkedStrip({10}));
  EXPECT_TRUE(font.loaded);
  EXPECT_EQ(font.width, 100);
  EXPECT_EQ(font.height, 3);
}

TEST(Font, LoadFailuresReportAndKeepTheOldFont) {
  fixture::TempDir dir;
  game::Font font = LoadStrip(dir, fixture::FontStrip({4, 5}, 6));
  std::string error;
  EXPECT_FALSE(font.Load(dir / "missing.png", 0, &error));
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u) << error;
  fixture::WriteFile(dir / "junk.png", std::string("not an image at all"));
  EXPECT_FALSE(font.Load(dir / "junk.png", 0, &error));
  EXPECT_EQ(error, "not a png");
  EXPECT_TRUE(font.loaded);
  EXPECT_EQ(font.glyphs.size(), 2u);

  // A strip one pixel wide has no glyph left once its sliver is dropped.
  fixture::WriteFile(dir / "thin.png", fixture::PngRgba(1, 2, Bytes(8, 255)));
  EXPECT_FALSE(font.Load(dir / "thin.png", 0, &error));
  EXPECT_EQ(error, "no glyphs in " + dir / "thin.png");
  EXPECT_FALSE(font.loaded);
  EXPECT_EQ(font.Measure("ab"), 0);
}

TEST(Font, MeasureAddsSpacingAndSkipsBytesWithoutGlyphs) {
  fixture::TempDir dir;
  // Glyphs for the bytes 32 to 90 only: space, punctuation, digits and upper-case letters.
  std::vector<int> widths;
  for (int c = 32; c <= 90; ++c) widths.push_back(c == 'A' ? 5 : c == 'B' ? 7 : c == 'C' ? 2 : 3);
  game::Font tight = LoadStrip(dir, fixture::FontStrip(widths, 4), -1);
  EXPECT_EQ(tight.Measure("AB"), 5 + 7 - 2);
  game::Font font = LoadStrip(dir, fixture::FontStrip(widths, 4), 0);
  EXPECT_EQ(font.Measure("abc"), font.Measure("ABC"));
  EXPECT_EQ(font.Measure("ABC"), 14);
  EXPECT_EQ(font.Measure("A\tB\nC\x01"), 14);
  EXPECT_EQ(font.Measure("A{B"), 14 - 2);  // '{' (123) is past the strip and no letter
  EXPECT_EQ(font.Measure(""), 0);
  EXPECT_EQ(game::Font().Measure("ABC"), 0);
}

TEST(Font, BytesFromOneTwentyEightUpAreGlyphIndicesWhenTheStripHasThem) {
  fixture::TempDir dir;
  std::vector<int> widths(240 - 32, 2);  // bytes 32 to 239
  widths[0xE9 - 32] = 9;  // the glyph of byte 0xE9
  game::Font font = LoadStrip(dir, fixture::FontStrip(widths, 4));
  EXPECT_EQ(font.Measure("\xE9"), 9);
  EXPECT_EQ(font.Measure("\xEF\xF0"), 2);  // 239 has a glyph, 240 has none
  EXPECT_EQ(font.Measure("\xFF"), 0);
}

TEST(Font, DrawTintsBlendsAndAdvances) {
  fixture::TempDir dir;
  // Two glyphs (space and '!'), 3 rows; pixel alphas below the top row vary.
  Bytes rgba(7 * 3 * 4, 0);
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * 7 + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  };
  put(3, 0, 255, 0, 255, 0);      // separator: glyph '!' starts at column 3, 4 wide
  put(3, 1, 255, 255, 255, 255);  // opaque white
  put(4, 1, 200, 100, 50, 255);
  put(5, 2, 255, 255, 255, 128);  // half
  game::Font font = LoadStrip(dir, fixture::PngRgba(7, 3, rgba), 1);
  ASSERT_EQ(font.glyphs.size(), 2u);

  Frame f(12, 4);
  int end = font.Draw(f.canvas, 2, 1, "!!", 0x80FF40);
  EXPECT_EQ(end, 2 + 2 * (4 + 1));
  // Glyph pixel (3, 1) lands at (2, 2): white tinted by (128/255, 1, 64/255).
  const uint8_t* p = f.At(2, 2);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{128, 255, 64, 255}));
  p = f.At(3, 2);  // (200 * 0.50196, 100, 50 * 0.25098) truncated
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{100, 100, 12, 255}));
  p = f.At(4, 3);  // 128 * 128 / 255 over black
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{64, 128, 32, 255}));
  EXPECT_EQ(f.Row(2), "..##...##...");
  EXPECT_EQ(f.Row(3), "....#....#..");
  EXPECT_EQ(f.Row(1), "............");  // the transparent separator draws nothing

  Frame g(12, 4);
  EXPECT_EQ(game::Font().Draw(g.canvas, 5, 0, "!!", 0xFFFFFF), 5);
  EXPECT_EQ(g.bytes, std::vector<uint8_t>(12 * 4 * 4, 0));
}

TEST(Font, DrawAlignedPlacesClipsAndRestoresTheClip) {
  fixture::TempDir dir;
  game::Font font = LoadStrip(dir, fixture::FontStrip({2, 4, 4}, 3));  // ' ' 2, '!' 4, '"' 4
  Frame f(20, 9);
  f.canvas.SetClip(0, 0, 20, 9);
  font.DrawAligned(f.canvas, 2, 2, 18, 7, "!", 0xFFFFFF, 2);  // left 2 + (16 - 4) / 2 = 8, top 2 + 1
  EXPECT_EQ(f.Row(4), "........####........");
  Frame r(20, 9);
  font.DrawAligned(r.canvas, 2, 2, 18, 7, "!", 0xFFFFFF, 1);
  EXPECT_EQ(r.Row(4), "..............####..");
  Frame l(20, 9);
  font.DrawAligned(l.canvas, 2, 2, 18, 7, "!", 0xFFFFFF, 7);
  EXPECT_EQ(l.Row(4), "..####..............");

  // Wider than its box: only the box shows; the clip comes back clamped to the canvas.
  Frame w(20, 9);
  w.canvas.clipX0 = -4;
  w.canvas.clipY0 = 0;
  w.canvas.clipX1 = 50;
  w.canvas.clipY1 = 9;
  font.DrawAligned(w.canvas, 5, 0, 11, 9, "!!!!", 0xFFFFFF, 0);
  EXPECT_EQ(w.Row(4), ".....######.........");
  EXPECT_EQ(w.canvas.clipX0, 0);
  EXPECT_EQ(w.canvas.clipX1, 20);
  EXPECT_EQ(w.canvas.clipY1, 9);
}

TEST(Wrap, BreaksAtWordsCollapsesBlanksAndHonoursTheEscape) {
  fixture::TempDir dir;
  std::vector<int> widths(127 - 32, 3);
  widths[0] = 2;  // space
  game::Font font = LoadStrip(dir, fixture::FontStrip(widths, 4));
  // "aaa bbb" is 3*3 + 2 + 3*3 = 20 pixels.
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 20, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 19, {"aaa", "bbb", "ccc"}},
      {"  aaa \t  bbb  ", 100, {"aaa bbb"}},
      {"word\\nnext", 100, {"word", "", "next"}},
      {"\\n", 100, {""}},
      {"a b\\n", 100, {"a b", ""}},
      {"abcdefghijkl xy", 10, {"abcdefghijkl", "xy"}},
      {"", 100, {}},
      {"   ", 100, {}},
      {"end\\", 100, {"end\\"}},
  };
  for (const Case& c : cases) EXPECT_EQ(game::Ui::Wrap(font, c.text, c.width), c.lines) << c.text;
}

}  // namespace
