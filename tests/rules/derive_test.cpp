// Deriving final values of a character sheet: the documented sheets, every race and trait.
#include <gtest/gtest.h>

#include <functional>

#include "rules/attributes.h"

namespace game {
namespace {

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

Attributes ZeroSheet() { return Primaries(0, 0, 0, 0, 0, 0, 0); }

TEST(Derive, AllZeroSheetGetsOnlyTheBaseTerms) {
  Attributes a = ZeroSheet();
  a.Derive();
  EXPECT_EQ(a.derivedMaxHitPoints, 1);
  EXPECT_EQ(a.derivedMaxActionPoints, 5);
  EXPECT_EQ(a.meleeDamage, 1);
  EXPECT_EQ(a.maxCarryWeight, 25);
  EXPECT_EQ(a.healRate, 1);
  EXPECT_EQ(a.skillPerLevel, 5);
  EXPECT_EQ(a.levelsPerPerk, 4);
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
  a.tagged[kSmallGuns] = 1;
  a.Derive();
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
  EXPECT_EQ(a.derivedMaxHitPoints, 15);
  EXPECT_EQ(a.derivedMaxActionPoints, 7);
  EXPECT_EQ(a.maxCarryWeight, 150);
}

TEST(Derive, NegativeAgilityTruncatesTowardZero) {
  Attributes a;
  a.agility = -3;
  a.Derive();
  EXPECT_EQ(a.derivedMaxActionPoints, 4);
}

TEST(Derive, HealRateGrowsOnlyWithAWholeStep) {
  for (auto [en, heal] : {std::pair{5, 1}, {6, 2}, {9, 3}, {0, 1}, {-9, 1}}) {
    Attributes a;
    a.endurance = en;
    a.Derive();
    EXPECT_EQ(a.healRate, heal) << "EN " << en;
  }
}

struct RaceCase {
  Trait flag;
  int hitPoints;
  int thresholds[kDamageTypeCount];
  int resistances[kDamageTypeCount];
  int bonusDamage, radiation, poison, skillPerLevel, levelsPerPerk;
};

TEST(Derive, EachRaceOnAZeroSheet) {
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
  EXPECT_EQ(mixed.derivedMaxHitPoints, 30);
  EXPECT_EQ(mixed.levelsPerPerk, 4);
}

// Every trait against the same sheet of fives without it.
struct TraitCase {
  const char* label;
  std::function<void(Attributes&)> set;
  std::function<void(const Attributes& base, const Attributes& with)> check;
};

TEST(Derive, EachTraitAgainstAPlainSheet) {
  const TraitCase cases[] = {
      {"bruiser", [](Attributes& a) { a.traits[kBruiser] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.strength, 7);
         EXPECT_EQ(w.derivedMaxActionPoints, b.derivedMaxActionPoints - 2);
         EXPECT_EQ(w.meleeDamage, b.meleeDamage + 1);
         EXPECT_EQ(w.maxCarryWeight, b.maxCarryWeight + 50);
         EXPECT_EQ(w.derivedMaxHitPoints, b.derivedMaxHitPoints + 2);
       }},
      {"fastMetabolism", [](Attributes& a) { a.traits[kFastMetabolism] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.healRate, b.healRate + 2);
         EXPECT_EQ(w.radiationResist, 0);
         EXPECT_EQ(w.poisonResist, 0);
       }},
      {"smallFrame", [](Attributes& a) { a.traits[kSmallFrame] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.agility, 6);
         EXPECT_EQ(w.maxCarryWeight, b.maxCarryWeight - 50);
         EXPECT_EQ(w.armorClass, b.armorClass + 1);
         EXPECT_EQ(w.derivedMaxActionPoints, b.derivedMaxActionPoints + 1);
       }},
      {"finesse", [](Attributes& a) { a.traits[kFinesse] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.criticalChance, b.criticalChance + 10);
         EXPECT_EQ(w.bonusDamage, -25);
       }},
      {"kamikaze", [](Attributes& a) { a.traits[kKamikaze] = 1; },
       [](const Attributes&, const Attributes& w) {
         EXPECT_EQ(w.bonusDamage, 25);
         EXPECT_EQ(w.armorClass, 0);
       }},
      {"heavyHanded", [](Attributes& a) { a.traits[kHeavyHanded] = 1; },
       [](const Attributes& b, const Attributes& w) { EXPECT_EQ(w.meleeDamage, b.meleeDamage + 4); }},
      {"goodNatured", [](Attributes& a) { a.traits[kGoodNatured] = 1; },
       [](const Attributes& b, const Attributes& w) {
         for (Skill s : {kSmallGuns, kBigGuns, kEnergyWeapons, kUnarmed, kMeleeWeapons, kThrowing})
           EXPECT_EQ(w.skills[s], b.skills[s] - 10) << SkillName(s);
         for (Skill s : {kFirstAid, kDoctor, kBarter}) EXPECT_EQ(w.skills[s], b.skills[s] + 20) << SkillName(s);
         EXPECT_EQ(w.skills[kSneak], b.skills[kSneak]);
       }},
      {"skilled", [](Attributes& a) { a.traits[kSkilled] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.levelsPerPerk, b.levelsPerPerk + 1);
         EXPECT_EQ(w.skillPerLevel, b.skillPerLevel + 5);
       }},
      {"gifted", [](Attributes& a) { a.traits[kGifted] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.strength, 6);
         EXPECT_EQ(w.luck, 6);
         EXPECT_EQ(w.skillPerLevel, b.skillPerLevel - 5 + 2);
         EXPECT_EQ(w.skills[kSneak], b.skills[kSneak] - 10 + 3);
         EXPECT_EQ(w.skills[kScience], b.skills[kScience] - 10 + 4);
       }},
      {"glowingOne", [](Attributes& a) { a.traits[kGlowingOne] = 1; },
       [](const Attributes& b, const Attributes& w) { EXPECT_EQ(w.radiationResist, b.radiationResist + 35); }},
      {"techWizard", [](Attributes& a) { a.traits[kTechWizard] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.perception, 4);
         EXPECT_EQ(w.skills[kScience], b.skills[kScience] + 20);
         EXPECT_EQ(w.skills[kRepair], b.skills[kRepair] + 20);
         EXPECT_EQ(w.skills[kLockpick], b.skills[kLockpick] + 20 - 1);
         EXPECT_EQ(w.skills[kFirstAid], b.skills[kFirstAid] - 2);
       }},
      {"oneHander", [](Attributes& a) { a.traits[kOneHander] = 1; },
       [](const Attributes& b, const Attributes& w) {
         for (Skill s : {kSmallGuns, kThrowing, kUnarmed}) EXPECT_EQ(w.skills[s], b.skills[s] + 10) << SkillName(s);
         EXPECT_EQ(w.skills[kBigGuns], b.skills[kBigGuns] - 30);
       }},
      {"fearTheReaper", [](Attributes& a) { a.traits[kFearTheReaper] = 1; },
       [](const Attributes& b, const Attributes& w) { EXPECT_EQ(w.levelsPerPerk, b.levelsPerPerk - 1); }},
      {"vatSkin", [](Attributes& a) { a.traits[kVatSkin] = 1; },
       [](const Attributes& b, const Attributes& w) { EXPECT_EQ(w.armorClass, b.armorClass + 10); }},
      {"hamFisted", [](Attributes& a) { a.traits[kHamFisted] = 1; },
       [](const Attributes& b, const Attributes& w) {
         for (Skill s : {kTraps, kLockpick, kScience, kRepair, kDoctor, kFirstAid})
           EXPECT_EQ(w.skills[s], b.skills[s] - 10) << SkillName(s);
         EXPECT_EQ(w.tagged[kUnarmed], 1);
         EXPECT_EQ(w.skills[kUnarmed], b.skills[kUnarmed] + 20);
       }},
      {"domesticated", [](Attributes& a) { a.traits[kDomesticated] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.intelligence, 7);
         EXPECT_EQ(w.skillPerLevel, b.skillPerLevel + 4);
       }},
      {"tightNuts", [](Attributes& a) { a.traits[kTightNuts] = 1; },
       [](const Attributes&, const Attributes& w) {
         for (int i = kDamageNormal; i <= kDamageExplode; ++i) EXPECT_EQ(w.thresholds[i], 5);
         EXPECT_EQ(w.thresholds[kDamageElectrical], 0);
       }},
      {"empShielding", [](Attributes& a) { a.traits[kEmpShielding] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.agility, 3);
         EXPECT_EQ(w.resistances[kDamageElectrical], 30);
         EXPECT_EQ(w.armorClass, b.armorClass - 2);
       }},
      {"nightPerson by day", [](Attributes& a) { a.traits[kNightPerson] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.perception, 4);
         EXPECT_EQ(w.intelligence, 4);
         // The level rules see IN before the night term.
         EXPECT_EQ(w.skillPerLevel, b.skillPerLevel);
         EXPECT_EQ(w.skills[kScience], b.skills[kScience] - 4);
       }},
      {"nightPerson by night", [](Attributes& a) { a.traits[kNightPerson] = a.traits[kDoNightPerson] = 1; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.perception, 6);
         EXPECT_EQ(w.skills[kScience], b.skills[kScience] + 4);
       }},
      {"doNightPerson alone", [](Attributes& a) { a.traits[kDoNightPerson] = 1; },
       [](const Attributes&, const Attributes& w) { EXPECT_EQ(w.perception, 5); }},
      {"adrenaline rush", [](Attributes& a) { a.traits[kDoAdrenalineRush] = 1, a.adrenalineRush = 2; },
       [](const Attributes& b, const Attributes& w) {
         EXPECT_EQ(w.strength, 7);
         EXPECT_EQ(w.maxCarryWeight, b.maxCarryWeight + 50);
       }},
      {"adrenaline level without the flag", [](Attributes& a) { a.adrenalineRush = 2; },
       [](const Attributes&, const Attributes& w) { EXPECT_EQ(w.strength, 5); }},
      {"hand-to-hand evade", [](Attributes& a) { a.traits[kDoHthEvade] = 1, a.hthEvade = 2; },
       [](const Attributes& b, const Attributes& w) {
         // From the unarmed skill before the primaries: 30 x 2 / 8.
         EXPECT_EQ(w.armorClass, b.armorClass + 7);
       }},
      {"die hard", [](Attributes& a) { a.traits[kDoDieHard] = 1, a.dieHard = 2; },
       [](const Attributes& b, const Attributes& w) {
         for (int i = 0; i < kDamageTypeCount; ++i) EXPECT_EQ(w.resistances[i], 20);
         EXPECT_EQ(w.radiationResist, b.radiationResist + 20);
         EXPECT_EQ(w.poisonResist, b.poisonResist + 20);
       }},
      {"drunken master", [](Attributes& a) { a.traits[kDoDrunkenMaster] = 1; },
       [](const Attributes& b, const Attributes& w) { EXPECT_EQ(w.skills[kUnarmed], b.skills[kUnarmed] + 20); }},
      {"bonus AC", [](Attributes& a) { a.bonusAC = 3; },
       [](const Attributes& b, const Attributes& w) { EXPECT_EQ(w.armorClass, b.armorClass + 3); }},
  };
  Attributes base = Primaries(5, 5, 5, 5, 5, 5, 5);
  base.Derive();
  for (const TraitCase& c : cases) {
    SCOPED_TRACE(c.label);
    Attributes with = Primaries(5, 5, 5, 5, 5, 5, 5);
    c.set(with);
    with.Derive();
    c.check(base, with);
  }
}

TEST(Derive, MeleeDamageFromStrength) {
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
  a.strength = a.endurance = a.agility = a.intelligence = 2147483647;
  a.maxHitPoints = a.maxActionPoints = -2147483647 - 1;
  a.traits[kDoHthEvade] = 1;
  a.hthEvade = 2147483647;
  a.Derive();  // wraps like the stored integers; the sanitizer build checks there is no UB
  EXPECT_GE(a.derivedMaxHitPoints, 1);
  EXPECT_GE(a.derivedMaxActionPoints, 1);
}

}  // namespace
}  // namespace game
