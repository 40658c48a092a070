// World-map travel: movement, clock and fog, terrain, the target mission, and the encounter
// rolls with their order of draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "campaign/campaign_state.h"
#include "campaign_fixture.h"
#include "resource/util.h"

namespace {

// A 4 x 3 map of 32-pixel tiles without chances, the squad at (40, 40).
game::CampaignState MapState() {
  game::CampaignState s;
  s.file.columns = 4;
  s.file.rows = 3;
  s.file.tilePixels = 32;
  s.file.tiles.resize(12);
  s.posX = s.posY = s.targetX = s.targetY = 40;
  return s;
}

game::CampaignTile& Tile(game::CampaignState& s, int c, int r) { return s.file.tiles[static_cast<size_t>(c * 3 + r)]; }

game::ForceDef Force(const std::string& name, int32_t minCount, int32_t maxCount,
                     std::vector<game::ForceMember> members) {
  game::ForceDef f;
  f.name = name;
  f.minCount = minCount;
  f.maxCount = maxCount;
  f.enabled = true;
  f.members = std::move(members);
  return f;
}

// A seed whose next draw is `draw`.
uint32_t SeedBefore(int draw) {
  for (uint32_t s = 0;; ++s) {
    qs::Lcg g{s};
    if (g.Next() == draw) return s;
  }
}

TEST(Travel, DestinationAndMovement) {
  game::CampaignState s = MapState();
  EXPECT_EQ(s.Rand(), 41);  // the first draw of seed 1

  s.SetDestination(-5, 500);
  EXPECT_EQ(s.targetX, 0);
  EXPECT_EQ(s.targetY, 95);  // the map's last pixel
  EXPECT_TRUE(s.travelling);
  EXPECT_EQ(s.log.back(), "travel: (40,40) -> (0,95)");
  game::CampaignState bare;
  bare.SetDestination(30, 30);
  EXPECT_EQ(bare.targetX, 0);  // no grid: everything clamps to 0

  s.encountersOn = false;
  s.SetDestination(100, 40);
  s.Step(16);
  EXPECT_NEAR(s.posX, 40.48, 1e-9);
  EXPECT_EQ(s.clock, 28800);
  s.Step(250);  // capped at 0.1 s: three pixels
  EXPECT_NEAR(s.posX, 43.48, 1e-9);
  EXPECT_EQ(s.clock, 28800 + 180000);

  // Arrival is tested after the move: 1.5 and 0.5 steps away both arrive in one frame.
  for (double ahead : {4.5, 1.5}) {
    game::CampaignState a = MapState();
    a.encountersOn = false;
    a.SetDestination(40 + ahead, 40);
    game::EncounterRoll roll = a.Step(250);
    EXPECT_FALSE(roll.happened);
    EXPECT_EQ(a.posX, 40 + ahead);
    EXPECT_FALSE(a.travelling);
  }
  // Two steps away is not reached by one: the step must be greater than what is left.
  game::CampaignState two = MapState();
  two.encountersOn = false;
  two.SetDestination(46, 40);
  two.Step(250);
  EXPECT_EQ(two.posX, 43);
  EXPECT_TRUE(two.travelling);
  // A leg of length 0 ends travel without moving the clock.
  game::CampaignState z = MapState();
  z.SetDestination(40, 40);
  z.Step(16);
  EXPECT_FALSE(z.travelling);
  EXPECT_EQ(z.clock, 0);
}

TEST(Travel, TerrainAndFog) {
  game::CampaignState s = MapState();
  s.file.terrain.loaded = true;
  s.file.terrain.width = 64;
  s.file.terrain.height = 48;
  // Grey 1 is the slowest passable ground: 1/255 of full speed.
  s.file.terrain.speed.assign(64 * 48, 1);
  s.SetDestination(80, 40);
  s.Step(250);
  EXPECT_NEAR(s.posX, 40 + 3 * static_cast<double>(0.003921569f), 1e-9);
  // Grey 0 all over: the squad stands on impassable ground, from which it walks at full speed.
  s.file.terrain.speed.assign(64 * 48, 0);
  s.Step(16);
  EXPECT_TRUE(s.travelling);
  EXPECT_NEAR(s.posX, 40.48 + 3 * static_cast<double>(0.003921569f), 1e-9);

  game::CampaignState f = MapState();
  Tile(f, 0, 0).revealState = 2;
  f.RevealFog(40, 40);  // tile (1, 1): its 3 x 3 block is the columns 0-2, rows 0-2
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Tile(f, c, r).revealState, c == 0 && r == 0 ? 2 : c < 3 ? 1 : 0) << c << r;
  }
  f.RevealFog(-1e30, std::nan(""));  // far off the map: nothing, and no fault
}

// A lake on the speed map: x from 60 on (terrain pixel 30, half the map's resolution) is
// impassable. Travel stops short of it and never stands in it, and an order away goes.
TEST(Travel, ImpassableGroundIsNeverEntered) {
  const auto lakeMap = [] {
    game::CampaignState s = MapState();
    s.encountersOn = false;
    s.file.terrain.loaded = true;
    s.file.terrain.width = 64;
    s.file.terrain.height = 48;
    s.file.terrain.speed.assign(64 * 48, 255);
    for (int y = 0; y < 48; ++y) {
      for (int x = 30; x < 64; ++x) s.file.terrain.speed[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] = 0;
    }
    return s;
  };
  game::CampaignState s = lakeMap();
  s.SetDestination(100, 40);
  for (int frame = 0; frame < 200 && s.travelling; ++frame) s.Step(33);
  EXPECT_FALSE(s.travelling);
  EXPECT_LT(s.posX, 60);
  EXPECT_GT(s.posX, 59);  // within a step of the shore
  EXPECT_GT(s.file.terrain.Speed(s.posX, s.posY), 0.0f);
  EXPECT_EQ(s.log.back(), "travel stopped: impassable terrain at (60,40)");
  const int64_t clock = s.clock;
  s.SetDestination(100, 40);  // into the lake again: refused at once, no time passes
  s.Step(33);
  EXPECT_FALSE(s.travelling);
  EXPECT_EQ(s.clock, clock);
  s.SetDestination(10, 40);  // away from it
  for (int frame = 0; frame < 200 && s.travelling; ++frame) s.Step(33);
  EXPECT_EQ(s.posX, 10);

  // A target on the shore is reached; one in the lake is not, however close.
  game::CampaignState shore = lakeMap();
  shore.posX = 58;
  shore.SetDestination(59.9, 40);
  shore.Step(250);
  EXPECT_EQ(shore.posX, 59.9);
  shore.SetDestination(60.5, 40);
  shore.Step(250);
  EXPECT_EQ(shore.posX, 59.9);

  // A squad standing in the lake (a save or a location put it there) walks out at full speed.
  // Fault mended: it could leave only where its first step landed on passable ground; now it
  // walks toward any target, deeper in too, each step at full speed while it stands in the lake.
  game::CampaignState wet = lakeMap();
  wet.posX = 60.5;
  wet.SetDestination(20, 40);
  wet.Step(33);
  EXPECT_NEAR(wet.posX, 60.5 - 0.99, 1e-9);
  EXPECT_TRUE(wet.travelling);
  game::CampaignState deep = lakeMap();
  deep.posX = 61;
  deep.SetDestination(90, 40);
  deep.Step(33);
  EXPECT_TRUE(deep.travelling);
  EXPECT_NEAR(deep.posX, 61.99, 1e-9);
  for (int frame = 0; frame < 200 && deep.travelling; ++frame) deep.Step(33);
  EXPECT_EQ(deep.posX, 90);
}

TEST(Travel, RollsGatherTimeAcrossFrames) {
  struct Case {
    double frameMs;
    std::vector<bool> drew;
  };
  const Case cases[] = {{4, {false, false, true, false, false, true}},
                        {5, {false, true, false, true, false, true}},
                        {9, {false, true, false, true, false, true}},
                        {10, {true, true, true, true, true, true}}};
  for (const Case& c : cases) {
    game::CampaignState s = MapState();
    Tile(s, 1, 1).forceWeights = {10};
    s.file.forces = {Force("F", 1, 1, {})};
    s.seed = SeedBefore(30000);  // rolls that miss, so travel goes on
    s.SetDestination(90, 40);
    std::vector<bool> drew;
    for (int frame = 0; frame < 6; ++frame) {
      uint32_t before = s.seed;
      s.Step(c.frameMs);
      drew.push_back(s.seed != before);
    }
    EXPECT_EQ(drew, c.drew) << c.frameMs;
  }
}

TEST(Travel, SpecialMissions) {
  game::CampaignState s = MapState();
  // Chances so large that every roll fires; the second special may fire again and again.
  Tile(s, 1, 1).specialChances = {1000000000, 1000000000};
  s.file.specials.resize(2);
  s.file.specials[0].name = "Wreck";
  s.file.specials[0].missionFile = "missions/wreck.mis";
  s.file.specials[1].name = "Camp";
  s.file.specials[1].missionFile = "missions/camp.mis";
  s.file.specials[1].onceOnly = false;
  std::vector<int> fired;
  for (int i = 0; i < 3; ++i) {
    s.SetDestination(60, 40);
    game::EncounterRoll roll = s.Step(100);
    ASSERT_TRUE(roll.happened);
    EXPECT_FALSE(s.travelling);
    fired.push_back(roll.specialIndex);
    EXPECT_TRUE(roll.units.empty());
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 1}));
  EXPECT_TRUE(s.file.specials[0].used);
  EXPECT_FALSE(s.file.specials[1].used);
  EXPECT_EQ(s.log.back(), "special encounter: missions/camp.mis");
}

// A tight roll against the special missions: their shares at 3 pixels a frame are
// chance / 100 x 0.00045 each, summed in order against the draw / 32767.
TEST(Travel, SpecialSharesAgainstTheDraw) {
  struct Case {
    const char* name;
    std::vector<int32_t> chances;
    bool firstUsed;
    int draw;
    int fired;      // special index, -1 none
    int threshold;  // the running total x 32767, truncated
  };
  const Case cases[] = {
      // A draw of 0 is not exceeded by a share of 0.
      {"a share of 0 against a draw of 0", {0, 100}, false, 0, 1, 14},
      {"within the first share", {100, 100}, false, 10, 0, 14},
      {"past the first share", {100, 100}, false, 20, 1, 29},
      // A used special's share passes to the next one: 0.0009 > 20 / 32767 = 0.00061.
      {"the first used, its share carried on", {100, 100}, true, 20, 1, 29},
      {"past both shares", {100, 100}, false, 30, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::CampaignState s = MapState();
    s.encountersOn = true;
    Tile(s, 1, 1).specialChances = c.chances;
    s.file.specials.resize(2);
    s.file.specials[0].name = "Wreck";
    s.file.specials[0].used = c.firstUsed;
    s.file.specials[1].name = "Camp";
    s.seed = SeedBefore(c.draw);
    s.SetDestination(60, 40);
    game::EncounterRoll roll = s.Step(250);
    EXPECT_EQ(roll.happened, c.fired >= 0);
    EXPECT_EQ(roll.specialIndex, c.fired);
    EXPECT_EQ(roll.threshold, c.threshold);
    EXPECT_EQ(s.travelling, c.fired < 0);
  }
}

// The first force roll is held against the strongest chance and the later ones against the sum,
// each clamped to 5 .. 50 and scaled by 0.00045 at 3 pixels a frame.
TEST(Travel, ForceChancesAreClampedBetween5And50) {
  struct Case {
    std::vector<int32_t> chances;
    int first;  // (int)(clamp(top) x 0.00045 x 32767)
    int more;   // (int)(clamp(sum) x 0.00045 x 32767), -1 unchecked
  };
  const Case cases[] = {{{3}, 73, 73},     {{5}, 73, 73},        {{6}, 88, 88},    {{4, 4}, 73, 117},
                        {{50}, 737, 737},  {{51}, 737, 737},     {{60, 60}, 737, 737}, {{30, 30}, 442, 737}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chances.size() == 1 ? std::to_string(c.chances[0]) : std::to_string(c.chances[0]) + "+" +
                                                                             std::to_string(c.chances[1]));
    auto make = [&] {
      game::CampaignState s = MapState();
      Tile(s, 1, 1).forceWeights = c.chances;
      s.file.forces = {Force("A", 1, 1, {}), Force("B", 1, 1, {})};
      s.SetDestination(200, 40);
      return s;
    };
    game::CampaignState miss = make();
    miss.seed = SeedBefore(30000);
    EXPECT_EQ(miss.Step(250).threshold, c.first);
    // A first roll that hits (draw 0), a force draw, then a second roll that misses.
    game::CampaignState hit = make();
    hit.seed = SeedBefore(0);
    qs::Lcg g{hit.seed};
    g.Next();
    g.Next();
    ASSERT_GE(g.Next(), 1000);
    game::EncounterRoll roll = hit.Step(250);
    EXPECT_TRUE(roll.happened);
    EXPECT_EQ(roll.threshold, c.more);
  }
}

// The draw falls to the force at which the remainder first goes below 0: a remainder that
// reaches 0 exactly passes on to the next force.
TEST(Travel, AWeightedDrawLandingOnABoundaryGoesToTheNextForce) {
  uint32_t seed = 0;
  for (;; ++seed) {
    qs::Lcg g{seed};
    const int chance = g.Next();
    if (chance < 147 && g.Next() % 15 == 10) break;  // 10 / 100 x 0.00045 x 32767 = 147.4
  }
  game::CampaignState s = MapState();
  Tile(s, 1, 1).forceWeights = {10, 5};
  s.file.forces = {Force("Raiders", 1, 1, {}), Force("Patrol", 1, 1, {})};
  s.seed = seed;
  s.SetDestination(200, 40);
  game::EncounterRoll roll = s.Step(250);
  ASSERT_TRUE(roll.happened);
  EXPECT_EQ(roll.name.rfind("Patrol", 0), 0u) << roll.name;
}

// How many units a force brings: lo = max(min, 0), hi = max, or 1 below 2; only when min is
// below hi is a count drawn, lo + f mod (hi - lo + 1). The draws from SeedBefore(0) are 0 (the
// chance, a hit), 7834 (the force), then 4845, 448, 23890, 28714, 11755: f when a count is
// drawn, then one per unit; the draw after the units, at least 200 in every case, is the second
// roll's miss.
TEST(Travel, UnitCountsDrawOnlyBetweenTheirBounds) {
  struct Case {
    int32_t minCount, maxCount;
    int count;
    bool draws;
  };
  const Case cases[] = {
      {0, 0, 1, true},    // lo 0, hi 1: 4845 mod 2 = 1
      {3, 1, 3, false},   // min above hi: 3, no draw
      {1, 1, 1, false},
      {2, 4, 2, true},    // 2 + 4845 mod 3 = 2 + 0
      {-2, 1, 1, true},   // lo 0, hi 1: 4845 mod 2 = 1
      {1, 2, 2, true},    // 1 + 4845 mod 2 = 1 + 1
      {2, 2, 2, false},
      {2, 5, 3, true},    // 2 + 4845 mod 4 = 2 + 1
      {0, 3, 1, true},    // 0 + 4845 mod 4 = 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minCount) + " " + std::to_string(c.maxCount));
    game::CampaignState s = MapState();
    Tile(s, 1, 1).forceWeights = {10};
    s.file.forces = {Force("Raiders", c.minCount, c.maxCount, {{"raider.ent", 1, 1}})};
    s.seed = SeedBefore(0);
    s.SetDestination(200, 40);
    game::EncounterRoll roll = s.Step(250);
    ASSERT_TRUE(roll.happened);
    EXPECT_EQ(static_cast<int>(roll.units.size()), c.count);
    // The chance, the force, the count when drawn, one per unit, and the second roll's miss.
    qs::Lcg g{SeedBefore(0)};
    for (int d = 0; d < 2 + (c.draws ? 1 : 0) + c.count + 1; ++d) g.Next();
    EXPECT_EQ(s.seed, g.state);
  }
}

// The draw order of a force encounter, followed by hand on the generator.
TEST(Travel, ASeededForceEncounter) {
  game::CampaignState s = MapState();
  Tile(s, 1, 1).forceWeights = {10, 0, 5};
  Tile(s, 1, 1).landscapeWeights = {1, 3};
  s.file.forces = {Force("Raiders", 2, 4, {{"raider.ent", 1, 3}, {"dog.ent", 3, 1}}),
                   Force("Never", 1, 1, {{"x.ent", 1, 1}}), Force("Patrol", 1, 1, {{"trooper.ent", 0, 1}})};
  s.file.landscapes = {"missions/desert.mis", "missions/ruins.mis"};
  s.seed = SeedBefore(0);  // the first chance draw hits
  s.SetDestination(200, 40);
  game::EncounterRoll roll = s.Step(250);

  // Expected: the same draws in the same order.
  qs::Lcg g{SeedBefore(0)};
  const double step = 3, sc = step * 0.00015;
  const double pFirst = 10 / 100.0 * sc * 100, pMore = 15 * sc;
  std::string name;
  std::vector<std::string> units;
  std::vector<int32_t> counts;
  int lastDraw = 0;
  int threshold = 0;
  for (int k = 0; k < 5; ++k) {
    const double p = k == 0 ? pFirst : pMore;
    threshold = static_cast<int>(p * 32767);
    lastDraw = g.Next();
    if (!(lastDraw * (1.0 / 32767.0) < p)) break;
    const int pick = g.Next() % 15;
    const bool raiders = pick < 10;
    name += (name.empty() ? "" : "+") + std::string(raiders ? "Raiders" : "Patrol");
    const int count = raiders ? 2 + g.Next() % 3 : 1;
    for (int u = 0; u < count; ++u) {
      const int w = g.Next() % (raiders ? 4 : 1);
      units.push_back(raiders ? (w < 3 ? "raider.ent" : "dog.ent") : "trooper.ent");
      counts.push_back(raiders ? (w < 3 ? 1 : 3) : 1);
    }
  }
  const std::string map = g.Next() % 4 < 1 ? "missions/desert.mis" : "missions/ruins.mis";

  ASSERT_TRUE(roll.happened);
  EXPECT_EQ(roll.specialIndex, -1);
  EXPECT_EQ(roll.name, name);
  EXPECT_EQ(roll.units, units);
  EXPECT_EQ(roll.unitCounts, counts);
  EXPECT_EQ(roll.mapPath, map);
  EXPECT_EQ(roll.roll, lastDraw);
  EXPECT_EQ(roll.threshold, threshold);
  EXPECT_EQ(s.seed, g.state);
  EXPECT_FALSE(s.travelling);
  EXPECT_EQ(s.log.back(), "encounter: " + name + " on " + map + " (" + std::to_string(units.size()) + " units)");
}

TEST(Travel, ATripFromSeedOneIsReproducible) {
  auto trip = [] {
    game::CampaignState s = MapState();
    for (game::CampaignTile& t : s.file.tiles) {
      t.forceWeights = {50};
      t.landscapeWeights = {1};
    }
    s.file.forces = {Force("Raiders", 1, 3, {{"raider.ent", 1, 1}})};
    s.file.landscapes = {"missions/desert.mis"};
    s.SetDestination(120, 90);
    game::EncounterRoll roll;
    int frames = 0;
    while (s.travelling && frames < 1000) {
      roll = s.Step(33);
      ++frames;
    }
    return std::make_tuple(roll.happened, roll.name, roll.units.size(), frames, s.posX, s.posY, s.clock, s.seed);
  };
  auto first = trip();
  EXPECT_EQ(first, trip());
  EXPECT_TRUE(std::get<0>(first));  // the trip is cut short by an encounter
  EXPECT_GT(std::get<2>(first), 0u);
}

TEST(Travel, UnitCountsAndSumsStayBounded) {
  struct Case {
    int32_t minCount, maxCount;
    int32_t low, high;  // of the units drawn
  } cases[] = {{0, 0, 0, 1}, {3, 1, 3, 3}, {0, INT32_MAX, 0, game::kMaxForceUnits},
               {INT32_MAX, INT32_MAX, game::kMaxForceUnits, game::kMaxForceUnits}, {-50, -50, 0, 1}};
  for (const Case& c : cases) {
    for (uint32_t seed = 0; seed < 20; ++seed) {
      game::CampaignState s = MapState();
      // Chances and weights whose sums pass 32 bits.
      Tile(s, 1, 1).forceWeights = {INT32_MAX, INT32_MAX};
      Tile(s, 1, 1).landscapeWeights = {INT32_MAX, INT32_MAX};
      s.file.forces = {Force("A", c.minCount, c.maxCount, {{"a.ent", 5, INT32_MAX}, {"b.ent", -4, INT32_MAX}}),
                       Force("B", c.minCount, c.maxCount, {{"c.ent", 0, INT32_MAX}})};
      s.file.landscapes = {"m1.mis", "m2.mis"};
      qs::Lcg skip{seed};
      s.seed = SeedBefore(static_cast<int>(skip.Next() % 600));  // a hit: below 50 x 0.00045 x 32767
      s.SetDestination(200, 40);
      game::EncounterRoll roll = s.Step(250);
      ASSERT_TRUE(roll.happened);
      ASSERT_EQ(roll.units.size(), roll.unitCounts.size());
      EXPECT_GE(static_cast<int32_t>(roll.units.size()), c.low) << c.minCount << " " << c.maxCount;
      EXPECT_LE(static_cast<int32_t>(roll.units.size()), 5 * c.high) << c.minCount << " " << c.maxCount;
      for (int32_t n : roll.unitCounts) EXPECT_GE(n, 1);
      EXPECT_TRUE(roll.mapPath == "m1.mis" || roll.mapPath == "m2.mis") << roll.mapPath;
    }
  }

  // A rolled force whose members all weigh nothing brings no units, but still an encounter.
  game::CampaignState s = MapState();
  Tile(s, 1, 1).forceWeights = {10};
  s.file.forces = {Force("Empty", 2, 2, {{"a.ent", 1, 0}})};
  s.seed = SeedBefore(0);
  s.SetDestination(200, 40);
  game::EncounterRoll roll = s.Step(250);
  EXPECT_TRUE(roll.happened);
  EXPECT_TRUE(roll.units.empty());
  EXPECT_EQ(roll.mapPath, "");
}

TEST(Travel, TheTargetMissionComesFromTheStatesOwnList) {
  game::CampaignState s = MapState();
  game::CoreMission a, b, t;
  a.name = "FileA";
  a.locX = a.locY = 10;
  a.radius = 5;
  b.name = "FileB";
  b.locX = b.locY = 60;
  b.radius = 5;
  t.name = "Table";
  t.locX = t.locY = 60;
  t.radius = 5;
  s.file.cores = {a, b};
  s.cores = {t};  // the tables listed one core, placed where the file's second one lies
  s.SetDestination(60, 60);
  EXPECT_EQ(s.targetMission, 0);
  EXPECT_EQ(s.log.back(), "travel: (40,40) -> (60,60) [Table]");
  s.SetDestination(10, 10);
  EXPECT_EQ(s.targetMission, -1);
  EXPECT_EQ(s.log.back(), "travel: (40,40) -> (10,10)");
}

}  // namespace
