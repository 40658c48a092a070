// Damaged and hostile tables: the AI table, the race tables and the property blocks of weapons,
// armour and character sheets are refused or read in part, never crash, hang or over-allocate.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resource/esh.h"
#include "rules/ai_table.h"
#include "rules/attributes.h"
#include "rules/races.h"
#include "rules/unarmed.h"
#include "rules/weapons.h"
#include "support/aitable_builder.h"
#include "support/damage.h"
#include "support/esbin_builder.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"

namespace game {
namespace {

// Copies by iterator range, so NUL bytes in damaged data survive. The damage helpers work on bytes
// while the table parsers take text, and this pair of converters joins the two.
std::string Text(const fixture::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

fixture::Bytes BytesOf(const std::string& text) { return fixture::Bytes(text.begin(), text.end()); }

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// matched again: turning "\n" into "\r\n" would otherwise never end. The pattern must not be
// empty. When it does not occur, the text comes back unchanged, so a case built on a pattern the
// fixture no longer contains would quietly test the undamaged table.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// ---- AI table ---------------------------------------------------------------------------------

fixture::AiTableText GoodAiTable() {
  // Each matrix needs ten demeanours times the number of names, so two natures and two events take
  // 20 values each. Anyone changing the name lists must change these counts too, or the table is
  // refused for a short matrix.
  fixture::AiTableText table;
  table.natures = {"Coward", "Brute"};
  table.events = {"tookDamage", "seeTarget"};
  table.versusNatures = fixture::AiTableText::Values(20);
  table.versusEvents = fixture::AiTableText::Values(20, 100);
  return table;
}

// A refused table says why and keeps no matrices; an accepted one has a row for every name.
void ExpectConsistent(const AiTable& table, bool ok, const std::string& error, const std::string& what) {
  // Only the matrices must be empty after a refusal. The name lists may stay filled: HostileTexts
  // expects two natures from a table whose last matrix is cut short.
  if (!ok) {
    EXPECT_FALSE(error.empty()) << what;
    EXPECT_TRUE(table.demeanoursVersusNatures.empty()) << what;
    EXPECT_TRUE(table.demeanoursVersusEvents.empty()) << what;
    return;
  }
  EXPECT_EQ(table.demeanours.size(), static_cast<size_t>(kDemeanourCount)) << what;
  EXPECT_EQ(table.demeanoursVersusNatures.size(), table.natures.size()) << what;
  EXPECT_EQ(table.demeanoursVersusEvents.size(), table.events.size()) << what;
}

TEST(DamagedAiTable, TruncatedAndMutatedCopies) {
  const std::string good = GoodAiTable().Build();
  {
    // The undamaged table has to load first, otherwise the refusals expected below could come from
    // a bad fixture and would prove nothing.
    AiTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(good, &error)) << error;
  }
  // Every block is needed, the last one included: a cut before its closing brace is refused.
  const size_t lastBrace = good.rfind('}');
  for (const fixture::Bytes& cut : fixture::Truncations(BytesOf(good))) {
    // A fresh table for each cut keeps rows of an earlier parse from hiding what this one did or
    // did not read.
    AiTable table;
    std::string error;
    const bool ok = table.Parse(Text(cut), &error);
    const std::string what = "cut to " + std::to_string(cut.size());
    ExpectConsistent(table, ok, error, what);
    // The brace sits at index lastBrace, so a cut of exactly that many bytes still lacks it: with
    // the brace at index 500, a cut to 500 bytes ends at index 499. Longer cuts lose only what
    // follows the brace, and for them either verdict passes as long as the contents agree with it.
    if (cut.size() <= lastBrace) {
      EXPECT_FALSE(ok) << what;
    }
  }
  int index = 0;
  // A mutation may hit a comment or a digit and leave a readable table, so no verdict is expected
  // here, only that verdict, error and contents fit together. The running index in the message
  // tells which copy failed.
  for (const fixture::Bytes& copy : fixture::Mutations(BytesOf(good), 400, 11)) {
    AiTable table;
    std::string error;
    const bool ok = table.Parse(Text(copy), &error);
    ExpectConsistent(table, ok, error, "mutation " + std::to_string(index++));
  }
}

TEST(DamagedAiTable, HostileTexts) {
  const std::string good = GoodAiTable().Build();
  fixture::AiTableText manyNatures = GoodAiTable();
  // A hundred thousand names would need a million matrix values, but only the 20 of the good table
  // follow. The names are still counted after the refusal; the matrices must not be kept.
  manyNatures.natures.assign(100000, "N");
  fixture::AiTableText wideNumbers = GoodAiTable();
  wideNumbers.starting.clear();
  fixture::AiTableText oddBytes = GoodAiTable();
  // The explicit length 7 is needed because building a string from a plain literal stops at the
  // first NUL, which would leave just "Co". The empty third name counts as a nature like the
  // others.
  oddBytes.natures = {std::string("Co\0ward", 7), "\xff\xfe\x80", ""};
  // Three natures times ten demeanours; with the 20 values of the good table this case would be
  // refused instead of loading.
  oddBytes.versusNatures = fixture::AiTableText::Values(30);
  fixture::AiTableText longLine = GoodAiTable();
  // 4 << 20 is 4194304, so the comment line is a little over four megabytes long.
  longLine.header = "// " + std::string(4 << 20, 'x') + "\n";
  fixture::AiTableText deep = GoodAiTable();
  // Opening and closing braces balance, so the blocks after the junk can still be found. A reader
  // that called itself once per brace would risk running out of stack here.
  deep.header = "junk = " + std::string(200000, '{') + std::string(200000, '}') + "\n";
  // Two huge numbers take the place of the single 1, which moves the following 2 from the second
  // position to the third. The checks at the end of this test rely on that shift.
  std::string wide = ReplaceAll(good, "starting_demeanours =\n{\n  1,",
                                "starting_demeanours =\n{\n  99999999999999999999999, -99999999999999,");

  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty when the table loads
    size_t natures;
  };
  // The last column is checked for refused tables as well, since natures are read even when a
  // later block fails. An unclosed demeanour list yields 0 of 10 but keeps both natures, and the
  // unpaired quote costs just the name it belongs to, leaving one.
  const Case cases[] = {
      {"no closing brace at the end", good.substr(0, good.rfind('}')), "a demeanour matrix is short", 2},
      {"demeanours never closed", ReplaceAll(good, "\"MiscInvestigate\",\n}", "\"MiscInvestigate\",\n"),
       "Only 0 of 10 listed in AI Table", 2},
      {"an unpaired quote ends the names", ReplaceAll(good, "\"Brute\"", "\"Brute"), "", 1},
      {"a line of megabytes", longLine.Build(), "", 2},
      {"braces nested 200000 deep", deep.Build(), "", 2},
      {"NUL and non-UTF-8 bytes in names", oddBytes.Build(), "", 3},
      {"100000 natures and a short matrix", manyNatures.Build(), "a demeanour matrix is short", 100000},
      {"numbers far beyond 32 bits", wide, "", 2},
      {"CRLF line ends", ReplaceAll(good, "\n", "\r\n"), "", 2},
      // A comment runs to a line feed: with carriage returns alone the header hides everything.
      {"CR line ends", ReplaceAll(good, "\n", "\r"), "Only 0 of 10 listed in AI Table", 0},
      {"NUL bytes only", std::string(4096, '\0'), "Only 0 of 10 listed in AI Table", 0},
  };
  for (const Case& c : cases) {
    AiTable table;
    std::string error;
    const bool ok = table.Parse(c.text, &error);
    ExpectConsistent(table, ok, error, c.name);
    EXPECT_EQ(ok, c.error[0] == '\0') << c.name << ": " << error;
    if (!ok) {
      EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_EQ(table.natures.size(), c.natures) << c.name;
  }

  AiTable table;
  std::string error;
  ASSERT_TRUE(table.Parse(wide, &error)) << error;
  // Numbers that do not fit 32 bits stop at the nearest limit rather than wrapping. The first has
  // 23 digits and would not fit 64 bits either; the second would, but is still below the 32-bit
  // range.
  EXPECT_EQ(table.startingDemeanours[0], INT32_MAX);
  EXPECT_EQ(table.startingDemeanours[1], INT32_MIN);
  EXPECT_EQ(table.startingDemeanours[2], 2);
  // The same table object is parsed a second time, so these checks also show that a new parse
  // replaces the earlier names instead of adding to them.
  ASSERT_TRUE(table.Parse(oddBytes.Build(), &error)) << error;
  EXPECT_EQ(table.natures[0], std::string("Co\0ward", 7));
  EXPECT_EQ(table.natures[1], "\xff\xfe\x80");
}

// ---- race tables --------------------------------------------------------------------------------

const char kGoodRaces[] =
    "// races and their natural weapons\n"
    "races = { { {Human} } { {Mutant} } }\n"
    "punch_entities = { \"Fist\" \"Slam\" }\n"
    "kick_entities = { \"Boot\" }\n"
    "punch_table = { {0,0,1,0,0,0} {0,1,5,40,6,6} {1,1,1,0,0,0} }\n"
    "kick_table = { {0,0,1,0,0,0} {1,0,1,0,0,0} }\n";

// Whatever was read, looking up a natural weapon stays within the lists.
void LookUpEveryRace(const RaceTables& t, const std::string& what) {
  // Besides the names that were read, the lookup gets an empty name and one that no list holds,
  // because a sheet may name a race the damaged table lost. Table rows may also point past the
  // ends of entity lists that were cut short, and the lookup has to cope with that.
  Attributes sheet;
  sheet.strength = sheet.agility = 10;
  std::vector<std::string> races = t.raceNames;
  races.push_back("");
  races.push_back("Nobody");
  for (const std::string& race : races) {
    for (bool kick : {false, true}) {
      const std::string path = UnarmedEntityPath(t.raceNames, kick ? t.kickEntities : t.punchEntities,
                                                 kick ? t.kickTable : t.punchTable, race, sheet, 10, kick);
      // An empty path is a valid answer, meaning no natural weapon was found. Any other answer
      // must be a complete entity path: 17 is the length of "entities/weapons/" and 4 that of
      // ".ent".
      if (path.empty()) continue;
      EXPECT_EQ(path.compare(0, 17, "entities/weapons/"), 0) << what;
      EXPECT_EQ(path.compare(path.size() - 4, 4, ".ent"), 0) << what;
    }
  }
}

TEST(DamagedRaceTables, TruncatedAndMutatedCopies) {
  const fixture::Bytes good = BytesOf(kGoodRaces);
  RaceTables full;
  ParseRaceTables(kGoodRaces, &full);
  // Fixes the row count of the undamaged text, so that the upper bounds used for the cuts are
  // known to be exact.
  ASSERT_EQ(full.punchTable.size(), 3u);
  for (const fixture::Bytes& cut : fixture::Truncations(good)) {
    RaceTables t;
    ParseRaceTables(Text(cut), &t);
    const std::string what = "cut to " + std::to_string(cut.size());
    // A cut kick table block never closes and gives no rows; nothing is read twice.
    if (cut.size() < good.size() - 1) {
      // The text ends in a brace and a line feed. A cut that drops only the line feed has size() -
      // 1 bytes and keeps the brace, so it is left out of this check.
      EXPECT_TRUE(t.kickTable.empty()) << what;
    }
    // These are upper bounds because a cut may fall before, inside or after each block.
    EXPECT_LE(t.punchTable.size(), 3u) << what;
    EXPECT_LE(t.raceNames.size(), 2u) << what;
    LookUpEveryRace(t, what);
  }
  int index = 0;
  for (const fixture::Bytes& copy : fixture::Mutations(good, 400, 12)) {
    RaceTables t;
    ParseRaceTables(Text(copy), &t);
    const std::string what = "mutation " + std::to_string(index++);
    // Three punch rows and two kick rows are all the text holds. The sum is bounded rather than
    // each table, because a mutation may damage the block names themselves.
    EXPECT_LE(t.punchTable.size() + t.kickTable.size(), 5u) << what;
    LookUpEveryRace(t, what);
  }
}

TEST(DamagedRaceTables, HostileTexts) {
  const std::string good = kGoodRaces;
  struct Case {
    const char* name;
    std::string text;
    size_t races;
    size_t punchRows;
    size_t kickRows;
  };
  // Each block stands alone: one that never closes gives nothing, yet the others are still read,
  // as with the unclosed races that leave 3 punch and 2 kick rows. In the nested case one more
  // brace closes than the 200000 that open, to match the brace of punch_table itself, and the six
  // numbers inside still make one row.
  const Case cases[] = {
      {"kick table never closed", good.substr(0, good.rfind('}')), 2, 3, 0},
      {"races never closed", ReplaceAll(good, "{Mutant} } }", "{Mutant} }"), 0, 3, 2},
      {"an unpaired quote", ReplaceAll(good, "\"Slam\"", "\"Slam"), 2, 3, 2},
      {"a line of megabytes", "// " + std::string(4 << 20, '{') + "\n" + good, 2, 3, 2},
      {"rows nested 200000 deep",
       "punch_table = { " + std::string(200000, '{') + "1,2,3,4,5,6" + std::string(200001, '}') + "\n", 0, 1, 0},
      {"NUL and non-UTF-8 bytes", ReplaceAll(good, "Human", std::string("Hu\0\xff\x80", 5)), 2, 3, 2},
      {"numbers far beyond 32 bits", ReplaceAll(good, "{1,1,1,0,0,0}", "{1,1,99999999999999999999,-99999999999,0,0}"),
       2, 3, 2},
      {"CRLF line ends", ReplaceAll(good, "\n", "\r\n"), 2, 3, 2},
      // A comment runs to a line feed: with carriage returns alone the first line hides the rest.
      {"CR line ends", ReplaceAll(good, "\n", "\r"), 0, 0, 0},
      {"binary junk", std::string(4096, '\xff'), 0, 0, 0},
  };
  for (const Case& c : cases) {
    RaceTables t;
    ParseRaceTables(c.text, &t);
    EXPECT_EQ(t.raceNames.size(), c.races) << c.name;
    EXPECT_EQ(t.punchTable.size(), c.punchRows) << c.name;
    EXPECT_EQ(t.kickTable.size(), c.kickRows) << c.name;
    LookUpEveryRace(t, c.name);
  }

  RaceTables t;
  // Index 6 is the case with numbers far beyond 32 bits. A case inserted before it shifts the
  // index and must be matched here.
  ParseRaceTables(cases[6].text, &t);
  ASSERT_EQ(t.punchTable.size(), 3u);
  // The third and fourth numbers of a row are these two fields. The replaced row
  // {1,1,99999999999999999999,-99999999999,0,0} therefore ends up with the upper limit in one and
  // the lower limit in the other.
  EXPECT_EQ(t.punchTable[2].minLevel, INT32_MAX);
  EXPECT_EQ(t.punchTable[2].minUnarmed, INT32_MIN);
}

// ---- weapons, armour and character sheets ------------------------------------------------------

// A combatant's entity with every kind of data the equipment readers take: weapon keys and two
// firing modes, an armour effect as a binary sheet record, a sheet of named blocks and a rifle
// held in a slot.
fixture::EshBuilder CombatantProps() {
  fixture::EsbinBuilder record;
  record.Int(fixture::kAttribsArmorClass, 15).Threshold(0, 3).Resistance(1, 20).Skill(3, 40).Tag(3).Trait(2);
  fixture::EshBuilder effect;
  effect.Raw("esbin", fixture::kTypeString, record.Build());
  fixture::EshBuilder props = fixture::WeaponProps("Sarn Rifle", 8, 20, 10, "7mm");
  props.Nested("Mode[1]", fixture::EshBuilder().Bool("Enable this mode", false).String("Range Class", "Melee"));
  props.Nested("Effect", effect);
  props.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
  // The held pistol is an entity inside an entity, so cuts and mutations can also strike blocks
  // that are several levels deep.
  fixture::SlotEntity(props, "Hand1", "Weapon", fixture::WeaponProps("Pistol", 2, 6, 8, "9mm"));
  return props;
}

// Runs every equipment reader over an entity file; false when the file itself is refused.
bool ReadAll(const fixture::Bytes& file, std::string* error, const std::string& what) {
  qs::Reader reader(file.data(), file.size());
  qs::EntityBlock entity;
  // A refused file must give a reason. Nothing of the entity is looked at after a refusal.
  if (!entity.Read(reader, error)) {
    EXPECT_FALSE(error->empty()) << what;
    return false;
  }
  const qs::Esh& props = entity.properties;
  WeaponDef weapon;
  const bool armed = ReadWeapon(props, &weapon);
  // The return value and the mode list must agree: a weapon is reported exactly when at least one
  // mode was read.
  EXPECT_EQ(armed, !weapon.modes.empty()) << what;
  EXPECT_LE(weapon.modes.size(), 6u) << what;
  // The cast turns a negative mode number into a huge one, so this single comparison rejects both
  // ends of the range.
  EXPECT_TRUE(weapon.modes.empty() || static_cast<size_t>(weapon.currentMode) < weapon.modes.size()) << what;
  // A mode must use at least one round per shot, even when the damaged property says zero or less.
  for (const WeaponMode& mode : weapon.modes) EXPECT_GE(mode.ammoUsage, 1) << what;
  ArmourDef armour;
  EXPECT_TRUE(ReadArmour(props, &armour)) << what;
  qs::Esh sheetBlock;
  Attributes sheet;
  // Both reads fill the same sheet, first from the nested block if there is one and then from the
  // entity's own properties. No values are checked, since damage may have changed any of them; the
  // reads just have to finish.
  if (props.GetNested("Attributes", &sheetBlock, nullptr)) ReadAttributes(sheetBlock, &sheet, true);
  ReadAttributes(props, &sheet, false);
  qs::EntityBlock held;
  // The result for the held weapon is ignored because damage may have removed its modes without
  // breaking the entity around it.
  if (ReadSlotEntity(props, "Hand1", &held)) {
    WeaponDef pistol;
    ReadWeapon(held.properties, &pistol);
  }
  return true;
}

TEST(DamagedEquipment, TruncatedAndMutatedEntityFiles) {
  const fixture::Bytes good = fixture::EntityFileBytes("Weapon", CombatantProps());
  std::string error;
  ASSERT_TRUE(ReadAll(good, &error, "good")) << error;
  {
    // Proves that the fixture reaches the nested readers: armour class 15 comes out of the binary
    // record and the slot gives an entity. Without this the loops below could pass while
    // exercising very little.
    qs::Reader reader(good.data(), good.size());
    qs::EntityBlock entity;
    ASSERT_TRUE(entity.Read(reader, &error)) << error;
    ArmourDef armour;
    ReadArmour(entity.properties, &armour);
    EXPECT_EQ(armour.armorClass, 15);
    qs::EntityBlock held;
    ASSERT_TRUE(ReadSlotEntity(entity.properties, "Hand1", &held));
  }
  for (const fixture::Bytes& cut : fixture::Truncations(good)) {
    std::string cutError;
    // The property count promises records the cut file no longer has.
    EXPECT_FALSE(ReadAll(cut, &cutError, "cut to " + std::to_string(cut.size()))) << cut.size();
  }
  int index = 0;
  // A changed byte may leave a readable file, so the result is not checked here; the expectations
  // inside ReadAll judge both outcomes.
  for (const fixture::Bytes& copy : fixture::Mutations(good, 400, 13)) {
    std::string copyError;
    ReadAll(copy, &copyError, "mutation " + std::to_string(index++));
  }
}

// A nested block whose length prefix is `length` followed by the stream of `inner`, its record
// count replaced by `count` when that is not negative.
fixture::Bytes NestedPayload(uint32_t length, const fixture::EshBuilder& inner, int64_t count = -1) {
  fixture::Bytes stream = inner.Build();
  // The count is 64 bits wide so that 0xFFFFFFFF is an ordinary positive value and -1 stays free
  // to mean that the real count is kept.
  if (count >= 0) {
    // The stream of an empty builder ends with its four-byte record count, so its size less 4 is
    // where the count stands in a filled stream too. Bytes go in lowest first: 0x7FFFFFFF becomes
    // FF FF FF 7F.
    const size_t at = fixture::EshBuilder().Build().size() - 4;
    for (int i = 0; i < 4; ++i) stream[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(count) >> (8 * i));
  }
  fixture::ByteWriter w;
  w.U32(length).Raw(stream);
  return w.bytes;
}

TEST(DamagedEquipment, HostileNestedBlocksAndRecords) {
  const fixture::EshBuilder mode = fixture::EshBuilder().Bool("Enable this mode", true).Int("Ammo Usage", 3);
  // Strength 9 differs from the default of 5, so the result shows whether the sheet was read: 9
  // means the block survived, 5 that it was dropped whole.
  const fixture::EshBuilder stats = fixture::EshBuilder().Nested("Stats", fixture::EshBuilder().Int("strength", 9));
  const uint32_t modeSize = static_cast<uint32_t>(mode.Build().size());
  fixture::EsbinBuilder noVersionEnd;
  noVersionEnd.terminated = false;
  noVersionEnd.version = std::string(900, '3');
  noVersionEnd.BodySize(0);
  fixture::EsbinBuilder shortRecord;
  shortRecord.BodySize(787);

  struct Case {
    const char* name;
    // The functions hold references to the builders and sizes above, so those must outlive the
    // case list.
    std::function<void(fixture::EshBuilder&)> add;
    size_t modes;
    int32_t strength;  // of the sheet read from "Attributes"; 5 when untouched
  };
  // Damage to a block's own length, count or type loses the whole block. A bad "esbin" record
  // inside a sheet costs only that record, and the strength beside it is still read. The sheets
  // are extended through copies, so the shared builder stays the same for every case.
  const Case cases[] = {
      {"mode length 0x7FFFFFFF", [&](auto& p) { p.Raw("Mode[0]", fixture::kTypeNested, NestedPayload(0x7FFFFFFF, mode)); },
       0, 5},
      {"mode length 0xFFFFFFFF", [&](auto& p) { p.Raw("Mode[0]", fixture::kTypeNested, NestedPayload(0xFFFFFFFF, mode)); },
       0, 5},
      {"mode length one past its bytes",
       [&](auto& p) { p.Raw("Mode[0]", fixture::kTypeNested, NestedPayload(modeSize + 1, mode)); }, 0, 5},
      {"mode record count 0xFFFFFFFF",
       [&](auto& p) { p.Raw("Mode[0]", fixture::kTypeNested, NestedPayload(modeSize, mode, 0xFFFFFFFF)); }, 0, 5},
      {"mode record count 0x7FFFFFFF",
       [&](auto& p) { p.Raw("Mode[0]", fixture::kTypeNested, NestedPayload(modeSize, mode, 0x7FFFFFFF)); }, 0, 5},
      {"a good mode beside a broken one",
       [&](auto& p) {
         p.Nested("Mode[0]", mode).Raw("Mode[1]", fixture::kTypeNested, NestedPayload(modeSize, mode, 0x7FFFFFFF));
       },
       1, 5},
      {"sheet record count 0xFFFFFFFF",
       [&](auto& p) {
         p.Raw("Attributes", fixture::kTypeNested,
               NestedPayload(static_cast<uint32_t>(stats.Build().size()), stats, 0xFFFFFFFF));
       },
       0, 5},
      {"sheet as a nested block of the wrong type",
       [&](auto& p) { p.Raw("Attributes", fixture::kTypeInt, NestedPayload(4, stats)); }, 0, 5},
      {"sheet with a record whose version never ends",
       [&](auto& p) {
         p.Nested("Attributes", fixture::EshBuilder(stats).Raw("esbin", fixture::kTypeString, noVersionEnd.Build()));
       },
       0, 9},
      {"sheet with a record one byte short",
       [&](auto& p) {
         p.Nested("Attributes", fixture::EshBuilder(stats).Raw("esbin", fixture::kTypeString, shortRecord.Build()));
       },
       0, 9},
      {"sheet with an empty record", [&](auto& p) {
         p.Nested("Attributes", fixture::EshBuilder(stats).Raw("esbin", fixture::kTypeString, {}));
       },
       0, 9},
  };
  for (const Case& c : cases) {
    fixture::EshBuilder props;
    c.add(props);
    const fixture::Bytes stream = props.Build();
    qs::Reader reader(stream.data(), stream.size());
    qs::Esh block;
    std::string error;
    // The outer property list is well formed, since the damage lies inside a property's payload.
    // It therefore has to be read in full, and the refusal has to come from the nested read.
    ASSERT_TRUE(block.Read(reader, &error)) << c.name << ": " << error;
    WeaponDef weapon;
    EXPECT_EQ(ReadWeapon(block, &weapon), c.modes > 0) << c.name;
    EXPECT_EQ(weapon.modes.size(), c.modes) << c.name;
    qs::Esh sheetBlock;
    Attributes sheet;
    // When the block is refused the sheet is not touched and keeps its default strength of 5.
    if (block.GetNested("Attributes", &sheetBlock, nullptr)) ReadAttributes(sheetBlock, &sheet, false);
    EXPECT_EQ(sheet.strength, c.strength) << c.name;
    ArmourDef armour;
    EXPECT_TRUE(ReadArmour(block, &armour)) << c.name;
  }
}

// ---- a player's run -----------------------------------------------------------------------------

#ifdef KORVANE_BIN

TEST(DamagedTablesRun, AMissionWithDamagedTablesStillRuns) {
  struct Case {
    const char* name;
    std::string aiTable;
    std::string races;
    const char* warning;  // a line of standard error starts with this
  };
  const std::string goodAi = GoodAiTable().Build();
  // In the last case each "1," also matches at the end of a longer number: 21, turns into
  // 299999999999999999999, which is still one value. The matrices therefore keep their full
  // length, the numbers are merely limited, and no AI warning is expected.
  const Case cases[] = {
      {"AI table without its last brace", goodAi.substr(0, goodAi.rfind('}')), kGoodRaces,
       "  AI: a demeanour matrix is short (natures and demeanours unavailable)"},
      {"binary junk for both tables", std::string(3000, '\xff') + std::string(100, '\0'), std::string(3000, '{'),
       "  AI: Only 0 of 10 listed in AI Table (natures and demeanours unavailable)"},
      {"numbers beyond 32 bits and unclosed rows",
       ReplaceAll(goodAi, "1,", "99999999999999999999,"), "punch_table = { {0,0,1,0,0,0} {0,0,-99999999999999",
       nullptr},
  };
  for (const Case& c : cases) {
    fixture::MissionBuilder m = fixture::SampleMission();
    m.File("tables/aitable.txt", c.aiTable);
    m.File("tables/races.txt", c.races);
    fixture::TempDir dir;
    m.Write(dir.path);
    const fixture::RunResult r = fixture::Run(
        KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--frames", "2", "--no-ui", dir / m.missionPath});
    EXPECT_FALSE(fixture::Crashed(r)) << c.name << "\n" << r.err;
    // Damaged tables may cost the mission its natures and demeanours, but the run itself must end
    // normally.
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.err;
    if (c.warning) {
      // The added line feed makes the match run to the end of the line, so extra text after the
      // expected warning fails the case.
      EXPECT_NE(r.err.find(std::string(c.warning) + "\n"), std::string::npos) << c.name << "\n" << r.err;
    } else {
      EXPECT_EQ(r.err.find("  AI: "), std::string::npos) << c.name << "\n" << r.err;
    }
  }
}

#endif

}  // namespace
}  // namespace game
