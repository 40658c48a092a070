// The fixed equipment tables and the questions asked of a weapon's current mode.
#include <gtest/gtest.h>

#include "rules/weapons.h"

namespace game {
namespace {

// Letter case is ignored but blanks are not trimmed, so "Ranged Burst " misses the entry that
// costs 5. A name that is not found answers 0, the same number a free action would give.
TEST(ActionTypes, LookupIgnoresCaseButNotBlanks) {
  EXPECT_EQ(ActionTypeCost("ranged burst"), 5);
  EXPECT_EQ(ActionTypeCost("Ranged Burst "), 0);
  EXPECT_EQ(ActionTypeCost(""), 0);
  EXPECT_EQ(ActionTypeCost("H2H Expensive (Jab)"), 8);
  EXPECT_EQ(ActionTypeCost("doctor"), 15);
  EXPECT_EQ(ActionTypeCost("barter"), 2);
  EXPECT_EQ(ActionTypeCost("disembark"), 0);
  EXPECT_EQ(ActionTypeCost("EMBARK"), 2);
}

// Each row looked up by its own name must give back its own cost, so two rows sharing a name with
// different costs would fail at one of them. The bound 41 is written by hand and has to follow the
// table's length.
TEST(ActionTypes, TableHoldsEachNameOnce) {
  for (size_t i = 0; i < 41; ++i) {
    EXPECT_EQ(ActionTypeCost(kActionTypes[i].name), kActionTypes[i].cost) << kActionTypes[i].name;
  }
}

// The pair holds the damage value first, then the armour value. The name the lookup knows is
// spelled "uranuim"; the usual spelling misses it and gets 1.0 and 1.0, as the empty name does.
TEST(AmmoVariants, ExactNamesInAnyCase) {
  auto [damage, armour] = AmmoVariantByName("DEPLETED uranuim");
  EXPECT_EQ(damage, 1.0f);
  EXPECT_EQ(armour, 0.5f);
  auto [d2, a2] = AmmoVariantByName("Depleted Uranium");
  EXPECT_EQ(d2, 1.0f);
  EXPECT_EQ(a2, 1.0f);
  auto [d3, a3] = AmmoVariantByName("");
  EXPECT_EQ(d3, 1.0f);
  EXPECT_EQ(a3, 1.0f);
  auto [d4, a4] = AmmoVariantByName("jacketed hollow point");
  EXPECT_EQ(d4, 1.6f);
  EXPECT_EQ(a4, 1.2f);
  auto [d5, a5] = AmmoVariantByName("Non-Lethal");
  EXPECT_EQ(d5, 0.0f);
  EXPECT_EQ(a5, 1.5f);

  // Every variant by the name files use.
  struct Row {
    const char* name;
    float damage, armour;
  };
  // "None" expects the same 1.0 and 1.0 an unknown name gets, so that row alone does not show the
  // name is listed.
  const Row rows[] = {
      {"None", 1.0f, 1.0f},         {"Ball", 0.9f, 1.2f},      {"Armour Piercing", 0.75f, 0.5f},
      {"Full Metal Jacket", 1.0f, 0.85f}, {"Explosive", 1.6f, 0.9f}, {"Large Explosive", 2.8f, 0.8f},
      {"Composite", 0.9f, 0.7f},    {"Flame", 1.0f, 0.8f},     {"Refined", 1.5f, 0.6f},
  };
  for (const Row& r : rows) {
    auto [damage, armour] = AmmoVariantByName(r.name);
    EXPECT_EQ(damage, r.damage) << r.name;
    EXPECT_EQ(armour, r.armour) << r.name;
  }
}

TEST(BodyParts, CalledShotPenaltiesAndBonuses) {
  struct Case {
    const char* part;
    int penalty, bonus;
  };
  // "None" carries a penalty of 10 and a bonus of 5, unlike the empty name and "tail", which fall
  // back to 0 and 0.
  const Case cases[] = {
      {"Torso", 0, 0},     {"head", 0, 3},   {"EYES", 20, 10},    {"Right Arm", 30, 30},
      {"left arm", 15, 7}, {"Groin", 15, 7}, {"Left Leg", 15, 8}, {"right leg", 10, 5},
      {"None", 10, 5},     {"", 0, 0},       {"tail", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalledShotToHitPenalty(c.part), c.penalty) << c.part;
    EXPECT_EQ(CalledShotCritBonus(c.part), c.bonus) << c.part;
  }
}

WeaponMode Mode(const char* name, const char* skill, bool enabled, const char* animation = "") {
  WeaponMode m;
  m.name = name;
  m.skill = skill;
  m.enabled = enabled;
  m.animation = animation;
  return m;
}

// Throwing, unarmed and melee skills all make a mode melee, but only the unarmed skill makes it
// unarmed.
TEST(WeaponQuestions, MeleeAndUnarmedFollowTheCurrentMode) {
  WeaponDef w;
  w.modes = {Mode("Throw", "throwing", true), Mode("Punch", "unarmed", true), Mode("Single", "smallGuns", true)};
  w.currentMode = 0;
  EXPECT_TRUE(w.IsMelee());
  EXPECT_FALSE(w.IsUnarmed());
  w.currentMode = 1;
  EXPECT_TRUE(w.IsMelee());
  EXPECT_TRUE(w.IsUnarmed());
  w.currentMode = 2;
  EXPECT_FALSE(w.IsMelee());
  // With three modes, -1 and 3 are the first indices outside either end; both questions answer
  // false there.
  for (int bad : {-1, 3}) {
    w.currentMode = bad;
    EXPECT_FALSE(w.IsMelee());
    EXPECT_FALSE(w.IsUnarmed());
  }
  w.modes[0].skill = "meleeWeapons";
  w.currentMode = 0;
  EXPECT_TRUE(w.IsMelee());
}

// The disabled "Single" at index 0 is passed over for the enabled one at 2. An empty name is
// matched like any other, here at index 3.
TEST(WeaponQuestions, ModeByNameTakesOnlyEnabledModes) {
  WeaponDef w;
  w.modes = {Mode("Single", "smallGuns", false), Mode("Burst", "smallGuns", true), Mode("Single", "smallGuns", true),
             Mode("", "smallGuns", true)};
  EXPECT_EQ(w.ModeIndexByName("single"), 2);
  EXPECT_EQ(w.ModeIndexByName("Burst"), 1);
  EXPECT_EQ(w.ModeIndexByName(""), 3);
  EXPECT_EQ(w.ModeIndexByName("Spray"), -1);
}

// Kick, punch and unarmed items share the class "Unarmed"; other item types keep their own name.
// The mode suffix is the mode's animation, or its name when the animation is empty, with the first
// letter raised: "jab" gives "Jab".
TEST(WeaponQuestions, AttackAnimationSuffixes) {
  struct Case {
    const char* itemType;
    WeaponMode mode;
    const char* classSuffix;
    const char* modeSuffix;
  };
  const Case cases[] = {
      {"kick", Mode("Side Kick", "unarmed", true, "jab"), "Unarmed", "Jab"},
      {"Rifle", Mode("single", "smallGuns", true), "Rifle", "Single"},
      {"PUNCH", Mode("", "unarmed", true), "Unarmed", ""},
      {"unarmed", Mode("Jab", "unarmed", true), "Unarmed", "Jab"},
      {"", Mode("Burst", "smallGuns", true, "spray"), "", "Spray"},
  };
  for (const Case& c : cases) {
    WeaponDef w;
    w.itemType = c.itemType;
    w.modes = {c.mode};
    // Both strings start as "x" so that an expected empty suffix shows the call really cleared
    // them.
    std::string cls = "x", mode = "x";
    AttackAnimSuffixes(w, &cls, &mode);
    EXPECT_EQ(cls, c.classSuffix) << c.itemType;
    EXPECT_EQ(mode, c.modeSuffix) << c.itemType;
  }
  // A weapon without modes still gets its class suffix, and the mode suffix is emptied.
  WeaponDef none;
  none.itemType = "Pistol";
  std::string cls, mode = "x";
  AttackAnimSuffixes(none, &cls, &mode);
  EXPECT_EQ(cls, "Pistol");
  EXPECT_EQ(mode, "");
}

}  // namespace
}  // namespace game
