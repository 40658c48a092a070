// A walk ends at its goal or says why: a walker blocked near a goal nobody holds goes on toward
// it as one far from it does; searches for a way come at most once in 15 ticks; a walker that
// overlaps another searches its way out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene/way_ahead.h"
#include "walk_fixture.h"

namespace game {
namespace {

struct WallBox {
  int x0, z0, x1, z1;
};

// One walker "a" (footprint 4) sent to a goal near which another body is in its way: "b" put
// down standing right after the order, or walking the other way along a corridor two bodies
// wide. Where nobody holds the goal, a goes round or past b and arrives (a teammate standing
// in a lane steps aside for it); where b holds it, a packs beside it; where no way leads there,
// a says who is in the way.
TEST(WalkGoals, AWalkerBlockedNearItsGoalArrivesPacksOrSaysWhy) {
  enum class End { kArrives, kPacks, kSaysWhy };
  struct Case {
    const char* what;
    std::vector<WallBox> walls;
    fixture::Cell a;
    int goalX, goalZ;
    fixture::Cell b;
    bool bWalks;  // b walks to x = 10 along its row; else it is put down at its cell
    int bTeam;
    End end;
  };
  const std::vector<WallBox> corridor = {{20, 0, 80, 40}, {20, 48, 80, 100}};
  const std::vector<WallBox> lane = {{20, 0, 80, 42}, {20, 46, 80, 100}};
  const Case cases[] = {
      {"open field, goal 5 beyond b", {}, {50, 0, 20}, 50, 55, {50, 0, 50}, false, 0, End::kArrives},
      {"open field, goal 8 beyond b", {}, {50, 0, 20}, 50, 58, {50, 0, 50}, false, 0, End::kArrives},
      {"open field, goal 10 beyond b", {}, {50, 0, 20}, 50, 60, {50, 0, 50}, false, 0, End::kArrives},
      {"open field, goal beside b", {}, {50, 0, 20}, 50, 52, {50, 0, 50}, false, 0, End::kPacks},
      {"corridor, goal on the oncoming lane", corridor, {10, 0, 44}, 44, 46, {70, 0, 46}, true, 1, End::kArrives},
      {"corridor, goal mid-way, b coming from afar", corridor, {10, 0, 44}, 52, 46, {90, 0, 46}, true, 1,
       End::kArrives},
      {"corridor, goal in the middle", corridor, {10, 0, 44}, 40, 44, {70, 0, 42}, true, 1, End::kArrives},
      {"corridor, goal deep in", corridor, {10, 0, 44}, 60, 44, {90, 0, 46}, true, 1, End::kArrives},
      {"lane one body wide, a teammate standing short of the goal", lane, {10, 0, 44}, 50, 44, {44, 0, 44}, false, 0,
       End::kArrives},
      {"lane one body wide, b of another side standing short of the goal", lane, {10, 0, 44}, 50, 44, {44, 0, 44},
       false, 1, End::kSaysWhy},
  };
  for (const Case& c : cases) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(100, look);
    for (const WallBox& w : c.walls) AddWall(m, w.x0, w.z0, w.x1, w.z1);
    AddWalker(m, "a", c.a);
    AddWalker(m, "b", c.bWalks ? c.b : fixture::Cell{90, 0, 90}, c.bTeam);
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const LiveEntity& a = s.entities[IndexOf(s, "a")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), c.goalX, c.goalZ, false)) << c.what;
    if (c.bWalks) {
      ASSERT_TRUE(s.OrderMove(IndexOf(s, "b"), 10, c.b[2], false)) << c.what;
    } else {
      ASSERT_TRUE(s.PlaceEntity(IndexOf(s, "b"), c.b[0], c.b[2])) << c.what;
    }
    // Every way a takes while nobody stands on its goal ends there, lanes to keep right in too.
    size_t ways = 0;
    const auto wayEnds = [&] {
      if (a.walk != WalkState::kWalking || a.path.size() < 2 || a.pathIndex != 1) return;
      ++ways;
      if (s.BlockingActor(a, c.goalX, c.goalZ) >= 0) return;
      EXPECT_EQ(std::make_pair(a.path.back().x, a.path.back().z), std::make_pair(c.goalX, c.goalZ))
          << c.what << ": a way from " << a.path.front().x << "," << a.path.front().z << " at tick " << s.tickCount;
    };
    EXPECT_LT(WalkAll(s, 600, wayEnds), 300) << c.what;
    EXPECT_GT(ways, 0u) << c.what;
    EXPECT_FALSE(a.moving) << c.what;
    const double off = std::hypot(a.cellX - c.goalX, a.cellZ - c.goalZ);
    switch (c.end) {
      case End::kArrives:
        EXPECT_EQ(off, 0) << c.what << ": at " << a.cellX << "," << a.cellZ;
        EXPECT_TRUE(s.log.empty()) << c.what << ": " << s.log.front();
        break;
      case End::kPacks:
        EXPECT_TRUE(off > 0 && off <= 12 && a.arrivalTick >= 0) << c.what << ": at " << a.cellX << "," << a.cellZ;
        EXPECT_TRUE(s.log.empty()) << c.what << ": " << s.log.front();
        break;
      case End::kSaysWhy:
        EXPECT_EQ(LogOf(s), std::vector<std::string>{"a stops short of world (" + std::to_string(c.goalX) + ", " +
                                                     std::to_string(c.goalZ) + "): b is in the way."})
            << c.what;
        break;
    }
  }
}

// A goal no body can stand on, in a wall beyond a gap one body wide: "a" (footprint 4) is sent
// there from the near side, and "b" of another side stands on its way just past where it comes
// within reach of the goal. The free place nearest the goal stands in for it: a goes round b and
// through the gap and arrives beside the wall; where b stands in the gap, a says who is in the
// way. (Fault mended: blocked within reach of such a goal, a stopped at once where it stood, on
// the wall's near side, as though it had arrived.)
TEST(WalkGoals, AGoalNoBodyCanStandOnIsStoodInForByTheFreePlaceNearestIt) {
  for (const bool inTheGap : {false, true}) {
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(100, look);
    AddGapWall(m, 62, 66, 100);
    AddWalker(m, "a", {50, 0, 40});
    AddWalker(m, "b", {90, 0, 90}, 1);
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const LiveEntity& a = s.entities[IndexOf(s, "a")];
    ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 66, 40, false));
    // b in the gap, or where a's way turns toward it.
    const SweptCell on = inTheGap ? SweptCell{64, 64} : SweptCell{60, 50};
    const WayAhead way = LookAlong(a, 200);
    ASSERT_NE(std::find(way.cells.begin(), way.cells.end(), on), way.cells.end());
    ASSERT_TRUE(s.PlaceEntity(IndexOf(s, "b"), static_cast<int>(on.x), static_cast<int>(on.z)));
    WalkAll(s, 600);
    EXPECT_FALSE(a.moving);
    if (inTheGap) {
      EXPECT_EQ(LogOf(s), std::vector<std::string>{"a stops short of world (66, 40): b is in the way."});
    } else {
      EXPECT_EQ(std::make_pair(a.cellX, a.cellZ), std::make_pair(68, 40));
      EXPECT_GE(a.arrivalTick, 0);
      EXPECT_TRUE(s.log.empty()) << s.log.front();
    }
  }
}

// Walkers (footprint 4) coming toward each other along a corridor two bodies wide or a little
// more, one or two a side, all down its middle: every change of a walker's last search while it
// walks comes 15 ticks or more after the one before, whether a step was refused or its look
// ahead found a lane to keep right in.
TEST(WalkGoals, SearchesForAWayComeAtMostOnceIn15Ticks) {
  for (const auto& [members, width] : {std::pair{1, 8}, {2, 10}}) {
    const std::string what = std::to_string(members) + " a side, " + std::to_string(width) + " cells wide";
    WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = WalkMission(100, look);
    AddWall(m, 20, 0, 80, 40);
    AddWall(m, 20, 40 + width, 80, 100);
    for (int k = 0; k < members; ++k) {
      AddWalker(m, "a" + std::to_string(k), {10 - 6 * k, 0, 44});
      AddWalker(m, "b" + std::to_string(k), {90 + 6 * k, 0, 44});
    }
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    for (int k = 0; k < members; ++k) {
      ASSERT_TRUE(s.OrderMove(IndexOf(s, "a" + std::to_string(k)), 90, 44, false));
      ASSERT_TRUE(s.OrderMove(IndexOf(s, "b" + std::to_string(k)), 10, 44, false));
    }
    std::vector<int64_t> last(s.entities.size(), -1);
    int searches = 0;
    for (int t = 0; t < 400; ++t) {
      WalkTick(s);
      for (size_t i = 0; i < s.entities.size(); ++i) {
        const LiveEntity& e = s.entities[i];
        if (e.lastReplanTick == last[i]) continue;
        if (e.lastReplanTick >= 0 && last[i] >= 0) {
          EXPECT_GE(e.lastReplanTick - last[i], 15) << what << ": " << e.tag << " at tick " << s.tickCount;
        }
        searches += e.lastReplanTick >= 0;
        last[i] = e.lastReplanTick;
      }
    }
    EXPECT_GT(searches, 0) << what;
    ExpectOnGoalHeldOrSaidWhy(s, what);
  }
}

// "a" (footprint 4) stands one cell into "b"; sent west, a finds "c", of another side, put down
// in its way and looks for a way round it. Its own search leaves out the body it overlaps,
// which would otherwise shut it in where it stands.
TEST(WalkGoals, AWalkerThatOverlapsAnotherSearchesAWayRoundOutOfIt) {
  WalkerLook look;
  look.footprint = 4;
  fixture::MissionBuilder m = WalkMission(48, look);
  AddWalker(m, "a", {20, 0, 24});
  AddWalker(m, "b", {21, 0, 24});
  AddWalker(m, "c", {40, 0, 40}, 1);
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const LiveEntity& a = s.entities[IndexOf(s, "a")];
  ASSERT_TRUE(s.OrderMove(IndexOf(s, "a"), 4, 24, false));
  ASSERT_TRUE(s.PlaceEntity(IndexOf(s, "c"), 14, 24));
  for (int t = 0; t < 300 && a.moving; ++t) WalkTick(s);
  EXPECT_FALSE(a.moving);
  EXPECT_EQ(a.cellX, 4);
  EXPECT_EQ(a.cellZ, 24);
  EXPECT_TRUE(s.log.empty()) << s.log.front();
}

}  // namespace
}  // namespace game
