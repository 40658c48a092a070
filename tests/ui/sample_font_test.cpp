// The sample game's glyph strips hold letters one can read, not bars: g and q are no 9, the
// letters that hang below the line do so where the strip has room, and the character sheet's
// longest labels fit their boxes.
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

// The lowest row with ink in the glyph, -1 for none.
int LowestInkRow(const game::Font& font, char c) {
  const game::Font::Glyph& glyph = font.glyphs[static_cast<size_t>(c - 32)];
  int lowest = -1;
  for (int y = 0; y < font.height; ++y) {
    for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
      if (font.rgba[(static_cast<size_t>(y) * font.width + x) * 4 + 3] != 0) lowest = y;
    }
  }
  return lowest;
}

TEST(SampleFonts, DescendersSetGAndQApartFromNine) {
  fixture::TempDir dir;
  fixture::WriteSampleGame(dir.path);
  for (const std::string& name : fixture::FolderEntries(dir / "core/gui/font")) {
    game::Font font;
    std::string error;
    ASSERT_TRUE(font.Load(dir / ("core/gui/font/" + name), 0, &error)) << error;
    auto ink = [&](char c) { return GlyphInk(font, font.glyphs[static_cast<size_t>(c - 32)]); };
    EXPECT_NE(ink('g'), ink('9')) << name;
    EXPECT_NE(ink('q'), ink('9')) << name;
    EXPECT_NE(ink('g'), ink('q')) << name;
    // Below the line that a and x stand on.
    const int line = LowestInkRow(font, 'a');
    EXPECT_EQ(LowestInkRow(font, 'x'), line) << name;
    for (char c : std::string("gjpqy")) EXPECT_GT(LowestInkRow(font, c), line) << name << " " << c;
  }
}

TEST(SampleFonts, TheCharacterSheetsStatisticNamesFitTheirBoxes) {
  fixture::TempDir dir;
  fixture::WriteSampleGame(dir.path);
  game::Font normal;
  std::string error;
  ASSERT_TRUE(normal.Load(dir / "core/gui/font/fnt_monitor.png", 0, &error)) << error;
  // The sheet draws each name left-aligned in a box 54 pixels wide, in the normal font.
  for (const char* label : {"Strength", "Perception", "Endurance", "Charisma", "Intelligence", "Agility", "Luck",
                            "perception", "intelligence", "endurance"}) {
    EXPECT_LE(normal.Measure(label), 54) << label;
  }
}

}  // namespace
