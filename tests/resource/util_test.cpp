#include "resource/util.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
