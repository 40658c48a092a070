// Reading a character sheet from property blocks: the named sub-blocks and the binary record.
#include <gtest/gtest.h>

#include <functional>

#include "resource/esh.h"
#include "rules/attributes.h"
#include "support/esbin_builder.h"
#include "support/esh_builder.h"

namespace game {
namespace {

// The sheet also goes through real bytes, so types and nesting are those a stored block would
// have.
qs::Esh ParseSheet(const fixture::EshBuilder& builder) {
  fixture::Bytes bytes = builder.Build();
  qs::Reader reader(bytes.data(), bytes.size());
  qs::Esh esh;
  std::string error;
  EXPECT_TRUE(esh.Read(reader, &error)) << error;
  return esh;
}

fixture::EshBuilder Stats(int st, int pe, int en, int ch, int in, int ag, int lk) {
  fixture::EshBuilder b;
  b.Int("strength", st).Int("perception", pe).Int("endurance", en).Int("charisma", ch);
  b.Int("intelligence", in).Int("agility", ag).Int("luck", lk);
  return b;
}

// The last argument of ReadAttributes chooses between replacing values (false) and adding to them
// (true). Tags are separate keys made of "tg" and the skill name, and a false one leaves the skill
// untagged.
TEST(ReadSheet, DocumentedSheetFromNamedBlocks) {
  fixture::EshBuilder skills;
  skills.Bool("tgsmallGuns", true).Bool("tgbigGuns", false);
  fixture::EshBuilder attributes;
  attributes.Nested("Stats", Stats(5, 6, 5, 4, 7, 8, 5)).Nested("OTraits", fixture::EshBuilder().Bool("Human", true));
  attributes.Nested("Skills", skills);
  Attributes a;
  ASSERT_TRUE(ReadAttributes(ParseSheet(attributes), &a, false));
  EXPECT_EQ(a.tagged[kSmallGuns], 1);
  EXPECT_EQ(a.tagged[kBigGuns], 0);
  // Reading only fills in raw values; totals appear after Derive. The hit points are Human 15 + ST
  // 5 + 2 x EN 5 = 30.
  a.Derive();
  EXPECT_EQ(a.derivedMaxHitPoints, 30);
  EXPECT_EQ(a.derivedMaxActionPoints, 9);
  EXPECT_EQ(a.skills[kSmallGuns], 57);
  EXPECT_EQ(a.skills[kGambling], 29);
  EXPECT_EQ(a.levelsPerPerk, 3);
}

TEST(ReadSheet, EveryNamedKeyLandsInItsMember) {
  fixture::EshBuilder derived;
  const char* keys[] = {"armorClass",      "fallover",        "meleeDamage",   "criticalChance",   "maxHitPoints",
                        "maxActionPoints", "radiationResist", "poisonResist",  "maxCarryWeight",   "healRate",
                        "bonusDamage",     "skillPerLevel",   "levelsPerPerk", "normalThresh",     "energyThresh",
                        "fireThresh",      "gasThresh",       "explodeThresh", "electricalThresh", "normalResist",
                        "energyResist",    "fireResist",      "gasResist",     "explodeResist",    "electricalResist"};
  // Each key gets a different number, so two swapped members cannot pass. Positions 0 to 12 are
  // single members, 13 to 18 the thresholds and 19 to 24 the resistances, which is where 113 and
  // 119 below come from. Both groups must follow the order of the damage types.
  for (int i = 0; i < 25; ++i) derived.Int(keys[i], 100 + i);
  fixture::EshBuilder traits;
  traits.Int("bonusAC", 1).Int("race", 2).Int("experience", 3).Int("skillPoints", 4).Int("perksToTake", 5);
  fixture::EshBuilder skills;
  for (int i = 0; i < kSkillCount; ++i) skills.Int(SkillName(i), 200 + i);
  fixture::EshBuilder perks;
  const char* perkKeys[] = {"sharpshooter", "silentrunning",  "bonusRangedDamage", "betterCriticals", "bonusMove",
                            "steadyArm",    "adrenalineRush", "hthEvade",          "dieHard",         "healer"};
  for (int i = 0; i < 10; ++i) perks.Int(perkKeys[i], 300 + i);
  fixture::EshBuilder otraits;
  // Every second trait is written as false, so the test sees that the value counts and not just
  // the presence of the key.
  for (int i = 0; i < kTraitCount; ++i) otraits.Bool(OTraitName(i), i % 2 == 1);
  fixture::EshBuilder attributes;
  // levSincePerk sits directly in the attributes block; the other values live in named sub-blocks.
  attributes.Int("levSincePerk", 9).Nested("DerivedStats", derived).Nested("Traits", traits);
  attributes.Nested("Skills", skills).Nested("Perks", perks).Nested("OTraits", otraits);

  Attributes a;
  ASSERT_TRUE(ReadAttributes(ParseSheet(attributes), &a, false));
  EXPECT_EQ(a.levSincePerk, 9);
  const int32_t got[13] = {a.armorClass,      a.fallover,        a.meleeDamage,  a.criticalChance, a.maxHitPoints,
                           a.maxActionPoints, a.radiationResist, a.poisonResist, a.maxCarryWeight, a.healRate,
                           a.bonusDamage,     a.skillPerLevel,   a.levelsPerPerk};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(got[i], 100 + i) << keys[i];
  for (int i = 0; i < kDamageTypeCount; ++i) {
    EXPECT_EQ(a.thresholds[i], 113 + i);
    EXPECT_EQ(a.resistances[i], 119 + i);
  }
  EXPECT_EQ(a.bonusAC, 1);
  EXPECT_EQ(a.race, 2);
  EXPECT_EQ(a.experience, 3);
  EXPECT_EQ(a.skillPoints, 4);
  EXPECT_EQ(a.perksToTake, 5);
  for (int i = 0; i < kSkillCount; ++i) EXPECT_EQ(a.skills[i], 200 + i) << SkillName(i);
  const int32_t perkValues[10] = {a.sharpshooter, a.silentrunning,  a.bonusRangedDamage, a.betterCriticals, a.bonusMove,
                                  a.steadyArm,    a.adrenalineRush, a.hthEvade,          a.dieHard,         a.healer};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(perkValues[i], 300 + i) << perkKeys[i];
  for (int i = 0; i < kTraitCount; ++i) EXPECT_EQ(a.traits[i], i % 2) << OTraitName(i);
}

// Covers both ways of reading into a sheet that already has values. Adding turns strength 5 into 7
// and luck 5 into 4, and in both ways a stat the block does not name keeps its value.
TEST(ReadSheet, ModifiersAddAndAbsentKeysStay) {
  Attributes a;
  fixture::EshBuilder base;
  base.Nested("Stats", Stats(5, 5, 5, 5, 5, 5, 5)).Nested("OTraits", fixture::EshBuilder().Bool("bruiser", true));
  ASSERT_TRUE(ReadAttributes(ParseSheet(base), &a, false));

  fixture::EshBuilder mods;
  mods.Nested("Stats", fixture::EshBuilder().Int("strength", 2).Int("luck", -1));
  // The false bruiser flag must not take away the trait set by the base block: modifiers can give
  // a trait but not remove one.
  mods.Nested("OTraits", fixture::EshBuilder().Bool("bruiser", false).Bool("gifted", true));
  mods.Int("levSincePerk", 1);
  ASSERT_TRUE(ReadAttributes(ParseSheet(mods), &a, true));
  EXPECT_EQ(a.strength, 7);
  EXPECT_EQ(a.luck, 4);
  EXPECT_EQ(a.agility, 5);
  EXPECT_EQ(a.levSincePerk, 1);
  // Flags are only ever set.
  EXPECT_EQ(a.traits[kBruiser], 1);
  EXPECT_EQ(a.traits[kGifted], 1);

  // Replacing keeps members the block does not name.
  ASSERT_TRUE(
      ReadAttributes(ParseSheet(fixture::EshBuilder().Nested("Stats", fixture::EshBuilder().Int("luck", 9))), &a, false));
  EXPECT_EQ(a.luck, 9);
  EXPECT_EQ(a.strength, 7);
}

TEST(ReadSheet, NothingFoundGivesFalse) {
  Attributes a;
  a.strength = 4;
  fixture::EshBuilder none;
  // The strength here lies outside a Stats block and is not read, and the Stats payload is too
  // damaged to open. levSincePerk is still stored although the call returns false, so a false
  // result does not mean the sheet is unchanged.
  none.Int("strength", 9).Int("levSincePerk", 2).Raw("Stats", fixture::kTypeNested, {1, 2, 3});
  EXPECT_FALSE(ReadAttributes(ParseSheet(none), &a, false));
  EXPECT_EQ(a.strength, 4);
  EXPECT_EQ(a.levSincePerk, 2);
  // Wrong types are absent too.
  fixture::EshBuilder wrong;
  wrong.Nested("Stats", fixture::EshBuilder().Float("strength", 8.0f).Bool("luck", true));
  // Finding a readable Stats block is enough for true, even when none of its keys has the right
  // type.
  EXPECT_TRUE(ReadAttributes(ParseSheet(wrong), &a, false));
  EXPECT_EQ(a.strength, 4);
}

// Builds a record in which each integer tells where it was stored, so a member read from another
// offset shows the offset it came from.
fixture::EsbinBuilder FullRecord() {
  fixture::EsbinBuilder r;
  const uint32_t ints[] = {fixture::kAttribsStrength,
                           fixture::kAttribsPerception,
                           fixture::kAttribsEndurance,
                           fixture::kAttribsCharisma,
                           fixture::kAttribsIntelligence,
                           fixture::kAttribsAgility,
                           fixture::kAttribsLuck,
                           fixture::kAttribsExperience,
                           fixture::kAttribsSkillPoints,
                           fixture::kAttribsPerksToTake,
                           fixture::kAttribsBonusAC,
                           fixture::kAttribsRace,
                           fixture::kAttribsMaxHitPoints,
                           fixture::kAttribsMaxCarryWeight,
                           fixture::kAttribsMaxActionPoints,
                           fixture::kAttribsRadiationResist,
                           fixture::kAttribsPoisonResist,
                           fixture::kAttribsArmorClass,
                           fixture::kAttribsCriticalChance,
                           fixture::kAttribsFallover,
                           fixture::kAttribsHealRate,
                           fixture::kAttribsMeleeDamage,
                           fixture::kAttribsBonusDamage,
                           fixture::kAttribsSkillPerLevel,
                           fixture::kAttribsLevelsPerPerk};
  // Strength lies at offset 0 and becomes 1000; fallover lies at offset 100 and becomes 1100.
  for (uint32_t offset : ints) r.Int(offset, static_cast<int32_t>(1000 + offset));
  for (int i = 0; i < kDamageTypeCount; ++i) r.Threshold(i, 40 + i).Resistance(i, 50 + i);
  for (int i = 0; i < kSkillCount; ++i) r.Skill(i, 60 + i);
  // The bytes the reader skips carry noise.
  for (uint32_t offset : {36u, 40u, 48u, 52u, 56u, 64u, 152u}) r.Int(offset, -7777);
  for (uint32_t offset = 304; offset < fixture::kAttribsRecordSize; ++offset) r.Byte(offset, 0xEE);
  // Flags are bytes. The 7 and the 0x80 check that any non-zero byte counts as set and is stored
  // as exactly 1.
  r.Tag(kSneak).Tag(kBarter, 7).Trait(kHuman).Trait(kDoNightPerson, 0x80);
  return r;
}

// The expected numbers are written out instead of being built from the fixture's offset constants.
// If one of those constants moved, the record would change and this check would fail, where a
// computed value would move along with it.
void ExpectFullRecord(const Attributes& a) {
  EXPECT_EQ(a.strength, 1000);
  EXPECT_EQ(a.perception, 1004);
  EXPECT_EQ(a.endurance, 1008);
  EXPECT_EQ(a.charisma, 1012);
  EXPECT_EQ(a.intelligence, 1016);
  EXPECT_EQ(a.agility, 1020);
  EXPECT_EQ(a.luck, 1024);
  EXPECT_EQ(a.experience, 1028);
  EXPECT_EQ(a.skillPoints, 1032);
  EXPECT_EQ(a.perksToTake, 1044);
  EXPECT_EQ(a.bonusAC, 1060);
  EXPECT_EQ(a.race, 1068);
  EXPECT_EQ(a.maxHitPoints, 1072);
  EXPECT_EQ(a.maxCarryWeight, 1076);
  EXPECT_EQ(a.maxActionPoints, 1080);
  EXPECT_EQ(a.radiationResist, 1084);
  EXPECT_EQ(a.poisonResist, 1088);
  EXPECT_EQ(a.armorClass, 1092);
  EXPECT_EQ(a.criticalChance, 1096);
  EXPECT_EQ(a.fallover, 1100);
  EXPECT_EQ(a.healRate, 1156);
  EXPECT_EQ(a.meleeDamage, 1160);
  EXPECT_EQ(a.bonusDamage, 1164);
  EXPECT_EQ(a.skillPerLevel, 1168);
  EXPECT_EQ(a.levelsPerPerk, 1172);
  for (int i = 0; i < kDamageTypeCount; ++i) {
    EXPECT_EQ(a.thresholds[i], 40 + i);
    EXPECT_EQ(a.resistances[i], 50 + i);
  }
  // Skills, tags and traits are checked over their whole range, so a flag set for a neighbouring
  // index is caught as well.
  for (int i = 0; i < kSkillCount; ++i) EXPECT_EQ(a.skills[i], 60 + i) << SkillName(i);
  for (int i = 0; i < kSkillCount; ++i) EXPECT_EQ(a.tagged[i], i == kSneak || i == kBarter ? 1 : 0) << SkillName(i);
  for (int i = 0; i < kTraitCount; ++i) {
    EXPECT_EQ(a.traits[i], i == kHuman || i == kDoNightPerson ? 1 : 0) << OTraitName(i);
  }
  // Members the record does not hold.
  EXPECT_EQ(a.levSincePerk, 0);
  EXPECT_EQ(a.hthEvade, 0);
}

// Fills a fresh sheet from the record alone. Strength must come out as 1000, not the 1 offered by
// the Stats block that follows.
TEST(ReadSheet, BinaryRecordFillsEveryMemberAtItsOffset) {
  fixture::EshBuilder block;
  block.Raw("esbin", fixture::kTypeString, FullRecord().Build());
  // Named blocks are not read once the record is used.
  block.Nested("Stats", Stats(1, 1, 1, 1, 1, 1, 1));
  Attributes a;
  ASSERT_TRUE(ReadAttributes(ParseSheet(block), &a, false));
  ExpectFullRecord(a);
}

// With the last argument true the record works like named modifiers: 5 + 2 gives strength 7 and 10
// - 5 gives sneak 5. Flags already on the sheet survive a record that does not set them.
TEST(ReadSheet, BinaryRecordAddsAndKeepsFlags) {
  fixture::EsbinBuilder r;
  r.Int(fixture::kAttribsStrength, 2).Skill(kSneak, -5);
  fixture::EshBuilder block;
  block.Raw("ESBIN", 99, r.Build());  // found ignoring case, of any type
  Attributes a;
  a.strength = 5;
  a.skills[kSneak] = 10;
  a.traits[kDog] = 1;
  a.tagged[kRepair] = 1;
  ASSERT_TRUE(ReadAttributes(ParseSheet(block), &a, true));
  EXPECT_EQ(a.strength, 7);
  EXPECT_EQ(a.skills[kSneak], 5);
  EXPECT_EQ(a.traits[kDog], 1);
  EXPECT_EQ(a.tagged[kRepair], 1);
}

// Each case is decided by one number: strength is 8 in the record and 3 in the named block. A
// record that is refused does not make the call fail; reading goes on with the named blocks.
TEST(ReadSheet, RecordPlacementAndDamage) {
  struct Case {
    const char* label;
    std::function<void(fixture::EsbinBuilder&)> edit;
    bool usesRecord;
  };
  // The token must start within the first 32 bytes of the payload, so offset 31 is accepted and 32
  // is not. The version text after it may have any of the tested lengths, zero included, but it
  // needs an end, and at least 788 bytes must follow.
  const Case cases[] = {
      {"token at offset 0", [](fixture::EsbinBuilder&) {}, true},
      {"token at offset 31", [](fixture::EsbinBuilder& r) { r.lead = std::string(31, 'x'); }, true},
      {"token at offset 32", [](fixture::EsbinBuilder& r) { r.lead = std::string(32, 'x'); }, false},
      {"long version text", [](fixture::EsbinBuilder& r) { r.version = "12345678"; }, true},
      {"empty version text", [](fixture::EsbinBuilder& r) { r.version = ""; }, true},
      {"exactly 788 bytes after the version", [](fixture::EsbinBuilder& r) { r.BodySize(788); }, true},
      {"787 bytes after the version", [](fixture::EsbinBuilder& r) { r.BodySize(787); }, false},
      {"no end to the version text",
       [](fixture::EsbinBuilder& r) {
         r.terminated = false;
         // The body is filled with non-zero bytes, so no byte in it can be taken for the missing
         // end of the version text.
         r.body.assign(900, 0x31);
       },
       false},
      {"other token", [](fixture::EsbinBuilder& r) { r.tag = "<attrib!>"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fixture::EsbinBuilder r;
    r.Int(fixture::kAttribsStrength, 8);
    // The edit runs after the strength is stored, because some cases resize or overwrite the body.
    c.edit(r);
    fixture::EshBuilder block;
    block.Raw("esbin", fixture::kTypeString, r.Build());
    block.Nested("Stats", fixture::EshBuilder().Int("strength", 3));
    Attributes a;
    ASSERT_TRUE(ReadAttributes(ParseSheet(block), &a, false));
    EXPECT_EQ(a.strength, c.usesRecord ? 8 : 3);
  }
  // Tiny payloads are no record and no crash.
  for (size_t size : {0u, 9u, 10u, 11u}) {
    fixture::EshBuilder block;
    block.Raw("esbin", fixture::kTypeString, fixture::Bytes(size, '<'));
    Attributes a;
    // These blocks have no named sub-blocks to fall back on, so a refused record leaves nothing to
    // read and the result is false.
    EXPECT_FALSE(ReadAttributes(ParseSheet(block), &a, false)) << size;
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The combatant loader's order: sheet, modifiers, stored level, derive, then level-up points.
TEST(ReadSheet, EntityFileThroughTheLoaderOrder) {
  fixture::EshBuilder skills;
  skills.Int("sneak", 40).Bool("tgsneak", true).Int("science", 40).Bool("tgscience", true);
  fixture::EshBuilder attributes;
  attributes.Nested("Stats", Stats(6, 5, 6, 5, 6, 5, 5));
  attributes.Nested("OTraits", fixture::EshBuilder().Bool("Human", true)).Nested("Skills", skills);
  attributes.Nested("DerivedStats", fixture::EshBuilder().Int("maxHitPoints", 10));
  fixture::EshBuilder props;
  props.Nested("Attributes", attributes);
  // The modifier raises EN from 6 to 8 before the level is applied, so the gained hit points are
  // based on 8.
  props.Nested("Modifiers", fixture::EshBuilder().Nested("Stats", fixture::EshBuilder().Int("endurance", 2)));
  props.Int("Level", 3);
  const fixture::Bytes file = fixture::EntityFileBytes("Actor", props);
  qs::Reader reader(file.data(), file.size());
  qs::EntityBlock entity;
  std::string error;
  ASSERT_TRUE(entity.Read(reader, &error)) << error;

  Attributes a;
  qs::Esh block;
  ASSERT_TRUE(entity.properties.GetNested("Attributes", &block, nullptr));
  ASSERT_TRUE(ReadAttributes(block, &a, false));
  // The block variable is used again for the modifiers. If the first sheet's stats stayed in it
  // they would be added twice, and the endurance of 8 checked below would be higher.
  ASSERT_TRUE(entity.properties.GetNested("Modifiers", &block, nullptr));
  ASSERT_TRUE(ReadAttributes(block, &a, true));
  // Starts at 0 so that an entity without a Level key gains nothing.
  int32_t level = 0;
  entity.properties.GetInt("Level", &level);
  // The stored level comes before Derive, so that the derived hit points include those gained. It
  // works on the raw sheet and leaves it raw.
  const int gained = ApplyStoredLevel(&a, level);
  a.Derive();
  // Points are shared out after Derive because prices and limits depend on the final skill values.
  // The guard keeps unspent points untouched when no level was gained.
  if (gained > 0) AutoAllocateLevelUpPoints(&a);

  EXPECT_EQ(gained, 2);
  EXPECT_EQ(a.experience, 2000);
  EXPECT_EQ(a.endurance, 8);
  // 10 base + 2 levels x (8 / 2 + 3), then Human 15 and ST + 2 EN.
  EXPECT_EQ(a.maxHitPoints, 24);
  EXPECT_EQ(a.derivedMaxHitPoints, 24 + 15 + 6 + 16);
  // Two levels of 5 + 2 x IN points, a fifth of them (x 5 / 18) to each tagged skill.
  EXPECT_EQ(a.skillPerLevel, 17);
  // 170 / 18 rounds down to 9 points for each tagged skill. Both shares come from the full 34;
  // taking the second from the 25 left after the first would give only 6. Sneak goes from 75 to
  // 93.
  const int budget = 34 * 5 / 18;
  EXPECT_EQ(a.skills[kSneak], 40 + 15 + 20 + 2 * budget);
  // Science stops at 100: its 9th point would cost 2.
  EXPECT_EQ(a.skills[kScience], 100);
  // Sneak uses 9 points and science 8, going from 84 to 100, so 17 remain. The point that science
  // cannot use goes back to the balance and not to another skill.
  EXPECT_EQ(a.skillPoints, 34 - budget - 8);
}

}  // namespace
}  // namespace game
