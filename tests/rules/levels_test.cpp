// Experience thresholds, level gains from a stored level, skill-point spending.
#include <gtest/gtest.h>

#include <climits>

#include "rules/attributes.h"

namespace game {
namespace {

// Level 1 and anything below it, negative levels included, costs no experience; level 2 is the
// first with a real threshold. The steps grow unevenly, 40000 from 15 to 16 but 70000 from 17 to
// 18, so single values are pinned here.
TEST(Experience, ThresholdsAtTheTableBoundaries) {
  const std::pair<int, int> cases[] = {
      {-5, 0},      {0, 0},       {1, 0},       {2, 1000},    {5, 7000},     {14, 130000},
      {15, 170000}, {16, 210000}, {17, 260000}, {18, 330000}, {23, 1000000},
  };
  for (auto [level, xp] : cases) EXPECT_EQ(ExperienceForLevel(level), xp) << "level " << level;
}

// Strict growth also bounds the constant: levels 57 and 58 share one value, so a
// kMaxThresholdLevel above 57 would fail in this loop.
TEST(Experience, ThresholdsRiseThroughTheLastThatFits) {
  for (int level = 2; level <= kMaxThresholdLevel; ++level) {
    EXPECT_GT(ExperienceForLevel(level), ExperienceForLevel(level - 1)) << "level " << level;
  }
  EXPECT_EQ(ExperienceForLevel(57), 1900000000);
  // Past 57 the threshold would not fit; the last one stands in.
  EXPECT_EQ(ExperienceForLevel(58), ExperienceForLevel(57));
  EXPECT_EQ(ExperienceForLevel(INT_MAX), ExperienceForLevel(57));
}

// Level 0 is the answer for negative experience only; zero experience is already level 1. The top
// answer is 51 even for INT_MAX, although thresholds up to level 57 fit in an int, so the two
// functions stop at different levels.
TEST(Experience, LevelForExperienceAtBoundaries) {
  const std::pair<int, int> cases[] = {
      {-1, 0},      {INT_MIN, 0}, {0, 1},       {999, 1},         {1000, 2},     {169999, 14},
      {170000, 15}, {209999, 15}, {210000, 16}, {1000000000, 51}, {INT_MAX, 51},
  };
  for (auto [xp, level] : cases) EXPECT_EQ(LevelForExperience(xp), level) << "xp " << xp;
}

// Ties the two functions together: a threshold belongs to the level it opens, and one point less
// still belongs to the level before.
TEST(Experience, EveryThresholdStartsItsLevel) {
  for (int level = 2; level <= kMaxExperienceLevel; ++level) {
    const int t = ExperienceForLevel(level);
    EXPECT_EQ(LevelForExperience(t), level) << "level " << level;
    EXPECT_EQ(LevelForExperience(t - 1), level - 1) << "level " << level;
  }
}

Attributes Sheet(int en, int in) {
  Attributes a;
  a.endurance = en;
  a.intelligence = in;
  a.traits[kHuman] = 1;  // levels per perk 3 once derived
  return a;
}

// A fresh sheet has no experience and counts as level 1, so stored level 5 gains 4 levels. Hit
// points grow by 4 x 6 to 34. With a perk every 3 levels, 4 levels give one perk and leave one
// level counted towards the next. Skill points are 5 + 2 x IN = 15 a level, 60 in all.
TEST(StoredLevel, GainsHitPointsPerksAndSkillPoints) {
  Attributes a = Sheet(6, 5);
  a.maxHitPoints = 10;
  EXPECT_EQ(ApplyStoredLevel(&a, 5), 4);
  EXPECT_EQ(a.experience, 7000);
  EXPECT_EQ(a.maxHitPoints, 10 + 4 * (6 / 2 + 3));
  EXPECT_EQ(a.perksToTake, 1);
  EXPECT_EQ(a.levSincePerk, 1);
  EXPECT_EQ(a.skillPoints, 4 * (5 + 10));
  // The sheet itself stays underived.
  EXPECT_EQ(a.skillPerLevel, 0);
  EXPECT_EQ(a.derivedMaxHitPoints, 0);
}

// The gains must come from derived values while the sheet keeps its raw ones. Raw EN 5 would give
// 5 / 2 + 3 = 5 hit points instead of 6, and the plain rule would give 15 skill points instead of
// 12.
TEST(StoredLevel, UsesFinalEnduranceAndLevelRules) {
  Attributes a = Sheet(5, 5);
  a.traits[kGifted] = 1;  // EN 6 once derived, skill per level 5 - 5 + 12
  EXPECT_EQ(ApplyStoredLevel(&a, 2), 1);
  EXPECT_EQ(a.maxHitPoints, 6 / 2 + 3);
  EXPECT_EQ(a.skillPoints, 12);
}

TEST(StoredLevel, NothingWhenReachedOrNotPositive) {
  for (int level : {0, -3, 1, 3}) {
    Attributes a = Sheet(5, 5);
    // 2000 is the threshold of level 3, so the last case asks for a level already reached.
    // Experience is not pulled down to the threshold of a lower stored level either.
    a.experience = 2000;
    EXPECT_EQ(ApplyStoredLevel(&a, level), 0) << "level " << level;
    EXPECT_EQ(a.experience, 2000);
    EXPECT_EQ(a.maxHitPoints, 0);
    EXPECT_EQ(a.skillPoints, 0);
  }
}

TEST(StoredLevel, HugeStoredLevelIsClampedToTheLastThreshold) {
  for (int level : {52, 57, 58, 1000, INT_MAX}) {
    Attributes a = Sheet(5, 5);
    // Experience follows the stored level up to 57, but the gain is counted in levels that
    // LevelForExperience can return. Stored levels 52 and 57 therefore end with different
    // experience and the same number of gained levels.
    EXPECT_EQ(ApplyStoredLevel(&a, level), kMaxExperienceLevel - 1) << "level " << level;
    EXPECT_EQ(a.experience, ExperienceForLevel(level < 57 ? level : 57)) << "level " << level;
  }
}

// The price depends on the current value. From 98, two steps cost 1 each and four cost 2 each,
// which uses all 10 points and reaches 104. The amount spent is taken from skillPoints without
// looking at the balance, hence -10.
TEST(SkillPoints, SpendingCrossesBands) {
  Attributes a;
  a.skills[kSneak] = 98;
  EXPECT_EQ(SpendSkillPointsOnSkill(&a, kSneak, 10), 0);
  EXPECT_EQ(a.skills[kSneak], 104);
  EXPECT_EQ(a.skillPoints, -10);

  Attributes t;
  t.skills[kSneak] = 98;
  t.tagged[kSneak] = 1;
  // A tagged skill rises by 2 for the same price: 1 point to reach 100, then four purchases at 2
  // points each to reach 108. The tenth point cannot pay for another purchase and is returned.
  EXPECT_EQ(SpendSkillPointsOnSkill(&t, kSneak, 10), 1);
  EXPECT_EQ(t.skills[kSneak], 108);
  EXPECT_EQ(t.skillPoints, -9);
}

TEST(SkillPoints, BandCostsAndTheCap) {
  struct Case {
    int value, points, remaining, after;
  };
  // One step costs 2 points at 124, 3 from 125, 4 from 150, 5 from 175 and 6 from 200. So 199 with
  // 11 points pays 5 + 6 and reaches 201, while 290 pays 10 x 6 and stops at the cap of 300 with
  // 40 left.
  const Case cases[] = {
      {124, 2, 0, 125},  {125, 3, 0, 126},    {150, 8, 0, 152},   {175, 5, 0, 176},
      {199, 11, 0, 201}, {290, 100, 40, 300}, {300, 50, 50, 300}, {120, 1, 1, 120},
  };
  for (const Case& c : cases) {
    Attributes a;
    a.skills[kRepair] = c.value;
    EXPECT_EQ(SpendSkillPointsOnSkill(&a, kRepair, c.points), c.remaining) << "from " << c.value;
    EXPECT_EQ(a.skills[kRepair], c.after) << "from " << c.value;
    EXPECT_EQ(a.skillPoints, c.remaining - c.points) << "from " << c.value;
  }
}

// The return value is whatever was not spent, so a refused call hands back its input unchanged,
// even a negative one.
TEST(SkillPoints, NothingSpentOnABadSkillOrWithoutPoints) {
  Attributes a;
  a.skillPoints = 7;
  EXPECT_EQ(SpendSkillPointsOnSkill(&a, -1, 5), 5);
  EXPECT_EQ(SpendSkillPointsOnSkill(&a, kSkillCount, 5), 5);
  EXPECT_EQ(SpendSkillPointsOnSkill(&a, kSneak, 0), 0);
  EXPECT_EQ(SpendSkillPointsOnSkill(&a, kSneak, -5), -5);
  EXPECT_EQ(a.skills[kSneak], 0);
  EXPECT_EQ(a.skillPoints, 7);
}

TEST(SkillPoints, AutoAllocationSharesTheStartingBudget) {
  Attributes a;
  // Each tagged skill gets 18 x 5 / 18 = 5 points, worked out once from the starting total. Four
  // skills spend 20 of 18 points, which is why the balance ends at -2; sharing out the remainder
  // instead would give later skills less.
  a.skillPoints = 18;
  for (Skill s : {kSmallGuns, kSneak, kScience, kBarter}) {
    a.tagged[s] = 1;
    a.skills[s] = 40;
  }
  a.skills[kDoctor] = 40;
  AutoAllocateLevelUpPoints(&a);
  for (Skill s : {kSmallGuns, kSneak, kScience, kBarter}) EXPECT_EQ(a.skills[s], 50) << SkillName(s);
  EXPECT_EQ(a.skills[kDoctor], 40);
  EXPECT_EQ(a.skillPoints, -2);

  Attributes few;
  // 3 x 5 / 18 rounds down to 0, so nothing is bought and the points are kept for later.
  few.skillPoints = 3;
  few.tagged[kSneak] = 1;
  AutoAllocateLevelUpPoints(&few);
  EXPECT_EQ(few.skills[kSneak], 0);
  EXPECT_EQ(few.skillPoints, 3);

  // Four points are enough: a budget of 4 x 5 / 18 = 1 point, two steps of a tagged skill.
  Attributes four;
  four.skillPoints = 4;
  four.tagged[kSneak] = 1;
  AutoAllocateLevelUpPoints(&four);
  EXPECT_EQ(four.skills[kSneak], 2);
  EXPECT_EQ(four.skillPoints, 3);
}

// Lookups ignore case but need the whole name, without trimming. An unknown skill gives -1, an
// index out of range gives an empty string rather than null, and an unknown damage type falls back
// to normal.
TEST(Names, SkillsTraitsAndDamageTypes) {
  EXPECT_EQ(SkillIndexFromName("SMALLGUNS"), kSmallGuns);
  EXPECT_EQ(SkillIndexFromName("outdoorsman"), kOutdoorsman);
  EXPECT_EQ(SkillIndexFromName(""), -1);
  EXPECT_EQ(SkillIndexFromName("sneak "), -1);
  EXPECT_STREQ(SkillName(kLockpick), "lockpick");
  EXPECT_STREQ(SkillName(18), "");
  EXPECT_STREQ(SkillName(-1), "");
  EXPECT_STREQ(OTraitName(kHuman), "Human");
  EXPECT_STREQ(OTraitName(kDoNightPerson), "doNightPerson");
  EXPECT_STREQ(OTraitName(38), "");

  const std::pair<const char*, DamageType> cases[] = {
      {"energy", kDamageEnergy},
      {"LASER", kDamageEnergy},
      {"Plasma", kDamageEnergy},
      {"fire", kDamageFire},
      {"gas", kDamageGas},
      {"explode", kDamageExplode},
      {"Explosive", kDamageExplode},
      {"electrical", kDamageElectrical},
      {"ELECTRIC", kDamageElectrical},
      {"", kDamageNormal},
      {"normal", kDamageNormal},
      {"fire ", kDamageNormal},
  };
  for (auto [name, type] : cases) EXPECT_EQ(DamageTypeFromName(name), type) << name;
  EXPECT_STREQ(DamageTypeName(kDamageExplode), "explode");
  EXPECT_STREQ(DamageTypeName(kDamageElectrical), "electrical");
}

}  // namespace
}  // namespace game
