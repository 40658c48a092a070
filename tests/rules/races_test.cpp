/*
 * Follows unarmed attacks from loosely written table text to the path of a weapon entity. Small
 * text helpers cut out named brace blocks, rows, quoted strings and integers; a parser fills the
 * race names, entity names and move tables; a lookup then picks a row by race, sheet and level.
 * The rows refer to races and entities by index, so the order of those lists is part of the data.
 * Parsing appends races but replaces the other lists it finds, which matters when one RaceTables
 * is filled more than once.
 */
#include <gtest/gtest.h>

#include "rules/brace_text.h"
#include "rules/races.h"
#include "rules/unarmed.h"

namespace game {
namespace {

// Letters, digits and underscores next to the name make it part of another word. An occurrence
// without an equals sign is passed over and the search goes on, while text between the equals sign
// and the brace is ignored. A block that never closes gives no result, even with a complete one
// inside it.
TEST(BraceText, BlockNeedsAWholeWordFollowedByEquals) {
  struct Case {
    const char* text;
    bool found;
    const char* contents;
  };
  const Case cases[] = {
      {"xpunch_table = {a} punch_table = {b}", true, "b"},
      {"_punch_table = {a} 9punch_table={c}", false, ""},
      {"punch_tables = {a}", false, ""},
      {"punch_table : {a} punch_table\n\t= junk {x{y}z} tail", true, "x{y}z"},
      {"punch_table = no brace at all", false, ""},
      {"punch_table = {never closed punch_table = {b}", false, ""},
      {"punch_table", false, ""},
      {"punch_table = {}", true, ""},
  };
  for (const Case& c : cases) {
    // The starting text makes the {} case meaningful: an empty block has to clear the string, not
    // leave it as it was.
    std::string contents = "untouched";
    EXPECT_EQ(BraceBlock(c.text, "punch_table", &contents), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(contents, c.contents) << c.text;
    }
  }
}

// Only outermost braces make rows, and inner braces stay in the row's text. Empty rows and empty
// strings keep their place, so later entries do not shift; a string without a closing quote is
// dropped.
TEST(BraceText, RowsQuotesAndIntegers) {
  const std::vector<std::string> rows = BraceRows(" {a {b} c} junk {} {d}");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "a {b} c");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "d");

  const std::vector<std::string> quoted = QuotedStrings(R"("Fist" , "" "Claw" "open)");
  ASSERT_EQ(quoted.size(), 3u);
  EXPECT_EQ(quoted[0], "Fist");
  EXPECT_EQ(quoted[1], "");
  EXPECT_EQ(quoted[2], "Claw");

  // A minus sign counts only when a digit follows directly, so "- 8" reads as 8. The dot splits
  // 3.5 into 3 and 5, and numbers too large for 32 bits stop at the nearest limit.
  EXPECT_EQ(TextIntegers("3.5 x5 -5 - 8 -,9 99999999999 -99999999999"),
            (std::vector<int32_t>{3, 5, 5, -5, 8, 9, INT32_MAX, INT32_MIN}));
}

// Each comment character becomes one space, so the length of the text and its line breaks stay as
// they were. A single slash starts no comment.
TEST(BraceText, CommentsBecomeBlanksAndKeepTheLines) {
  std::string text = "a // punch_table = {1}\nb/c //x";
  BlankLineComments(&text);
  EXPECT_EQ(text, "a                     \nb/c    ");
}

TEST(RaceTables, ParsesTheFiveBlocks) {
  // The commented-out table comes first and would win the search if comments were not blanked
  // before it. A race row needs an inner brace pair to yield a name. Move rows need at least six
  // numbers: the seventh value of the second row is ignored, and the rows of three and five are
  // dropped.
  const char* text =
      "// punch_table = { {9,9,9,9,9,9} }\n"
      "races = { { {Human} } { no pair here } { {Ghoul} x } }\n"
      "punch_entities = { \"Fist\" \"Claw\" }\n"
      "kick_entities = { \"Boot\" }\n"
      "punch_table = { {0,1,1,0,0,0} {0,2,5,50,5,5,99} {1 2 3} {1 2 3 4 5} }\n"
      "kick_table = { {1,0,-5,0,0,0} }\n";
  RaceTables t;
  t.raceNames = {"Robot"};  // names are appended
  t.punchEntities = {"old"};
  ParseRaceTables(text, &t);
  EXPECT_EQ(t.raceNames, (std::vector<std::string>{"Robot", "Human", "Ghoul"}));
  EXPECT_EQ(t.punchEntities, (std::vector<std::string>{"Fist", "Claw"}));
  EXPECT_EQ(t.kickEntities, (std::vector<std::string>{"Boot"}));
  ASSERT_EQ(t.punchTable.size(), 2u);
  EXPECT_EQ(t.punchTable[1].weaponIndex, 2);
  EXPECT_EQ(t.punchTable[1].minAgility, 5);
  ASSERT_EQ(t.kickTable.size(), 1u);
  EXPECT_EQ(t.kickTable[0].minLevel, -5);
}

TEST(RaceTables, MissingBlocksLeaveTheirListsAlone) {
  RaceTables t;
  t.kickEntities = {"kept"};
  ParseRaceTables("races = { {{Human}} }\npunch_entities = {\"Fist\"}", &t);
  EXPECT_EQ(t.raceNames.size(), 1u);
  EXPECT_EQ(t.kickEntities, (std::vector<std::string>{"kept"}));
  EXPECT_TRUE(t.punchTable.empty());
}

TEST(Unarmed, PicksTheLastRowTheCharacterMeets) {
  const std::vector<std::string> races = {"Human", "Ghoul"};
  const std::vector<std::string> names = {"Fist", "Jab", "Haymaker"};
  // The first number is the race index and the second the entity index, followed by the minimum
  // level, the minimum unarmed skill and two minimums for strength and agility. At level 5 a
  // strong enough Human meets both of the first two rows, and the later one wins.
  const std::vector<UnarmedRow> table = {
      {0, 1, 1, 0, 0, 0}, {0, 2, 5, 50, 5, 5}, {1, 0, 9, 90, 9, 9}, {1, 2, 10, 90, 9, 9}};
  Attributes sheet;
  sheet.strength = 6;
  sheet.agility = 4;
  sheet.skills[kUnarmed] = 60;
  const std::string jab = "entities/weapons/Punches/Jab.ent";
  const std::string haymaker = "entities/weapons/Punches/Haymaker.ent";
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "Human", sheet, 3, false), jab);
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "human", sheet, 5, false), jab);  // agility too low
  sheet.agility = 5;
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "HUMAN", sheet, 5, false), haymaker);
  // Each minimum is met by an equal value, and missed by one less.
  sheet.strength = 5;
  sheet.skills[kUnarmed] = 50;
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "Human", sheet, 5, false), haymaker);
  sheet.strength = 4;
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "Human", sheet, 5, false), jab);
  sheet.strength = 5;
  sheet.skills[kUnarmed] = 49;
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "Human", sheet, 5, false), jab);
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "Human", sheet, 4, false), jab);
  sheet.strength = 6;
  sheet.skills[kUnarmed] = 60;
  // Nothing met: the race's first row, never nothing.
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "Ghoul", sheet, 1, true), "entities/weapons/Kicks/Fist.ent");
  // An empty race that is not listed is the first race; any other unknown race has none.
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "", sheet, 3, false), jab);
  EXPECT_EQ(UnarmedEntityPath(races, names, table, "Dog", sheet, 3, false), "");
  // A race without rows, a weapon index out of the list, empty tables.
  EXPECT_EQ(UnarmedEntityPath({"Human", "Ghoul", "Dog"}, names, table, "Dog", sheet, 3, false), "");
  // Index 3 is one past the three names. Such a row gives an empty path, not the entity of another
  // row.
  EXPECT_EQ(UnarmedEntityPath(races, names, {{0, 3, 0, 0, 0, 0}}, "Human", sheet, 3, false), "");
  EXPECT_EQ(UnarmedEntityPath(races, names, {{0, -1, 0, 0, 0, 0}}, "Human", sheet, 3, false), "");
  EXPECT_EQ(UnarmedEntityPath(races, {}, table, "Human", sheet, 3, false), "");
  EXPECT_EQ(UnarmedEntityPath(races, names, {}, "Human", sheet, 3, false), "");
}

}  // namespace
}  // namespace game
