// The to-hit terms, the refusals in their order, and the measures they rest on.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "rules/combat_fixture.h"

namespace game {
namespace {

using testing::CombatScene;
using Terms = Scene::HitTerms;

struct ChanceCase {
  const char* name;
  float targetX;  // metres along x; unit footprints make the gap 0.5 less
  // An empty function leaves the two units as the fixture made them.
  std::function<void(CombatScene&, int attacker, int target)> setup;
  int chance;
  int32_t Terms::*term;  // the term the case is about
  int32_t termValue;
};

TEST(HitChance, TermsTable) {
  // The plain case is skill 60 plus 2 for the range class, 62, at a gap of 5.5 - 0.5 = 5 m. Other
  // rows move one thing away from it: armour class 30 gives 62 - 30 = 32, and a 2 m gap gives 62 +
  // 15 = 77. Armour class 200 is recorded as 80, so that term is capped before it is stored, while
  // the skill term keeps its raw 200 or -50 and only the chance is clamped to 0 .. 95.
  const std::vector<ChanceCase> cases = {
      {"mid range, short class", 5.5f, {}, 62, &Terms::rangeClass, 2},
      {"2 m gap gives the close bonus", 2.5f, {}, 77, &Terms::closeBonus, 15},
      {"4 m gap gives none", 4.5f, {}, 62, &Terms::closeBonus, 0},
      {"long class never gets it", 2.5f,
       [](CombatScene& s, int a, int) { s[a].hand1 = testing::Gun("Long"); }, 64, &Terms::closeBonus, 0},
      {"scoped within its reach", 20.5f,
       [](CombatScene& s, int a, int) {
         // With perception 6 a 20 m gap costs nothing; the chance of 65 is the starting point for
         // the next two scoped rows.
         s[a].hand1 = testing::Gun("Scoped");
         s[a].attributes.Edit().perception = 6;
       },
       65, &Terms::rangePenalty, 0},
      {"scoped 5 m beyond its reach", 25.5f,
       [](CombatScene& s, int a, int) {
         // The gap is now 25 m, and the 30 points of range penalty take 65 down to 35.
         s[a].hand1 = testing::Gun("Scoped");
         s[a].attributes.Edit().perception = 6;
       },
       35, &Terms::rangePenalty, 30},
      {"sharpshooter stretches the reach", 25.5f,
       [](CombatScene& s, int a, int) {
         s[a].hand1 = testing::Gun("Scoped");
         s[a].attributes.Edit().perception = 6;
         // The same 25 m shot as the row above; one rank removes the whole penalty and brings back
         // 65.
         s[a].attributes.Edit().sharpshooter = 1;
       },
       65, &Terms::rangePenalty, 0},
      {"armour class", 5.5f, [](CombatScene& s, int, int t) { s[t].attributes.Edit().armorClass = 30; }, 32,
       &Terms::targetAC, 30},
      {"armour class counts at most 80", 5.5f, [](CombatScene& s, int, int t) { s[t].attributes.Edit().armorClass = 200; },
       0, &Terms::targetAC, 80},
      {"blade parries up close", 1.5f,
       [](CombatScene& s, int, int t) {
         // The gap is 1 m, where the close bonus is larger than the 15 given at 2 m. Before the
         // parry both this row and the next stand at 84: 84 - 9 = 75 here, and 84 - 14 = 70 with
         // fists. The 9 is 15 percent of the skill of 60.
         s[t].hand1 = testing::Blade();
         s[t].attributes.Edit().skills[kMeleeWeapons] = 60;
       },
       75, &Terms::dodge, 9},
      {"fists parry with the unarmed skill", 1.5f,
       [](CombatScene& s, int, int t) {
         s[t].hand1 = testing::Fists();
         s[t].attributes.Edit().skills[kUnarmed] = 90;
         // A low melee skill beside an unarmed skill of 90 shows which one is read: 15 percent of
         // 5 would come nowhere near 14.
         s[t].attributes.Edit().skills[kMeleeWeapons] = 5;
       },
       70, &Terms::dodge, 14},
      {"no parry from 2 m", 2.5f,
       [](CombatScene& s, int, int t) {
         // The same blade and skill as in the parry row, but at a 2 m gap the parry is gone and 77
         // stays whole.
         s[t].hand1 = testing::Blade();
         s[t].attributes.Edit().skills[kMeleeWeapons] = 60;
       },
       77, &Terms::dodge, 0},
      {"one low blocker", 5.5f, [](CombatScene& s, int, int) { s.Obstacle(10, 0, 10, 1); }, 57, &Terms::cover, 5},
      {"cover counts at most 20", 5.5f,
       [](CombatScene& s, int, int) {
         // Each point of an obstacle's last argument costs 5, as the single blocker above shows.
         // These add up to 2 + 2 + 1 = 5 points, or 25, which is held to 20: 62 - 20 = 42.
         s.Obstacle(6, 0, 10, 2);
         s.Obstacle(10, 0, 10, 2);
         s.Obstacle(14, 0, 10, 1);
       },
       42, &Terms::cover, 20},
      {"an obstacle below the sight line", 5.5f, [](CombatScene& s, int, int) { s.Obstacle(10, 0, 1, 3); }, 62,
       &Terms::cover, 0},
      {"knocked-down target", 5.5f,
       [](CombatScene& s, int, int t) {
         // Being down adds 40 but does not cancel armour class: 62 + 40 - 30 = 72.
         s[t].knockedDown = true;
         s[t].attributes.Edit().armorClass = 30;
       },
       72, &Terms::down, 40},
      {"big target", 5.5f,
       [](CombatScene& s, int, int t) {
         // The bonus for size is all or nothing. The two rows below pin its edge by height alone:
         // 81 earns 0 and 82 earns the full 15.
         s[t].footprintW = 5;
         s[t].footprintD = 5;
       },
       77, &Terms::big, 15},
      {"81 cells are not big", 5.5f, [](CombatScene& s, int, int t) { s[t].footprintH = 81; }, 62, &Terms::big, 0},
      {"82 cells are", 5.5f, [](CombatScene& s, int, int t) { s[t].footprintH = 82; }, 77, &Terms::big, 15},
      {"one over the top clamps to 95", 5.5f,
       [](CombatScene& s, int a, int) { s[a].attributes.Edit().skills[kSmallGuns] = 94; }, 95, &Terms::skill, 94},
      {"one under nothing clamps to 0", 5.5f,
       [](CombatScene& s, int a, int) { s[a].attributes.Edit().skills[kSmallGuns] = -3; }, 0, &Terms::skill, -3},
      {"only-long reaches like scoped", 25.5f,
       [](CombatScene& s, int a, int) {
         // The setup and the result match the Scoped row at the same 25 m gap, so the two classes
         // must keep the same reach and penalty.
         s[a].hand1 = testing::Gun("OnlyLong");
         s[a].attributes.Edit().perception = 6;
       },
       35, &Terms::rangePenalty, 30},
      {"range class names are exact", 2.5f, [](CombatScene& s, int a, int) { s[a].hand1 = testing::Gun("long"); }, 77,
       &Terms::closeBonus, 15},
      {"clamped at 95", 5.5f, [](CombatScene& s, int a, int) { s[a].attributes.Edit().skills[kSmallGuns] = 200; }, 95,
       &Terms::skill, 200},
      {"clamped at 0", 5.5f, [](CombatScene& s, int a, int) { s[a].attributes.Edit().skills[kSmallGuns] = -50; }, 0,
       &Terms::skill, -50},
      {"unknown skill falls back to small guns", 5.5f,
       [](CombatScene& s, int a, int) { s[a].hand1.Edit().modes[0].skill = "juggling"; }, 62, &Terms::skill, 60},
      {"hard difficulty for the player's side", 5.5f,
       [](CombatScene& s, int, int) {
         // The attacker is on team 0, so making that the player's team applies the difficulty: 62
         // + 20 = 82.
         s.scene->playerTeam = 0;
         s.scene->difficulty = 1.5f;
       },
       82, &Terms::difficulty, 20},
      {"difficulty spares the other side", 5.5f,
       [](CombatScene& s, int, int) {
         // Now the target's team is the player's, and the same difficulty leaves the attacker's 62
         // alone.
         s.scene->playerTeam = 1;
         s.scene->difficulty = 1.5f;
       },
       62, &Terms::difficulty, 0},
  };
  for (const ChanceCase& c : cases) {
    CombatScene s;
    const int a = s.Add(0, 0, 0);
    const int t = s.Add(c.targetX, 0, 1);
    // Calling an empty std::function throws, so rows without a setup must skip the call. The setup
    // runs after both units are added because it needs their indices.
    if (c.setup) c.setup(s, a, t);
    Terms terms;
    EXPECT_TRUE(s.scene->ComputeHitChance(a, t, &terms)) << c.name << ": " << terms.reason;
    EXPECT_EQ(terms.chance, c.chance) << c.name;
    EXPECT_EQ(terms.*c.term, c.termValue) << c.name;
  }
}

TEST(HitChance, RefusalsInTheirOrder) {
  struct Refusal {
    const char* reason;
    // The target is passed twice: by value to change the unit, and by pointer so that a case can
    // swap the index itself.
    std::function<void(CombatScene&, int a, int t, int* target)> setup;
  };
  // When several refusals apply, the earlier check names the reason. The rows that break two or
  // more rules at once pin that order: line of fire before range, range before ammunition,
  // ammunition before action points. The first row aims at index 7 in a scene of two units, and a
  // mode index the gun does not have counts as carrying no weapon.
  const std::vector<Refusal> cases = {
      {"no such entity", [](CombatScene&, int, int, int* target) { *target = 7; }},
      {"attacker cannot act", [](CombatScene& s, int a, int, int*) { s[a].dead = true; }},
      {"target is not a legal target", [](CombatScene& s, int, int t, int*) { s[t].isCombatant = false; }},
      {"no weapon", [](CombatScene& s, int a, int, int*) { s[a].hand1.Edit().currentMode = 3; }},
      {"no line of fire",
       [](CombatScene& s, int a, int, int*) {
         s.Obstacle(10, 0, 10, 3);
         s[a].hand1.Edit().modes[0].maxRange = 2;  // also out of range: the wall is named first
       }},
      {"out of range", [](CombatScene& s, int a, int, int*) { s[a].hand1.Edit().modes[0].maxRange = 4.9f; }},
      {"out of ammo",
       [](CombatScene& s, int a, int, int*) {
         // The capacity has to be set as well, because a weapon with no magazine never runs out of
         // rounds.
         s[a].hand1.Edit().magazineCapacity = 10;
         s[a].loadedRounds = 0;
       }},
      {"not enough AP",
       [](CombatScene& s, int a, int, int*) {
         // A ranged burst costs 5 points, so 4.5 falls just short.
         s[a].hand1.Edit().modes[0].actionType = "Ranged Burst";
         s[a].actionPoints = 4.5f;
       }},
      {"out of range",
       [](CombatScene& s, int a, int, int*) {
         s[a].hand1.Edit().modes[0].maxRange = 4.9f;  // and out of ammo and AP: range is named first
         s[a].hand1.Edit().magazineCapacity = 10;
         s[a].loadedRounds = 0;
         s[a].actionPoints = 0;
         s[a].hand1.Edit().modes[0].actionType = "Ranged Burst";
       }},
      {"out of ammo",
       [](CombatScene& s, int a, int, int*) {
         s[a].hand1.Edit().magazineCapacity = 10;  // and short of AP: the ammunition is named first
         s[a].loadedRounds = 0;
         s[a].actionPoints = 0;
         s[a].hand1.Edit().modes[0].actionType = "Ranged Burst";
       }},
  };
  for (const Refusal& c : cases) {
    CombatScene s;
    const int a = s.Add(0, 0, 0);
    // Not const, since the setup may replace the index before the chance is computed.
    int t = s.Add(5.5f, 0, 1);
    c.setup(s, a, t, &t);
    Terms terms;
    EXPECT_FALSE(s.scene->ComputeHitChance(a, t, &terms)) << c.reason;
    EXPECT_EQ(terms.reason, c.reason);
  }
}

// The gap is 5.5 - 0.5 = 5 m, so a range of 5.0 just reaches and 4.0 does not. A refused shot
// still carries the full 62, so a caller must go by the return value or the reason and not by the
// chance.
TEST(HitChance, RangeLimitIsInclusiveAndRefusalsStillFillTheChance) {
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  const int t = s.Add(5.5f, 0, 1);
  s[a].hand1.Edit().modes[0].maxRange = 5.0f;
  Terms terms;
  EXPECT_TRUE(s.scene->ComputeHitChance(a, t, &terms));
  s[a].hand1.Edit().modes[0].maxRange = 4.0f;
  EXPECT_FALSE(s.scene->ComputeHitChance(a, t, &terms));
  EXPECT_TRUE(terms.outOfRange);
  EXPECT_EQ(terms.chance, 62);
}

TEST(HitChance, RoundsAndPointsSufficeAtExactlyWhatTheAttackUses) {
  struct Case {
    const char* what;
    int magazine, ammoUsage, loaded;
    const char* actionType;
    float actionPoints;
    const char* reason;  // empty: the attack may be made
  };
  // The ammunition rows hold 30 action points and the action point rows have no magazine, so that
  // only one limit is at work in each row. Three rounds loaded for an attack that uses three are
  // enough, and 5.0 points pay for a burst of 5.
  const Case cases[] = {
      {"as many rounds as one attack uses", 10, 3, 3, "", 30, ""},
      {"one round short", 10, 3, 2, "", 30, "out of ammo"},
      {"no magazine never runs dry", 0, 3, 0, "", 30, ""},
      {"exactly the burst's 5 AP", 0, 1, 0, "Ranged Burst", 5.0f, ""},
      {"a little less", 0, 1, 0, "Ranged Burst", 4.9f, "not enough AP"},
  };
  for (const Case& c : cases) {
    CombatScene s;
    const int a = s.Add(0, 0, 0);
    const int t = s.Add(5.5f, 0, 1);
    // A range of 100 m keeps the 5 m gap from being refused first, since range is checked before
    // rounds and points.
    s[a].hand1 = testing::Gun("", 100.0f, c.ammoUsage, c.magazine);
    s[a].hand1.Edit().modes[0].actionType = c.actionType;
    s[a].loadedRounds = c.loaded;
    s[a].actionPoints = c.actionPoints;
    Terms terms;
    // An empty reason in the row stands for success, so the return value and the reason must
    // agree.
    EXPECT_EQ(s.scene->ComputeHitChance(a, t, &terms), std::string(c.reason).empty()) << c.what;
    EXPECT_EQ(terms.reason, c.reason) << c.what;
  }
}

// The gap is the centre distance less 0.5 m for the two footprints, held at 0.001 or above: units
// 0.25 m apart overlap, and units on the same spot get the same 0.001.
TEST(CombatGeometry, GapsAndDistances) {
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  const int b = s.Add(0.25f, 0, 0);
  const int c = s.Add(0, 0, 0);
  EXPECT_FLOAT_EQ(s.scene->CentreDistance(a, b), 0.25f);
  EXPECT_FLOAT_EQ(s.scene->BoxGapDistance(a, b), 0.001f);
  EXPECT_FLOAT_EQ(s.scene->BoxGapDistance(a, c), 0.001f);
  // Height counts in both measures: 3 m along x and 4 m up make 5 m between centres and a gap of
  // 4.5 m.
  s[b].worldX = 3.0f;
  s[b].worldY = 4.0f;
  EXPECT_FLOAT_EQ(s.scene->CentreDistance(a, b), 5.0f);
  EXPECT_FLOAT_EQ(s.scene->BoxGapDistance(a, b), 4.5f);
  // An index with no unit gives a huge gap instead of zero, so it can't pass for a unit close by.
  EXPECT_GT(s.scene->BoxGapDistance(a, 9), 1e6f);
}

TEST(CombatGeometry, LineBlockersAndSight) {
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  const int near = s.Add(0.25f, 0, 0);
  const int far = s.Add(5.5f, 0, 1);
  // A cell is 0.25 m wide, so this wall stands in the near unit's own cell. The cells of the two
  // ends are not counted, which is why it blocks the line to the far unit at cell 22 but not the
  // one to the near unit.
  s.Obstacle(1, 0, 10, 3);  // on the far line, next to the attacker
  // Starting at true shows that the call also writes the flag when nothing solid is found.
  bool solid = true;
  EXPECT_EQ(s.scene->CountLineBlockers(a, near, &solid), 0);  // neighbouring cells: nothing between
  EXPECT_FALSE(solid);
  EXPECT_EQ(s.scene->CountLineBlockers(a, far, &solid), 0);
  EXPECT_TRUE(solid);
  EXPECT_FALSE(s.scene->LineOfSight(a, far));
  EXPECT_TRUE(s.scene->LineOfSight(a, near));

  // Cells 8 and 12 add 1 + 2 = 3 before the wall at 16 ends the walk, so the blocker at 20 is left
  // out.
  CombatScene open;
  const int x = open.Add(0, 0, 0);
  const int y = open.Add(10.0f, 0, 1);
  open.Obstacle(8, 0, 10, 1);
  open.Obstacle(12, 0, 10, 2);
  open.Obstacle(16, 0, 10, 3);  // the wall stops the count; what came before stands
  open.Obstacle(20, 0, 10, 2);
  EXPECT_EQ(open.scene->CountLineBlockers(x, y, &solid), 3);
  EXPECT_TRUE(solid);
  // Placing an obstacle on a taken cell replaces the old one. With the wall gone the count runs to
  // the end: 1 + 2 + 1 + 2 = 6.
  open.Obstacle(16, 0, 10, 1);
  EXPECT_EQ(open.scene->CountLineBlockers(x, y, &solid), 6);
  EXPECT_FALSE(solid);
  EXPECT_TRUE(open.scene->LineOfSight(x, y));  // partial cover does not hide
  // Only the world position moves here. The gap follows it, 40.5 - 0.5 = 40, while the blocker
  // line still runs between the unchanged cells.
  open[y].worldX = 40.5f;  // a gap of exactly 40 m is still in sight
  EXPECT_TRUE(open.scene->LineOfSight(x, y));
  open[y].worldX = 41.0f;  // past 40 m nobody is seen
  EXPECT_FALSE(open.scene->LineOfSight(x, y));
  EXPECT_FALSE(open.scene->LineOfSight(x, -1));
}

TEST(CombatGeometry, LinesFromOffTheGridCountWhatLiesOnIt) {
  // The grid spans cells -40 .. 159. Units off it (a damaged file, a teleport) still see the
  // cover on the part of the line over the grid; a line of four billion cells answers at once.
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  const int b = s.Add(0, 0, 1);
  s.Obstacle(8, 0, 10, 1);
  s.Obstacle(12, 0, 10, 2);
  s.Obstacle(50, 50, 10, 3);
  struct Case {
    const char* what;
    int ax, az, bx, bz;
    int count;
    bool solid;
  };
  // The two partial blockers lie on the row z = 0 and add up to 3 from either direction. The
  // diagonal from (-100, -100) misses both and meets the wall at (50, 50), which gives solid with
  // a count of 0.
  const Case cases[] = {
      {"both ends off the grid, across the cover", -100, 0, 300, 0, 3, false},
      {"the same line the other way", 300, 0, -100, 0, 3, false},
      {"a diagonal through the wall", -100, -100, 300, 300, 0, true},
      {"wholly beside the grid", -1000, -1000, -900, 5000, 0, false},
      {"the ends of the int range, beside the grid", INT_MIN, INT_MIN, INT_MIN, INT_MAX, 0, false},
      // The first samples of a line two billion cells long are still one cell apart: the cover
      // at (8, 0) and (12, 0) counts 1 + 2, the rest of the line lies beyond the grid.
      {"from beside the grid to the end of the int range", -100, 0, INT_MAX, 0, 3, false},
      // From one end of the int range to the other the float samples near the middle lie 128
      // cells apart below (0, 0) and 256 above it: (0, 0) is the only cell of the grid sampled,
      // and it is open, so the wall at (50, 50) on the diagonal goes unseen.
      {"across the grid from end to end of the int range", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, false},
  };
  for (const Case& c : cases) {
    // The cells are set directly because the line is drawn between cells; the world positions stay
    // at the origin.
    s[a].cellX = c.ax;
    s[a].cellZ = c.az;
    s[b].cellX = c.bx;
    s[b].cellZ = c.bz;
    // The flag starts as the opposite of what is expected, so a call that left it untouched would
    // fail.
    bool solid = !c.solid;
    EXPECT_EQ(s.scene->CountLineBlockers(a, b, &solid), c.count) << c.what;
    EXPECT_EQ(solid, c.solid) << c.what;
  }
}

TEST(CombatGeometry, LineCellsRoundHalvesAwayFromZeroAndASightLineAtTheTopClearsIt) {
  struct Case {
    float toX, toZ;      // metres; the line runs from the origin
    int cellX, cellZ;    // the one obstacle
    int top;
    int eyes;            // footprint height of both ends: 20 puts the sight line at 9
    int blockers;
  };
  // A line to (4, 2) takes four steps, and its first one lands on (1, 0.5), which becomes (1, 1).
  // The mirrored line must land on (-1, -1); the third row puts the obstacle at (-1, 0), where
  // rounding halves upward would have hit it. Those rows use a top of 40 to keep height out of the
  // question, while the last two set tops of 9 and 10 against a sight line at 9.
  const Case cases[] = {
      {1.0f, 0.5f, 1, 1, 40, 4, 1},     // to (4, 2): the first step rounds 0.5 up to 1
      {-1.0f, -0.5f, -1, -1, 40, 4, 1},  // to (-4, -2): -0.5 rounds to -1
      {-1.0f, -0.5f, -1, 0, 40, 4, 0},
      {2.0f, 0.0f, 4, 0, 9, 20, 0},     // a sight line level with the top passes over
      {2.0f, 0.0f, 4, 0, 10, 20, 1},
  };
  for (const Case& c : cases) {
    CombatScene s;
    const int from = s.Add(0, 0, 0);
    const int to = s.Add(c.toX, c.toZ, 1);
    // Both ends get the same height, which keeps the sight line level along its whole length.
    s[from].footprintH = s[to].footprintH = c.eyes;
    s.Obstacle(c.cellX, c.cellZ, c.top, 1);
    bool solid = true;
    EXPECT_EQ(s.scene->CountLineBlockers(from, to, &solid), c.blockers)
        << c.toX << "," << c.toZ << " obstacle " << c.cellX << "," << c.cellZ << " top " << c.top;
    EXPECT_FALSE(solid);
  }
}

// Until a player's team is set, units of different teams are hostile to each other. Once it is
// set, one of the two must belong to it: b and c stop being enemies, while c and d remain so
// because d is on team 0. Team -1 and an index with no unit count as not hostile.
TEST(CombatGeometry, SidesWithoutAScript) {
  CombatScene s;
  const int a = s.Add(0, 0, 0);
  const int b = s.Add(1, 0, 1);
  const int c = s.Add(2, 0, 2);
  const int d = s.Add(3, 0, 0);
  const int loner = s.Add(4, 0, -1);
  EXPECT_TRUE(s.scene->IsHostile(a, b));
  EXPECT_TRUE(s.scene->IsHostile(b, c));
  EXPECT_FALSE(s.scene->IsHostile(a, d));
  EXPECT_FALSE(s.scene->IsHostile(a, loner));
  EXPECT_FALSE(s.scene->IsHostile(a, 99));
  s.scene->playerTeam = 0;
  EXPECT_TRUE(s.scene->IsHostile(a, b));
  EXPECT_FALSE(s.scene->IsHostile(b, c));  // neither is the player's
  EXPECT_TRUE(s.scene->IsHostile(c, d));
}

// The first unit is named "alpha", yet the later unit tagged "alpha" is found, so tags are
// searched before names. "bravo" matches no tag and falls back to the name. Case matters, and an
// empty word finds nobody.
TEST(CombatGeometry, FindByTagPrefersTags) {
  CombatScene s;
  s.Add(0, 0, 0, "alpha");
  const int tagged = s.Add(1, 0, 0, "bravo");
  s[tagged].tag = "alpha";
  EXPECT_EQ(s.scene->FindByTag("alpha"), tagged);
  EXPECT_EQ(s.scene->FindByTag("bravo"), tagged);
  EXPECT_EQ(s.scene->FindByTag("Alpha"), -1);
  EXPECT_EQ(s.scene->FindByTag(""), -1);
}

TEST(SceneLog, KeepsTheNewest256CutAt511) {
  Scene scene;
  for (int i = 0; i < 300; ++i) scene.Logf("line %d", i);
  ASSERT_EQ(scene.log.size(), 256u);
  EXPECT_EQ(scene.log.front(), "line 44");
  EXPECT_EQ(scene.log.back(), "line 299");
  scene.Logf("%s", std::string(600, 'x').c_str());
  EXPECT_EQ(scene.log.back().size(), 511u);
}

}  // namespace
}  // namespace game
