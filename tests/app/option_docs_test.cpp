// Every option the command line takes is documented where a newcomer looks: in the usage text
// or on the options page the README links; so are the verbs of the campaign commands, and the
// README names no option that neither korvane nor kelvrun takes.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/campaign_shell.h"
#include "app/options.h"
#include "support/files.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_SOURCE_DIR

bool OptionChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Whether `name` stands in `text` as a whole word, not as the start of a longer option.
bool NamedIn(const std::string& text, const std::string& name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool before = at == 0 || !OptionChar(text[at - 1]);
    const bool after = at + name.size() >= text.size() || !OptionChar(text[at + name.size()]);
    if (before && after) return true;
  }
  return false;
}

// The "--word" tokens of a text (a table's "|---|" rule is none).
std::set<std::string> OptionTokens(const std::string& text) {
  std::set<std::string> tokens;
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    if (at > 0 && OptionChar(text[at - 1])) continue;
    if (at + 2 >= text.size() || !std::isalpha(static_cast<unsigned char>(text[at + 2]))) continue;
    size_t end = at + 2;
    while (end < text.size() && OptionChar(text[end])) ++end;
    if (end > at + 2) tokens.insert(text.substr(at, end - at));
  }
  return tokens;
}

TEST(OptionDocs, EveryOptionIsInTheUsageTextOrTheOptionsPage) {
  const std::string usage = game::UsageText("core");
  const std::string page = fixture::ReadText(std::string(KORVANE_SOURCE_DIR) + "/docs/options.md");
  ASSERT_FALSE(page.empty());
  for (const std::string& name : game::OptionNames()) {
    EXPECT_TRUE(NamedIn(usage, name) || NamedIn(page, "`" + name)) << name << " is documented nowhere";
  }
  // The campaign commands by verb, in the page's table.
  const size_t cam = page.find("`--cam N:<verb>");
  ASSERT_NE(cam, std::string::npos);
  for (const std::string& verb : game::CampaignCommandVerbs()) {
    EXPECT_TRUE(NamedIn(page.substr(cam), "`" + verb)) << "--cam " << verb << " is documented nowhere";
  }
}

TEST(OptionDocs, TheReadmeLinksThePageAndNamesRealOptionsOnly) {
  const std::string readme = fixture::ReadText(std::string(KORVANE_SOURCE_DIR) + "/README.md");
  EXPECT_NE(readme.find("(docs/options.md)"), std::string::npos);
  const std::vector<std::string> names = game::OptionNames();
  std::set<std::string> known(names.begin(), names.end());
#ifdef KELVRUN_BIN
  // The README shows kelvrun at work too: its options are those of its usage text.
  const fixture::RunResult kelvrun = fixture::Run(KELVRUN_BIN, {"--help"});
  ASSERT_EQ(kelvrun.exit_code, 0) << kelvrun.err;
  for (const std::string& token : OptionTokens(kelvrun.out)) known.insert(token);
#endif
  for (const std::string& token : OptionTokens(readme)) {
    EXPECT_TRUE(known.count(token) == 1) << "the README names " << token << ", which korvane and kelvrun do not take";
  }
}

#endif

}  // namespace
