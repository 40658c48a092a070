// Small missions where walks used to stall for good: squads crossing in a corridor, short units
// meeting, turn-based walks that go nowhere, a unit that cannot walk at all, units made to
// stand aside and then put down or seated; and both sides of each limit of stepping aside
// (how far it looks, not in turn-based rounds, two per order). Each mission ends in arrivals,
// a turn passed on or a walk given up with its line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "ai_mission.h"

namespace game {
namespace {

bool NearGoal(const LiveEntity& e) {
  return std::hypot(e.cellX - e.goalX, e.cellZ - e.goalZ) <= std::max(e.footprintW, e.footprintD) + 8;
}

// Two squads ordered across a corridor two units (8 cells) wide, each member to the far end
// plus its offset of the click ring: in a file down the middle, or two abreast.
struct Crossing {
  int members;
  bool abreast;
  int stagger;  // cells the second squad starts nearer the first
};

std::unique_ptr<LoadedMission> CrossingMission(const Crossing& c) {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(96, look);
  AddWall(m, 0, 0, 96, 10);
  AddWall(m, 0, 18, 96, 96);
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < c.members; ++k) {
      int x = 6 + 6 * (c.abreast ? k / 2 : k);
      const int z = c.abreast ? (k % 2 ? 16 : 12) : 14;
      if (side == 1) x = 95 - x - c.stagger;
      AddWalker(m, std::string(side ? "b" : "a") + std::to_string(k), {x, 0, z});
    }
  }
  return LoadMission(m);
}

TEST(WalkMissions, SquadsCrossingInACorridorTwoUnitsWideAllArrive) {
  const Crossing cases[] = {{2, false, 0}, {2, false, 10}, {2, true, 0}, {2, true, 10},
                            {3, false, 0}, {3, false, 10}, {3, true, 0}, {3, true, 10}};
  constexpr int kRing[3][2] = {{0, 0}, {2, -2}, {-2, 2}};
  for (const Crossing& c : cases) {
    const std::string what = std::to_string(c.members) + "+" + std::to_string(c.members) +
                             (c.abreast ? " abreast" : " in file") + ", stagger " + std::to_string(c.stagger);
    auto loaded = CrossingMission(c);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    for (int k = 0; k < c.members; ++k) {
      ASSERT_TRUE(s.OrderMove(IndexOf(s, "a" + std::to_string(k)), 86 + kRing[k][0], 14 + kRing[k][1], false));
      ASSERT_TRUE(s.OrderMove(IndexOf(s, "b" + std::to_string(k)), 9 + kRing[k][0], 14 + kRing[k][1], false));
    }
    EXPECT_LT(WalkAll(s, 1000), 400) << what;
    for (const LiveEntity& e : s.entities) {
      if (!e.isActor) continue;
      EXPECT_FALSE(e.moving) << what << ": " << e.tag;
      EXPECT_TRUE(NearGoal(e)) << what << ": " << e.tag << " at " << e.cellX << "," << e.cellZ;
      EXPECT_GE(e.arrivalTick, 0) << what << ": " << e.tag;
    }
    EXPECT_TRUE(s.log.empty()) << what << ": " << s.log.front();
    ExpectOnGoalHeldOrSaidWhy(s, what);
  }
}

// Two squads sent across a corridor two units (8 cells) wide and 48 long, from x = 40 to 88
// round z = 64: walled, or a bridge over ground without floor. Each squad stands in the open
// field or at the corridor's mouth and is sent, as a click sends it, to the middle of the other
// side's place with the click ring's offsets; or, walled and 24 or 48 long, to goals inside it
// or just past it. Each walker ends on its goal, or packed beside a teammate on it.
struct FieldCrossing {
  int members;
  bool fromMouth;
  bool run;
  bool bridge;
  int laneLength = 48;  // walled, centred on x = 64
  int aimX = 0;         // the first squad's aim; 0: beyond the far mouth
  std::string What() const {
    return std::to_string(members) + "+" + std::to_string(members) + (fromMouth ? " from the mouth" : " from the field") +
           (run ? ", running" : ", walking") + (bridge ? ", bridge" : ", walled") + ", " + std::to_string(laneLength) +
           " long" + (aimX ? ", aim " + std::to_string(aimX) : "");
  }
};

constexpr int kClickRing[4][2] = {{0, 0}, {2, -2}, {-2, 2}, {2, 2}};

TEST(WalkMissions, SquadsCrossingACorridorFromTheFieldOrItsMouthAllArrive) {
  std::vector<FieldCrossing> cases;
  for (const int members : {3, 4}) {
    for (const bool fromMouth : {false, true}) {
      for (const bool run : {false, true}) {
        for (const bool bridge : {false, true}) cases.push_back({members, fromMouth, run, bridge});
      }
    }
  }
  // Goals inside the corridor or just past it, and a shorter one.
  cases.push_back({3, true, false, false, 24, 60});
  cases.push_back({3, true, false, false, 24, 84});
  cases.push_back({4, false, false, false, 48, 84});
  cases.push_back({4, false, false, false, 48, 96});
  for (const FieldCrossing& c : cases) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m =
        c.bridge ? WalkMissionOver(128, look, {{0, 0, 40, 128}, {88, 0, 128, 128}, {40, 60, 88, 68}})
                 : WalkMission(128, look);
    const int x0 = 64 - c.laneLength / 2, x1 = 64 + c.laneLength / 2;
    if (!c.bridge) {
      AddWall(m, x0, 0, x1, 60);
      AddWall(m, x0, 68, x1, 128);
    }
    for (int k = 0; k < c.members; ++k) {
      // Two abreast: spread over the field, or touching at the mouth.
      const int x = c.fromMouth ? x0 - 3 - 5 * (k / 2) : 14 + 6 * (k / 2);
      const int z = c.fromMouth ? 62 + 4 * (k % 2) : 56 + 16 * (k % 2);
      AddWalker(m, "a" + std::to_string(k), {x, 0, z});
      AddWalker(m, "b" + std::to_string(k), {127 - x, 0, z});
    }
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int aimX = c.aimX ? c.aimX : c.fromMouth ? 96 : 110;
    for (int k = 0; k < c.members; ++k) {
      ASSERT_TRUE(s.OrderMove(IndexOf(s, "a" + std::to_string(k)), aimX + kClickRing[k][0], 64 + kClickRing[k][1], c.run));
      ASSERT_TRUE(s.OrderMove(IndexOf(s, "b" + std::to_string(k)), 127 - aimX + kClickRing[k][0], 64 + kClickRing[k][1], c.run));
    }
    EXPECT_LT(WalkAll(s, 2000), 600) << c.What();
    for (const LiveEntity& e : s.entities) {
      if (!e.isActor) continue;
      EXPECT_TRUE(!e.moving && NearGoal(e) && e.arrivalTick >= 0)
          << c.What() << ": " << e.tag << " at " << e.cellX << "," << e.cellZ;
    }
    EXPECT_TRUE(s.log.empty()) << c.What() << ": " << s.log.front();
    ExpectOnGoalHeldOrSaidWhy(s, c.What());
  }
}

// A body at most 3 cells tall blocks nothing, for the search and for the step alike: two such
// walkers meeting head-on walk through each other; one cell taller, they go round.
TEST(WalkMissions, UnitsThreeCellsTallWalkThroughEachOtherAndTallerOnesGoRound) {
  for (const uint8_t height : {uint8_t{3}, uint8_t{4}}) {
    WalkerLook look;
    look.footprint = 4;
    look.height = height;
    fixture::MissionBuilder m = WalkMission(64, look);
    AddWalker(m, "a", {8, 0, 30});
    AddWalker(m, "b", {56, 0, 30});
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    LiveEntity& a = s.entities[IndexOf(s, "a")];
    LiveEntity& b = s.entities[IndexOf(s, "b")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 56, 30, false));
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "b"), 8, 30, false));
    bool met = false;
    for (int t = 0; t < 400 && (a.moving || b.moving); ++t) {
      WalkTick(s);
      met |= FootprintAt(a, a.cellX, a.cellZ).Overlaps(FootprintAt(b, b.cellX, b.cellZ));
      EXPECT_EQ(s.BlockingActor(a, a.cellX, a.cellZ), -1) << int{height};
    }
    EXPECT_EQ(met, height == 3);
    EXPECT_EQ(a.cellX, 56) << int{height};
    EXPECT_EQ(b.cellX, 8) << int{height};
    EXPECT_EQ(a.cellZ, 30) << int{height};
    EXPECT_EQ(b.cellZ, 30) << int{height};
    EXPECT_TRUE(s.log.empty()) << s.log.front();
  }
}

// Runs movement ticks until nobody walks (at most `maxTicks`); the tick count at the end.
int64_t WalkUntilStill(Scene& s, int maxTicks) {
  for (int t = 0; t < maxTicks; ++t) {
    bool any = false;
    for (const LiveEntity& e : s.entities) any |= e.isActor && e.moving;
    if (!any) break;
    WalkTick(s);
  }
  return s.tickCount;
}

// An open floor with two kinds of walker four cells wide: "walker", tall, and "short", 3 cells
// high.
fixture::MissionBuilder TallAndShortMission() {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(48, look);
  look.height = 3;
  AddWalkerKind(m, "short", look, "Short");
  return m;
}

// Two bodies put down overlapping, however deep, never hold each other: ordered apart, each
// walks out of the other, whether both go at once or either alone while the other stands,
// tall or short. A tall unit that walks onto a short one leaves it free to walk away.
TEST(WalkMissions, OverlappingBodiesWalkApart) {
  enum Who { kBoth, kFirst, kSecond };
  struct Case {
    const char* what;
    bool secondShort;
    int dx, dz;  // where the second stands from the first
    Who who;
  };
  const Case cases[] = {
      {"tall on tall, one cell", false, 0, 0, kBoth},
      {"tall on tall, one cell off", false, 1, 0, kBoth},
      {"tall on tall, two cells off diagonally", false, 2, 2, kBoth},
      {"tall on tall, the first alone", false, 1, 0, kFirst},
      {"tall on tall, the second alone", false, 1, 1, kSecond},
      {"tall over short", true, 1, 0, kBoth},
      {"tall over short, the short one alone", true, 0, 1, kSecond},
      {"tall over short, the tall one alone", true, 2, 0, kFirst},
  };
  for (const Case& c : cases) {
    fixture::MissionBuilder m = TallAndShortMission();
    AddWalker(m, "a", {20, 0, 24});
    AddWalkerOf(m, c.secondShort ? "short" : "walker", "b", {20 + c.dx, 0, 24 + c.dz});
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int a = IndexOf(s, "a"), b = IndexOf(s, "b");
    if (!c.secondShort) {
      ASSERT_GE(s.BlockingActor(s.entities[a], 20, 24), 0) << c.what;
    }
    if (c.who != kSecond) {
      ASSERT_TRUE(s.OrderMove(a, 6, 24, false)) << c.what;
    }
    if (c.who != kFirst) {
      ASSERT_TRUE(s.OrderMove(b, 40, 24 + c.dz, false)) << c.what;
    }
    EXPECT_LT(WalkUntilStill(s, 200), 60) << c.what;
    const LiveEntity& ea = s.entities[a];
    const LiveEntity& eb = s.entities[b];
    if (c.who != kSecond) {
      EXPECT_EQ(std::make_pair(ea.cellX, ea.arrivalTick >= 0), std::make_pair(6, true)) << c.what;
    }
    if (c.who != kFirst) {
      EXPECT_EQ(std::make_pair(eb.cellX, eb.arrivalTick >= 0), std::make_pair(40, true)) << c.what;
    }
    EXPECT_FALSE(FootprintAt(ea, ea.cellX, ea.cellZ).Overlaps(FootprintAt(eb, eb.cellX, eb.cellZ))) << c.what;
    EXPECT_TRUE(s.log.empty()) << c.what << ": " << s.log.front();
  }
  // A tall unit walks onto a short one standing, then the short one walks away from under it.
  fixture::MissionBuilder m = TallAndShortMission();
  AddWalker(m, "tall", {8, 0, 24});
  AddWalkerOf(m, "short", "short", {24, 0, 24});
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int tall = IndexOf(s, "tall"), low = IndexOf(s, "short");
  ASSERT_TRUE(s.OrderMove(tall, 24, 24, false));
  WalkUntilStill(s, 200);
  ASSERT_EQ(std::make_pair(s.entities[tall].cellX, s.entities[tall].cellZ), std::make_pair(24, 24));
  ASSERT_TRUE(s.OrderMove(low, 24, 40, false));
  WalkUntilStill(s, 200);
  EXPECT_EQ(std::make_pair(s.entities[low].cellX, s.entities[low].cellZ), std::make_pair(24, 40));
  EXPECT_GE(s.entities[low].arrivalTick, 0);
  EXPECT_TRUE(s.log.empty()) << s.log.front();
}

// Two bodies on one cell of a lane one unit wide, sent the same way out of it, the second a tick
// after the first: both walk out, one after the other, walking or running, to goals apart beyond
// it. (Fault mended: the second's search saw the first, one step on, closing the lane and found
// no way at all.)
TEST(WalkMissions, TwoBodiesOnOneCellOfALaneBothWalkOut) {
  for (const bool run : {false, true}) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(64, look);
    AddLane(m, 10, 40, 64);
    AddWalker(m, "a", {20, 0, 22});
    AddWalker(m, "b", {20, 0, 22});
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int a = IndexOf(s, "a"), b = IndexOf(s, "b");
    ASSERT_TRUE(s.OrderMove(a, 58, 14, run)) << run;
    WalkTick(s);
    ASSERT_TRUE(s.OrderMove(b, 58, 28, run)) << run;

    EXPECT_LT(WalkUntilStill(s, 300), 100) << run;
    for (const int i : {a, b}) {
      const LiveEntity& e = s.entities[static_cast<size_t>(i)];
      EXPECT_EQ(std::make_tuple(e.moving, e.cellX, e.cellZ), std::make_tuple(false, e.goalX, e.goalZ)) << e.tag << run;
      EXPECT_GE(e.arrivalTick, 0) << e.tag << run;
    }
    EXPECT_TRUE(s.log.empty()) << run << ": " << s.log.front();
  }
}

// Two walkers, "a" and "b", in turn-based rounds with a's turn current.
struct TurnWalkers {
  std::unique_ptr<LoadedMission> loaded;
  Scene& s() { return *loaded->scene; }
  int a = -1, b = -1;
};

TurnWalkers TurnBasedPair(const WalkerLook& look) {
  fixture::MissionBuilder m = WalkMission(48, look);
  AddWalker(m, "a", {10, 0, 10});
  AddWalker(m, "b", {10, 0, 40});
  TurnWalkers w{LoadMission(m)};
  EXPECT_TRUE(w.loaded->ok) << w.loaded->error;
  Scene& s = w.s();
  w.a = IndexOf(s, "a");
  w.b = IndexOf(s, "b");
  s.SetTurnBased(true);
  EXPECT_EQ(s.ActiveTurnEntity(), w.a);
  s.log.clear();
  return w;
}

// A turn is never held by a walk of the computer's that goes nowhere: one that ends without a
// step taken ends the unit's turn; one that took a step leaves it to the unit. The player's
// unit keeps its turn and its points either way, with a line that says why it stands: the
// player ends the turn. (Fault mended: one click toward a goal the player's unit could not
// step to spent the rest of its turn.)
TEST(WalkMissions, ATurnBasedWalkThatGoesNowhereEndsTheTurn) {
  struct Case {
    const char* what;
    float walk;
    int blockerX;  // b put down in a's way at (x, 10) right after the order; 0: not
    int goalX;
    std::vector<std::string> log;
    bool turnPasses;
    bool players = false;  // the two are the player's (his team), not the computer's
  };
  const Case cases[] = {
      {"a sprite without walk distance", 0, 0, 30, {"a stops short of world (30, 10): it cannot walk.",
                                                     "a cannot move on, its turn ends"}, true},
      {"stopped near the goal b holds before a step", 0.25f, 12, 12, {"a cannot move on, its turn ends"}, true},
      {"stopped near the goal b holds after a step", 0.25f, 15, 15, {}, false},
      {"the player's, without walk distance", 0, 0, 30, {"a stops short of world (30, 10): it cannot walk."}, false,
       true},
      {"the player's, stopped near the goal b holds before a step", 0.25f, 12, 12,
       {"a stops short of world (12, 10): b is in the way."}, false, true},
      {"the player's, stopped near the goal b holds after a step", 0.25f, 15, 15, {}, false, true},
  };
  for (const Case& c : cases) {
    WalkerLook look;
    look.walk = c.walk;
    look.footprint = 2;
    TurnWalkers w = TurnBasedPair(look);
    Scene& s = w.s();
    if (c.players) s.playerTeam = s.entities[w.a].team;
    const float points = s.entities[w.a].actionPoints;
    ASSERT_GT(points, 1) << c.what;
    ASSERT_TRUE(s.OrderMove(w.a, c.goalX, 10, false)) << c.what;
    if (c.blockerX > 0) s.PlaceEntity(w.b, c.blockerX, 10);
    int ticks = 0;
    while (s.entities[w.a].moving && ticks < 100) {
      WalkTick(s);
      ++ticks;
    }
    EXPECT_FALSE(s.entities[w.a].moving) << c.what;
    EXPECT_LE(ticks, 60) << c.what;
    EXPECT_EQ(LogOf(s), c.log) << c.what;
    EXPECT_EQ(s.ActiveTurnEntity(), c.turnPasses ? w.b : w.a) << c.what;
    if (c.players) {
      // A walk without a step costs nothing.
      if (c.log.size() == 1) {
        EXPECT_EQ(s.entities[w.a].actionPoints, points) << c.what;
      }
      // Another order, and the player ends the turn himself.
      s.EndTurn();
      EXPECT_EQ(s.ActiveTurnEntity(), w.b) << c.what;
    }
  }
}

// Five against five of units too short to block anyone, each side in a file of touching
// bodies, set on each other from beyond their weapons' reach in a closed room, in turn-based
// rounds: they close in, through their own files, and the rounds go on.
TEST(WalkMissions, ATurnBasedRoomOfShortUnitsGoesOnRoundAfterRound) {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    std::vector<AiUnitSpec> units;
    for (int k = 0; k < 5; ++k) {
      units.push_back({"red" + std::to_string(k), {80, 0, 28 - 4 * k}, 1});
      units.push_back({"blue" + std::to_string(k), {80, 0, 132 + 4 * k}, 2});
    }
    fixture::MissionBuilder m = AiMission(164, units, 3);
    AddWall(m, 0, 0, 164, 4);
    AddWall(m, 0, 160, 164, 164);
    AddWall(m, 0, 4, 4, 160);
    AddWall(m, 160, 4, 164, 160);
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    s.rng.state = seed;
    for (const LiveEntity& e : s.entities) {
      if (e.aiState < 0) continue;
      BaseAiState& ai = s.aiStates[static_cast<size_t>(e.aiState)];
      for (size_t i = 0; i < s.entities.size(); ++i) {
        if (s.entities[i].isCombatant && s.entities[i].team != e.team) ai.known.push_back(static_cast<int32_t>(i));
      }
      ai.desire[0] = ai.highestScore = 0.8f;
    }
    s.SetTurnBased(true);
    int alive[3] = {0, 0, 0};
    for (int t = 0; t < 4000 && s.round < 6; ++t) {
      s.Update(70);
      alive[1] = alive[2] = 0;
      for (const LiveEntity& e : s.entities) {
        if (e.isCombatant && !e.dead && e.team >= 1 && e.team <= 2) ++alive[e.team];
      }
      if (alive[1] == 0 || alive[2] == 0) break;
    }
    EXPECT_TRUE(s.round >= 6 || alive[1] == 0 || alive[2] == 0) << "seed " << seed << ": round " << s.round;
  }
}

// A lane one unit wide (cells 20 to 23 in z) from x = 16 to 48 with a pocket of one unit in
// its north wall at `pocketX`; walker "a" west of the lane; in it, the teammates "t0", ...
// standing about, each with a pocket of its own `pocketAt` cells east of it.
struct PocketLane {
  int pocketAt = 4;
  int standing = 1;
};

std::unique_ptr<LoadedMission> PocketLaneMission(const PocketLane& lane) {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(96, look);
  std::vector<int> pockets;
  for (int k = 0; k < lane.standing; ++k) pockets.push_back(24 + 12 * k + lane.pocketAt);
  AddWall(m, 16, 0, 80, 20);
  int x = 16;
  for (const int p : pockets) {
    AddWall(m, x, 24, p - 2, 96);
    AddWall(m, p - 2, 28, p + 2, 96);
    x = p + 2;
  }
  AddWall(m, x, 24, 80, 96);
  AddWalker(m, "a", {8, 0, 22});
  for (int k = 0; k < lane.standing; ++k) AddWalker(m, "t" + std::to_string(k), {24 + 12 * k, 0, 22});
  m.Prototype("entities/vehicles/jeep.ent", "Vehicle",
              fixture::EshBuilder().String("Sprite", "sprites/units/walker").Int("Num Passangers", 3));
  m.Placed("Vehicle", "entities/vehicles/jeep.ent", {88, 0, 60});
  return LoadMission(m);
}

// A walker waits in a lane one unit wide behind one that stands aside there (held so by the
// test, whatever it waits for): its searches for a way round find none, so it looks again 30
// and then 60 ticks later, the 15 of a re-plan doubled after each search that found no way;
// it gives up 120 ticks after its last step, as every walker does whatever those ahead of it
// do. Cleared out of the way on the 120th tick it walks on instead.
TEST(WalkMissions, AWalkerBehindOneStandingAsideGivesUpByTheBound) {
  for (const bool clearedInTime : {true, false}) {
    auto loaded = PocketLaneMission({4, 1});
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int a = IndexOf(s, "a"), t0 = IndexOf(s, "t0");
    LiveEntity& w = s.entities[a];
    LiveEntity& aside = s.entities[t0];
    s.PlaceEntity(t0, 40, 22);
    ASSERT_TRUE(s.OrderMove(t0, 44, 22, false));
    s.GiveWay(aside, w, {PathPoint{40, 0, 22}});
    s.StandAsideHere(aside);
    ASSERT_EQ(aside.walk, WalkState::kStandingAside);
    ASSERT_TRUE(s.OrderMove(a, 88, 22, false));
    std::vector<int64_t> replans;
    int64_t lastStep = -1;
    for (int t = 0; t < 400 && w.moving; ++t) {
      ++s.tickCount;
      if (lastStep >= 0 && s.tickCount == lastStep + (clearedInTime ? 120 : 121)) s.PlaceEntity(t0, 90, 40);
      const int64_t before = w.lastReplanTick;
      s.StepMovement(w);
      s.RefreshDynamicBlockers();
      if (w.lastReplanTick != before) replans.push_back(w.lastReplanTick);
      if (w.cellX == 36 && lastStep < 0 && w.blockedSteps > 0) lastStep = w.lastStepTick;
    }
    ASSERT_EQ(lastStep, 28) << clearedInTime;  // 28 cells from x = 8
    EXPECT_EQ(replans, (std::vector<int64_t>{lastStep + 3, lastStep + 33, lastStep + 93})) << clearedInTime;
    EXPECT_FALSE(w.moving) << clearedInTime;
    if (clearedInTime) {
      EXPECT_EQ(w.cellX, 88);
      EXPECT_GE(w.arrivalTick, 0);
      EXPECT_TRUE(s.log.empty()) << s.log.front();
    } else {
      EXPECT_EQ(w.cellX, 36);
      EXPECT_EQ(w.arrivalTick, -1);
      EXPECT_EQ(LogOf(s), std::vector<std::string>{"a stops short of world (88, 22): t0 is in the way."});
      EXPECT_EQ(s.tickCount, lastStep + 120);
    }
  }
}

// A fresh order to a walker already on its way starts the bound on giving up again: sent on
// anew 100 ticks after its last step, the walker behind one standing aside gives up 120 ticks
// after that order, not 20.
TEST(WalkMissions, AFreshOrderRestartsTheBoundOnGivingUp) {
  auto loaded = PocketLaneMission({4, 1});
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int a = IndexOf(s, "a"), t0 = IndexOf(s, "t0");
  LiveEntity& w = s.entities[a];
  s.PlaceEntity(t0, 40, 22);
  ASSERT_TRUE(s.OrderMove(t0, 44, 22, false));
  s.GiveWay(s.entities[t0], w, {PathPoint{40, 0, 22}});
  s.StandAsideHere(s.entities[t0]);
  ASSERT_TRUE(s.OrderMove(a, 88, 22, false));
  int64_t ordered = -1;
  for (int t = 0; t < 400 && w.moving; ++t) {
    // Only the walker steps: the one aside stays there whatever it waits for.
    ++s.tickCount;
    s.StepMovement(w);
    s.RefreshDynamicBlockers();
    if (ordered < 0 && s.tickCount == w.lastStepTick + 100) {
      // The way as if nobody stood anywhere, as the computer's units are sent.
      ASSERT_TRUE(s.OrderRouteMove(a, 88, 22, false));
      ordered = s.tickCount;
    }
  }
  ASSERT_GE(ordered, 0);
  EXPECT_FALSE(w.moving);
  EXPECT_EQ(s.tickCount, ordered + 120);
  EXPECT_EQ(LogOf(s), std::vector<std::string>{"a stops short of world (88, 22): t0 is in the way."});
}

// The walkers' own searches share 60,000 expansions a tick, and no search takes more than is
// left: here each takes 6,000 and finds nothing, so ten fit in a tick. Where the budget runs
// short the walkers take turns, the first left waiting served first in the next tick, so
// every walker searches within two ticks.
TEST(WalkMissions, WalkersSearchWithinTheTickBudgetAndTakeTurns) {
  fixture::MissionBuilder m = WalkMission(128);
  AddWall(m, 100, 100, 120, 101);
  AddWall(m, 100, 119, 120, 120);
  AddWall(m, 100, 101, 101, 119);
  AddWall(m, 119, 101, 120, 119);
  for (int k = 0; k < 12; ++k) AddWalker(m, "w" + std::to_string(k), {10 + 4 * k, 0, 10});
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  std::vector<std::vector<int>> served;
  for (int tick = 1; tick <= 3; ++tick) {
    s.tickCount = tick;
    served.emplace_back();
    for (int k = 0; k < 12; ++k) {
      const LiveEntity& w = s.entities[IndexOf(s, "w" + std::to_string(k))];
      PathResult way;
      if (s.WalkerSearch(w, w.cellX, w.cellZ, 110, 110, 6000, 0, false, &way)) {
        served.back().push_back(k);
        EXPECT_FALSE(way.found);
      }
      EXPECT_GE(s.walkSearchLeft, 0) << tick << ": w" << k;
    }
  }
  EXPECT_EQ(served, (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  // Begun with one expansion left, a search takes that one and tells nothing yet.
  s.tickCount = 4;
  PathResult way;
  const LiveEntity& w10 = s.entities[IndexOf(s, "w10")];
  ASSERT_TRUE(s.WalkerSearch(w10, w10.cellX, w10.cellZ, 110, 110, 59999, 0, false, &way));
  ASSERT_EQ(s.walkSearchLeft, 1);
  EXPECT_FALSE(s.WalkerSearch(w10, w10.cellX, w10.cellZ, w10.cellX + 20, w10.cellZ + 20, 8000, 0, false, &way));
  EXPECT_EQ(s.walkSearchLeft, 0);
}

// One standing in a lane steps aside into a pocket to let a teammate by when the pocket lies
// within 16 cells; one farther off is never found, and the walker gives up saying why.
TEST(WalkMissions, OneStandingInTheWayStepsAsideAtMostSixteenCellsOff) {
  for (const int pocketAt : {16, 17}) {
    auto loaded = PocketLaneMission({pocketAt, 1});
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const LiveEntity& a = s.entities[IndexOf(s, "a")];
    const LiveEntity& t0 = s.entities[IndexOf(s, "t0")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 88, 22, false));
    WalkAll(s, 600);
    if (pocketAt == 16) {
      EXPECT_EQ(t0.cellZ, 26);
      EXPECT_EQ(a.cellX, 88);
      EXPECT_TRUE(s.log.empty()) << s.log.front();
    } else {
      EXPECT_EQ(t0.cellX, 24);
      EXPECT_EQ(t0.cellZ, 22);
      EXPECT_LT(a.cellX, 24);
      EXPECT_EQ(LogOf(s), std::vector<std::string>{"a stops short of world (88, 22): t0 is in the way."});
    }
  }
}

// Nobody steps aside in turn-based rounds: there the walker gives up at once.
TEST(WalkMissions, NobodyStepsAsideInTurnBasedRounds) {
  for (const bool turnBased : {false, true}) {
    auto loaded = PocketLaneMission({4, 1});
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int a = IndexOf(s, "a");
    s.entities[a].actionPoints = s.entities[a].maxActionPoints = 200;
    if (turnBased) {
      s.SetTurnBased(true);
      while (s.ActiveTurnEntity() != a) s.EndTurn();
      s.log.clear();
    }
    ASSERT_TRUE(s.OrderMove(a, 88, 22, false));
    WalkAll(s, 600);
    const LiveEntity& t0 = s.entities[IndexOf(s, "t0")];
    EXPECT_EQ(t0.cellZ, turnBased ? 22 : 26) << turnBased;
    EXPECT_EQ(s.entities[a].cellX > 24, !turnBased) << turnBased;
  }
}

// One order asks for room twice at most: past two teammates standing in a lane, not three.
TEST(WalkMissions, AnOrderAsksForRoomTwiceAtMost) {
  for (const int standing : {2, 3}) {
    auto loaded = PocketLaneMission({4, standing});
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const LiveEntity& a = s.entities[IndexOf(s, "a")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 88, 22, false));
    WalkAll(s, 800);
    if (standing == 2) {
      EXPECT_EQ(a.cellX, 88);
      EXPECT_TRUE(s.log.empty()) << s.log.front();
    } else {
      const LiveEntity& t2 = s.entities[IndexOf(s, "t2")];
      EXPECT_EQ(t2.cellZ, 22);
      EXPECT_LT(a.cellX, t2.cellX);
      EXPECT_EQ(LogOf(s), std::vector<std::string>{"a stops short of world (88, 22): t2 is in the way."});
    }
  }
}

// One stepping aside and then put down, or seated in a vehicle, is done making room: it can be
// asked again, and a walk is never left waiting on it.
TEST(WalkMissions, OnePutDownOrSeatedWhileSteppingAsideIsDoneMakingRoom) {
  for (const bool seated : {false, true}) {
    PocketLane lane;
    auto loaded = PocketLaneMission(lane);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int a = IndexOf(s, "a"), t0 = IndexOf(s, "t0");
    ASSERT_TRUE(s.OrderMove(a, 88, 22, false));
    for (int t = 0; t < 400 && s.entities[t0].walk != WalkState::kGivingWay; ++t) WalkTick(s);
    ASSERT_EQ(s.entities[t0].walk, WalkState::kGivingWay);
    if (seated) {
      std::string message;
      ASSERT_TRUE(s.VehicleMount(t0, s.Vehicles().front(), &message)) << message;
      EXPECT_EQ(s.entities[t0].giveWayTo, -1);
      EXPECT_EQ(s.entities[t0].walk, WalkState::kIdle);
      ASSERT_TRUE(s.VehicleDismount(t0, &message)) << message;
      s.log.clear();
    }
    // Back into the lane where it stood.
    s.PlaceEntity(t0, 24, 22);
    const LiveEntity& y = s.entities[t0];
    EXPECT_EQ(y.walk, WalkState::kIdle) << seated;
    EXPECT_EQ(y.giveWayTo, -1) << seated;
    EXPECT_FALSE(y.moving) << seated;
    WalkAll(s, 600);
    EXPECT_EQ(s.entities[a].cellX, 88) << seated;
    EXPECT_EQ(y.cellZ, 26) << seated;  // asked again, it made room again
    EXPECT_TRUE(s.log.empty()) << s.log.front();
  }
}

}  // namespace
}  // namespace game
