// Walkers that meet where there is no way round: in corridors, gaps and crowds one steps aside
// for the other, and a walk that cannot go on ends within seconds with a line that says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene/cell_math.h"
#include "walk_fixture.h"

namespace game {
namespace {

struct Wall {
  int x0, z0, x1, z1;
};

struct HeadOn {
  const char* what;
  std::vector<Wall> walls;
  fixture::Cell a, b;  // start cells
  int aGoalX, bGoalX;   // each walks along its row to beyond where the other started
};

std::unique_ptr<LoadedMission> HeadOnMission(const HeadOn& c, int size = 48) {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(size, look);
  for (const Wall& w : c.walls) AddWall(m, w.x0, w.z0, w.x1, w.z1);
  AddWalker(m, "a", c.a);
  AddWalker(m, "b", c.b);
  auto loaded = LoadMission(m);
  EXPECT_TRUE(loaded->ok) << loaded->error;
  return loaded;
}

TEST(Traffic, WalkersMeetingHeadOnGetPastEachOther) {
  const HeadOn cases[] = {
      // Eight cells between the walls: room for both side by side, but each walks in the middle.
      {"corridor two units wide", {{0, 0, 48, 10}, {0, 18, 48, 48}}, {5, 0, 14}, {40, 0, 14}, 44, 3},
      // Four cells wide and 12 long: one backs out of it and aside.
      {"short one-unit lane", {{18, 0, 30, 20}, {18, 24, 30, 48}}, {10, 0, 22}, {36, 0, 22}, 42, 4},
      {"gap in a wall", {{22, 0, 26, 20}, {22, 24, 26, 48}}, {10, 0, 22}, {38, 0, 22}, 42, 4},
  };
  for (const HeadOn& c : cases) {
    auto loaded = HeadOnMission(c);
    Scene& s = *loaded->scene;
    LiveEntity& a = s.entities[IndexOf(s, "a")];
    LiveEntity& b = s.entities[IndexOf(s, "b")];
    const int aGoal = c.aGoalX, bGoal = c.bGoalX;
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), aGoal, c.a[2], false)) << c.what;
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "b"), bGoal, c.b[2], false)) << c.what;
    EXPECT_LT(WalkAll(s, 400), 150) << c.what;
    EXPECT_FALSE(a.moving || b.moving) << c.what;
    EXPECT_EQ(a.cellX, aGoal) << c.what;
    EXPECT_EQ(a.cellZ, c.a[2]) << c.what;
    EXPECT_EQ(b.cellX, bGoal) << c.what;
    EXPECT_EQ(b.cellZ, c.b[2]) << c.what;
    EXPECT_TRUE(s.log.empty()) << c.what << ": " << s.log.front();
  }
}

// Fault mended: a walker looked for room to keep right, and for the way to a cell near a held
// goal, in keeping clear of a box of no size at cell (0, 0), which every body covering that
// cell overlaps; on a map round the world's origin one standing there found no room, and the
// cell itself counted as shut in. Both walk along z = 0 on an open floor round the origin.
TEST(Traffic, AWalkerRoundTheWorldOriginFindsRoom) {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m;
  m.map.Bounds({-24, -8, -24}, {23, 31, 23});
  m.FloorArea(m.FloorProto("tiles/ground/dirt.til"), -24, -24, 24, 24, 0);
  m.RaceTables().AiTable();
  AddWalkerKind(m, "walker", look, "Walker");
  for (const int ax : {0, -8}) {  // at the origin; away from it, as before
    SCOPED_TRACE("a at x = " + std::to_string(ax));
    fixture::MissionBuilder field = m;
    AddWalker(field, "a", {ax, 0, 0});
    AddWalker(field, "b", {ax + 10, 0, 0});
    auto loaded = LoadMission(field);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int a = IndexOf(s, "a"), b = IndexOf(s, "b");
    ASSERT_TRUE(s.OrderMove(a, 20, 0, false));
    ASSERT_TRUE(s.OrderMove(b, -20, 0, false));
    EXPECT_TRUE(s.WalkMayReach(s.entities[static_cast<size_t>(a)], 0, 0));
    EXPECT_EQ(s.KeepRight(s.entities[static_cast<size_t>(a)], s.entities[static_cast<size_t>(b)]), Scene::Over::kClear);
    const LiveEntity& e = s.entities[static_cast<size_t>(a)];
    EXPECT_EQ(e.giveWayTo, b);
    ASSERT_FALSE(e.path.empty());
    EXPECT_GE(e.path.back().z, 4);  // its right, heading +x, is +z: off b's line by both half widths
  }
}

// A corridor one unit wide and far longer than anyone steps aside: they wait two ticks, look
// for a way round at most every 15, and give up after some 4 seconds of refused steps.
TEST(Traffic, WalkersInALongOneLaneCorridorReplanThenGiveUpSayingWhy) {
  const HeadOn c{"long lane", {{0, 0, 96, 10}, {0, 14, 96, 48}}, {5, 0, 12}, {60, 0, 12}, 80, 3};
  auto loaded = HeadOnMission(c, 96);
  Scene& s = *loaded->scene;
  LiveEntity& a = s.entities[IndexOf(s, "a")];
  LiveEntity& b = s.entities[IndexOf(s, "b")];
  ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 80, 12, false));
  ASSERT_TRUE(s.OrderMove(IndexOf(s, "b"), 3, 12, false));
  // b is refused first and re-plans first; a then waits for b's new way to show.
  std::vector<int64_t> replans;
  int64_t firstBlocked[2] = {-1, -1}, stopped[2] = {-1, -1};
  LiveEntity* walkers[2] = {&a, &b};
  for (int t = 0; t < 200 && (a.moving || b.moving); ++t) {
    const int64_t before = b.lastReplanTick;
    WalkTick(s);
    ASSERT_LE(a.cellX + 4, b.cellX);  // never into each other
    for (int k = 0; k < 2; ++k) {
      if (firstBlocked[k] < 0 && walkers[k]->blockedSteps > 0) firstBlocked[k] = s.tickCount;
      if (stopped[k] < 0 && !walkers[k]->moving) stopped[k] = s.tickCount;
    }
    if (b.lastReplanTick != before) replans.push_back(b.lastReplanTick);
  }
  ASSERT_GE(firstBlocked[1], 0);
  ASSERT_GE(replans.size(), 2u);
  EXPECT_EQ(replans[0], firstBlocked[1] + 2);  // two ticks of waiting first
  for (size_t k = 1; k < replans.size(); ++k) EXPECT_GE(replans[k] - replans[k - 1], 15);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(stopped[k], firstBlocked[k] + 59) << k;  // 60 refused steps
    EXPECT_EQ(walkers[k]->arrivalTick, -1) << k;      // not an arrival
    EXPECT_EQ(walkers[k]->action, "") << k;           // standing, not walking on the spot
  }
  EXPECT_EQ(LogOf(s), (std::vector<std::string>{"b stops short of world (3, 12): a is in the way.",
                                                 "a stops short of world (80, 12): b is in the way."}));
}

TEST(Traffic, EveryWalkerOfACrowdSentToOneTileStops) {
  for (bool run : {false, true}) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(96, look);
    constexpr int kCount = 20;
    for (int i = 0; i < kCount; ++i) {
      const double angle = i * 6.283185307179586 / kCount;
      AddWalker(m, "w" + std::to_string(i),
                {48 + static_cast<int>(std::lround(30 * std::cos(angle))), 0,
                 48 + static_cast<int>(std::lround(30 * std::sin(angle)))});
    }
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(s.OrderMove(IndexOf(s, "w" + std::to_string(i)), 48, 48, run));
    EXPECT_LT(WalkAll(s, 1000), 400) << run;
    // Near the tile they stop as arrivals; farther out with a line each.
    size_t far = 0;
    for (const LiveEntity& e : s.entities) {
      if (!e.isActor) continue;
      EXPECT_FALSE(e.moving) << e.tag;
      const double d = std::hypot(e.cellX - 48.0, e.cellZ - 48.0);
      if (d <= 12) {
        EXPECT_GE(e.arrivalTick, 0) << e.tag;
        continue;
      }
      ++far;
      bool said = false;
      for (const std::string& line : s.log) said |= line.rfind(e.tag + " stops short of world (48, 48): ", 0) == 0;
      EXPECT_TRUE(said) << e.tag << " at " << d;
    }
    EXPECT_EQ(s.log.size(), far) << run;
  }
}

// A block of walkers (footprint 4, six cells apart, six to a column) sent through a gap in a wall
// to the mirror cell of each one's start: through a gap a body and a half wide (6 cells) they
// file, walking or running, the one that gets to it first going first; through one two bodies
// wide (8 cells) two abreast. Every walker ends within reach of its goal: it arrives, or, where
// those who came first have closed its goal in, it says who is in the way. (Through the narrow
// gap two stepped in at once from either side, each holding the other, and the block behind
// them gave up.)
TEST(Traffic, ABlockFilesThroughAGapOneBodyWide) {
  for (const auto& [gap, run] : {std::pair{6, false}, {6, true}, {8, false}}) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(128, look);
    AddGapWall(m, 64 - gap / 2, 64 + gap / 2, 128);
    constexpr int kCount = 20;
    for (int i = 0; i < kCount; ++i) AddWalker(m, "w" + std::to_string(i), {40 - 6 * (i / 6), 0, 49 + 6 * (i % 6)});
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    SendBlock(s, kCount, run, [](int x) { return 127 - x; });
    EXPECT_LT(WalkAll(s, 1000), 600) << gap << run;
    size_t said = 0;
    for (const LiveEntity& e : s.entities) {
      if (!e.isActor) continue;
      const std::string line = e.tag + " stops short of world (" + std::to_string(e.goalX) + ", " +
                               std::to_string(e.goalZ) + "): ";
      const size_t lines = std::count_if(s.log.begin(), s.log.end(), [&](const std::string& l) {
        return l.rfind(line, 0) == 0 && l.size() > line.size() && l.substr(l.size() - 15) == " is in the way.";
      });
      said += lines;
      const double off = std::hypot(e.cellX - e.goalX, e.cellZ - e.goalZ);
      EXPECT_TRUE(!e.moving && (e.arrivalTick >= 0 || lines == 1) && off <= 12)
          << gap << run << ": " << e.tag << " at " << e.cellX << "," << e.cellZ;
    }
    EXPECT_EQ(said, s.log.size()) << gap << run << ": " << s.log.front();
  }
}

// A crowd of 30 (footprint 4) sent one way through a gap exactly one body wide, each to a free
// goal 50 cells beyond its start: it files through first come, first served and arrives whole,
// walking or running. (Fault mended: of two about to step into the gap the one with fewer cells
// to go went first however long the other had waited there, so those who came first were passed
// by later comers until they gave up, and those behind them stopped on them; one that stood
// waiting there for those ahead was passed by a later comer stepping into the mouth beside it,
// the two holding each other; one that had arrived and made room for a later comer stayed
// where it made room, short of its goal, without a word.)
TEST(Traffic, ACrowdFilesThroughAGapOneBodyWideFirstComeFirstServed) {
  struct Crowd {
    int spacing, rows;  // cells between neighbours, walkers a column
    bool run;
  };
  for (const Crowd& c : {Crowd{6, 6, false}, Crowd{6, 10, false}, Crowd{6, 10, true}, Crowd{5, 6, true}}) {
    const std::string what = std::to_string(c.spacing) + " apart, " + std::to_string(c.rows) + " a column" +
                             (c.run ? ", running" : "");
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(128, look);
    AddGapWall(m, 62, 66, 128);
    constexpr int kCount = 30;
    for (int i = 0; i < kCount; ++i) {
      AddWalker(m, "w" + std::to_string(i),
                {56 - c.spacing * (i / c.rows), 0, 64 - (c.rows - 1) * c.spacing / 2 + c.spacing * (i % c.rows)});
    }
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    SendBlock(s, kCount, c.run, [](int x) { return x + 50; });
    WalkAll(s, 1000);
    // The whole file gets through the gap; beyond it each ends on its goal, beside one standing
    // there, or says why not.
    for (const LiveEntity& e : s.entities) {
      if (!e.isActor) continue;
      const bool home = e.arrivalTick >= 0 && std::hypot(e.cellX - e.goalX, e.cellZ - e.goalZ) <= 12;
      bool said = false;
      for (const std::string& line : s.log) said |= line.rfind(e.tag + " stops short of world", 0) == 0;
      EXPECT_TRUE(!e.moving && e.cellX > 66 && (home || said))
          << what << ": " << e.tag << " at " << e.cellX << "," << e.cellZ;
    }
    ExpectOnGoalHeldOrSaidWhy(s, what);
  }
}

// Eight big walkers (footprint 6, two columns of four, 8 cells apart) sent one way through a gap
// exactly one body wide, walking or running: every one arrives on its goal. (Fault mended: the
// two nearest the gap closed in on its mouth from either side, each in the other's way in, and
// the walkers behind them took the room either could have backed into; all eight gave up.)
TEST(Traffic, BigWalkersClosingInOnAGapFromEitherSideTakeTurns) {
  for (const bool run : {false, true}) {
    WalkerLook look;
    look.footprint = 6;
    fixture::MissionBuilder m = WalkMission(140, look);
    AddGapWall(m, 61, 67, 140);
    constexpr int kCount = 8;
    for (int i = 0; i < kCount; ++i) AddWalker(m, "w" + std::to_string(i), {57 - 8 * (i / 4), 0, 52 + 8 * (i % 4)});
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    SendBlock(s, kCount, run, [](int x) { return x + 50; });
    WalkAll(s, 600);
    for (const LiveEntity& e : s.entities) {
      if (!e.isActor) continue;
      EXPECT_EQ(std::make_pair(e.cellX, e.cellZ), std::make_pair(e.goalX, e.goalZ)) << run << ": " << e.tag;
    }
    EXPECT_TRUE(s.log.empty()) << run << ": " << s.log.front();
  }
}

// A lane one unit wide between two walls: walker "a" at its west end, `other` of `team` in the
// middle of it.
fixture::MissionBuilder LaneMission(const std::string& other, int team) {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(48, look);
  AddLane(m, 18, 30, 48);
  AddWalker(m, "a", {10, 0, 22});
  AddWalker(m, other, {24, 0, 22}, team);
  return m;
}

// A unit standing in a lane makes room for a teammate; one of another side holds its ground.
TEST(Traffic, AnIdleTeammateStepsAsideAndOthersHoldTheirGround) {
  for (int team : {0, 1}) {
    const fixture::MissionBuilder m = LaneMission("idle", team);
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const LiveEntity& a = s.entities[IndexOf(s, "a")];
    const LiveEntity& idle = s.entities[IndexOf(s, "idle")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 42, 22, false));
    EXPECT_LT(WalkAll(s, 400), 150) << team;
    EXPECT_FALSE(a.moving || idle.moving) << team;
    if (team == 0) {
      EXPECT_EQ(a.cellX, 42);
      EXPECT_EQ(idle.action, "");
      EXPECT_FALSE(idle.cellZ >= 20 && idle.cellZ <= 23 && idle.cellX >= 16 && idle.cellX <= 32)
          << "still in the lane at " << idle.cellX << "," << idle.cellZ;
      EXPECT_TRUE(s.log.empty()) << s.log.front();
    } else {
      EXPECT_EQ(idle.cellX, 24);
      EXPECT_EQ(idle.cellZ, 22);
      EXPECT_EQ(LogOf(s), std::vector<std::string>{"a stops short of world (42, 22): idle is in the way."});
    }
  }
}

// A unit standing where it was sent makes room for a teammate passing through a lane one body
// wide and walks back there once the other has got by; one never sent anywhere stays where it
// made room. (Fault mended: every unit that made room stayed aside, short of its goal, without a
// word.)
TEST(Traffic, AUnitThatMadeRoomFromItsGoalWalksBackThere) {
  for (const bool sent : {true, false}) {
    const fixture::MissionBuilder m = LaneMission("idle", 0);
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const int idle = IndexOf(s, "idle");
    const LiveEntity& e = s.entities[idle];
    if (sent) {
      ASSERT_TRUE(s.PlaceEntity(idle, 34, 22));
      ASSERT_TRUE(s.OrderMove(idle, 24, 22, false));
      WalkAll(s, 200);
      ASSERT_EQ(std::make_pair(e.cellX, e.cellZ), std::make_pair(24, 22));
    }
    const LiveEntity& a = s.entities[IndexOf(s, "a")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 42, 22, false));
    bool aside = false;
    WalkAll(s, 600, [&] { aside |= e.cellX != 24 || e.cellZ != 22; });
    EXPECT_TRUE(aside) << sent;
    EXPECT_EQ(std::make_pair(a.cellX, a.cellZ), std::make_pair(42, 22)) << sent;
    EXPECT_EQ(std::make_pair(e.cellX, e.cellZ) == std::make_pair(24, 22), sent) << sent << ": " << e.cellX << "," << e.cellZ;
    EXPECT_FALSE(e.moving) << sent;
    if (sent) {
      EXPECT_GE(e.arrivalTick, 0);
    }
    EXPECT_TRUE(s.log.empty()) << s.log.front();
  }
}

// The dead keep searches off their cells but refuse no step: a walker whose only way leads
// over a body in a lane goes on over it instead of stopping short.
TEST(Traffic, AWalkerCrossesABodyLyingInALane) {
  const fixture::MissionBuilder m = LaneMission("body", 1);
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  s.entities[IndexOf(s, "body")].dead = true;
  const LiveEntity& a = s.entities[IndexOf(s, "a")];
  ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 42, 22, false));
  EXPECT_FALSE(s.lastPathComplete);  // the search goes round the body, and cannot
  WalkAll(s, 400);
  EXPECT_FALSE(a.moving);
  EXPECT_EQ(a.cellX, 42);
  EXPECT_EQ(a.cellZ, 22);
  EXPECT_TRUE(s.log.empty()) << s.log.front();
}

}  // namespace
}  // namespace game
