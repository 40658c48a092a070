#include "resource/util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Util, LowerOnlyTouchesAsciiLetters) {
  EXPECT_EQ(qs::Lower("Core/ABC\xC4.Til"), "core/abc\xC4.til");
}

// Bytes quoted from a file or shown on the terminal: printable ASCII as it is, every other
// byte as \xNN; a backslash stays single, so the game's paths read as they are stored.
TEST(Util, VisibleEscapesNonPrintingBytesAndKeepsBackslashes) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"<world>", "<world>"},
      {" ~az09'\"", " ~az09'\""},  // the printable ends, quotes included
      {"", ""},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1b[2J\t\r\n", "\\x1b[2J\\x09\\x0d\\x0a"},
      {"\x1f\x7f\x80\xff", "\\x1f\\x7f\\x80\\xff"},
      {"art\\units\\Guard", "art\\units\\Guard"},
      {"\x1b[31m\x07\x7f\xe9", "\\x1b[31m\\x07\\x7f\\xe9"},
  };
  for (const Case& c : cases) EXPECT_EQ(qs::Visible(c.bytes), c.text) << c.text;
}

TEST(Util, ParseIntsCases) {
  struct Case {
    const char* text;
    int count;
    bool ok;
    std::vector<int64_t> values;
  };
  std::vector<Case> cases = {
      {"1,2", 2, true, {1, 2}},
      {" -3, +4xyz", 2, true, {-3, 4}},
      {"5 ,6", 2, false, {5}},
      {"7,", 2, false, {7}},
      {"8", 2, false, {8}},
      {"", 1, false, {}},
      {"anything", 0, true, {}},
      {"9,10,11", 2, true, {9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t values[4] = {0, 0, 0, 0};
    EXPECT_EQ(qs::ParseInts(c.text, c.count, values), c.ok);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(values[i], c.values[i]);
  }
}

TEST(Util, LcgFirstDrawsFromSeedOne) {
  qs::Lcg rng;
  // state 1 -> 1*214013+2531011 = 2745024, >>16 = 41
  EXPECT_EQ(rng.Next(), 41);
  uint32_t s = 2745024u * 214013u + 2531011u;
  EXPECT_EQ(rng.Next(), static_cast<int>((s >> 16) & 0x7fff));
}

}  // namespace
