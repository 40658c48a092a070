// Rolling hits, criticals, damage bands, bursts, damage and death, with the combat source's
// draws followed exactly.
#include <gtest/gtest.h>

#include "rules/combat.h"
#include "rules/combat_fixture.h"

namespace game {
namespace {

using testing::CombatScene;
using testing::DrawsBetween;

// A default-constructed generator starts at state 1, which the later tests rely on when they count
// draws from 1 without setting a seed. RandomFloat takes one draw and divides it by 32767, so 41
// becomes about 0.125 in a range of 0 to 100.
TEST(CombatSource, FirstDrawsOfSeedOne) {
  qs::Lcg rng;
  EXPECT_EQ(rng.Next(), 41);
  EXPECT_EQ(rng.Next(), 18467);
  qs::Lcg f;
  EXPECT_FLOAT_EQ(RandomFloat(f, 0.0f, 100.0f), 41.0f / 32767.0f * 100.0f);
}

TEST(RollHits, SingleShots) {
  Scene scene;
  // Starts at -1 so that the checks for 0 prove RollHits wrote the flags even on a miss.
  int flags = -1;
  // Seed 1 rolls 42 first.
  EXPECT_EQ(scene.RollHits(41, 1, false, 0, false, &flags), 0);
  EXPECT_EQ(flags, 0);
  // The miss above already used a draw, so the state is put back to 1 to get the same roll again.
  // That roll is 41 % 100 + 1 = 42: it misses at a chance of 41 and hits at 42, so a single shot
  // hits when the roll is at or below the chance.
  scene.rng.state = 1;
  EXPECT_EQ(scene.RollHits(42, 1, false, 0, false, &flags), 1);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(scene.rng.state, 1u * 214013u + 2531011u);  // one draw, no critical

  // Chance 0 always misses and draws once, whatever `shots` says.
  for (uint32_t seed = 1; seed < 200; ++seed) {
    scene.rng.state = seed;
    // Five shots and a critical chance of 50 are passed to show that neither adds a draw once the
    // chance is 0. An extra draw here would shift every later roll of a seeded fight.
    ASSERT_EQ(scene.RollHits(0, 5, false, 50, false, &flags), 0);
    ASSERT_EQ(DrawsBetween(seed, scene.rng.state), 1);
  }
  // Chance 95 without critical chance is critical exactly for rolls up to 9.
  for (uint32_t seed = 1; seed < 400; ++seed) {
    // The probe repeats the generator's first draw on the side, so the expected roll is known
    // without disturbing the scene's own state.
    qs::Lcg probe;
    probe.state = seed;
    const int roll = probe.Next() % 100 + 1;
    scene.rng.state = seed;
    const int hits = scene.RollHits(95, 1, false, 0, false, &flags);
    ASSERT_EQ(hits, roll <= 95 ? 1 : 0);
    const int draws = DrawsBetween(seed, scene.rng.state);
    if (roll <= 9) {
      // A critical spends at least two draws beyond the hit roll. The exact number is left open,
      // since an effect roll can draw again, as the overflow loop in EffectBands shows.
      ASSERT_GE(draws, 3) << roll;
      ASSERT_NE(flags, 0);
    } else {
      ASSERT_EQ(draws, 1) << roll;
      ASSERT_EQ(flags, 0);
    }
  }
}

// A burst rolls each round separately against a chance capped at 70, and a critical chance of 100
// still leaves the flags at 0. With 1000 rounds resolved, about 700 hits are expected; an uncapped
// 95 would give about 950, far outside the tolerance of 60.
TEST(RollHits, BurstsCapTheChanceAndNeverCrit) {
  Scene scene;
  int flags = 0;
  EXPECT_EQ(scene.RollHits(95, 0, true, 100, false, &flags), 0);
  // Zero rounds leave the state at 1, which is also why the draw count below may start from 1.
  EXPECT_EQ(scene.rng.state, 1u);  // nothing drawn
  const int hits = scene.RollHits(95, 10000, true, 100, true, &flags);
  EXPECT_EQ(flags, 0);
  // The wider limit lets a wrong count show up as a number: with the default of 1000, DrawsBetween
  // would return -1 for anything above the cap.
  EXPECT_EQ(DrawsBetween(1, scene.rng.state, 20000), 1000);  // one attack resolves at most 1000 rounds
  EXPECT_NEAR(hits, 700, 60);
}

// A generator state whose first draw, as a burst shot sees it (trunc of 0..100), is `percent`.
uint32_t SeedWithFirstShotAt(int percent) {
  // The loop has no end condition, so `percent` must be a value the draw can produce. 0 to 99 are;
  // a value outside 0 to 100 would search forever.
  for (uint32_t seed = 1;; ++seed) {
    qs::Lcg probe;
    probe.state = seed;
    if (static_cast<int>(static_cast<float>(probe.Next()) / 32767.0f * 100.0f) == percent) return seed;
  }
}

// The comparison is strict, unlike that of a single shot: the draw starts at 0 here, not at 1, so
// 40 hits a chance of 41 and 41 does not. Chances of 71 and 95 behave as 70, so 69 hits and 70
// misses.
TEST(RollHits, ABurstShotHitsOnlyBelowTheCappedChance) {
  struct Case {
    int shotAt;  // the shot's draw, 0..99
    int chance;
    int hits;
  };
  const Case cases[] = {
      {69, 70, 1}, {70, 70, 0}, {69, 95, 1}, {70, 95, 0}, {70, 71, 0}, {40, 41, 1}, {41, 41, 0},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.rng.state = SeedWithFirstShotAt(c.shotAt);
    // A caller that does not want the critical flags of a burst may pass null for them.
    EXPECT_EQ(scene.RollHits(c.chance, 1, true, 0, false, nullptr), c.hits) << c.shotAt << " against " << c.chance;
  }
}

// The second argument picks a row of effects and the third is the magnitude looked up in it. The
// magnitudes sit mostly at the edges of row 0's bands, and one below zero falls into the first
// band.
TEST(Criticals, EffectBands) {
  struct Band {
    int magnitude;
    int flag;
  };
  for (const Band& b : std::vector<Band>{{-5, 1}, {0, 1}, {29, 1}, {30, 2}, {50, 4}, {74, 4}, {75, 8}, {87, 8},
                                         {88, 64}, {96, 64}}) {
    qs::Lcg rng;
    EXPECT_EQ(RollCriticalEffect(&rng, 0, b.magnitude), b.flag) << b.magnitude;
    EXPECT_EQ(rng.state, 1u) << "no draw below the row total";
  }
  qs::Lcg rng;
  // Row 9 yields no effect at all. Magnitude 96 gives 256 in row 2 but 64 in row 0, so the row
  // matters as much as the magnitude.
  EXPECT_EQ(RollCriticalEffect(&rng, 9, 10), 0);
  EXPECT_EQ(RollCriticalEffect(&rng, 2, 96), 256);
  // Overflowing magnitudes: a nested roll (one draw) and a fresh low magnitude (one draw).
  for (uint32_t seed = 1; seed < 100; ++seed) {
    rng.state = seed;
    // These magnitudes run from 98 to 196, past the end of row 0. The result is then the flag of a
    // low band, 1 or 2, and not that of the highest one.
    const int flag = RollCriticalEffect(&rng, 0, 97 + static_cast<int>(seed));
    ASSERT_TRUE(flag == 1 || flag == 2) << flag;
    ASSERT_EQ(DrawsBetween(seed, rng.state), 2);
  }
}

// Flag 2 doubles and flag 8 changes nothing, both without a draw. Flag 256 always spends one here:
// with the last argument true the result is a fixed 4, with false it comes from a random float of
// 4 to 104, which flag 2 then doubles before the fraction is cut off.
TEST(Criticals, DamageMultiplier) {
  qs::Lcg rng;
  EXPECT_EQ(CriticalDamageMultiplier(&rng, 2, false), 2);
  EXPECT_EQ(CriticalDamageMultiplier(&rng, 8, false), 1);
  EXPECT_EQ(rng.state, 1u);
  EXPECT_EQ(CriticalDamageMultiplier(&rng, 256, true), 4);
  EXPECT_EQ(DrawsBetween(1, rng.state), 1);
  // The copy must be taken after the previous call and before the next one, so that it reads the
  // same draw the multiplier is about to use.
  qs::Lcg probe = rng;
  const int expected = static_cast<int>(2.0f * RandomFloat(probe, 4.0f, 104.0f));
  EXPECT_EQ(CriticalDamageMultiplier(&rng, 256 | 2, false), expected);
}

TEST(DamageBand, ConeBonusAndMeleeTable) {
  struct Band {
    const char* name;
    std::function<void(LiveEntity&)> setup;
    float distance;
    int min, max;
  };
  // Each case starts from a band of 10 to 20 and a range of 20. A ranged bonus scales both ends,
  // so 4 points turn 10 and 20 into 16 and 32, while melee damage is added flat. The cone's factor
  // falls with distance, from 2.5 at the muzzle to 0.5 at full range, and some damage is left even
  // at twice the range.
  const std::vector<Band> cases = {
      {"plain", {}, 5.0f, 10, 20},
      {"mode multiplier", [](LiveEntity& e) { e.hand1.Edit().modes[0].damageMultiplier = 1.5f; }, 5.0f, 15, 30},
      {"ranged bonus", [](LiveEntity& e) { e.attributes.Edit().bonusRangedDamage = 4; }, 5.0f, 16, 32},
      {"cone at the muzzle", [](LiveEntity& e) { e.hand1.Edit().modes[0].spread = "Cone"; }, 0.0f, 25, 50},
      {"cone at its range", [](LiveEntity& e) { e.hand1.Edit().modes[0].spread = "Cone"; }, 20.0f, 5, 10},
      {"cone far beyond", [](LiveEntity& e) { e.hand1.Edit().modes[0].spread = "Cone"; }, 40.0f, 2, 4},
      {"cone is case-exact", [](LiveEntity& e) { e.hand1.Edit().modes[0].spread = "cone"; }, 0.0f, 10, 20},
      {"melee adds melee damage",
       [](LiveEntity& e) {
         e.hand1 = testing::Blade();
         // Replacing the weapon throws away the maximum of 20 set before the setup ran, so the
         // band is set again. The ranged bonus below must have no effect on a blade: 10 + 3 and 20
         // + 3 are all that is expected.
         e.hand1.Edit().minDamage = 10;
         e.hand1.Edit().maxDamage = 20;
         e.attributes.Edit().meleeDamage = 3;
         e.attributes.Edit().bonusRangedDamage = 2;
       },
       1.0f, 13, 23},
      {"no mode", [](LiveEntity& e) { e.hand1.Edit().currentMode = -1; }, 0.0f, 10, 20},
  };
  for (const Band& c : cases) {
    CombatScene s;
    const int a = s.Add(0, 0, 0);
    s[a].hand1.Edit().maxDamage = 20;
    s[a].hand1.Edit().modes[0].maxRange = 20.0f;
    // The plain case has an empty function, and calling one throws std::bad_function_call. The
    // setup runs after the common values so that it can override them.
    if (c.setup) c.setup(s[a]);
    int min = -1, max = -1;
    float ammo = 1.0f, armour = 1.0f;
    s.scene->DamageBandOf(a, &min, &max, &ammo, &armour, c.distance);
    EXPECT_EQ(min, c.min) << c.name;
    EXPECT_EQ(max, c.max) << c.name;
  }
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  s[a].hand1.Edit().defaultAmmoVariant = "DEPLETED uranuim";
  float ammo = 0, armour = 0;
  // Null is accepted for the band when only the ammunition's factors are wanted. Both factors
  // start at 0, which neither expected value equals, so a call that wrote nothing would fail.
  s.scene->DamageBandOf(a, nullptr, nullptr, &ammo, &armour, 1.0f);
  EXPECT_EQ(ammo, 1.0f);
  EXPECT_EQ(armour, 0.5f);
}

// An attacker and a target 5 m apart; the gun does exactly 10 a hit.
struct DamageDuel {
  // Members are initialised in the order they are declared, so the scene must come before the two
  // Add calls that fill it. Ann becomes entity 0 and Tom entity 1.
  CombatScene s;
  int a = s.Add(0, 0, 0, "Ann");
  int t = s.Add(5.5f, 0, 1, "Tom");
  DamageDuel() { s[a].attackTarget = t; }
};

TEST(ApplyHit, ThresholdResistanceAndTheLogLine) {
  DamageDuel d;
  // The threshold is taken off before the percentage. The other order would leave 10 - 5 - 2 = 3 a
  // hit and end at 94 instead of 92.
  d.s[d.t].attributes.Edit().thresholds[kDamageNormal] = 2;
  d.s[d.t].attributes.Edit().resistances[kDamageNormal] = 50;
  d.s.scene->ApplyHit(d.a, d.t, 2, 0);
  // (10 - 2) less half: 4 a hit.
  EXPECT_EQ(d.s[d.t].hitPoints, 92);
  ASSERT_EQ(d.s.scene->log.size(), 1u);
  EXPECT_EQ(d.s.scene->log[0], "Ann hits Tom with Gun (Single) x2: 8 damage (DT 2, DR 50%, normal) HP 100->92");
  EXPECT_EQ(d.s[d.t].lastAttacker, d.a);
  EXPECT_TRUE(d.s[d.t].attacked);
  EXPECT_FALSE(d.s.scene->decals.empty());
}

// Each hit of the duel's gun does 10 before armour; what armour leaves of it, worked by hand.
TEST(ApplyHit, WhatArmourLeavesAtItsEdges) {
  struct Case {
    const char* what;
    int threshold, resistance;
    const char* ammo;
    int hits, hp;
    int hpAfter;
    bool dead, blood;
  };
  // The rows come in neighbouring pairs around each limit: damage of 1 against 0, blood at 3
  // points against 2, death at 0 hit points against 1. Armour above the damage stops at zero,
  // since a negative result would raise the hit points.
  const Case cases[] = {
      {"one point left takes one", 9, 0, "", 1, 100, 99, false, false},
      {"each hit's single point counts", 9, 0, "", 2, 100, 98, false, false},
      {"nothing left takes nothing", 10, 0, "", 1, 100, 100, false, false},
      {"more armour than damage heals nothing", 15, 0, "", 1, 100, 100, false, false},
      {"half of 2 resisted leaves 1", 8, 50, "", 1, 100, 99, false, false},
      // 10 x 0.75 = 7, less 10 x 0.5 = 2.
      {"armour piercing halves the threshold", 10, 0, "Armour Piercing", 1, 100, 98, false, false},
      // 16 less 5 x 1.2 = 10, less 20% x 1.2 of it: 7.
      {"hollow points meet more armour", 5, 20, "Jacketed Hollow Point", 1, 100, 93, false, true},
      {"two points shed no blood", 8, 0, "", 1, 100, 98, false, false},
      {"three points do", 7, 0, "", 1, 100, 97, false, true},
      {"down to 0 kills", 0, 0, "", 1, 10, 0, true, true},
      {"down to 1 does not", 0, 0, "", 1, 11, 1, false, true},
  };
  for (const Case& c : cases) {
    DamageDuel d;
    d.s[d.a].hand1.Edit().defaultAmmoVariant = c.ammo;
    d.s[d.t].attributes.Edit().thresholds[kDamageNormal] = c.threshold;
    d.s[d.t].attributes.Edit().resistances[kDamageNormal] = c.resistance;
    d.s[d.t].hitPoints = c.hp;
    d.s.scene->ApplyHit(d.a, d.t, c.hits, 0);
    EXPECT_EQ(d.s[d.t].hitPoints, c.hpAfter) << c.what;
    EXPECT_EQ(d.s[d.t].dead, c.dead) << c.what;
    EXPECT_EQ(!d.s.scene->decals.empty(), c.blood) << c.what;
  }
}

TEST(ApplyHit, CriticalFlagsThatDoubleAndThatKnockDown) {
  struct Case {
    int flags;
    int hpAfter;
    bool down;
  };
  // Only flag 2 changes the damage here, and only 4 and 64 knock the target down. The rest alter
  // neither, yet each non-zero value still marks the log line as critical; 48 checks two bits set
  // together.
  const Case cases[] = {{1, 90, false}, {2, 80, false}, {4, 90, true},  {8, 90, false},
                        {16, 90, false}, {48, 90, false}, {64, 90, true}, {128, 90, false}};
  for (const Case& c : cases) {
    DamageDuel d;
    d.s.scene->ApplyHit(d.a, d.t, 1, c.flags);
    EXPECT_EQ(d.s[d.t].hitPoints, c.hpAfter) << "flag " << c.flags;
    EXPECT_EQ(d.s[d.t].knockedDown, c.down) << "flag " << c.flags;
    EXPECT_NE(d.s.scene->log[0].find("  CRITICAL"), std::string::npos) << "flag " << c.flags;
  }
}

TEST(ApplyHit, CriticalFlagOneIgnoresArmour) {
  DamageDuel d;
  // A threshold of 10 would swallow the whole hit, so the 10 points lost can only come from armour
  // being ignored. The log shows the values actually applied, hence DT 0 and DR 0%.
  d.s[d.t].attributes.Edit().thresholds[kDamageNormal] = 10;
  d.s[d.t].attributes.Edit().resistances[kDamageNormal] = 50;
  d.s.scene->ApplyHit(d.a, d.t, 1, 1);
  EXPECT_EQ(d.s[d.t].hitPoints, 90);
  EXPECT_NE(d.s.scene->log[0].find("(DT 0, DR 0%, normal)"), std::string::npos) << d.s.scene->log[0];
  EXPECT_NE(d.s.scene->log[0].find("  CRITICAL"), std::string::npos);
}

TEST(ApplyHit, HeavyCriticalOnThePlayersSideIsFourfold) {
  DamageDuel d;
  // Tom is on team 1, so this puts the target on the player's side, where flag 256 gives the fixed
  // factor: 10 x 4 = 40. The damage draw is spent even though the gun's minimum and maximum are
  // equal.
  d.s.scene->playerTeam = 1;
  d.s.scene->ApplyHit(d.a, d.t, 1, 256);
  EXPECT_EQ(d.s[d.t].hitPoints, 60);
  // The multiplier's draw, one damage draw, and two splats of two draws each for 40 damage.
  EXPECT_EQ(DrawsBetween(1, d.s.scene->rng.state), 6);
}

TEST(ApplyHit, KnockDownWithoutAFallSequenceStillRecoilsByTheRules) {
  DamageDuel d;
  d.s.scene->ApplyHit(d.a, d.t, 1, 64);
  // The bare scene has no sprites and so no fall to play; the knocked-down state has to be set all
  // the same, because rules may not depend on the art.
  EXPECT_TRUE(d.s[d.t].knockedDown);
  EXPECT_TRUE(d.s[d.t].attacked);
  EXPECT_EQ(d.s[d.t].hitPoints, 90);
}

TEST(ApplyHit, KillsAndCountsTheKill) {
  DamageDuel d;
  d.s[d.t].hitPoints = 5;
  d.s.scene->ApplyHit(d.a, d.t, 1, 0);
  EXPECT_TRUE(d.s[d.t].dead);
  EXPECT_EQ(d.s[d.t].hitPoints, 0);
  EXPECT_EQ(d.s[d.a].kills, 1);
  ASSERT_EQ(d.s.scene->log.size(), 2u);
  // The line reports the full 10 damage although only 5 points were left; just the hit points stop
  // at 0. The hit is logged before the death it causes.
  EXPECT_EQ(d.s.scene->log[0], "Ann hits Tom with Gun (Single) x1: 10 damage (DT 0, DR 0%, normal) HP 5->0");
  EXPECT_EQ(d.s.scene->log[1], "Tom is killed by Ann");
  EXPECT_EQ(d.s[d.t].action, "Death");
  // A corpse is not killed twice.
  d.s.scene->ApplyHit(d.a, d.t, 1, 0);
  EXPECT_EQ(d.s[d.a].kills, 1);
  EXPECT_EQ(d.s.scene->log.size(), 2u);
}

TEST(Death, CorpsePackAndDraws) {
  DamageDuel d;
  LiveEntity& t = d.s[d.t];
  t.hand2 = testing::Blade();
  t.armour.Edit().valid = true;
  t.armour.Edit().displayName = "Vest";
  // The kick must not end up in the pack: three items are expected below, from the two hands and
  // the armour.
  t.kick = testing::Fists();
  d.s.scene->KillEntity(d.t, "normal", 0);
  // Empty pack: one draw before the blood (one splat, two draws).
  EXPECT_EQ(DrawsBetween(1, d.s.scene->rng.state), 3);
  ASSERT_EQ(t.inventory.size(), 3u);
  EXPECT_EQ(t.inventory[0].displayName, "Blade");
  EXPECT_EQ(t.inventory[1].displayName, "Gun");
  EXPECT_EQ(t.inventory[1].className, "Weapon");
  EXPECT_TRUE(t.inventory[1].weapon->valid);
  EXPECT_EQ(t.inventory[2].className, "Armour");
  EXPECT_TRUE(t.hand1->valid);  // the hands stay as they are
  EXPECT_EQ(t.attackTarget, -1);
  EXPECT_EQ(t.persona->deathStyle, "");  // no sprite, so the plain death
  // The three are the main stain, its single splat and, last, the pool of kind 3 that a death
  // leaves.
  ASSERT_EQ(d.s.scene->decals.size(), 3u);
  EXPECT_EQ(d.s.scene->decals.back().kind, 3);

  DamageDuel e;
  LiveEntity& u = e.s[e.t];
  // A natural weapon is part of the body, so it is not put in the pack. How many of the three
  // things survive depends on the rolls, so the loop at the end checks only that no weapon was
  // added.
  u.hand1Natural = true;
  for (int i = 0; i < 3; ++i) {
    LiveEntity::InvItem item;
    item.displayName = "thing" + std::to_string(i);
    u.inventory.push_back(item);
  }
  e.s.scene->KillEntity(e.t, "plasma", 500);
  // Three pack rolls after the death roll, then ln(250) = 5 splats.
  EXPECT_EQ(DrawsBetween(1, e.s.scene->rng.state), 4 + 10);
  for (const LiveEntity::InvItem& item : u.inventory) EXPECT_NE(item.className, "Weapon");
}

TEST(Death, AnItemSurvivesARollUpToTheDeathRoll) {
  // Seeds whose second roll (the item's) equals the first (the death roll), or is one above it.
  auto seedWith = [](int above) {
    // KillEntity draws the death roll first and then one roll per item, and the probe follows that
    // order. Changing the order of draws there would make these seeds meaningless.
    for (uint32_t seed = 1;; ++seed) {
      qs::Lcg probe;
      probe.state = seed;
      const int keep = probe.Next() % 100;
      if (static_cast<int>(probe.Next() % 100) == keep + above) return seed;
    }
  };
  for (int above : {0, 1}) {
    DamageDuel d;
    LiveEntity::InvItem ration;
    ration.displayName = "ration";
    d.s[d.t].inventory.push_back(ration);
    // Keeps the gun out of the pack, so the size counts the ration alone.
    d.s[d.t].hand1Natural = true;
    d.s.scene->rng.state = seedWith(above);
    d.s.scene->KillEntity(d.t, "normal", 1);
    EXPECT_EQ(d.s[d.t].inventory.size(), above == 0 ? 1u : 0u) << "item roll " << above << " above";
  }
}

TEST(Death, LargeStacksKeepTheirShareWithoutOverflow) {
  // Find a seed whose pack roll keeps the stack with a share of 2 % or more.
  uint32_t seed = 1;
  int share = 0;
  for (;; ++seed) {
    qs::Lcg probe;
    probe.state = seed;
    const int keep = probe.Next() % 100;
    share = probe.Next() % 100;
    // The roll that decides whether a stack survives is also the percentage of it that is kept. At
    // 2 or more, 2000000000 x share no longer fits in 32 signed bits, so the product needs 64; a
    // share of 16, for example, leaves 320000000.
    if (share >= 2 && share <= keep) break;
  }
  DamageDuel d;
  LiveEntity::InvItem ammo;
  ammo.displayName = "rounds";
  ammo.count = 2000000000;
  d.s[d.t].inventory.push_back(ammo);
  d.s[d.t].hand1Natural = true;
  d.s.scene->rng.state = seed;
  d.s.scene->KillEntity(d.t, "normal", 1);
  ASSERT_EQ(d.s[d.t].inventory.size(), 1u);
  EXPECT_EQ(d.s[d.t].inventory[0].count, static_cast<int>(int64_t{2000000000} * share / 100));
}

TEST(Death, LeavesTheTurnQueue) {
  DamageDuel d;
  const int third = d.s.Add(3.0f, 3.0f, 1, "Cy");
  d.s.scene->turnBased = true;
  d.s.scene->turnQueue = {d.t, third, d.a};
  // Index 2 is Ann's turn. Removing Tom from the front moves her to index 1, so the index must
  // drop with her or it would point past the end of the queue.
  d.s.scene->turnIndex = 2;
  d.s.scene->KillEntity(d.t, "normal", 5);
  EXPECT_EQ(d.s.scene->turnQueue, (std::vector<int32_t>{third, d.a}));  // the others keep their order
  EXPECT_EQ(d.s.scene->ActiveTurnEntity(), d.a);  // still the attacker's turn
}

TEST(Death, RiddledByDamageBeyondTheMaximum) {
  DamageDuel d;
  // The unit's maximum is 100, so 101 is the smallest damage that counts as riddling. The call
  // passes the damage only to choose the kind of death.
  d.s.scene->KillEntity(d.t, "normal", 101);
  // Without the sequence the plain death plays and the kind is forgotten.
  EXPECT_EQ(d.s[d.t].persona->deathStyle, "");
  EXPECT_EQ(d.s[d.t].action, "Death");
}

TEST(Blood, DecalsAreCappedOldestFirst) {
  DamageDuel d;
  for (int i = 0; i < 400; ++i) {
    // Each call stamps its decals with the current tick, which makes their age visible. At 40
    // damage a call adds three, 1200 in all, so the test needs a cap below that to see the oldest
    // go.
    d.s.scene->tickCount = i;
    d.s.scene->SpawnBlood(d.t, 40);
  }
  ASSERT_EQ(d.s.scene->decals.size(), kMaxDecals);
  EXPECT_EQ(d.s.scene->decals.back().tick, 399);
  EXPECT_GT(d.s.scene->decals.front().tick, 0);
  for (size_t i = 1; i < d.s.scene->decals.size(); ++i) {
    // Equal ticks are allowed because the decals of one call share theirs.
    ASSERT_LE(d.s.scene->decals[i - 1].tick, d.s.scene->decals[i].tick);
  }
}

TEST(Blood, SplatsByDamage) {
  struct Case {
    int damage;
    int kind;
    size_t decals;
  };
  // The first decal's kind changes at 15 and at 31 damage. The number of splats is the whole part
  // of ln(damage / 2) and at least 1: ln 7 = 1.9 gives one, ln 7.5 = 2.01 gives two, and ln 50000
  // = 10.8 gives ten, each plus the main stain.
  for (const Case& c : std::vector<Case>{{3, 0, 2}, {14, 0, 2}, {15, 1, 3}, {30, 1, 3}, {31, 2, 3}, {100000, 2, 11}}) {
    DamageDuel d;
    d.s[d.t].cellX = 10;
    d.s[d.t].cellZ = 4;
    d.s.scene->SpawnBlood(d.t, c.damage);
    ASSERT_EQ(d.s.scene->decals.size(), c.decals) << c.damage;
    EXPECT_EQ(d.s.scene->decals[0].kind, c.kind);
    EXPECT_EQ(d.s.scene->decals[0].screenX, 36);
    EXPECT_EQ(d.s.scene->decals[0].screenY, -42);
    for (size_t i = 1; i < c.decals; ++i) {
      const Scene::Decal& splat = d.s.scene->decals[i];
      EXPECT_EQ(splat.kind, 0);
      EXPECT_LE(std::abs(splat.cellX - 10), 3);
      EXPECT_EQ(splat.screenX, 6 * (splat.cellX - splat.cellZ));
    }
  }
}

TEST(Burst, SharesAmongTargetAndNeighbours) {
  CombatScene s;
  const int a = s.Add(0, 0, 0, "Ann");
  const int t = s.Add(10.0f, 0, 1, "Tom");
  const int ally = s.Add(10.0f, 1.0f, 0, "Al");    // in the cone: teams do not matter
  const int aside = s.Add(5.0f, 5.0f, 1, "Sid");   // 45 degrees off
  const int walled = s.Add(10.0f, -1.0f, 1, "Wal");  // in the cone behind a wall
  // The line from Ann's cell (0, 0) to Wal's (40, -4) passes x = 24 at z = -2.4, so this cell lies
  // on it. At 20 cells high the obstacle towers over units of 4.
  s.Obstacle(24, -2, 20, 3);
  s[a].hand1 = testing::Gun("Long", 50.0f, 30, 30);
  s[a].loadedRounds = 30;
  s[ally].attributes.Edit().armorClass = 20;
  s[a].attackTarget = t;
  Scene::HitTerms terms;
  // The terms carry the chance against the chosen target only; ResolveBurst works out the
  // neighbours' itself. Al's armour class of 20 brings his from 64 down to 44.
  ASSERT_TRUE(s.scene->ComputeHitChance(a, t, &terms));
  ASSERT_EQ(terms.chance, 64);
  s.scene->ResolveBurst(a, terms, 30, 30.0f, 30);
  // W = (100 - 60) + 64 + 44 = 148: 13 and 9 of 30 rounds, the rest lost.
  ASSERT_GE(s.scene->log.size(), 2u);
  std::vector<std::string> burstLines;
  for (const std::string& line : s.scene->log) {
    if (line.rfind("  burst -> ", 0) == 0) burstLines.push_back(line);
  }
  ASSERT_EQ(burstLines.size(), 2u);
  // The comparison stops before the number of hits, which depends on the draws; the shares do not.
  EXPECT_EQ(burstLines[0].substr(0, 37), "  burst -> Tom: 13 of 30 shots at 64%");
  EXPECT_EQ(burstLines[1].substr(0, 36), "  burst -> Al: 9 of 30 shots at 44%,");
  EXPECT_EQ(s[aside].hitPoints, 100);
  EXPECT_EQ(s[walled].hitPoints, 100);
}

TEST(Burst, ShareOfOneCandidateBySkill) {
  struct Case {
    int skill;
    const char* line;
  };
  // With skill 30 the weight is 70 + 60 = 130, and 10 x 60 / 130 = 4.6 rounds to 5. With skill 80
  // it would be only 20 + 60 = 80, but the share is worked from no less than 100: 10 x 60 / 100 =
  // 6.
  for (const Case& c : std::vector<Case>{{80, "  burst -> Tom: 6 of 10 shots at 60%"},
                                         {30, "  burst -> Tom: 5 of 10 shots at 60%"}}) {
    CombatScene s;
    const int a = s.Add(0, 0, 0, "Ann");
    const int t = s.Add(10.0f, 0, 1, "Tom");
    s[a].hand1 = testing::Gun("Long", 50.0f, 10);
    s[a].attributes.Edit().skills[kSmallGuns] = c.skill;
    s[a].attackTarget = t;
    Scene::HitTerms terms;
    terms.chance = 60;
    s.scene->ResolveBurst(a, terms, 10, 30.0f, 0);
    ASSERT_FALSE(s.scene->log.empty());
    EXPECT_EQ(s.scene->log[0].substr(0, std::string(c.line).size()), c.line);
  }
}

TEST(Burst, SharesStopAtTheRoundsLeftAndSkillAbove100WeighsNothing) {
  struct Case {
    int shots;
    const char* first;
    const char* second;
  };
  // Two candidates at 70 from skill 120: W = 0 + 140. Three rounds: 2, then the 1 left of a
  // share of 2. Ten rounds: 5 and 5 (a weight of -20 would give 6).
  const Case cases[] = {{3, "  burst -> Tom: 2 of 3 shots at 70%", "  burst -> Al: 1 of 3 shots at 70%"},
                        {10, "  burst -> Tom: 5 of 10 shots at 70%", "  burst -> Al: 5 of 10 shots at 70%"}};
  for (const Case& c : cases) {
    CombatScene s;
    const int a = s.Add(0, 0, 0, "Ann");
    const int t = s.Add(10.0f, 0, 1, "Tom");
    s.Add(10.0f, 1.0f, 1, "Al");
    s[a].hand1 = testing::Gun("Long", 50.0f, c.shots);
    s[a].attributes.Edit().skills[kSmallGuns] = 120;
    s[a].attackTarget = t;
    Scene::HitTerms terms;
    // Skill 120 puts the computed chance above the burst cap, which is why both lines report 70%.
    // The target is served before the neighbour, so the neighbour is the one who runs short.
    ASSERT_TRUE(s.scene->ComputeHitChance(a, t, &terms));
    s.scene->ResolveBurst(a, terms, c.shots, 30.0f, 0);
    std::vector<std::string> burstLines;
    for (const std::string& line : s.scene->log) {
      if (line.rfind("  burst -> ", 0) == 0) burstLines.push_back(line);
    }
    ASSERT_EQ(burstLines.size(), 2u) << c.shots;
    EXPECT_EQ(burstLines[0].substr(0, std::string(c.first).size()), c.first);
    EXPECT_EQ(burstLines[1].substr(0, std::string(c.second).size()), c.second);
  }
}

TEST(Burst, TheSpreadNamesTheCone) {
  // A bystander 25 degrees off the line: inside a spray's cone (30.6), outside a burst's (21.6).
  struct Case {
    const char* spread;
    size_t candidates;
  };
  for (const Case& c : {Case{"Burst", 1}, Case{"Spray", 2}, Case{"spray", 1}}) {
    CombatScene s;
    const int a = s.Add(0, 0, 0, "Ann");
    const int t = s.Add(10.0f, 0, 1, "Tom");
    // 4.663 is 10 x tan 25 degrees. The spread is matched with its exact capitals, so "spray" gets
    // the narrower cone and leaves Sid out.
    s.Add(10.0f, 4.663f, 1, "Sid");
    s[a].hand1 = testing::Gun("Long", 50.0f, 10);
    s[a].hand1.Edit().modes[0].spread = c.spread;
    s[a].attackTarget = t;
    Scene::HitTerms terms;
    ASSERT_TRUE(s.scene->ComputeHitChance(a, t, &terms));
    s.scene->ResolveBurst(a, terms, 10, 30.0f, 0);
    size_t lines = 0;
    for (const std::string& line : s.scene->log) lines += line.rfind("  burst -> ", 0) == 0;
    EXPECT_EQ(lines, c.candidates) << c.spread;
  }
}

TEST(Burst, MissLineWhenNothingHits) {
  CombatScene s;
  const int a = s.Add(0, 0, 0, "Ann");
  const int t = s.Add(10.0f, 0, 1, "Tom");
  s[a].hand1 = testing::Gun("Long", 50.0f, 3);
  s[a].attackTarget = t;
  Scene::HitTerms terms;
  terms.chance = 0;
  // The last two arguments are the action points and loaded rounds from before the attack, used
  // for the log. The values after the arrows are read from the unit, still at 30 points and with
  // no rounds loaded, since ResolveBurst itself spends nothing. The target gets one round even
  // though its share at 0% is nothing.
  s.scene->ResolveBurst(a, terms, 3, 12.0f, 7);
  ASSERT_EQ(s.scene->log.size(), 2u);
  EXPECT_EQ(s.scene->log[0], "  burst -> Tom: 1 of 3 shots at 0%, 0 hit");
  EXPECT_EQ(s.scene->log[1], "Ann fires Gun (Burst) at Tom: chance 0%, burst MISSES  [AP 12->30, ammo 7->0]");
}

TEST(Burst, SameSeedSameFight) {
  // The log is returned by value because the scene that owns it is destroyed when the lambda ends.
  auto fight = [](uint32_t seed) {
    CombatScene s;
    const int a = s.Add(0, 0, 0, "Ann");
    const int t = s.Add(10.0f, 0, 1, "Tom");
    s.Add(10.0f, 1.0f, 1, "Al");
    s.Add(10.0f, -1.0f, 1, "Bo");
    s[a].hand1 = testing::Gun("Long", 50.0f, 30);
    s[a].hand1.Edit().minDamage = 5;
    s[a].hand1.Edit().maxDamage = 25;
    s[a].attackTarget = t;
    s.scene->rng.state = seed;
    Scene::HitTerms terms;
    s.scene->ComputeHitChance(a, t, &terms);
    // The shares are fixed before any damage is dealt with: Tom's death does not end the burst,
    // and the rounds for Al and Bo are still resolved. Any added or reordered draw in this path
    // changes the expected lines.
    s.scene->ResolveBurst(a, terms, 30, 30.0f, 0);
    return s.scene->log;
  };
  // W = (100 - 60) + 3 x 64 = 232: 8 rounds each, 6 lost. Worked through the draws of seed 7:
  // shots, damage draws of 5..25, two draws a splat, and a death roll before each body's blood.
  const std::vector<std::string> expected = {
      "  burst -> Tom: 8 of 30 shots at 64%, 7 hit",
      "Ann hits Tom with Gun (Burst) x7: 114 damage (DT 0, DR 0%, normal) HP 100->0",
      "Tom is killed by Ann",
      "  burst -> Al: 8 of 30 shots at 64%, 7 hit",
      "Ann hits Al with Gun (Burst) x7: 121 damage (DT 0, DR 0%, normal) HP 100->0",
      "Al is killed by Ann",
      "  burst -> Bo: 8 of 30 shots at 64%, 5 hit",
      "Ann hits Bo with Gun (Burst) x5: 71 damage (DT 0, DR 0%, normal) HP 100->29",
  };
  EXPECT_EQ(fight(7), expected);
  // Guards against a seed that is ignored, which the comparison above could not tell from a
  // repeatable fight.
  EXPECT_NE(fight(7), fight(8));
}

TEST(HitRate, ObservedRateFollowsTheChance) {
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  const int t = s.Add(5.5f, 0, 1);
  Scene::HitTerms terms;
  int64_t hits = 0, shots = 0;
  ASSERT_TRUE(s.scene->HitRateTest(a, t, 20000, &terms, &hits, &shots));
  EXPECT_EQ(terms.chance, 62);
  EXPECT_EQ(shots, 20000);
  // At 20000 shots the standard error is about 0.0034, so the tolerance is more than four times
  // that. The measurement must leave the target unhurt, as the next check confirms.
  EXPECT_NEAR(static_cast<double>(hits) / static_cast<double>(shots), 0.62, 0.015);
  EXPECT_EQ(s[t].hitPoints, 100);

  // A single shot keeps a chance above 70.
  s[a].attributes.Edit().skills[kSmallGuns] = 90;
  ASSERT_TRUE(s.scene->HitRateTest(a, t, 10, &terms, &hits, &shots));
  EXPECT_EQ(terms.chance, 92);
  EXPECT_EQ(shots, 10);

  // A burst weapon: the magazine bounds the rounds, and the chance is shown capped.
  s[a].hand1 = testing::Gun("Long", 50.0f, 30, 10);
  s[a].attributes.Edit().skills[kSmallGuns] = 90;
  s[a].loadedRounds = 30;
  ASSERT_TRUE(s.scene->HitRateTest(a, t, 100, &terms, &hits, &shots));
  EXPECT_EQ(shots, 1000);
  EXPECT_EQ(terms.chance, 70);
  // An unknown target clears the shot count left over from the previous call and gives the reason
  // in the terms.
  EXPECT_FALSE(s.scene->HitRateTest(a, 42, 100, &terms, &hits, &shots));
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(terms.reason, "no such entity");
}

TEST(HitPoints, SetClampsAndNeverKills) {
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  EXPECT_TRUE(s.scene->SetHitPoints(a, 500));
  EXPECT_EQ(s[a].hitPoints, 100);
  EXPECT_TRUE(s.scene->SetHitPoints(a, -5));
  EXPECT_EQ(s[a].hitPoints, 0);
  // Hit points of 0 do not mean dead; code that needs to know must look at the flag. ScriptKill
  // therefore still succeeds on this unit, and refuses only the second time.
  EXPECT_FALSE(s[a].dead);
  EXPECT_FALSE(s.scene->SetHitPoints(a + 1, 5));
  EXPECT_TRUE(s.scene->ScriptKill(a));
  EXPECT_TRUE(s[a].dead);
  EXPECT_FALSE(s.scene->ScriptKill(a));
  EXPECT_FALSE(s.scene->ScriptKill(-1));
  // Changing the team works on a corpse too; only an index outside the scene is refused.
  EXPECT_TRUE(s.scene->ScriptSetPlayer(a, 3));
  EXPECT_EQ(s[a].team, 3);
  EXPECT_FALSE(s.scene->ScriptSetPlayer(9, 3));
}

}  // namespace
}  // namespace game
