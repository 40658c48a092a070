// AI behaviours and controllers in a bare scene: where each one sends its unit, what it logs,
// what it draws, and how a unit behaves toward goals it cannot reach or records that went stale.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "ai_fixture.h"
#include "rules/combat.h"

namespace game::testing {
namespace {

// A unit of team 1 with an AI state at the origin and a hostile of team 2 at (x, z) metres
// that the unit knows about, with a gun of range 5 m (a stand-off of 16 cells).
struct Duel : AiScene {
  int unit, foe, st;
  Duel(float x, float z) {
    unit = Add(0, 0, 1, "guard");
    foe = Add(x, z, 2, "hero");
    (*this)[unit].hand1 = Gun("", 5.0f);
    st = Attach(unit);
    State(st).known = {foe};
  }
  BaseAiState& S() { return State(st); }
  LiveEntity& U() { return (*this)[unit]; }
};

// Walls every cell round the unit: no path of two points leaves it.
void Enclose(AiScene& f, const LiveEntity& e) {
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dz != 0) f.Obstacle(e.cellX + dx, e.cellZ + dz, 40, 0);
    }
  }
}

TEST(AiAttack, OutOfReachItRunsToTheStandOffPoint) {
  struct Case {
    const char* tactic;
    float foeZ;
    int goalX, goalZ;
    float foeX = 0;
    float range = 5;
  };
  const Case cases[] = {
      {"Advance", 10, 0, 24},   // 16 cells short of the target on the line from the unit
      {"Retreat", 10, 0, 24},   // far enough: like the default
      {"Retreat", 1.5f, 0, -16},  // closer than half the stand-off: backs away
      {"Retreat", 2.5f, 0, 6},  // exactly half (2 m): closes in like the default
      {"Flank", 10, -13, 32},   // 60 degrees round the target
      // A range of 1 m or less stands off 1 m (4 cells) on the line to (30, 40): (27.6, 36.8).
      {"Advance", 10, 27, 36, 7.5f, 1.0f},
      {"Advance", 10, 27, 36, 7.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tactic) + " " + std::to_string(c.foeZ) + " range " + std::to_string(c.range));
    Duel f(c.foeX, c.foeZ);
    f.U().hand1 = Gun("", c.range);
    f.S().tactic = c.tactic;
    f.U().attributes.Edit().skills[kSmallGuns] = -500;  // no chance at all
    EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
    EXPECT_EQ(f.U().attackTarget, -1);
    EXPECT_TRUE(f.U().moving);
    EXPECT_TRUE(f.U().running);
    EXPECT_EQ(f.U().goalX, c.goalX);
    EXPECT_EQ(f.U().goalZ, c.goalZ);
    EXPECT_EQ(f.S().failedMoves, 0);
  }
}

// Fault mended: a unit that cannot hit from its stand-off distance closes in instead of
// holding (or backing off to) a place it can never fire from.
TEST(AiAttack, WithNoChanceInsideTheStandOffItClosesIn) {
  Duel f(0, 10);  // a gap of 9.5 m
  f.U().hand1 = Gun("", 30.0f);  // stand-off 24 m
  f.U().attributes.Edit().skills[kSmallGuns] = -500;
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  EXPECT_EQ(f.U().goalX, 0);
  EXPECT_EQ(f.U().goalZ, 21);  // half the gap short of the target: 40 - 19 cells
  // A "Retreat" unit inside half its stand-off still backs away.
  Duel r(0, 10);
  r.U().hand1 = Gun("", 30.0f);
  r.U().attributes.Edit().skills[kSmallGuns] = -500;
  r.S().tactic = "Retreat";
  r.scene->DemeanourAttack(r.S());
  EXPECT_EQ(r.U().goalZ, -96);
}

// Fault mended: inside its stand-off distance a unit with no line of fire ran for the
// stand-off point behind it, away from the fight, and from there often never fired again.
TEST(AiAttack, TooNearBehindCoverItClosesInToWhereItCanFire) {
  struct Case {
    const char* what;
    float foeZ;            // metres ahead of the unit
    int wallZ, wallHalf;   // a solid wall across the line: its row and cells each side
    int goalX, goalZ;      // where the unit runs (x also mirrored)
  };
  const Case cases[] = {
      // Round the end of a short wall 4 cells before the target: the nearest cell with a
      // clear line, (6, 6) or (-6, 6), of the cells nearer the target than the unit.
      {"a short wall", 3, 8, 3, 6, 6},
      // No such cell within 12 cells of the unit: it runs toward the target itself.
      {"a long wall far ahead", 10, 36, 40, 0, 40},
      // Beyond a long wall the first clear row, 12 cells ahead (within the reach of 12 cells
      // each way) or 13, lies where no walk within that reach gets: it goes round toward the
      // target. Fault mended: it ran for the row 12 cells ahead, across the wall, and no path
      // led there.
      {"the first clear row 12 cells ahead", 10, 11, 40, 0, 40},
      {"the first clear row 13 cells ahead", 10, 12, 40, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Duel f(0, c.foeZ);
    f.U().hand1 = Gun("", 30.0f);  // a stand-off of 24 m: 96 cells, far behind the unit
    for (int x = -c.wallHalf; x <= c.wallHalf; ++x) f.Obstacle(x, c.wallZ, 40, 3);
    Scene::HitTerms terms;
    ASSERT_FALSE(f.scene->ComputeHitChance(f.unit, f.foe, &terms));
    ASSERT_TRUE(terms.noLineOfFire);
    EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
    ASSERT_TRUE(f.U().moving);
    EXPECT_TRUE(f.U().running);
    EXPECT_EQ(std::abs(f.U().goalX), c.goalX);
    EXPECT_EQ(f.U().goalZ, c.goalZ);
    const LiveEntity& t = f[f.foe];
    bool solid = true;
    LineBlockers(f.scene->nav, f.U().goalX, f.U().goalZ, EyeHeight(f.U()), t.cellX, t.cellZ, EyeHeight(t), &solid);
    EXPECT_FALSE(solid) << "a clear line from the goal";
  }
  // With a line of fire the stand-off point holds, even behind the unit: one that cannot fire
  // (an empty magazine) keeps its distance as before.
  Duel open(0, 3);
  open.U().hand1 = Gun("", 5.0f, 1, 10);
  open.U().loadedRounds = 0;
  EXPECT_FLOAT_EQ(open.scene->DemeanourAttack(open.S()), 1);
  EXPECT_TRUE(open.U().moving);
  EXPECT_EQ(open.U().goalZ, 12 - 16);
}

// Fault mended: the firing cell was tested at its centre only, so a unit whose body overlaps
// an obstacle there was sent where no path leads.
TEST(AiAttack, TheFiringCellFitsTheWholeBody) {
  Duel f(0, 3);
  f.U().hand1 = Gun("", 30.0f);
  f.U().footprintW = f.U().footprintD = 4;
  for (int x = -3; x <= 3; ++x) f.Obstacle(x, 8, 40, 3);
  // Low scenery beside the two nearest cells free at their centre, (-6, 6) and (6, 6): it
  // leaves the line of fire open but not the room for a body four cells wide.
  f.Obstacle(-7, 6, 2, 1);
  f.Obstacle(7, 6, 2, 1);
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  ASSERT_TRUE(f.U().moving);
  EXPECT_TRUE(f.scene->ActorBoxFree(f.U(), f.U().goalX, f.U().goalZ, false))
      << f.U().goalX << "," << f.U().goalZ;
  EXPECT_EQ(f.U().goalX, -8);
  EXPECT_EQ(f.U().goalZ, 4);
}

// Fault mended: a move the path search refuses (here a flanking point far off the map) was
// asked for again at every think, and the unit stood for good; it runs at the target instead.
TEST(AiAttack, ARefusedMoveBecomesARunAtTheTarget) {
  Duel f(0, 3);
  f.U().hand1 = Gun("", 100.0f, 1, 10);  // a stand-off of 80 m: 320 cells
  f.U().loadedRounds = 0;                 // and nothing to fire
  f.S().tactic = "Flank";
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  ASSERT_TRUE(f.U().moving);
  EXPECT_EQ(f.U().goalX, 0);
  EXPECT_EQ(f.U().goalZ, 12);
  EXPECT_EQ(f.S().failedMoves, 0);
  EXPECT_EQ(f.scene->aiPathSearches, 2);
}

TEST(AiAttack, FiresWhenItCanAndBroadcasts) {
  Duel f(0, 3);
  const int listener = f.Add(5, 0, 1, "listener");
  const int ls = f.Attach(listener);
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  EXPECT_EQ(f.U().attackTarget, f.foe);
  EXPECT_EQ(f.S().target, f.foe);
  EXPECT_FLOAT_EQ(f.State(ls).desire[kInvestigate], 0.6f);  // hearCombat
}

TEST(AiAttack, ReloadsFirstAndNeedsAWeaponAndATarget) {
  Duel f(0, 3);
  f.U().hand1 = Gun("", 5.0f, 1, 10);
  f.U().loadedRounds = 0;
  CarryRounds(f.U(), 20);
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  EXPECT_EQ(f.U().loadedRounds, 10);
  EXPECT_EQ(f.U().attackTarget, -1);
  f.S().known.clear();
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 0);
  f.S().known = {f.foe};
  f.U().hand1 = WeaponDef();
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 0);
}

TEST(AiBehaviours, AMovingUnitGetsNoNewOrder) {
  Duel f(0, 10);
  f.U().moving = true;
  f.U().attributes.Edit().skills[kSmallGuns] = -500;
  const uint32_t rng = f.scene->rng.state;
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  EXPECT_FLOAT_EQ(f.scene->DemeanourCover(f.S()), 1);
  EXPECT_FLOAT_EQ(f.scene->DemeanourFlee(f.S()), 1);
  EXPECT_FLOAT_EQ(f.scene->DemeanourWander(f.S()), 1);
  f.U().disturbance = {0, 0, 40};
  EXPECT_FLOAT_EQ(f.scene->DemeanourInvestigate(f.S()), 1);
  EXPECT_EQ(f.scene->rng.state, rng);
  EXPECT_EQ(f.scene->aiPathSearches, 0);
}

TEST(AiCover, PicksTheNearestCellBesideRealCover) {
  Duel f(0, 10);  // target at cell (0, 40)
  f.S().target = f.foe;
  // Class 1 beside (4, 4) does not count; class 2 beside (-3, 5) does.
  f.Obstacle(5, 4, 2, 1);
  f.Obstacle(-4, 5, 2, 2);
  EXPECT_FLOAT_EQ(f.scene->DemeanourCover(f.S()), 1);
  EXPECT_TRUE(f.U().running);
  // The best of the cells round the class 2 obstacle is the one nearest the target.
  EXPECT_EQ(f.U().goalX, -3);
  EXPECT_EQ(f.U().goalZ, 6);
  ASSERT_EQ(f.scene->log.size(), 1u);
  EXPECT_EQ(f.scene->log[0], "guard takes cover (Use Cover)");
  // Standing in the best cell already: nothing to do.
  f.U().moving = false;
  f.U().cellX = -3;
  f.U().cellZ = 6;
  EXPECT_FLOAT_EQ(f.scene->DemeanourCover(f.S()), 0);
}

TEST(AiCover, ACellExactlyAtTheReachCounts) {
  // A target 1 m ahead (gap 0.5 m) reaches 4 x 0.5 + 4 = 6 cells. Cover at (7, 4): its only
  // neighbour that close is (6, 4), exactly 6 cells from the target's cell (0, 4).
  Duel f(0, 1);
  f.S().target = f.foe;
  f.Obstacle(7, 4, 2, 2);
  EXPECT_FLOAT_EQ(f.scene->DemeanourCover(f.S()), 1);
  EXPECT_EQ(f.U().goalX, 6);
  EXPECT_EQ(f.U().goalZ, 4);
  // One cell further out nothing is near enough.
  Duel g(0, 1);
  g.S().target = g.foe;
  g.Obstacle(8, 4, 2, 2);
  EXPECT_FLOAT_EQ(g.scene->DemeanourCover(g.S()), 0);
  EXPECT_FALSE(g.U().moving);
}

TEST(AiCover, NothingBesideClassOneCover) {
  Duel f(0, 10);
  f.Obstacle(5, 4, 2, 1);
  EXPECT_FLOAT_EQ(f.scene->DemeanourCover(f.S()), 0);
  EXPECT_FALSE(f.U().moving);
}

TEST(AiFlee, AwayFromTheTargetOrToTheRetreatPoint) {
  Duel f(0, 5);  // target 20 cells ahead
  EXPECT_FLOAT_EQ(f.scene->DemeanourFlee(f.S()), 1);
  EXPECT_EQ(f.U().goalX, 0);
  EXPECT_EQ(f.U().goalZ, -40);
  ASSERT_EQ(f.scene->log.size(), 1u);
  EXPECT_EQ(f.scene->log[0], "guard flees (Default nature)");
  // Already fleeing and announced: no second line.
  f.S().demeanour = kFlee;
  f.U().moving = false;
  f.scene->DemeanourFlee(f.S());
  EXPECT_EQ(f.scene->log.size(), 1u);

  const int c = f.Controller(1, "Stationary");
  f.S().controller = c;
  f.scene->controllers[static_cast<size_t>(c)].hasFleePoint = true;
  f.scene->controllers[static_cast<size_t>(c)].fleePoint = {30.7f, 0, -20.2f};
  f.U().moving = false;
  EXPECT_FLOAT_EQ(f.scene->DemeanourFlee(f.S()), 1);
  EXPECT_EQ(f.U().goalX, 30);
  EXPECT_EQ(f.U().goalZ, -20);
}

TEST(AiWander, TwoDrawsNearbyOrFourInTheWorkingZone) {
  Duel f(0, 5);
  const uint32_t start = 4242;
  f.scene->rng.state = start;
  qs::Lcg probe;
  probe.state = start;
  const float u1 = probe.Next() / 32767.0f, u2 = probe.Next() / 32767.0f;
  EXPECT_FLOAT_EQ(f.scene->DemeanourWander(f.S()), 1);
  EXPECT_EQ(f.U().goalX, static_cast<int>(32 * u1 - 16));
  EXPECT_EQ(f.U().goalZ, static_cast<int>(32 * u2 - 16));
  EXPECT_FALSE(f.U().running);

  WorldZone zone;
  zone.name = "Yard";
  zone.boxMin[0] = 5;
  zone.boxMin[2] = 10;
  zone.boxMax[0] = 7;
  zone.boxMax[2] = 11;
  f.scene->script.zones.push_back(zone);
  const int c = f.Controller(1, "Stationary");
  f.S().controller = c;
  f.scene->controllers[static_cast<size_t>(c)].zone = "yard";
  f.U().moving = false;
  f.scene->rng.state = start;
  EXPECT_FLOAT_EQ(f.scene->DemeanourWander(f.S()), 1);
  EXPECT_EQ(DrawsBetween(start, f.scene->rng.state), 4);
  EXPECT_GE(f.U().goalX, 20);
  EXPECT_LE(f.U().goalX, 28);
  EXPECT_GE(f.U().goalZ, 40);
  EXPECT_LE(f.U().goalZ, 44);
}

TEST(AiInvestigate, WalksToTheNoiseAndForgetsItOnArrival) {
  Duel f(0, 5);
  EXPECT_FLOAT_EQ(f.scene->DemeanourInvestigate(f.S()), 0);  // nothing heard
  f.U().disturbance = {10, 0, 30};
  EXPECT_FLOAT_EQ(f.scene->DemeanourInvestigate(f.S()), 1);
  EXPECT_EQ(f.U().goalX, 10);
  EXPECT_EQ(f.U().goalZ, 30);
  EXPECT_FALSE(f.U().running);
  f.U().moving = false;
  f.U().cellX = 7;
  f.U().cellZ = 26;  // 25 squared cells away
  EXPECT_FLOAT_EQ(f.scene->DemeanourInvestigate(f.S()), 0);
  EXPECT_EQ(f.U().disturbance[1], -1);
  // Arrived means closer than 6 cells: at 36 squared cells the unit still walks.
  f.U().disturbance = {13, 0, 26};
  EXPECT_FLOAT_EQ(f.scene->DemeanourInvestigate(f.S()), 1);
  EXPECT_EQ(f.U().goalX, 13);
  f.U().moving = false;
  f.U().disturbance = {12, 0, 29};  // 34 squared cells
  EXPECT_FLOAT_EQ(f.scene->DemeanourInvestigate(f.S()), 0);
  EXPECT_EQ(f.U().disturbance[1], -1);
}

TEST(AiInvestigate, AHitMakesAUnitGoAndLook) {
  // The noise comes from a hit: the unit's investigate cell is the attacker's.
  Duel f(0, 30);
  f.S().weight = {};
  f.S().weight[kInvestigate] = 1;
  f.S().known.clear();
  f.S().nextPerceive = 1000;
  f.scene->ApplyHit(f.foe, f.unit, 0, 0);
  EXPECT_EQ(f.U().disturbance, (std::array<int, 3>{0, 0, 120}));
  f.scene->AiThink(f.S());
  EXPECT_EQ(f.S().demeanour, kInvestigate);
  EXPECT_TRUE(f.U().moving);
  EXPECT_EQ(f.U().goalZ, 120);
}

// Fault mended: once the noise was looked into (or there was none to look into), the urge to
// investigate stayed and outweighed the attack for good; the unit stood idle, knowing a foe,
// while the fight went on. Looking into it spends the urge, and the attack comes next.
TEST(AiInvestigate, ANoiseLookedIntoGivesWayToTheAttack) {
  const std::array<int, 3> noises[] = {{2, 0, 3}, {0, -1, 0}};  // just beside the unit; none
  for (const std::array<int, 3>& noise : noises) {
    SCOPED_TRACE(noise[1] < 0 ? "nothing to look into" : "looked into");
    Duel f(0, 30);  // out of reach: the attack runs toward the foe
    f.S().nextPerceive = 1000;
    f.S().desire[kAttack] = 0.3f;       // weighs 0.3
    f.S().desire[kInvestigate] = 0.7f;  // weighs 0.35
    f.S().highestScore = 0.35f;
    f.U().disturbance = noise;
    f.scene->AiThink(f.S());
    EXPECT_EQ(f.S().demeanour, kInvestigate);
    EXPECT_FALSE(f.U().moving);
    EXPECT_EQ(f.U().disturbance[1], -1);
    EXPECT_FLOAT_EQ(f.S().desire[kInvestigate], 0);
    EXPECT_FLOAT_EQ(f.S().desire[kAttack], 0.3f);
    f.SetNow(f.S().nextThink);
    f.scene->AiThink(f.S());
    EXPECT_EQ(f.S().demeanour, kAttack);
    EXPECT_TRUE(f.U().moving);
    EXPECT_TRUE(f.U().running);
    EXPECT_EQ(f.U().goalZ, 104);  // 16 cells short of the foe
  }
}

// A unit of team 1 on a controller of the given type.
struct Patrol : AiScene {
  int unit, c, st;
  explicit Patrol(const std::string& type) {
    unit = Add(0, 0, 1, "walker");
    c = Controller(1, type);
    st = Attach(unit, 0, c);
  }
  ControllerState& C() { return scene->controllers[static_cast<size_t>(c)]; }
  BaseAiState& S() { return State(st); }
  LiveEntity& U() { return (*this)[unit]; }
  void Stop(const std::string& action, float pause, int x, int z, int number) {
    WaypointNode w;
    w.number = number;
    w.cellX = x;
    w.cellZ = z;
    w.pause = pause;
    w.action = action;
    C().route.push_back(w);
  }
  // Puts the unit down where its walk was going.
  void Arrive() {
    U().moving = false;
    U().cellX = U().goalX;
    U().cellZ = U().goalZ;
  }
};

TEST(AiControllers, WaypointsVisitInTurnWaitingEachPause) {
  Patrol f("Waypoints");
  f.Stop("", 2.0f, 0, 40, 1);
  f.Stop("", 0.0f, 40, 40, 2);
  f.Stop("None", 1.0f, 40, 0, 3);
  std::vector<int> visited;
  for (int step = 0; step < 7; ++step) {
    ASSERT_TRUE(f.scene->ControllerThink(f.S()));
    ASSERT_TRUE(f.U().moving);
    visited.push_back(f.S().waypoint);
    f.Arrive();
    const double pauseFrom = f.scene->tickCount * 0.07;
    ASSERT_TRUE(f.scene->ControllerThink(f.S()));  // arrival: pause, then the next stop
    const double pause = f.S().waitUntil - pauseFrom;
    // While the pause lasts the unit waits.
    f.scene->tickCount += 1;
    if (pause > 0.07) {
      EXPECT_TRUE(f.scene->ControllerThink(f.S()));
      EXPECT_FALSE(f.U().moving);
    }
    f.scene->tickCount += static_cast<int64_t>(pause / 0.07) + 1;
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_TRUE(f.scene->log.empty());  // no actions
}

TEST(AiControllers, AWaypointIsReachedCloserThanSixCells) {
  struct Case {
    int x, z;  // the stop; the unit stands at cell (0, 0)
    bool walks;
  };
  for (const Case c : {Case{6, 0, true}, Case{5, 3, false}, Case{0, -6, true}}) {
    Patrol f("Waypoints");
    f.Stop("", 3.0f, c.x, c.z, 1);
    EXPECT_TRUE(f.scene->ControllerThink(f.S()));
    EXPECT_EQ(f.U().moving, c.walks) << c.x << "," << c.z;
    EXPECT_DOUBLE_EQ(f.S().waitUntil, c.walks ? -1.0 : 3.0) << c.x << "," << c.z;
  }
}

TEST(AiControllers, RandomWaypointsDrawTheNextStop) {
  Patrol f("RandomWaypoints");
  f.Stop("", 0, 0, 0, 1);
  f.Stop("", 0, 30, 0, 2);
  f.Stop("", 0, 0, 30, 3);
  std::set<int> seen;
  bool again = false;
  for (int k = 0; k < 40; ++k) {
    const int before = f.S().waypoint;
    const uint32_t rng = f.scene->rng.state;
    f.scene->ControllerThink(f.S());
    if (f.U().moving) {
      f.Arrive();
      continue;
    }
    EXPECT_EQ(DrawsBetween(rng, f.scene->rng.state), 1);
    again |= f.S().waypoint == before;
    seen.insert(f.S().waypoint);
    f.scene->tickCount += 1;
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(again);
}

TEST(AiControllers, WaypointActionsLookAroundAndMagic) {
  Patrol f("Waypoints");
  f.Stop("Look Around", 0, 0, 0, 4);
  f.Stop("Dance", 0, 0, 0, 5);
  f.Stop("Magic Low", 0, 0, 0, 6);
  f.scene->rng.state = 9;
  qs::Lcg probe;
  probe.state = 9;
  const float a = 2 * (probe.Next() / 32767.0f) - 1, b = 2 * (probe.Next() / 32767.0f) - 1;
  double theta = std::atan2(static_cast<double>(a), static_cast<double>(b));
  if (theta < 0) theta += 6.283185307179586;
  int facing = static_cast<int>(std::floor(8 * theta / 6.283185307179586 + 0.5)) % 8;
  f.scene->ControllerThink(f.S());
  EXPECT_EQ(f.U().facing, facing);
  f.scene->ControllerThink(f.S());
  f.scene->ControllerThink(f.S());
  EXPECT_EQ(f.U().action, "");  // no sprite: the action cannot start
  ASSERT_EQ(f.scene->log.size(), 3u);
  EXPECT_EQ(f.scene->log[0], "walker waypoint 4 action 'Look Around'");
  EXPECT_EQ(f.scene->log[1], "walker waypoint 5 action 'Dance'");
  EXPECT_EQ(f.scene->log[2], "walker waypoint 6 action 'Magic Low'");
}

TEST(AiControllers, PerimeterFollowFleeAndTheRest) {
  {
    Patrol f("PerimeterZone");
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));  // "Anywhere" is no zone
    WorldZone zone;
    zone.name = "Ring";
    zone.boxMin[0] = 0;
    zone.boxMin[2] = 0;
    zone.boxMax[0] = 10;
    zone.boxMax[2] = 5;
    f.scene->script.zones.push_back(zone);
    f.C().zone = "Ring";
    std::vector<std::pair<int, int>> corners;
    for (int k = 0; k < 5; ++k) {
      EXPECT_TRUE(f.scene->ControllerThink(f.S()));
      if (f.U().moving) {
        corners.emplace_back(f.U().goalX, f.U().goalZ);
        f.Arrive();
        EXPECT_TRUE(f.scene->ControllerThink(f.S()));
      }
      f.scene->tickCount += 15;  // past the pause of a second at each corner
    }
    // The first corner is where the unit stands: it goes on to the next at once.
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{40, 0}, {40, 20}, {0, 20}, {0, 0}}));
  }
  {
    Patrol f("Follow");
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));  // nobody named
    const int leader = f.Add(10, 0, 1, "boss");
    f[leader].tag = "boss";
    f.C().targetTag = "boss";
    EXPECT_TRUE(f.scene->ControllerThink(f.S()));
    EXPECT_EQ(f.U().goalX, 40);
    f.U().moving = false;
    f.U().cellX = 32;
    EXPECT_TRUE(f.scene->ControllerThink(f.S()));  // within 10 cells
    EXPECT_FALSE(f.U().moving);
    f.U().cellX = 30;  // 10 cells behind is not within
    EXPECT_TRUE(f.scene->ControllerThink(f.S()));
    EXPECT_TRUE(f.U().moving);
    f.U().moving = false;
    f.U().cellX = 32;
    f.C().follow = 99;  // a stale index
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
    f.C().follow = leader;
    f[leader].dead = true;
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
    f.C().follow = f.unit;
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
  }
  {
    Patrol f("Flee");
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
    f.C().hasFleePoint = true;
    f.C().fleePoint = {-20, 0, 12};
    EXPECT_TRUE(f.scene->ControllerThink(f.S()));
    EXPECT_TRUE(f.U().running);
    EXPECT_EQ(f.U().goalX, -20);
  }
  {
    Patrol f("Deactivate");
    f.C().randMove = true;
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
  }
  {
    Patrol f("Dawdle");
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
    EXPECT_EQ(f.C().moveType, "Stationary");
    ASSERT_EQ(f.scene->log.size(), 1u);
    EXPECT_EQ(f.scene->log[0], "Uknown moveType Dawdle");
  }
}

TEST(AiControllers, RandomMovesEveryFourSecondsTowardHome) {
  Patrol f("Stationary");
  EXPECT_FALSE(f.scene->ControllerThink(f.S()));
  f.C().randMove = true;
  f.C().hasHome = true;
  f.C().home = {0, 0, 100};  // far ahead: the move leans toward it
  EXPECT_TRUE(f.scene->ControllerThink(f.S()));
  EXPECT_TRUE(f.U().moving);
  EXPECT_GT(f.U().goalZ, 16);
  EXPECT_DOUBLE_EQ(f.S().waitUntil, 4.0);
  f.U().moving = false;
  EXPECT_FALSE(f.scene->ControllerThink(f.S()));  // not yet
  EXPECT_EQ(f.scene->SetControllerRandMove(1, false), 1);
  EXPECT_EQ(f.scene->SetControllerRandMove(-1, true), 1);
  EXPECT_EQ(f.scene->SetControllerRandMove(5, true), 0);
}

TEST(AiOrders, ScriptMoveStateAndPriority) {
  Patrol f("Stationary");
  const int other = f.Controller(2, "Waypoints");
  WorldZone camp;
  camp.name = "Camp";
  camp.boxMax[0] = 2;
  camp.boxMax[1] = 1;
  camp.boxMax[2] = 4;
  f.scene->script.zones.push_back(camp);
  f.C().retreatZone = "Hills";
  f.C().hasFleePoint = true;
  f.C().fleePoint = {1, 2, 3};
  f.S().waypoint = 2;
  f.S().nextThink = 50;
  f.S().waitUntil = 9;
  const int boss = f.Add(10, 0, 1, "boss");
  f[boss].tag = "boss";
  EXPECT_TRUE(f.scene->ScriptSetMoveState(1, "Follow", "boss", "Camp"));
  EXPECT_EQ(f.C().moveType, "Follow");
  EXPECT_EQ(f.C().follow, boss);
  EXPECT_TRUE(f.C().hasHome);
  EXPECT_EQ(f.C().home, (std::array<float, 3>{4, 2, 8}));
  EXPECT_EQ(f.S().waypoint, 0);
  EXPECT_DOUBLE_EQ(f.S().nextThink, 0);
  EXPECT_DOUBLE_EQ(f.S().waitUntil, -1.0);
  EXPECT_EQ(f.scene->controllers[static_cast<size_t>(other)].moveType, "Waypoints");
  EXPECT_EQ(f.scene->log.back(), "player 1 move state -> Follow target boss");
  // "Flee" swaps the working and retreat zones; twice swaps them back.
  EXPECT_TRUE(f.scene->ScriptSetMoveState(1, "Flee", "", ""));
  EXPECT_EQ(f.C().zone, "Hills");
  EXPECT_EQ(f.C().retreatZone, "Camp");
  EXPECT_EQ(f.C().fleePoint, (std::array<float, 3>{4, 2, 8}));
  EXPECT_EQ(f.C().home, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(f.scene->log.back(), "player 1 move state -> Flee");
  f.scene->ScriptSetMoveState(1, "Flee", "", "");
  EXPECT_EQ(f.C().zone, "Camp");
  EXPECT_EQ(f.C().home, (std::array<float, 3>{4, 2, 8}));
  EXPECT_FALSE(f.scene->ScriptSetMoveState(7, "Flee", "", ""));

  EXPECT_TRUE(f.scene->ScriptSetPriority(1, "Aggression", 5));
  EXPECT_TRUE(f.scene->ScriptSetPriority(1, "Communication", 6));
  EXPECT_TRUE(f.scene->ScriptSetPriority(1, "mobility", 7));  // case matters: nothing set
  EXPECT_EQ(f.C().aggression, 5);
  EXPECT_EQ(f.C().communication, 6);
  EXPECT_EQ(f.C().mobility, 0);
  EXPECT_EQ(f.scene->log.back(), "player 1 priority mobility = 7");
  EXPECT_TRUE(f.scene->ScriptSetPriority(1, "Mobility", 8));
  EXPECT_EQ(f.C().mobility, 8);
  EXPECT_FALSE(f.scene->ScriptSetPriority(9, "Aggression", 1));
}

// Faults mended: a goal the unit cannot reach costs a search now and then, not every tick.
TEST(AiFaults, AnUnreachableGoalBacksOffInsteadOfSearchingEveryTick) {
  Duel f(0, 30);
  f.U().attributes.Edit().skills[kSmallGuns] = -500;
  Enclose(f, f.U());
  f.S().desire[kAttack] = 1;
  f.S().highestScore = 1;
  f.S().nextPerceive = 1e9;
  // A fight nearby every tick keeps bringing the next think forward to now.
  for (int tick = 1; tick <= 200; ++tick) {
    f.scene->tickCount = tick;
    f.S().nextThink = 0;
    f.scene->AiTick();
  }
  // Failures at 0, then after 1, 2, 4 and every 8 seconds: 14 s hold four tries, each a
  // search for the stand-off point and one for the target.
  EXPECT_LE(f.scene->aiPathSearches, 8);
  EXPECT_GE(f.scene->aiPathSearches, 6);
  EXPECT_GE(f.S().failedMoves, 3);
}

TEST(AiFaults, AnUnreachableWaypointOrNoiseIsGivenUp) {
  Patrol f("Waypoints");
  f.Stop("", 0, 0, 60, 1);
  f.Stop("", 0, 0, -60, 2);
  Enclose(f, f.U());
  for (int k = 0; k < 3; ++k) {
    f.scene->tickCount += 100;
    EXPECT_FALSE(f.scene->ControllerThink(f.S()));
  }
  EXPECT_EQ(f.S().waypoint, 1);
  EXPECT_EQ(f.S().failedMoves, 0);
  EXPECT_EQ(f.scene->log.back(), "walker cannot reach waypoint 1");

  f.U().disturbance = {0, 0, 50};
  for (int k = 0; k < 3; ++k) {
    f.scene->tickCount += 100;
    EXPECT_FLOAT_EQ(f.scene->DemeanourInvestigate(f.S()), 0);
  }
  EXPECT_EQ(f.U().disturbance[1], -1);
  EXPECT_FLOAT_EQ(f.S().desire[kInvestigate], 0);
}

TEST(AiFaults, SearchesPerTickAreBounded) {
  AiScene f;
  std::vector<int> states;
  for (int k = 0; k < 30; ++k) {
    const int u = f.Add(static_cast<float>(k % 10) * 3, static_cast<float>(k / 10) * 3, 1);
    Enclose(f, f[u]);
    if (k == 0) f.Controller(1, "Stationary");
    states.push_back(f.Attach(u, 0, 0));
  }
  f.scene->controllers[0].randMove = true;
  f.scene->tickCount = 1;
  f.scene->AiTick();
  EXPECT_EQ(f.scene->aiSearchesThisTick, 12);
  EXPECT_EQ(f.scene->aiPathSearches, 12);
  f.scene->tickCount = 2;
  for (int s : states) f.State(s).nextThink = 0, f.State(s).waitUntil = 0;
  f.scene->AiTick();
  EXPECT_EQ(f.scene->aiPathSearches, 24);  // the units that failed wait; the others try
}

// Fault mended: a firing cell was taken where a corpse lies, which the walk steps onto but the
// path search counts as blocked, so the move there was refused. Corpses on both nearest cells
// round a short wall: the unit runs for another, one its search reaches.
TEST(AiAttack, AFiringCellACorpseHoldsIsNotTaken) {
  Duel f(0, 3);
  f.U().hand1 = Gun("", 30.0f);
  for (int x = -3; x <= 3; ++x) f.Obstacle(x, 8, 40, 3);
  for (float x : {-1.5f, 1.5f}) f[f.Add(x, 1.5f, 3, "corpse")].dead = true;  // cells (-6, 6), (6, 6)
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  ASSERT_TRUE(f.U().moving);
  EXPECT_FALSE(std::abs(f.U().goalX) == 6 && f.U().goalZ == 6) << f.U().goalX << "," << f.U().goalZ;
  EXPECT_TRUE(f.scene->lastPathComplete);
  const LiveEntity& t = f[f.foe];
  bool solid = true;
  LineBlockers(f.scene->nav, f.U().goalX, f.U().goalZ, EyeHeight(f.U()), t.cellX, t.cellZ, EyeHeight(t), &solid);
  EXPECT_FALSE(solid) << "a clear line from the goal";
}

// Fault mended: a unit whose first goal was refused and whose second the tick's search limit
// left unsearched counted a failed move and waited a second or more; it tries again next tick.
TEST(AiFaults, AFallbackLeftUnsearchedCostsNoWait) {
  Duel f(0, 3);
  f.U().hand1 = Gun("", 100.0f, 1, 10);  // a flanking point far off the map: refused
  f.U().loadedRounds = 0;
  f.S().tactic = "Flank";
  f.scene->tickCount = 5;
  f.scene->aiSearchTick = 5;
  f.scene->aiSearchesThisTick = 11;  // one search left this tick
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 0);
  EXPECT_FALSE(f.U().moving);
  EXPECT_EQ(f.scene->aiPathSearches, 1);
  EXPECT_EQ(f.S().failedMoves, 0);
  EXPECT_EQ(f.S().moveRetryAt, 0);
  f.scene->tickCount = 6;
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 1);
  ASSERT_TRUE(f.U().moving);
  EXPECT_EQ(f.U().goalZ, 12);  // round toward the target
  EXPECT_EQ(f.scene->aiPathSearches, 3);
}

// A goal the unit walked for three times without getting there (a teammate standing in the
// way, say) is not asked for a fourth time: the next choice is. Getting there starts the count
// afresh.
TEST(AiFaults, AGoalWalkedForInVainThreeTimesGivesWayToTheNext) {
  Duel f(0, 10);
  const Scene::AiCell orElse{0, 20};
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    f.scene->tickCount = 10 * k;
    ASSERT_TRUE(f.scene->AiOrderMove(f.S(), 8, 8, false, &orElse));
    EXPECT_EQ(f.U().goalX, k <= 3 ? 8 : 0);
    EXPECT_EQ(f.U().goalZ, k <= 3 ? 8 : 20);
    f.scene->StopMove(f.unit);  // stopped short: no arrival
  }
  EXPECT_EQ(f.S().failedMoves, 0);
  // Once the unit gets to a goal, the same goal may be asked for again.
  f.scene->tickCount = 60;
  ASSERT_TRUE(f.scene->AiOrderMove(f.S(), 0, 20, false));
  f.U().arrivalTick = 61;
  f.scene->tickCount = 70;
  ASSERT_TRUE(f.scene->AiOrderMove(f.S(), 0, 20, false));
  EXPECT_EQ(f.U().goalZ, 20);
}

TEST(AiFaults, StaleIndicesInAiRecordsAreDroppedNotUsed) {
  Duel f(0, 3);
  // A known unit removed by the script, indices past the end and a stale controller.
  f[f.foe].removed = true;
  f.S().known = {f.foe, 99, -5};
  f.S().target = 99;
  f.S().controller = 42;
  f.S().waypoint = 17;
  EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.S()), 0);
  EXPECT_EQ(f.S().target, -1);
  EXPECT_FLOAT_EQ(f.scene->DemeanourCover(f.S()), 0);
  EXPECT_FLOAT_EQ(f.scene->DemeanourFlee(f.S()), 0);
  EXPECT_FALSE(f.scene->ControllerThink(f.S()));
  f.scene->AiPerceive(f.S());
  EXPECT_TRUE(f.S().known.empty());
  EXPECT_EQ(f.U().attackTarget, -1);
  // A waypoint index beyond the route starts it over.
  Patrol p("Waypoints");
  p.Stop("", 0, 0, 40, 1);
  p.S().waypoint = 17;
  EXPECT_TRUE(p.scene->ControllerThink(p.S()));
  EXPECT_EQ(p.S().waypoint, 0);
  // A state whose unit index is bad does nothing.
  BaseAiState lost;
  lost.entity = 500;
  p.scene->AiThink(lost);
  EXPECT_FLOAT_EQ(p.scene->DemeanourAttack(lost), 0);
  EXPECT_FALSE(p.scene->ControllerThink(lost));
}

}  // namespace
}  // namespace game::testing
