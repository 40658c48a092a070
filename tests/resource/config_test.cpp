/*
 * Runs configuration text through qs::ForEachConfigEntry to check which key and value pairs come
 * out, and in what order, then checks how qs::ConfigInt turns value text into a number.
 */
#include "resource/config.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

std::vector<qs::ConfigEntry> Entries(std::string_view text) {
  std::vector<qs::ConfigEntry> entries;
  qs::ForEachConfigEntry(text, [&](const qs::ConfigEntry& entry) { entries.push_back(entry); });
  return entries;
}

TEST(Config, PairsPerLine) {
  std::vector<qs::ConfigEntry> entries = Entries(
      "{game.runMode} {2}\n"
      "{game.formationMode}\n"            // no value pair: skipped
      "junk {a}{b} tail\r\n"              // text around the braces is ignored
      "{sound.masterVolume}{ 40 }");      // the last line needs no line end
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "game.runMode");
  EXPECT_EQ(entries[0].value, "2");
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].value, "b");
  // Spaces inside the braces stay in the value; ConfigInt copes with them.
  EXPECT_EQ(entries[2].value, " 40 ");
}

TEST(Config, IntegersLikeAtoiButHeldInRange) {
  EXPECT_EQ(qs::ConfigInt(" 40 "), 40);
  // Parsing stops at the first character that is not a digit.
  EXPECT_EQ(qs::ConfigInt("-7x"), -7);
  EXPECT_EQ(qs::ConfigInt("none"), 0);
  // 99999999999 exceeds 2147483647, so the result stops at the limit instead of wrapping.
  EXPECT_EQ(qs::ConfigInt("99999999999"), INT32_MAX);
  EXPECT_EQ(qs::ConfigInt("-99999999999"), INT32_MIN);
}

}  // namespace
