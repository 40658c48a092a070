// Move and posture orders, walking along a path, blocked steps, the turn-based charge, free
// tiles, facing and the movement trace, on missions of walkers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "walk_fixture.h"

namespace game {
namespace {

struct Walkers {
  std::unique_ptr<LoadedMission> loaded;
  Scene& s() { return *loaded->scene; }
  LiveEntity& at(const std::string& tag) { return loaded->scene->entities[IndexOf(*loaded->scene, tag)]; }
  int index(const std::string& tag) { return IndexOf(*loaded->scene, tag); }
};

Walkers Load(const fixture::MissionBuilder& m) {
  Walkers w{LoadMission(m)};
  EXPECT_TRUE(w.loaded->ok) << w.loaded->error;
  return w;
}

// One walker "a" at (10, 0, 10) on an open 48 x 48 floor.
Walkers OneWalker(const WalkerLook& look = {}) {
  fixture::MissionBuilder m = WalkMission(48, look);
  AddWalker(m, "a", {10, 0, 10});
  return Load(m);
}

void WalkUntilStopped(Scene& s, int maxTicks = 400) {
  for (int t = 0; t < maxTicks; ++t) {
    bool any = false;
    for (const LiveEntity& e : s.entities) any |= e.moving;
    if (!any) return;
    WalkTick(s);
  }
}

TEST(MoveOrders, RefusedOrdersChangeNothing) {
  fixture::MissionBuilder m = WalkMission();
  AddWalker(m, "a", {10, 0, 10});
  AddWalker(m, "b", {20, 0, 20});
  AddWalker(m, "dead", {30, 0, 30}, 1);
  m.Placed("Container", "", {5, 0, 5}, fixture::EshBuilder().String("Tag Name", "box"));
  Walkers w = Load(m);
  Scene& s = w.s();
  w.at("dead").dead = true;  // a corpse takes no orders
  const int a = w.index("a");

  struct Case {
    const char* what;
    int index;
    int x, z;
    bool turnBased;
  };
  const Case cases[] = {
      {"negative index", -1, 12, 12, false},
      {"index past the end", static_cast<int>(s.entities.size()), 12, 12, false},
      {"not an actor", w.index("box"), 12, 12, false},
      {"dead actor", w.index("dead"), 33, 33, false},
      {"own cell: a one-point path", a, 10, 10, false},
      {"another's turn", w.index("b"), 12, 12, true},
      {"goal far off the grid", a, INT_MAX, INT_MIN, false},
      {"goal far off the grid, other side", a, INT_MIN, 10, false},
  };
  for (const Case& c : cases) {
    if (c.turnBased) {
      s.SetTurnBased(true);
      s.turnIndex = 0;
      ASSERT_NE(s.ActiveTurnEntity(), c.index);
    }
    EXPECT_FALSE(s.OrderMove(c.index, c.x, c.z, false)) << c.what;
    for (const LiveEntity& e : s.entities) {
      EXPECT_FALSE(e.moving) << c.what;
      EXPECT_TRUE(e.path.empty()) << c.what;
    }
    s.SetTurnBased(false);
  }
  // The refused order to its own cell still searched.
  EXPECT_FALSE(s.OrderMove(a, 10, 10, false));
  EXPECT_TRUE(s.lastPathComplete);
  EXPECT_EQ(s.lastPathExpansions, 1);
}

TEST(MoveOrders, AnOrderStoresTheThinnedPathAndStartsTheWalk) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_TRUE(s.OrderMove(w.index("a"), 30, 10, true));
  ASSERT_EQ(a.path.size(), 2u);  // a straight line keeps its two ends
  EXPECT_EQ(a.path[0].x, 10);
  EXPECT_EQ(a.path[1].x, 30);
  EXPECT_EQ(a.path[1].y, 0);
  EXPECT_EQ(a.pathIndex, 1);
  EXPECT_TRUE(a.moving && a.running && a.ordered);
  EXPECT_EQ(a.arrivalTick, -1);
  EXPECT_EQ(a.goalX, 30);
  EXPECT_EQ(a.goalZ, 10);
  EXPECT_EQ(a.goalFloor, 0);
  EXPECT_EQ(a.action, "Run");
  EXPECT_TRUE(s.lastPathComplete);
  ASSERT_NE(s.PathOf(w.index("a")), nullptr);
  EXPECT_EQ(s.PathOf(w.index("a"))->size(), 2u);
  EXPECT_EQ(s.PathOf(-1), nullptr);

  // Running covers 0.5 world units (2 cells) a tick: 20 cells take 10 ticks.
  for (int t = 0; t < 9; ++t) WalkTick(s);
  EXPECT_TRUE(a.moving);
  EXPECT_EQ(a.cellX, 28);
  EXPECT_FLOAT_EQ(a.worldX, 7.0f);
  EXPECT_EQ(a.facing, 2);  // along +x
  WalkTick(s);
  EXPECT_FALSE(a.moving);
  EXPECT_EQ(a.cellX, 30);
  EXPECT_EQ(a.arrivalTick, 10);
  EXPECT_TRUE(a.path.empty());
  EXPECT_EQ(a.action, "");
}

TEST(MoveOrders, AnUnreachableGoalWalksToTheNearestReachableCellAndKeepsTheGoal) {
  fixture::MissionBuilder m = WalkMission();
  AddWalker(m, "a", {10, 0, 10});
  // A walled room around (30, 30), its walls farther than 9 cells from it: the walk ends
  // short of the goal, not near it, and says so.
  AddWall(m, 18, 18, 43, 19);
  AddWall(m, 18, 42, 43, 43);
  AddWall(m, 18, 19, 19, 42);
  AddWall(m, 42, 19, 43, 42);
  Walkers w = Load(m);
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_TRUE(s.OrderMove(w.index("a"), 30, 30, false));
  EXPECT_FALSE(s.lastPathComplete);
  EXPECT_EQ(a.goalX, 30);
  EXPECT_EQ(a.goalZ, 30);
  const PathPoint end = a.path.back();
  EXPECT_LT(std::abs(end.x - 30) + std::abs(end.z - 30), 40);
  WalkUntilStopped(s);
  EXPECT_FALSE(a.moving);
  EXPECT_EQ(a.cellX, end.x);
  EXPECT_EQ(a.cellZ, end.z);
  EXPECT_GE(a.arrivalTick, 0);
  EXPECT_EQ(a.goalX, 30);
  EXPECT_EQ(std::vector<std::string>(s.log.begin(), s.log.end()),
            std::vector<std::string>{"a stops short of world (30, 30): no way leads there."});
}

// An order of the player's that finds no way at all says why in the game's log: the ground
// shuts the goal off, or others stand in the way; one to where the unit stands says nothing.
// Walker "a" (footprint 4) stands against a wall across the map or against "b" standing in a
// lane one unit wide.
TEST(MoveOrders, AnOrderThatFindsNoWaySaysWhy) {
  struct Case {
    const char* what;
    bool lane;
    int goalX;
    const char* line;  // empty: none
  };
  const Case cases[] = {
      {"wall", false, 36, "a cannot walk to world (36, 22): no way leads there."},
      {"others", true, 36, "a cannot walk to world (36, 22): the way is blocked."},
      {"where it stands", false, 11, ""},
  };
  for (const Case& c : cases) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(48, look);
    if (c.lane) {
      AddLane(m, 10, 40, 48);
      AddWalker(m, "b", {15, 0, 22}, 1);
    } else {
      AddWall(m, 13, 0, 17, 48);
    }
    AddWalker(m, "a", {11, 0, 22});
    Walkers w = Load(m);
    Scene& s = w.s();
    s.playerTeam = 0;
    EXPECT_FALSE(s.OrderMove(w.index("a"), c.goalX, 22, false)) << c.what;
    EXPECT_FALSE(w.at("a").moving) << c.what;
    const std::vector<std::string> lines = c.line[0] ? std::vector<std::string>{c.line} : std::vector<std::string>{};
    EXPECT_EQ(LogOf(s), lines) << c.what;
  }
}

TEST(MoveOrders, AGoalJustOffTheGridWalksToItsEdge) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_TRUE(s.OrderMove(w.index("a"), -5, 10, false));
  EXPECT_EQ(a.goalFloor, kNoFloor);
  EXPECT_FALSE(s.lastPathComplete);
  WalkUntilStopped(s);
  EXPECT_EQ(a.cellX, 0);  // the footprint of one cell reaches the grid's first column
  EXPECT_EQ(a.cellZ, 10);
}

TEST(Walking, AStepWithoutMoveDistanceStaysPut) {
  WalkerLook look;
  look.walk = 0;
  Walkers w = OneWalker(look);
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_TRUE(s.OrderMove(w.index("a"), 20, 10, false));
  for (int t = 0; t < 5; ++t) WalkTick(s);
  EXPECT_TRUE(a.moving);
  EXPECT_EQ(a.cellX, 10);
  EXPECT_EQ(a.pathIndex, 1);
  EXPECT_EQ(s.FrameMoveDistance(a), 0.0f);
}

TEST(Walking, ALongStepPassesSeveralPointsAndFacesTheLastSegment) {
  WalkerLook look;
  look.walk = 1.1f;  // 4.4 cells
  Walkers w = OneWalker(look);
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  // A zigzag of one-cell segments: +x, +z, +x, +z ... then a long run along -z.
  a.path = {{10, 0, 10}, {11, 0, 10}, {11, 0, 11}, {12, 0, 11}, {12, 0, 12}, {12, 0, 2}};
  a.pathIndex = 1;
  a.moving = true;
  s.SelectDestinationAnimationState(a);
  EXPECT_FLOAT_EQ(s.FrameMoveDistance(a), 1.1f);
  s.StepMovement(a);
  // Four one-cell segments (1.0 world unit) passed; the last 0.1 goes along -z.
  EXPECT_EQ(a.pathIndex, 5);
  EXPECT_FLOAT_EQ(a.worldX, 3.0f);
  EXPECT_NEAR(a.worldZ, 2.9f, 1e-5);
  EXPECT_EQ(a.cellZ, 12);
  EXPECT_EQ(a.facing, 4);  // -z

  // A step long enough for the whole path still passes no more than 63 points: a path that
  // goes to and fro between two cells.
  look.walk = 100.0f;
  Walkers far = OneWalker(look);
  LiveEntity& b = far.at("a");
  for (int i = 0; i < 70; ++i) b.path.push_back({10 + i % 2, 0, 10});
  b.pathIndex = 1;
  b.moving = true;
  far.s().SelectDestinationAnimationState(b);
  ASSERT_FLOAT_EQ(far.s().FrameMoveDistance(b), 100.0f);
  far.s().StepMovement(b);
  EXPECT_EQ(b.pathIndex, 64);
  EXPECT_EQ(b.cellX, 11);  // on point 63
  EXPECT_TRUE(b.moving);
}

TEST(Walking, ADeadWalkerStops) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_TRUE(s.OrderMove(w.index("a"), 30, 10, false));
  WalkTick(s);
  ASSERT_EQ(a.cellX, 11);
  a.dead = true;
  a.action = "Death";
  WalkTick(s);
  EXPECT_FALSE(a.moving);
  EXPECT_TRUE(a.path.empty());
  EXPECT_EQ(a.cellX, 11);
  EXPECT_FLOAT_EQ(a.worldX, 2.75f);
  EXPECT_EQ(a.action, "Death");  // the fall is not replaced by a resting pose
}

TEST(Walking, ARefusedStepKeepsThePathPositionAndTheFacing) {
  fixture::MissionBuilder m = WalkMission();
  AddWalker(m, "a", {10, 0, 10});
  AddWalker(m, "b", {30, 0, 30});
  Walkers w = Load(m);
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_TRUE(s.OrderMove(w.index("a"), 10, 30, false));  // along +z
  WalkTick(s);
  ASSERT_EQ(a.cellZ, 11);
  // A zigzag whose first point lies behind another actor.
  a.path = {{10, 0, 11}, {12, 0, 11}, {12, 0, 30}};
  a.pathIndex = 1;
  s.PlaceEntity(w.index("b"), 11, 11);
  const int facing = a.facing;
  for (int t = 0; t < 2; ++t) {
    WalkTick(s);
    EXPECT_EQ(a.pathIndex, 1) << t;
    EXPECT_EQ(a.facing, facing) << t;
    EXPECT_EQ(a.cellX, 10) << t;
    EXPECT_FLOAT_EQ(a.worldX, 2.5f) << t;
    EXPECT_EQ(a.blockedSteps, t + 1);
  }
}

// A walk that starts off the middle of its cell cuts the corner of a wall the path itself
// goes round: the refused step brings the walker back to the middle, and the walk goes on.
TEST(Walking, AWalkerOffTheMiddleOfItsCellGetsPastAWallCorner) {
  fixture::MissionBuilder m = WalkMission();
  AddWall(m, 10, 11, 11, 12);  // one cell of wall beside the diagonal the path takes
  AddWalker(m, "a", {10, 0, 10});
  Walkers w = Load(m);
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  const float offMiddle[3] = {10.45f * 0.25f, 0.0f, 2.5f};
  s.SetEntityWorldPos(a, offMiddle);
  ASSERT_EQ(a.cellX, 10);
  ASSERT_TRUE(s.OrderMove(w.index("a"), 5, 15, false));
  ASSERT_EQ(a.path.size(), 2u);  // one diagonal from (10, 10)
  WalkUntilStopped(s, 60);
  EXPECT_FALSE(a.moving);
  EXPECT_EQ(a.cellX, 5);
  EXPECT_EQ(a.cellZ, 15);
  EXPECT_LT(a.arrivalTick, 12);
  EXPECT_TRUE(s.log.empty());
}

TEST(Walking, ABlockedWalkerNearItsGoalGoesRoundOrStopsWithinOneStep) {
  // The walker heads for (25, 10) along z = 10; another stands in the way or on the goal.
  // Near a goal the other holds it settles on the nearest free tile there only when this step
  // reaches it, otherwise it stops where it stands: never past the one in the way. Near a free
  // goal it goes round the one in the way, a step a tick, and arrives.
  struct Case {
    const char* what;
    int blockerX;
    float walk;
    int endX, endZ;
  };
  const Case cases[] = {
      {"in the way before the free goal", 24, 0.25f, 25, 10},
      {"on the goal, its free neighbour out of reach", 25, 0.2f, 24, 10},
      {"on the goal, its free neighbour within the step", 25, 0.6f, 24, 9},
  };
  for (const Case& c : cases) {
    WalkerLook look;
    look.walk = c.walk;
    fixture::MissionBuilder m = WalkMission(48, look);
    AddWalker(m, "a", {10, 0, 10});
    AddWalker(m, "b", {20, 0, 20});
    Walkers w = Load(m);
    Scene& s = w.s();
    LiveEntity& a = w.at("a");
    ASSERT_TRUE(s.OrderMove(w.index("a"), 25, 10, false)) << c.what;
    s.PlaceEntity(w.index("b"), c.blockerX, 10);
    for (int t = 0; t < 100 && a.moving; ++t) {
      const float x = a.worldX, z = a.worldZ;
      WalkTick(s);
      EXPECT_LE(std::hypot(a.worldX - x, a.worldZ - z), c.walk + 1e-5f) << c.what << " tick " << t;
    }
    EXPECT_FALSE(a.moving) << c.what;
    EXPECT_GE(a.arrivalTick, 0) << c.what;
    EXPECT_TRUE(s.ActorBoxFree(a, a.cellX, a.cellZ, false)) << c.what;
    EXPECT_EQ(a.cellX, c.endX) << c.what;
    EXPECT_EQ(a.cellZ, c.endZ) << c.what;
  }
}

TEST(Walking, ABlockedWalkerNearAGoalOthersHoldMovesOntoTheFreeCellNearestIt) {
  // Units of footprint 4: "b" stands on the goal (24, 24); "a" walks south to it along x = 24
  // and "c" is put in its way at (24, 17), within 12 cells of the goal. Blocked there, a goes
  // round c onto a free cell beside b. In a lane between two walls no free cell nearer the goal
  // is in reach: it stops where it stands.
  for (const bool walled : {false, true}) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(48, look);
    if (walled) {
      AddWall(m, 0, 8, 22, 48);
      AddWall(m, 26, 8, 48, 48);
    }
    AddWalker(m, "a", {24, 0, 4});
    AddWalker(m, "b", {24, 0, 24});
    AddWalker(m, "c", {40, 0, 4});
    Walkers w = Load(m);
    Scene& s = w.s();
    LiveEntity& a = w.at("a");
    ASSERT_TRUE(s.OrderMove(w.index("a"), 24, 24, false)) << walled;
    EXPECT_FALSE(s.lastPathComplete) << walled;  // to the free cell nearest the goal
    ASSERT_EQ(a.path.back().x, 24) << walled;
    ASSERT_EQ(a.path.back().z, 20) << walled;
    s.PlaceEntity(w.index("c"), 24, 17);
    EXPECT_LT(WalkAll(s, 200), 100) << walled;
    EXPECT_FALSE(a.moving) << walled;
    EXPECT_GE(a.arrivalTick, 0) << walled;
    EXPECT_EQ(a.cellX, walled ? 24 : 20) << walled;
    EXPECT_EQ(a.cellZ, walled ? 13 : 24) << walled;
    EXPECT_TRUE(s.log.empty()) << s.log.front();
  }
}

TEST(Walking, ACrowdSentToOneTilePacksRoundItSideBySide) {
  // Fifty units of footprint 4, ten to a column six cells apart, all sent to one tile that the
  // first to come holds. Those blocked near it take the free places a whole body apart from
  // the goal first, so they pack with no gaps too narrow for another body: 29 stand within
  // 12 cells of the tile after 42 s, where taking the nearest free cell packs 27.
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(256, look);
  constexpr int kUnits = 50, kRows = 10, kGoalX = 200, kGoalZ = 128;
  for (int k = 0; k < kUnits; ++k) {
    const fixture::Cell cell = {20 + (k / kRows) * 6, 0, kGoalZ - 27 + (k % kRows) * 6};
    AddWalker(m, "c" + std::to_string(k), cell);
  }
  Walkers w = Load(m);
  Scene& s = w.s();
  for (int k = 0; k < kUnits; ++k) s.OrderMove(w.index("c" + std::to_string(k)), kGoalX, kGoalZ, false);
  for (int tick = 0; tick < 600; ++tick) s.Update(70);
  int home = 0;
  for (int k = 0; k < kUnits; ++k) {
    const LiveEntity& e = w.at("c" + std::to_string(k));
    home += std::hypot(e.cellX - kGoalX, e.cellZ - kGoalZ) <= 12;
  }
  EXPECT_GE(home, 29);
}

TEST(Walking, TurnBasedStepsCostActionPointsByPosture) {
  struct Case {
    const char* posture;
    int bonusMove;
    float costOfOneAndAHalf;
  };
  const Case cases[] = {{"Stand", 0, 1.0f}, {"Crouch", 0, 1.5f / 0.85f}, {"Prone", 0, 1.5f / 0.65f}, {"Stand", 5, 0.5f}};
  for (const Case& c : cases) {
    WalkerLook look;
    look.walk = 0.75f;
    Walkers w = OneWalker(look);
    Scene& s = w.s();
    LiveEntity& a = w.at("a");
    ASSERT_TRUE(a.isCombatant);
    a.posture = c.posture;
    a.attributes.Edit().bonusMove = c.bonusMove;
    a.actionPoints = 10;
    a.maxActionPoints = 10;
    s.SetTurnBased(true);
    ASSERT_EQ(s.ActiveTurnEntity(), w.index("a"));
    ASSERT_TRUE(s.OrderMove(w.index("a"), 30, 10, false)) << c.posture;
    WalkTick(s);
    WalkTick(s);
    EXPECT_NEAR(a.actionPoints, 10 - c.costOfOneAndAHalf, 1e-4) << c.posture << " " << c.bonusMove;
  }
}

TEST(Walking, TheLastActionPointsEndTheWalkWithoutAnArrival) {
  WalkerLook look;
  look.walk = 0.75f;  // costs 0.5 standing
  Walkers w = OneWalker(look);
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  a.actionPoints = 0.54f;
  a.maxActionPoints = 10;
  s.SetTurnBased(true);
  ASSERT_TRUE(s.OrderMove(w.index("a"), 30, 10, false));
  WalkTick(s);
  EXPECT_EQ(a.actionPoints, 0.0f);  // 0.04 left is dropped
  EXPECT_FALSE(a.moving);
  EXPECT_TRUE(a.path.empty());
  EXPECT_EQ(a.cellX, 13);  // the step itself was taken
  EXPECT_EQ(a.arrivalTick, -1);
}

// Exactly 0.05 points left is kept and the walk goes on. A step of 3/256 world units standing
// costs 1/128 of a point, and every number here is exact in single precision.
TEST(Walking, ExactlyAFiftiethOfAPointLeftIsKept) {
  WalkerLook look;
  look.walk = 0.01171875f;
  Walkers w = OneWalker(look);
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  a.actionPoints = 0.05f + 0.0078125f;
  a.maxActionPoints = 10;
  s.SetTurnBased(true);
  ASSERT_TRUE(s.OrderMove(w.index("a"), 30, 10, false));
  WalkTick(s);
  EXPECT_EQ(a.actionPoints, 0.05f);
  EXPECT_TRUE(a.moving);
  WalkTick(s);
  EXPECT_EQ(a.actionPoints, 0.0f);  // 0.0421875 is dropped
  EXPECT_FALSE(a.moving);
}

TEST(Walking, RealTimeStepsCostNothing) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  a.actionPoints = 3;
  ASSERT_TRUE(s.OrderMove(w.index("a"), 20, 10, false));
  WalkUntilStopped(s);
  EXPECT_EQ(a.actionPoints, 3.0f);
}

TEST(StopMove, StopsWhereItStands) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_TRUE(s.OrderMove(w.index("a"), 20, 10, false));
  WalkTick(s);
  s.StopMove(w.index("a"));
  s.StopMove(-1);
  s.StopMove(static_cast<int>(s.entities.size()));
  EXPECT_FALSE(a.moving);
  EXPECT_TRUE(a.path.empty());
  EXPECT_EQ(a.pathIndex, 0);
  EXPECT_EQ(a.action, "");
  EXPECT_EQ(a.arrivalTick, -1);
  EXPECT_EQ(a.cellX, 11);
}

TEST(Posture, StandToProneGoesThroughCrouch) {
  for (bool transitions : {true, false}) {
    WalkerLook look;
    look.transitions = transitions;
    Walkers w = OneWalker(look);
    Scene& s = w.s();
    LiveEntity& a = w.at("a");
    const int i = w.index("a");
    ASSERT_TRUE(s.SetPosture(i, "Prone"));
    EXPECT_TRUE(a.ordered);
    if (transitions) {
      EXPECT_EQ(a.sequenceName, "StandCrouch");
      EXPECT_EQ(a.pendingPosture, "Crouch");
      EXPECT_EQ(a.posture, "Stand");  // until the transition ends
      a.posture = a.pendingPosture;   // as the end of the sequence does
      a.pendingPosture.clear();
      ASSERT_TRUE(s.SetPosture(i, "Prone"));
      EXPECT_EQ(a.sequenceName, "CrouchProne");
      EXPECT_EQ(a.pendingPosture, "Prone");
    } else {
      EXPECT_EQ(a.posture, "Crouch");
      EXPECT_EQ(a.sequenceName, "CrouchBreathe");
      ASSERT_TRUE(s.SetPosture(i, "Prone"));
      EXPECT_EQ(a.posture, "Prone");
      EXPECT_TRUE(a.pendingPosture.empty());
    }
  }
}

TEST(Posture, RefusedChanges) {
  fixture::MissionBuilder m = WalkMission();
  AddWalker(m, "a", {10, 0, 10});
  AddWalker(m, "dead", {20, 0, 10});
  m.Placed("Container", "", {5, 0, 5}, fixture::EshBuilder().String("Tag Name", "box"));
  Walkers w = Load(m);
  Scene& s = w.s();
  w.at("dead").dead = true;
  EXPECT_FALSE(s.SetPosture(-1, "Crouch"));
  EXPECT_FALSE(s.SetPosture(static_cast<int>(s.entities.size()), "Crouch"));
  EXPECT_FALSE(s.SetPosture(w.index("box"), "Crouch"));
  EXPECT_FALSE(s.SetPosture(w.index("a"), "Stand"));  // already standing
  EXPECT_FALSE(s.SetPosture(w.index("dead"), "Crouch"));
  EXPECT_EQ(w.at("dead").posture, "Stand");
  EXPECT_FALSE(w.at("a").ordered);
}

TEST(FreeTiles, TheSearchKeepsTheParityOfItsRadius) {
  // Floor only on single cells around (10, 10), which itself has none.
  struct Case {
    std::vector<fixture::Cell> floors;
    bool found;
    int x, z;
  };
  const std::vector<fixture::Cell> orthogonal = {{11, 0, 10}, {9, 0, 10}, {10, 0, 11}, {10, 0, 9}};
  auto with = [&](std::vector<fixture::Cell> extra) {
    extra.insert(extra.end(), orthogonal.begin(), orthogonal.end());
    return extra;
  };
  const Case cases[] = {
      {orthogonal, false, 0, 0},                    // the orthogonal neighbours are never tested
      {with({{12, 0, 10}}), true, 12, 10},          // radius 2, on the column x + 2
      {with({{12, 0, 10}, {11, 0, 11}}), true, 11, 11},  // a diagonal at radius 1 comes first
      {with({{8, 0, 8}, {12, 0, 8}}), true, 8, 8},  // row z - 2 from its low end
      {with({{18, 0, 18}}), true, 18, 18},          // radius 8
      {with({{19, 0, 19}}), false, 0, 0},           // radius 9 is too far
  };
  for (const Case& c : cases) {
    fixture::MissionBuilder m;
    m.map.Bounds({0, -8, 0}, {31, 31, 31});
    const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
    for (const fixture::Cell& f : c.floors) m.Tile(floor, f, {f[0] + 1, 0, f[2] + 1});
    m.RaceTables().AiTable();
    m.File("sprites/units/walker.spr", WalkerSprite({}));
    m.Prototype("entities/units/walker.ent", "Actor", fixture::EshBuilder().String("Sprite", "sprites/units/walker"));
    AddWalker(m, "a", {0, 0, 0});
    Walkers w = Load(m);
    int x = -99, z = -99;
    EXPECT_EQ(w.s().FindNearestFreeGroundTile(w.at("a"), 10, 10, &x, &z), c.found) << c.floors.size();
    if (c.found) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(z, c.z);
    } else {
      EXPECT_EQ(x, -99);  // untouched
    }
  }
}

TEST(FreeTiles, ActorBoxesBlockUnlessIgnoredAndTheDeadDoNot) {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(48, look);
  AddWalker(m, "a", {10, 0, 10});
  AddWalker(m, "b", {20, 0, 20});
  Walkers w = Load(m);
  Scene& s = w.s();
  const LiveEntity& a = w.at("a");
  // b's box covers 18..21: a's box at x covers x - 2 .. x + 1.
  EXPECT_FALSE(s.ActorBoxFree(a, 22, 20, false));
  EXPECT_TRUE(s.ActorBoxFree(a, 24, 20, false));  // touching edges do not overlap
  EXPECT_TRUE(s.ActorBoxFree(a, 22, 20, true));
  EXPECT_TRUE(s.ActorBoxFree(a, 10, 10, false));  // its own box does not count
  EXPECT_FALSE(s.ActorBoxFree(a, 1, 10, true));   // partly off the grid
  w.at("b").dead = true;
  EXPECT_TRUE(s.ActorBoxFree(a, 22, 20, false));
}

TEST(Facing, DirectionsFromVectors) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  ASSERT_EQ(a.directions, 8);
  struct Case {
    float dx, dz;
    int facing;
  };
  const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 0, 2}, {0, -1, 4}, {-1, 0, 6}, {-0.1f, 1, 0}, {-1, 0.9f, 7}};
  for (const Case& c : cases) {
    s.SetFacingFromVector(a, c.dx, c.dz);
    EXPECT_EQ(a.facing, c.facing) << c.dx << "," << c.dz;
  }
  s.SetFacingFromVector(a, 0, 0);
  EXPECT_EQ(a.facing, 7);
}

TEST(MovementTrace, ListsWalkersAndMarksCellsOffTheGrid) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  EXPECT_EQ(s.TraceMovement(), "");
  ASSERT_TRUE(s.OrderMove(w.index("a"), 20, 10, false));
  WalkTick(s);
  const std::string trace = s.TraceMovement();
  EXPECT_EQ(trace.rfind("  [" + std::to_string(w.index("a")) + "] ", 0), 0u) << trace;
  EXPECT_NE(trace.find("Walk      world   11,  0,  10 cell  11, 10 Stand  dir 2/8 seq StandWalk"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("step 0.250 node  1/2 blocked=0 floor=1 goaldist=9.0 arrived=-1\n"), std::string::npos)
      << trace;

  const float off[3] = {-10.0f, 0.0f, 2.5f};
  s.SetEntityWorldPos(a, off);
  EXPECT_EQ(a.cellX, -40);
  EXPECT_NE(s.TraceMovement().find("blocked=-1 floor=0"), std::string::npos) << s.TraceMovement();
}

// A pixel back to the ground cell under it: projected at height 0, then again at the floor
// height found there until the height agrees, at most five times more.
TEST(ScreenToGround, ProjectsAtTheFloorHeightFoundUnderThePixel) {
  Scene s;
  ASSERT_TRUE(s.nav.Reset(0, 0, 9, 9));
  auto floorAt = [&](int x, int z, int16_t h) { s.nav.floor[s.nav.Index(x, z)] = h; };
  for (int z = 0; z < 10; ++z) {
    for (int x = 0; x < 8; ++x) floorAt(x, z, 0);
  }
  floorAt(7, 7, 2);
  floorAt(9, 9, 2);  // under the first projection of (7, 7) raised by 2
  floorAt(5, 5, 3);  // a height that sends the next projection to (2, 2) at 0 and back again
  struct Case {
    const char* what;
    int screenX, screenY;  // with the camera at (-6, 40)
    int x, z;
    bool ground;
  };
  // A cell (x, y, z) is drawn at (6(x - z), -3(x + z) - 7y).
  const Case cases[] = {
      {"flat floor", 6 * (3 - 4) + 6, -3 * (3 + 4) - 40, 3, 4, true},
      {"a raised floor settles", 6 + 0, -3 * 14 - 7 * 2 - 40, 7, 7, true},
      {"no floor: a cell all the same", 6 + 6 * (9 - 2), -3 * (9 + 2) - 40, 9, 2, false},
      {"off the grid", 6 + 6 * (20 - 1), -3 * 21 - 40, 20, 1, false},
      // (5, 5) at 0, so at 3: (2, 2), so at 0: (5, 5) ... the fifth re-projection gives (2, 2).
      {"heights that never agree", 6, -30 - 40, 2, 2, true},
  };
  for (const Case& c : cases) {
    int x = -99, z = -99;
    EXPECT_EQ(s.ScreenToGround(-6, 40, c.screenX, c.screenY, &x, &z), c.ground) << c.what;
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(z, c.z) << c.what;
  }
}

TEST(Placing, WorldPositionsRoundToCellsAndSetTheDrawBox) {
  Walkers w = OneWalker();
  Scene& s = w.s();
  LiveEntity& a = w.at("a");
  const float xyz[3] = {2.625f, 0.5f, -0.375f};  // 10.5 and -1.5 cells: halves away from zero
  s.SetEntityWorldPos(a, xyz);
  EXPECT_EQ(a.cellX, 11);
  EXPECT_EQ(a.cellY, 2);
  EXPECT_EQ(a.cellZ, -2);
  EXPECT_EQ(a.screenBase[0], 6 * (11 + 2));
  EXPECT_EQ(a.screenBase[1], -7 * 2 - 3 * 11 + 3 * 2);
  EXPECT_EQ(a.box, (std::array<int, 6>{9, 2, -4, 13, 14, 0}));
  const float huge[3] = {1e30f, NAN, -1e30f};
  s.SetEntityWorldPos(a, huge);
  EXPECT_EQ(a.cellX, INT_MAX);
  EXPECT_EQ(a.cellY, 0);
  EXPECT_EQ(a.cellZ, INT_MIN);
}

}  // namespace
}  // namespace game
