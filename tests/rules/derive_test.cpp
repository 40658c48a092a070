// Deriving final values of a character sheet: the documented sheets, every race and trait.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "rules/attributes.h"

namespace game {
namespace {

// All seven parameters are plain integers, so a swapped pair would compile; the order is ST, PE,
// EN, CH, IN, AG, LK. Everything else keeps the default of a new sheet.
Attributes Primaries(int st, int pe, int en, int ch, int in, int ag, int lk) {
  Attributes a;
  a.strength = st;
  a.perception = pe;
  a.endurance = en;
  a.charisma = ch;
  a.intelligence = in;
  a.agility = ag;
  a.luck = lk;
  return a;
}

// A new sheet starts with fives, so the zeros have to be set. With them every term that depends on
// a primary vanishes and the constants of the rules stand alone.
Attributes ZeroSheet() { return Primaries(0, 0, 0, 0, 0, 0, 0); }

TEST(Derive, AllZeroSheetGetsOnlyTheBaseTerms) {
  Attributes a = ZeroSheet();
  a.Derive();
  // Hit points follow ST + 2 x EN plus a share for the race, which makes 0 here; the 1 is the
  // floor. Action points are 5 + AG / 2 and carry weight is 25 + 25 x ST, so those two show their
  // constants.
  EXPECT_EQ(a.derivedMaxHitPoints, 1);
  EXPECT_EQ(a.derivedMaxActionPoints, 5);
  EXPECT_EQ(a.meleeDamage, 1);
  EXPECT_EQ(a.maxCarryWeight, 25);
  EXPECT_EQ(a.healRate, 1);
  EXPECT_EQ(a.skillPerLevel, 5);
  EXPECT_EQ(a.levelsPerPerk, 4);
  // The starting value of each skill in index order, before primaries, tags or traits. A tag on
  // small guns or a point of agility would add to the first entry, 5.
  const int expected[kSkillCount] = {5, 0, 0, 30, 20, 0, 30, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < kSkillCount; ++i) EXPECT_EQ(a.skills[i], expected[i]) << SkillName(i);
  EXPECT_EQ(a.armorClass, 0);
  EXPECT_EQ(a.criticalChance, 0);
  EXPECT_EQ(a.radiationResist, 0);
  EXPECT_EQ(a.poisonResist, 0);
  EXPECT_EQ(a.bonusDamage, 0);
  for (int i = 0; i < kDamageTypeCount; ++i) {
    EXPECT_EQ(a.thresholds[i], 0);
    EXPECT_EQ(a.resistances[i], 0);
  }
}

TEST(Derive, DocumentedHumanSheet) {
  Attributes a = Primaries(5, 6, 5, 4, 7, 8, 5);
  a.traits[kHuman] = 1;
  // A tag adds 20. Small guns come to 5 + 4 x AG 8 = 37, and the tag lifts that to the 57 expected
  // below.
  a.tagged[kSmallGuns] = 1;
  a.Derive();
  // 5 from strength, 2 x 5 from endurance and 15 for being human make 30.
  EXPECT_EQ(a.derivedMaxHitPoints, 30);
  EXPECT_EQ(a.derivedMaxActionPoints, 9);
  EXPECT_EQ(a.armorClass, 8);
  EXPECT_EQ(a.resistances[kDamageElectrical], 10);
  EXPECT_EQ(a.criticalChance, 5);
  EXPECT_EQ(a.radiationResist, 10);
  EXPECT_EQ(a.poisonResist, 25);
  EXPECT_EQ(a.maxCarryWeight, 150);
  EXPECT_EQ(a.healRate, 1);
  EXPECT_EQ(a.meleeDamage, 1);
  // Skill points per level are 5 + 2 x IN, here 5 + 14.
  EXPECT_EQ(a.skillPerLevel, 19);
  EXPECT_EQ(a.levelsPerPerk, 3);
  const int expected[kSkillCount] = {57, 16, 16, 56, 46, 32, 56, 13, 24, 24, 24, 24, 28, 21, 28, 16, 29, 24};
  for (int i = 0; i < kSkillCount; ++i) EXPECT_EQ(a.skills[i], expected[i]) << SkillName(i);
}

// A sheet read from nothing is an average character: primaries 5, everything else 0.
TEST(Derive, SheetReadFromNothingHasPrimariesOfFive) {
  Attributes a;
  for (int32_t v : {a.strength, a.perception, a.endurance, a.charisma, a.intelligence, a.agility, a.luck}) {
    EXPECT_EQ(v, 5);
  }
  EXPECT_EQ(a.armorClass, 0);
  EXPECT_EQ(a.experience, 0);
  a.Derive();
  // Without a race there is no racial share: 5 + 2 x 5 = 15, half of what the human sheet above
  // gets.
  EXPECT_EQ(a.derivedMaxHitPoints, 15);
  EXPECT_EQ(a.derivedMaxActionPoints, 7);
  EXPECT_EQ(a.maxCarryWeight, 150);
}

TEST(Derive, NegativeAgilityTruncatesTowardZero) {
  Attributes a;
  a.agility = -3;
  a.Derive();
  // -3 / 2 is -1 in C++, giving 5 - 1 = 4. Rounding down would give -2 and a result of 3.
  EXPECT_EQ(a.derivedMaxActionPoints, 4);
  // A base that works out at exactly 0 action points is raised to 1.
  Attributes none;
  none.agility = 0;
  // The stored maximum is an addition to the derived value: 5 + 0 / 2 - 5 is exactly 0, which is
  // what the floor needs to be tried on.
  none.maxActionPoints = -5;
  none.Derive();
  EXPECT_EQ(none.derivedMaxActionPoints, 1);
}

TEST(Derive, HealRateGrowsOnlyWithAWholeStep) {
  // The rate is EN / 3 in whole numbers but at least 1. So 5 gives 1, 6 gives 2 and 9 gives 3,
  // while 0 and -9 would give 0 and -3 and are raised to 1.
  for (auto [en, heal] : {std::pair{5, 1}, {6, 2}, {9, 3}, {0, 1}, {-9, 1}}) {
    Attributes a;
    a.endurance = en;
    a.Derive();
    EXPECT_EQ(a.healRate, heal) << "EN " << en;
  }
}

// Expected results for one race flag on a sheet of zeros. The arrays are indexed by damage type,
// in the order of the enumeration.
struct RaceCase {
  Trait flag;
  int hitPoints;
  int thresholds[kDamageTypeCount];
  int resistances[kDamageTypeCount];
  int bonusDamage, radiation, poison, skillPerLevel, levelsPerPerk;
};

TEST(Derive, EachRaceOnAZeroSheet) {
  // With all primaries at zero the hit points, thresholds and resistances are the race's own
  // share. Skill points per level still include the constant 5, and 4 levels per perk is the value
  // without a race, so a race shows there only where it differs. The negative electrical
  // resistance of the robot must come through as it is, without being raised to zero.
  const RaceCase cases[] = {
      {kHuman, 15, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 10}, 0, 0, 0, 5, 3},
      {kGhoul, 10, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 10}, 0, 40, 10, 5, 4},
      {kMutant, 25, {5, 2, 5, 5, 3, 2}, {25, 10, 15, 30, 10, 10}, 6, 20, 20, 5, 4},
      {kGorehorn, 30, {5, 3, 0, 5, 2, 2}, {15, 10, 0, 25, 10, 10}, 3, 10, 0, 5, 4},
      {kRobotHumanoid, 1, {16, 4, 20, 0, 4, 0}, {50, 15, 55, 100, 15, -50}, 0, 100, 100, 10, 99},
      {kDog, 8, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 10}, 0, 0, 0, 5, 2},
  };
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(OTraitName(c.flag));
    Attributes a = ZeroSheet();
    a.traits[c.flag] = 1;
    a.Derive();
    EXPECT_EQ(a.derivedMaxHitPoints, c.hitPoints);
    for (int i = 0; i < kDamageTypeCount; ++i) {
      EXPECT_EQ(a.thresholds[i], c.thresholds[i]) << DamageTypeName(static_cast<DamageType>(i));
      EXPECT_EQ(a.resistances[i], c.resistances[i]) << DamageTypeName(static_cast<DamageType>(i));
    }
    EXPECT_EQ(a.bonusDamage, c.bonusDamage);
    EXPECT_EQ(a.radiationResist, c.radiation);
    EXPECT_EQ(a.poisonResist, c.poison);
    EXPECT_EQ(a.skillPerLevel, c.skillPerLevel);
    EXPECT_EQ(a.levelsPerPerk, c.levelsPerPerk);
  }
}

TEST(Derive, OnlyTheFirstRaceInPrecedenceApplies) {
  // Races do not add up. The checks pick values on which the two differ: a mutant alone would have
  // bonus damage 6, normal threshold 5 and 4 levels per perk, while the human values are 0, 0 and
  // 3.
  Attributes both = ZeroSheet();
  both.traits[kHuman] = 1;
  both.traits[kMutant] = 1;
  both.Derive();
  Attributes human = ZeroSheet();
  human.traits[kHuman] = 1;
  human.Derive();
  EXPECT_EQ(both.derivedMaxHitPoints, human.derivedMaxHitPoints);
  EXPECT_EQ(both.bonusDamage, 0);
  EXPECT_EQ(both.thresholds[kDamageNormal], 0);
  EXPECT_EQ(both.levelsPerPerk, 3);

  // Gorehorn is checked before RobotHumanoid although its flag comes later.
  Attributes mixed = ZeroSheet();
  mixed.traits[kRobotHumanoid] = 1;
  mixed.traits[kGorehorn] = 1;
  mixed.Derive();
  // The robot alone would have 1 hit point and 99 levels per perk, so these two numbers show which
  // race won.
  EXPECT_EQ(mixed.derivedMaxHitPoints, 30);
  EXPECT_EQ(mixed.levelsPerPerk, 4);
}

// Every statistic of a sheet by name; the trait flags, perk levels and bonus AC are what the
// cases set, not what Derive produces.
std::map<std::string, int32_t> Statistics(const Attributes& a) {
  // The keys are the names the trait cases use. A field that is absent from this map is never
  // compared, so a new statistic of the sheet has to be added here or a trait could change it
  // unnoticed.
  std::map<std::string, int32_t> s = {
      {"ST", a.strength}, {"PE", a.perception}, {"EN", a.endurance}, {"CH", a.charisma},
      {"IN", a.intelligence}, {"AG", a.agility}, {"LK", a.luck}, {"armorClass", a.armorClass},
      {"fallover", a.fallover}, {"meleeDamage", a.meleeDamage}, {"criticalChance", a.criticalChance},
      {"maxHitPoints", a.maxHitPoints}, {"maxActionPoints", a.maxActionPoints},
      {"radiationResist", a.radiationResist}, {"poisonResist", a.poisonResist},
      {"maxCarryWeight", a.maxCarryWeight}, {"healRate", a.healRate}, {"bonusDamage", a.bonusDamage},
      {"skillPerLevel", a.skillPerLevel}, {"levelsPerPerk", a.levelsPerPerk}, {"race", a.race},
      {"experience", a.experience}, {"skillPoints", a.skillPoints}, {"perksToTake", a.perksToTake},
      {"levSincePerk", a.levSincePerk}, {"derivedMaxHitPoints", a.derivedMaxHitPoints},
      {"derivedMaxActionPoints", a.derivedMaxActionPoints}};
  for (int i = 0; i < kDamageTypeCount; ++i) {
    // The number in the key is the damage type's index; "resistance 5" is the electrical one.
    s["threshold " + std::to_string(i)] = a.thresholds[i];
    s["resistance " + std::to_string(i)] = a.resistances[i];
  }
  for (int i = 0; i < kSkillCount; ++i) {
    // Skill names share the map with the other keys, so each must be unique; a repeated name would
    // overwrite an entry and hide a statistic.
    s[SkillName(i)] = a.skills[i];
    s[std::string("tagged ") + SkillName(i)] = a.tagged[i];
  }
  return s;
}

// Gives the same key that Statistics uses, so a case cannot drift from the real skill name.
std::string Sk(Skill skill) { return SkillName(skill); }

// Every trait against a plain sheet of fives without it. Each case lists every statistic that
// differs from that sheet, with its value worked out from the rules; all others must not move.
// The plain sheet: carry 150, heal rate 1, melee 1, skill per level 15, levels per perk 4,
// hit points 15, action points 7, critical 5, radiation 10, poison 25, AC 5; skills small guns
// 25, big guns 10, energy 10, unarmed 50, melee 40, throwing 20, first aid 50, doctor 10, sneak
// 15, lockpick 20, steal 15, traps 20, science 20, repair 15, pilot 20, barter 20, gambling 25,
// outdoorsman 20.
struct TraitCase {
  const char* label;
  // Runs on the plain sheet before it is derived, so it sets inputs such as flags and perk levels
  // and not results.
  std::function<void(Attributes&)> set;
  // Holds final values, not differences. An empty map means that the setting must have no effect
  // at all.
  std::map<std::string, int32_t> changed;
};

TEST(Derive, EachTraitAgainstAPlainSheet) {
  // A raised primary carries through to all that depends on it. Bruiser takes ST from 5 to 7, so
  // carry weight is 25 + 25 x 7 = 200, hit points are 7 + 10 = 17 and unarmed is 30 + 2 x (7 + 5)
  // = 54, while action points drop by 2. Gifted small guns are 5 - 10 + 4 x 6 = 19. Skills have no
  // floor at zero: the one-hander's big guns go from 10 to -20. The evade perk's 30 x 2 / 8 is cut
  // to 7, which makes armour class 12.
  const TraitCase cases[] = {
      {"bruiser", [](Attributes& a) { a.traits[kBruiser] = 1; },
       {{"ST", 7}, {"derivedMaxActionPoints", 5}, {"meleeDamage", 2}, {"maxCarryWeight", 200},
        {"derivedMaxHitPoints", 17}, {Sk(kUnarmed), 54}, {Sk(kMeleeWeapons), 44}}},
      {"fastMetabolism", [](Attributes& a) { a.traits[kFastMetabolism] = 1; },
       {{"healRate", 3}, {"radiationResist", 0}, {"poisonResist", 0}}},
      {"smallFrame", [](Attributes& a) { a.traits[kSmallFrame] = 1; },
       {{"AG", 6}, {"maxCarryWeight", 100}, {"armorClass", 6}, {"derivedMaxActionPoints", 8},
        {Sk(kSmallGuns), 29}, {Sk(kBigGuns), 12}, {Sk(kEnergyWeapons), 12}, {Sk(kUnarmed), 52},
        {Sk(kMeleeWeapons), 42}, {Sk(kThrowing), 24}, {Sk(kSneak), 18}, {Sk(kLockpick), 21},
        {Sk(kSteal), 18}, {Sk(kTraps), 21}, {Sk(kPilot), 22}}},
      {"finesse", [](Attributes& a) { a.traits[kFinesse] = 1; }, {{"criticalChance", 15}, {"bonusDamage", -25}}},
      {"kamikaze", [](Attributes& a) { a.traits[kKamikaze] = 1; }, {{"bonusDamage", 25}, {"armorClass", 0}}},
      {"heavyHanded", [](Attributes& a) { a.traits[kHeavyHanded] = 1; }, {{"meleeDamage", 5}}},
      {"goodNatured", [](Attributes& a) { a.traits[kGoodNatured] = 1; },
       {{Sk(kSmallGuns), 15}, {Sk(kBigGuns), 0}, {Sk(kEnergyWeapons), 0}, {Sk(kUnarmed), 40},
        {Sk(kMeleeWeapons), 30}, {Sk(kThrowing), 10}, {Sk(kFirstAid), 70}, {Sk(kDoctor), 30}, {Sk(kBarter), 40}}},
      {"skilled", [](Attributes& a) { a.traits[kSkilled] = 1; }, {{"levelsPerPerk", 5}, {"skillPerLevel", 20}}},
      // Every primary one higher, every skill 10 lower before its primary terms.
      {"gifted", [](Attributes& a) { a.traits[kGifted] = 1; },
       {{"ST", 6}, {"PE", 6}, {"EN", 6}, {"CH", 6}, {"IN", 6}, {"AG", 6}, {"LK", 6}, {"skillPerLevel", 12},
        {"maxCarryWeight", 175}, {"criticalChance", 6}, {"derivedMaxActionPoints", 8}, {"healRate", 2},
        {"derivedMaxHitPoints", 18}, {"radiationResist", 12}, {"poisonResist", 30}, {"armorClass", 6},
        {Sk(kSmallGuns), 19}, {Sk(kBigGuns), 2}, {Sk(kEnergyWeapons), 2}, {Sk(kUnarmed), 44},
        {Sk(kMeleeWeapons), 34}, {Sk(kThrowing), 14}, {Sk(kFirstAid), 44}, {Sk(kDoctor), 2}, {Sk(kSneak), 8},
        {Sk(kLockpick), 12}, {Sk(kSteal), 8}, {Sk(kTraps), 12}, {Sk(kScience), 14}, {Sk(kRepair), 8},
        {Sk(kPilot), 14}, {Sk(kBarter), 14}, {Sk(kGambling), 20}, {Sk(kOutdoorsman), 14}}},
      {"glowingOne", [](Attributes& a) { a.traits[kGlowingOne] = 1; }, {{"radiationResist", 45}}},
      {"techWizard", [](Attributes& a) { a.traits[kTechWizard] = 1; },
       {{"PE", 4}, {Sk(kScience), 40}, {Sk(kRepair), 35}, {Sk(kLockpick), 39}, {Sk(kFirstAid), 48},
        {Sk(kDoctor), 9}, {Sk(kTraps), 19}, {Sk(kPilot), 18}}},
      {"oneHander", [](Attributes& a) { a.traits[kOneHander] = 1; },
       {{Sk(kSmallGuns), 35}, {Sk(kThrowing), 30}, {Sk(kUnarmed), 60}, {Sk(kBigGuns), -20}}},
      {"fearTheReaper", [](Attributes& a) { a.traits[kFearTheReaper] = 1; }, {{"levelsPerPerk", 3}}},
      {"vatSkin", [](Attributes& a) { a.traits[kVatSkin] = 1; }, {{"armorClass", 15}}},
      // The unarmed tag it sets adds 20 like any tag.
      {"hamFisted", [](Attributes& a) { a.traits[kHamFisted] = 1; },
       {{Sk(kTraps), 10}, {Sk(kLockpick), 10}, {Sk(kScience), 10}, {Sk(kRepair), 5}, {Sk(kDoctor), 0},
        {Sk(kFirstAid), 40}, {std::string("tagged ") + Sk(kUnarmed), 1}, {Sk(kUnarmed), 70}}},
      {"domesticated", [](Attributes& a) { a.traits[kDomesticated] = 1; },
       {{"IN", 7}, {"skillPerLevel", 19}, {Sk(kFirstAid), 54}, {Sk(kDoctor), 12}, {Sk(kScience), 28},
        {Sk(kRepair), 21}, {Sk(kGambling), 29}, {Sk(kOutdoorsman), 24}}},
      {"tightNuts", [](Attributes& a) { a.traits[kTightNuts] = 1; },
       {{"threshold 0", 5}, {"threshold 1", 5}, {"threshold 2", 5}, {"threshold 3", 5}, {"threshold 4", 5}}},
      {"empShielding", [](Attributes& a) { a.traits[kEmpShielding] = 1; },
       {{"AG", 3}, {"resistance 5", 30}, {"armorClass", 3}, {"derivedMaxActionPoints", 6}, {Sk(kSmallGuns), 17},
        {Sk(kBigGuns), 6}, {Sk(kEnergyWeapons), 6}, {Sk(kUnarmed), 46}, {Sk(kMeleeWeapons), 36},
        {Sk(kThrowing), 12}, {Sk(kSneak), 9}, {Sk(kLockpick), 18}, {Sk(kSteal), 9}, {Sk(kTraps), 18},
        {Sk(kPilot), 16}}},
      // The level rules see IN before the night term.
      {"nightPerson by day", [](Attributes& a) { a.traits[kNightPerson] = 1; },
       {{"PE", 4}, {"IN", 4}, {Sk(kFirstAid), 46}, {Sk(kDoctor), 8}, {Sk(kLockpick), 19}, {Sk(kTraps), 19},
        {Sk(kScience), 16}, {Sk(kRepair), 12}, {Sk(kPilot), 18}, {Sk(kGambling), 23}, {Sk(kOutdoorsman), 18}}},
      {"nightPerson by night", [](Attributes& a) { a.traits[kNightPerson] = a.traits[kDoNightPerson] = 1; },
       {{"PE", 6}, {"IN", 6}, {Sk(kFirstAid), 54}, {Sk(kDoctor), 12}, {Sk(kLockpick), 21}, {Sk(kTraps), 21},
        {Sk(kScience), 24}, {Sk(kRepair), 18}, {Sk(kPilot), 22}, {Sk(kGambling), 27}, {Sk(kOutdoorsman), 22}}},
      {"doNightPerson alone", [](Attributes& a) { a.traits[kDoNightPerson] = 1; }, {}},
      {"adrenaline rush", [](Attributes& a) { a.traits[kDoAdrenalineRush] = 1, a.adrenalineRush = 2; },
       {{"ST", 7}, {"maxCarryWeight", 200}, {"derivedMaxHitPoints", 17}, {"meleeDamage", 2}, {Sk(kUnarmed), 54},
        {Sk(kMeleeWeapons), 44}}},
      {"adrenaline level without the flag", [](Attributes& a) { a.adrenalineRush = 2; }, {}},
      // From the unarmed skill before the primaries: 30 x 2 / 8.
      {"hand-to-hand evade", [](Attributes& a) { a.traits[kDoHthEvade] = 1, a.hthEvade = 2; },
       {{"armorClass", 12}}},
      {"die hard", [](Attributes& a) { a.traits[kDoDieHard] = 1, a.dieHard = 2; },
       {{"resistance 0", 20}, {"resistance 1", 20}, {"resistance 2", 20}, {"resistance 3", 20}, {"resistance 4", 20},
        {"resistance 5", 20}, {"radiationResist", 30}, {"poisonResist", 45}}},
      {"drunken master", [](Attributes& a) { a.traits[kDoDrunkenMaster] = 1; }, {{Sk(kUnarmed), 70}}},
      {"bonus AC", [](Attributes& a) { a.bonusAC = 3; }, {{"armorClass", 8}}},
  };
  // No race and no tag is set, so the base holds nothing but constants and the terms of the
  // primaries.
  Attributes plain = Primaries(5, 5, 5, 5, 5, 5, 5);
  plain.Derive();
  const std::map<std::string, int32_t> base = Statistics(plain);
  for (const TraitCase& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& [name, value] : c.changed) {
      // The final comparison walks the real statistics, so a misspelt name in a case would never
      // be looked up. This stops the test instead.
      ASSERT_TRUE(base.count(name)) << name;
      // A listed value equal to the plain one would claim an effect that the case does not show.
      EXPECT_NE(base.at(name), value) << name << " is listed but the plain sheet has it already";
    }
    // Each case needs its own sheet because Derive writes its results back, primaries included:
    // after a bruiser is derived the stored strength is 7, and another run would start from there.
    Attributes with = Primaries(5, 5, 5, 5, 5, 5, 5);
    c.set(with);
    with.Derive();
    for (const auto& [name, value] : Statistics(with)) {
      auto listed = c.changed.find(name);
      // A listed statistic must have its listed value, and every other one must equal the plain
      // sheet, so side effects are caught along with missing effects.
      EXPECT_EQ(value, listed != c.changed.end() ? listed->second : base.at(name)) << name;
    }
  }
}

TEST(Derive, MeleeDamageFromStrength) {
  // Without the flag the damage is ST - 5 but at least 1: 6 gives 1 and 9 gives 4. The same
  // strength of 9 gives just 1 with the flag, and 12 gives 3, so the trait lowers the damage
  // without taking it below the floor.
  for (auto [st, domesticated, melee] : {std::tuple{6, false, 1}, {9, false, 4}, {9, true, 1}, {12, true, 3}}) {
    Attributes a;
    a.strength = st;
    a.traits[kDomesticated] = domesticated;
    a.Derive();
    EXPECT_EQ(a.meleeDamage, melee) << "ST " << st << " domesticated " << domesticated;
  }
}

TEST(Derive, ExtremeValuesFromAFileDoNotOverflow) {
  Attributes a;
  // These primaries go into the sums and products for hit points, action points, carry weight and
  // skills, so many of those leave the 32-bit range at once.
  a.strength = a.endurance = a.agility = a.intelligence = 2147483647;
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // before the minus sign is applied.
  a.maxHitPoints = a.maxActionPoints = -2147483647 - 1;
  a.traits[kDoHthEvade] = 1;
  // The evade level is multiplied by the unarmed skill, so the largest level overflows that
  // product too. The flag above is needed, as perk levels have no effect without theirs.
  a.hthEvade = 2147483647;
  a.Derive();  // wraps like the stored integers; the sanitizer build checks there is no UB
  // The exact results after wrapping are of no interest; what must hold is that the floor of 1 is
  // applied last, whatever the sums came to.
  EXPECT_GE(a.derivedMaxHitPoints, 1);
  EXPECT_GE(a.derivedMaxActionPoints, 1);
}

}  // namespace
}  // namespace game
