// The campaign tables text: sections, rows, fields and the plain form of the rule sections.
#include <gtest/gtest.h>

#include <string>

#include "campaign/campaign_tables.h"
#include "support/files.h"

namespace {

// Each test feeds text to the tables parser and checks the records that come out. A section header
// opens a braced block, groups and quoted strings inside it become rows, and semicolons split most
// rows into fields. Parsing reports no failure: a row with too few fields or an unclosed section
// is left out while its neighbours stay. This helper parses into a new object each time, so no
// record carries over between texts; Load is the route that reads a file and can fail.
game::CampaignTables Parse(const std::string& text) {
  game::CampaignTables t;
  t.Parse(text);
  return t;
}

TEST(CampaignTables, EverySectionAndItsRecords) {
  const std::string text =
      "// campaign lists\n"
      "forces {\n"
      "  { \"Raiders; a note ;1; 3; TRUE; n2\" \"entities/raider.ent;2;5\" \"bad;1\" }\n"
      "  { \"Ghosts;;0;0;false;\" }\n"
      "  { \"short;row\" }\n"
      "}\n"
      "cores {\n"
      "  { \"Depot;missions/depot.mis;0;UnCovered;false\" }\n"
      "  { \"Fort;missions/fort.mis;900;visited;yes\" }\n"
      "  { \"Hill;missions/hill.mis;40;other;FALSE\" }\n"
      "}\n"
      "specials { { \"Wreck;missions/wreck.mis;12;;\" } { \"Camp;missions/camp.mis;-3;False;fAlse\" } }\n"
      "landscapes { \" missions/desert.mis \" \"missions/a;b.mis\" }\n"
      "prefabs { { \"entities/ranger.ent\" } }\n"
      "quarterMaster { { \"start;3;items/ammo.ent\" } { \"start;x;items/knife.ent\" } }\n"
      "recruitsPool { { \"mission01;entities/scout.ent;add\" } }\n";
  game::CampaignTables t = Parse(text);

  // Three groups but two forces: the row with just two fields is dropped.
  ASSERT_EQ(t.forces.size(), 2u);
  EXPECT_EQ(t.forces[0].name, "Raiders");
  EXPECT_EQ(t.forces[0].note, "a note");
  // Blanks around a field are trimmed before it is read, for the numbers as for the note above.
  EXPECT_EQ(t.forces[0].minCount, 1);
  EXPECT_EQ(t.forces[0].maxCount, 3);
  EXPECT_TRUE(t.forces[0].enabled);
  EXPECT_EQ(t.forces[0].note2, "n2");
  // The member string with two fields in place of three is skipped, and the force keeps its valid
  // one.
  ASSERT_EQ(t.forces[0].members.size(), 1u);
  EXPECT_EQ(t.forces[0].members[0].unit, "entities/raider.ent");
  EXPECT_EQ(t.forces[0].members[0].count, 2);
  EXPECT_EQ(t.forces[0].members[0].weight, 5);
  EXPECT_FALSE(t.forces[1].enabled);

  ASSERT_EQ(t.cores.size(), 3u);
  // Radii are held between 5 and 250: 0 becomes 5 here and 900 becomes 250 below.
  EXPECT_EQ(t.cores[0].radius, 5);
  EXPECT_EQ(t.cores[0].state, game::kMissionUnCovered);
  EXPECT_FALSE(t.cores[0].isBunker);
  EXPECT_EQ(t.cores[1].radius, 250);
  EXPECT_EQ(t.cores[1].state, game::kMissionVisited);
  // A flag is false when the text says false in any letter case; other words such as yes count as
  // true.
  EXPECT_TRUE(t.cores[1].isBunker);
  // An unknown state word falls back to Covered.
  EXPECT_EQ(t.cores[2].state, game::kMissionCovered);
  EXPECT_FALSE(t.cores[2].isBunker);
  EXPECT_EQ(t.cores[2].locX, 0);

  ASSERT_EQ(t.specials.size(), 2u);
  // An empty flag field counts as true, since it does not say false.
  EXPECT_TRUE(t.specials[0].shouldMorph);
  EXPECT_TRUE(t.specials[0].onceOnly);
  EXPECT_EQ(t.specials[0].radius, 12);
  // The text gives no position; a special starts at -1, where a core starts at 0.
  EXPECT_EQ(t.specials[0].x, -1);
  EXPECT_FALSE(t.specials[1].shouldMorph);
  EXPECT_FALSE(t.specials[1].onceOnly);
  EXPECT_EQ(t.specials[1].radius, 5);

  // A landscape is one whole string, trimmed but not split, so its semicolon survives.
  EXPECT_EQ(t.landscapes, (std::vector<std::string>{"missions/desert.mis", "missions/a;b.mis"}));
  EXPECT_EQ(t.prefabs, (std::vector<std::string>{"entities/ranger.ent"}));
  ASSERT_EQ(t.stock.size(), 2u);
  EXPECT_EQ(t.stock[0].tag, "start");
  EXPECT_EQ(t.stock[0].item, "items/ammo.ent");
  EXPECT_EQ(t.stock[0].count, 3);
  // A count that is not a number becomes 0, and the row is kept.
  EXPECT_EQ(t.stock[1].count, 0);
  ASSERT_EQ(t.recruits.size(), 1u);
  EXPECT_EQ(t.recruits[0].action, "add");
}

TEST(CampaignTables, TextRules) {
  // Comments: kept inside quotes, dropped between entries.
  game::CampaignTables t = Parse("\nlandscapes {\n \"http://a//b\" // a comment \"not/this\"\n// whole line\n \"c\" }");
  EXPECT_EQ(t.landscapes, (std::vector<std::string>{"http://a//b", "c"}));

  // The plain form of the rule sections.
  t = Parse("\nquarterMaster { {start;3;items/ammo} }\nrecruitsPool { {m1;entities/a.ent;remove} {x} }");
  ASSERT_EQ(t.stock.size(), 1u);
  EXPECT_EQ(t.stock[0].count, 3);
  EXPECT_EQ(t.stock[0].item, "items/ammo");
  // The group {x} has too few fields, so one recruit rule remains.
  ASSERT_EQ(t.recruits.size(), 1u);
  EXPECT_EQ(t.recruits[0].action, "remove");

  // A header is found on the very first line as well as after a line feed, but not inside a line.
  EXPECT_EQ(Parse("forces { { \"F;n;1;1;true;n\" } }").forces.size(), 1u);
  EXPECT_EQ(Parse("\nforces { { \"F;n;1;1;true;n\" } }").forces.size(), 1u);
  EXPECT_TRUE(Parse("x forces { { \"F;n;1;1;true;n\" } }").forces.empty());

  // Only the first section of a name is read; loose strings come after the groups.
  t = Parse("\nprefabs { \"loose\" { \"grouped\" } }\nprefabs { \"second\" }");
  // The loose string stands first in the text yet comes second here.
  EXPECT_EQ(t.prefabs, (std::vector<std::string>{"grouped", "loose"}));

  // Nested groups give only their innermost strings; an unclosed quote ends the walk.
  t = Parse("\nlandscapes { { \"outer\" { \"inner\" } } \"open }");
  // The group holding outer also contains another group, so its own string is lost; inner was
  // collected before the unclosed quote and stays.
  EXPECT_EQ(t.landscapes, (std::vector<std::string>{"inner"}));

  // Unclosed sections and odd bytes are simply absent.
  EXPECT_TRUE(Parse("\ncores { { \"a;b;1;c;d\" }").cores.empty());
  // The explicit length of 10 keeps the zero byte and what follows; without it the string would
  // end after the line feed.
  EXPECT_TRUE(Parse(std::string("\n\0\xff{}}}{{\"", 10)).forces.empty());
}

TEST(CampaignTables, LoadEmptiesFirstAndReportsAMissingFile) {
  fixture::TempDir dir;
  // Starts with one prefab, so that a failed Load can be seen to empty the lists.
  game::CampaignTables t = Parse("\nprefabs { \"a\" }");
  std::string error;
  EXPECT_FALSE(t.Load(dir / "tables/campaign.txt", &error));
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u) << error;
  EXPECT_TRUE(t.prefabs.empty());

  // Carriage returns before the line feeds must not hide the header or end up in the string.
  fixture::WriteFile(dir / "tables/campaign.txt", std::string("\r\nprefabs {\r\n \"x\"\r\n}\r\n"));
  ASSERT_TRUE(t.Load(dir / "tables/campaign.txt", &error));
  EXPECT_EQ(t.prefabs, (std::vector<std::string>{"x"}));
}

}  // namespace
