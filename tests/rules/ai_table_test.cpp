// Parsing the AI table text and its error messages.
#include "rules/ai_table.h"

#include <gtest/gtest.h>

#include <string>

#include "resource/vfs.h"
#include "support/aitable_builder.h"
#include "support/files.h"

namespace game {
namespace {

// Feeds table text to AiTable::Parse and checks the name lists, the matrix rows and the exact
// error messages, then reads the same format through Load. Numbers and kTenDemeanours supply
// pieces for texts written out by hand, while Table builds a whole text with chosen names and
// matrix sizes. A matrix needs ten values per nature or event, and most of the counts in these
// tests are picked to meet that number or just miss it.
std::string Numbers(int count, int first = 1) {
  std::string text;
  // The comma is left out after the last number: Numbers(3, 5) gives "5, 6, 7", and a count of 0
  // gives an empty text.
  for (int i = 0; i < count; ++i) text += std::to_string(first + i) + (i + 1 < count ? ", " : "");
  return text;
}

// The names stand in the order of the demeanour indices. The single closing brace matters too, as
// ErrorTexts replaces it to slip in an eleventh name.
const char* kTenDemeanours =
    "demeanours = { \"Attack\" \"MoveFlee\" \"MoveCover\" \"MoveWander\" \"MiscAssistHeal\" \"MiscEatCorpse\" "
    "\"MiscLayTrap\" \"MiscDisarmTrap\" \"MiscTriggerAlarm\" \"MiscInvestigate\" }\n";

// A table with the given names and value counts for the two matrices.
std::string Table(std::vector<std::string> natures, int natureValues, std::vector<std::string> events,
                  int eventValues) {
  fixture::AiTableText table;
  table.natures = std::move(natures);
  table.events = std::move(events);
  // The two matrices count up from 100 and from 200, so a value found in the wrong matrix or row
  // shows at once.
  table.versusNatures = fixture::AiTableText::Values(natureValues, 100);
  table.versusEvents = fixture::AiTableText::Values(eventValues, 200);
  return table.Build();
}

TEST(AiTable, LoadsTwoNaturesIntoRows) {
  AiTable t;
  std::string error;
  ASSERT_TRUE(t.Parse(Table({"Coward", "Brute"}, 20, {"tookDamage"}, 10), &error)) << error;
  ASSERT_EQ(t.natures.size(), 2u);
  EXPECT_EQ(t.natures[1], "Brute");
  ASSERT_EQ(t.demeanoursVersusNatures.size(), 2u);
  EXPECT_EQ(t.demeanoursVersusNatures[0][0], 100);
  // Row 1, column 9 is value number 1 x 10 + 9 = 19 counted from 0, hence 100 + 19.
  EXPECT_EQ(t.demeanoursVersusNatures[1][9], 119);
  ASSERT_EQ(t.demeanoursVersusEvents.size(), 1u);
  EXPECT_EQ(t.demeanoursVersusEvents[0][3], 203);
  EXPECT_EQ(t.startingDemeanours[9], 10);
  EXPECT_EQ(t.NatureIndex("Brute"), 1);
  // Nature names are matched with their case; no match gives -1.
  EXPECT_EQ(t.NatureIndex("brute"), -1);
  EXPECT_EQ(t.NatureIndex("Nobody"), -1);
}

TEST(AiTable, ErrorTexts) {
  struct Case {
    std::string text;
    const char* error;
  };
  const std::string elevenDemeanours =
      std::string(kTenDemeanours).replace(std::string(kTenDemeanours).find('}'), 1, "\"Extra\" }");
  // Two natures need 20 values, so 19 are short, and one event needs 10, so 9 are. The demeanour
  // list must have exactly ten names, hence "Only 11 of 10". The empty text lacks the starting
  // values as well but reports the demeanours, so that count is checked first. A missing
  // starting_demeanours block counts as short.
  const Case cases[] = {
      {Table({"A", "B"}, 19, {}, 0), "a demeanour matrix is short"},
      {Table({}, 0, {"e"}, 9), "a demeanour matrix is short"},
      {"natures = {}\n" + elevenDemeanours, "Only 11 of 10 listed in AI Table"},
      {"", "Only 0 of 10 listed in AI Table"},
      {std::string(kTenDemeanours) + "starting_demeanours = { " + Numbers(9) + " }", "starting_demeanours is short"},
      {kTenDemeanours, "starting_demeanours is short"},
  };
  for (const Case& c : cases) {
    AiTable t;
    // Rows put in beforehand show that a failed Parse clears the matrices and doesn't merely leave
    // them unfilled.
    t.demeanoursVersusNatures.resize(3);
    std::string error;
    EXPECT_FALSE(t.Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(t.demeanoursVersusNatures.empty());
    EXPECT_TRUE(t.demeanoursVersusEvents.empty());
  }
  // The error pointer may be null; the result is then the sole sign of failure.
  AiTable quiet;
  EXPECT_FALSE(quiet.Parse("", nullptr));
}

// A failed Parse does not leave the table as it was: the name lists are already replaced, while
// the starting values are written only when all ten are there. Here two are given, so entry 0
// keeps its 77 and does not become 1.
TEST(AiTable, FailureKeepsNameListsButNotStartingValues) {
  AiTable t;
  t.startingDemeanours[0] = 77;
  EXPECT_FALSE(
      t.Parse("natures = { \"N\" }\n" + std::string(kTenDemeanours) + "starting_demeanours = { 1 2 }", nullptr));
  EXPECT_EQ(t.natures.size(), 1u);
  EXPECT_EQ(t.demeanours.size(), 10u);
  EXPECT_EQ(t.startingDemeanours[0], 77);
}

// No natures and no events need 0 x 10 values, so empty matrices are not short.
TEST(AiTable, EmptyNaturesLoadWithNoRows) {
  AiTable t;
  std::string error;
  ASSERT_TRUE(t.Parse(Table({}, 0, {}, 0), &error)) << error;
  EXPECT_TRUE(t.natures.empty());
  EXPECT_TRUE(t.demeanoursVersusNatures.empty());
  EXPECT_EQ(t.NatureIndex(""), -1);
}

TEST(AiTable, BlockNamesMatchOnlyWholeWordsBeforeAnEqualsSign) {
  // The demeanours block comes last; neither longer name nor the commented one is taken for it.
  const std::string text =
      "// demeanours = { \"c1\" }\n"
      "natures = { \"N\" }  events = { }\n"
      "starting_demeanours = { " +
      Numbers(10) +
      " }\n"
      "demeanours_versus_natures = { " +
      Numbers(10) +
      " }\n"
      "demeanours_versus_events = { }\n"
      "xdemeanours = { \"x\" }\n"
      "demeanours { \"no equals\" }\n" +
      std::string(kTenDemeanours);
  AiTable t;
  std::string error;
  // Taking any of the decoys for the demeanours block would fail here, since none of them holds
  // ten quoted names.
  ASSERT_TRUE(t.Parse(text, &error)) << error;
  EXPECT_EQ(t.demeanours.size(), 10u);
  EXPECT_EQ(t.demeanours[0], "Attack");
}

TEST(AiTable, CommentsQuotesAndNesting) {
  // Text between the equals sign and the brace is skipped, and a single slash starts no comment.
  // The comment swallows "b" and its brace, so the block runs on to "e"; two natures and two
  // events then account for the 20 values in each matrix.
  const std::string text =
      "natures = \n junk { \"a\" // \"b\" }\n"  // the comment hides that brace too
      "  \"e\" }\n"
      "events = { \"x\" / \"y\" }\n" +
      std::string(kTenDemeanours) + "starting_demeanours = { " + Numbers(10) +
      " }\n"
      "demeanours_versus_natures = { " +
      Numbers(20) +
      " }\n"
      "demeanours_versus_events = { " +
      Numbers(20) + " }\n";
  AiTable t;
  std::string error;
  ASSERT_TRUE(t.Parse(text, &error)) << error;
  EXPECT_EQ(t.natures, (std::vector<std::string>{"a", "e"}));
  EXPECT_EQ(t.events, (std::vector<std::string>{"x", "y"}));
}

// A comment is taken out of the text, not blanked: a name that runs on past it keeps only
// the line feed.
TEST(AiTable, CommentsAreRemovedEvenInsideQuotes) {
  // The expected names come from the block in front, and Table supplies the rest. Its 30 values
  // are more than the 20 that two natures need, and the surplus does no harm.
  const std::string text = "natures = { \"Brute // old name\n\" \"Hound\" }\n" + Table({}, 30, {}, 0);
  AiTable t;
  ASSERT_TRUE(t.Parse(text, nullptr));
  EXPECT_EQ(t.natures, (std::vector<std::string>{"Brute \n", "Hound"}));
}

TEST(AiTable, NamesAndEmptyNamesInsideOneBlock) {
  // An empty name counts as an entry, and so does one in inner braces, while the unclosed "c
  // yields none. That makes three natures, which use up the 30 values.
  const std::string text = "natures = { \"\" \"a\" { \"b\" } \"c }\n" + Table({}, 30, {}, 0);
  AiTable t;
  ASSERT_TRUE(t.Parse(text, nullptr));
  EXPECT_EQ(t.natures, (std::vector<std::string>{"", "a", "b"}));
}

TEST(AiTable, IntegerScanning) {
  // A minus counts only when it touches the digits: "- 4" is 4, "--5" is -5 and "7-8" is 7 and -8.
  // Letters before digits are skipped, so "abc9" is 9. The first huge number is the tenth value
  // and is held at the int maximum; the negative one after it is an eleventh, which the single row
  // doesn't take.
  const std::string values = "1, -2,x3 - 4 --5 +6 7-8 abc9 99999999999999999999 -99999999999999999999";
  AiTable t;
  std::string error;
  ASSERT_TRUE(t.Parse("natures = { \"N\" }\n" + std::string(kTenDemeanours) + "starting_demeanours = { " + Numbers(10) +
                          " }\ndemeanours_versus_natures = { " + values + " }\ndemeanours_versus_events = { }\n",
                      &error))
      << error;
  const DemeanourRow expected = {1, -2, 3, 4, -5, 6, 7, -8, 9, 2147483647};
  EXPECT_EQ(t.demeanoursVersusNatures[0], expected);

  // The lower limit needs a table of its own, here tested through the starting values. Leaving out
  // the events matrix is allowed because there are no events.
  AiTable low;
  ASSERT_TRUE(low.Parse("natures = { \"N\" }\n" + std::string(kTenDemeanours) +
                            "starting_demeanours = { -99999999999999999999 1 2 3 4 5 6 7 8 9 }\n"
                            "demeanours_versus_natures = { " +
                            Numbers(10) + " }\n",
                        &error))
      << error;
  // Written as a subtraction because 2147483648 does not fit in an int, so the minimum can't be
  // written as one int literal.
  EXPECT_EQ(low.startingDemeanours[0], -2147483647 - 1);
  EXPECT_EQ(low.startingDemeanours[9], 9);
}

TEST(AiTable, LoadsFromAHostFileOrThroughTheResourceLayer) {
  fixture::TempDir dir;
  fixture::AiTableText table;
  table.natures = {"Guard"};
  table.events = {"tookDamage", "seeTarget"};
  table.versusNatures = fixture::AiTableText::Values(10, -5);
  // Two events need 20 of these 25 values; the last one used is 20, which is checked below as row
  // 1, column 9.
  table.versusEvents = fixture::AiTableText::Values(25);
  fixture::WriteFile(dir / "core/tables/aitable.txt", table.Build());

  AiTable host;
  std::string error;
  ASSERT_TRUE(host.Load(dir / "core/tables/aitable.txt", &error)) << error;
  EXPECT_EQ(host.NatureIndex("Guard"), 0);
  EXPECT_EQ(host.demeanoursVersusNatures[0][0], -5);
  EXPECT_EQ(host.demeanoursVersusEvents[1][9], 20);

  qs::VfsReset();
  qs::VfsMountDir(dir / "core");
  AiTable mounted;
  // No such path exists on the host; its tail, tables/aitable.txt, is what matches the file under
  // the mounted folder.
  const bool loaded = mounted.Load("no/such/folder/tables/aitable.txt", &error);
  // Comes before the ASSERT, which would leave the test on failure with the folder still mounted
  // for later tests.
  qs::VfsReset();
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(mounted.events.size(), 2u);
}

TEST(AiTable, UnreadableFileGivesTheReadersMessage) {
  fixture::TempDir dir;
  AiTable t;
  t.demeanoursVersusNatures.resize(1);
  std::string error;
  EXPECT_FALSE(t.Load(dir / "tables/aitable.txt", &error));
  // rfind with position 0 tests for a prefix, so the rest of the message, which may vary, is not
  // pinned.
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u) << error;
  // The row put in above is gone, so Load clears the matrices even when there is no text to parse.
  EXPECT_TRUE(t.demeanoursVersusNatures.empty());
  EXPECT_FALSE(t.Load(dir / "tables/aitable.txt", nullptr));
}

TEST(AiTable, FixedNames) {
  EXPECT_STREQ(DemeanourName(0), "Attack");
  EXPECT_STREQ(DemeanourName(9), "MiscInvestigate");
  // The first index past the end, 10 for demeanours and 9 for events, gives "?" and not a read
  // beyond the names; so does -1 for events.
  EXPECT_STREQ(DemeanourName(10), "?");
  EXPECT_STREQ(AiEventName(4), "hearCombat");
  EXPECT_STREQ(AiEventName(8), "overrideAttack");
  EXPECT_STREQ(AiEventName(-1), "?");
  EXPECT_STREQ(AiEventName(9), "?");
}

}  // namespace
}  // namespace game
