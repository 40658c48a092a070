// The sample game's glyph strips hold letters one can read, not bars.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/sample_game.h"
#include "ui/font.h"

namespace {

// The glyph's coverage, row by row: 1 where the strip has ink.
std::vector<uint8_t> GlyphInk(const game::Font& font, const game::Font::Glyph& glyph) {
  std::vector<uint8_t> ink;
  for (int y = 0; y < font.height; ++y) {
    for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
      ink.push_back(font.rgba[(static_cast<size_t>(y) * font.width + x) * 4 + 3] != 0 ? 1 : 0);
    }
  }
  return ink;
}

TEST(SampleFonts, LettersAreDistinctGlyphsInEveryFont) {
  fixture::TempDir dir;
  fixture::WriteSampleGame(dir.path);
  const std::vector<std::string> names = fixture::FolderEntries(dir / "core/gui/font");
  ASSERT_EQ(names.size(), 6u);
  for (const std::string& name : names) {
    game::Font font;
    std::string error;
    ASSERT_TRUE(font.Load(dir / ("core/gui/font/" + name), 0, &error)) << error;
    ASSERT_EQ(font.glyphs.size(), 95u) << name;
    std::set<std::vector<uint8_t>> seen;
    for (char c = 'A'; c <= 'Z'; ++c) {
      const std::vector<uint8_t> ink = GlyphInk(font, font.glyphs[static_cast<size_t>(c - 32)]);
      size_t inked = 0;
      for (uint8_t v : ink) inked += v;
      // Some ink, yet far from a filled box.
      EXPECT_GT(inked, 4u) << name << " " << c;
      EXPECT_LT(inked * 2, ink.size()) << name << " " << c;
      EXPECT_TRUE(seen.insert(ink).second) << name << ": " << c << " looks like an earlier letter";
    }
    // Lower case has letters of its own, and the space draws nothing.
    EXPECT_NE(GlyphInk(font, font.glyphs['a' - 32]), GlyphInk(font, font.glyphs['A' - 32])) << name;
    for (uint8_t v : GlyphInk(font, font.glyphs[0])) EXPECT_EQ(v, 0) << name;
  }
}

}  // namespace
