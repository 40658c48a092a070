// The sample's keys page, the game menu's Keys, names every key that the README's table of keys
// lists, and all of it fits the page; the table is read from the README itself, so the two
// cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_SOURCE_DIR

// Every `...` of the rows of the table that follows `heading`: the keys, each in backticks.
std::vector<std::string> TableKeys(const std::string& readme, const std::string& heading) {
  std::vector<std::string> keys;
  const size_t from = readme.find(heading);
  if (from == std::string::npos) return keys;
  bool inTable = false;
  for (const std::string& line : fixture::Lines(readme.substr(from))) {
    if (line.rfind("|", 0) != 0) {
      if (inTable) break;
      continue;
    }
    inTable = true;
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
      const size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      keys.push_back(line.substr(open + 1, close - open - 1));
      open = close;
    }
  }
  return keys;
}

// Whether `key` stands in `text` as a word of its own: neither neighbour is a letter or digit.
bool NamesKey(const std::string& text, const std::string& key) {
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const bool before = at > 0 && word(text[at - 1]);
    const bool after = at + key.size() < text.size() && word(text[at + key.size()]);
    if (!before && !after) return true;
  }
  return false;
}

TEST(SampleHelp, TheKeysPageNamesEveryKeyOfTheReadmesTable) {
  const std::string readme = fixture::ReadText(std::string(KORVANE_SOURCE_DIR) + "/README.md");
  const std::vector<std::string> keys = TableKeys(readme, "### Keys in a mission");
  // The keys the README's text plays with are all in its table.
  for (const char* key : {"Backspace", "P", "S", "F1", "F2", "5", "Arrow keys", "Alt+X", "I", "C", "Esc"}) {
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  }

  fixture::TempDir dir;
  fixture::WriteSampleGame(dir.path);
  const std::string help = fixture::ReadText(dir / "core/locale/gui/help.txt");
  // The page shows 34 lines; a key named below them would not be seen.
  EXPECT_LE(fixture::Lines(help).size(), 34u) << help;
  for (const std::string& key : keys) EXPECT_TRUE(NamesKey(help, key)) << key << "\n" << help;
}

#endif

}  // namespace
