/*
 * Checks a grid of scene cells that keeps floors, scenery and actors in parallel layers, and the
 * open-ground distances built from them. Tests size a grid with Reset, fill it and read the layers
 * back. Where floors are needed they go in before scenery or actors, because a blocker is judged
 * against the floor its cell already has. Boxes exclude their upper limits, while the bounds given
 * to Reset include them. The last test compares the built distances with a breadth-first search.
 */
#include "scene/nav_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene/walk_reach.h"

namespace game {
namespace {

// Both limits count as cells: x from -2 to 5 gives a width of 5 + 2 + 1 = 8. Cells lie row by row
// along x, which puts (-2, 4) at 0 + 1 * 8 = 8.
TEST(NavGrid, ResetSizesFromInclusiveBoundsAndEmptiesEveryLayer) {
  NavGrid grid;
  ASSERT_TRUE(grid.Reset(-2, 3, 5, 4));
  EXPECT_EQ(grid.minX, -2);
  EXPECT_EQ(grid.minZ, 3);
  EXPECT_EQ(grid.width, 8);
  EXPECT_EQ(grid.depth, 2);
  ASSERT_EQ(grid.floor.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(grid.floor[i], kNoFloor);
    EXPECT_EQ(grid.obstacleTop[i], kNoFloor);
    EXPECT_EQ(grid.staticBlocked[i] | grid.dynamicBlocked[i] | grid.cover[i] | grid.surface[i], 0);
  }
  EXPECT_EQ(grid.Index(-2, 4), 8u);
  EXPECT_FALSE(grid.Inside(6, 3));
  EXPECT_FALSE(grid.Inside(-2, 5));
}

// The plain count would be 3 - 10 + 1 = -6 cells; each side is held at one instead, and Reset
// still succeeds.
TEST(NavGrid, BoundsWithMaximumBelowMinimumGiveOneCell) {
  NavGrid grid;
  ASSERT_TRUE(grid.Reset(10, 10, 3, -7));
  EXPECT_EQ(grid.width, 1);
  EXPECT_EQ(grid.depth, 1);
  EXPECT_EQ(grid.floor.size(), 1u);
}

TEST(NavGrid, RefusesBoundsBeyondThePlausibleCellCount) {
  struct Case {
    int64_t minX, minZ, maxX, maxZ;
    bool fits;
  };
  // The limit is on the product: 4096 * 4096 = 16777216 cells fit, 4097 * 4096 do not. The last
  // row is 2^32 cells wide, a width that would become 0 if cut to 32 bits.
  const Case cases[] = {
      {0, 0, 4095, 4095, true},
      {0, 0, 4096, 4095, false},
      {0, 0, 100, 200000, false},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false},  // the product needs 64 bits
      {INT32_MIN, 0, INT32_MAX, 0, false},
  };
  for (const Case& c : cases) {
    NavGrid grid;
    EXPECT_EQ(grid.Reset(c.minX, c.minZ, c.maxX, c.maxZ), c.fits) << c.maxX << "," << c.maxZ;
    if (!c.fits) {
      EXPECT_EQ(grid.floor.size(), 1u);
    }
  }
}

// Cell (1, 1) lies in all three boxes, with tops 5, 9 and 5. Cell (0, 0) sees 5 twice and keeps
// surface 1, and (3, 3) is reached by the last box alone.
TEST(NavGrid, HigherFloorWinsAndEqualTopsKeepTheFirstSurface) {
  NavGrid grid;
  grid.Reset(0, 0, 3, 3);
  grid.AddFloor(0, 0, 2, 2, 5, 1);
  grid.AddFloor(1, 1, 3, 3, 9, 2);   // higher: takes the overlap
  grid.AddFloor(0, 0, 4, 4, 5, 3);   // equal to the first: keeps it
  EXPECT_EQ(grid.floor[grid.Index(0, 0)], 5);
  EXPECT_EQ(grid.surface[grid.Index(0, 0)], 1);
  EXPECT_EQ(grid.floor[grid.Index(1, 1)], 9);
  EXPECT_EQ(grid.surface[grid.Index(1, 1)], 2);
  EXPECT_EQ(grid.floor[grid.Index(3, 3)], 5);
  EXPECT_EQ(grid.surface[grid.Index(3, 3)], 3);
}

TEST(NavGrid, SceneryBlocksOnlyFourOrMoreAboveTheFloor) {
  NavGrid grid;
  grid.Reset(0, 0, 3, 0);
  grid.AddFloor(0, 0, 3, 1, 10, 1);  // cells 0..2 have floor 10, cell 3 has none
  // Over the floor of 10, a top of 13 leaves neither a block nor a recorded top; 14 leaves both.
  grid.AddScenery(0, 0, 1, 1, 13, 3);
  grid.AddScenery(1, 0, 2, 1, 14, 3);
  grid.AddScenery(3, 0, 4, 1, -100, 3);
  EXPECT_EQ(grid.staticBlocked[0], 0);
  EXPECT_EQ(grid.obstacleTop[0], kNoFloor);
  EXPECT_EQ(grid.staticBlocked[1], 1);
  EXPECT_EQ(grid.obstacleTop[1], 14);
  EXPECT_EQ(grid.staticBlocked[2], 0);  // no scenery, floor: walkable
  EXPECT_EQ(grid.staticBlocked[3], 1);  // any scenery over a missing floor
  EXPECT_EQ(grid.WalkableCount(), 2u);
}

TEST(NavGrid, TallestSceneryGivesTheCoverAndLaterWinsEqualTops) {
  EXPECT_EQ(CoverKindOf(0), 3);
  EXPECT_EQ(CoverKindOf(2), 3);
  EXPECT_EQ(CoverKindOf(1), 1);
  EXPECT_EQ(CoverKindOf(4 | 8), 2);

  NavGrid grid;
  grid.Reset(0, 0, 2, 0);
  // There is no floor here, so the tops alone decide. The tie rule is the reverse of the one for
  // floors: an equal scenery top replaces the cover.
  grid.AddScenery(0, 0, 3, 1, 20, 1);
  grid.AddScenery(0, 0, 1, 1, 30, 3);  // taller over cell 0
  grid.AddScenery(1, 0, 2, 1, 20, 2);  // same top over cell 1: later wins
  grid.AddScenery(2, 0, 3, 1, 10, 3);  // lower over cell 2: keeps the first
  EXPECT_EQ(grid.cover[0], 3);
  EXPECT_EQ(grid.obstacleTop[0], 30);
  EXPECT_EQ(grid.cover[1], 2);
  EXPECT_EQ(grid.cover[2], 1);
  EXPECT_EQ(grid.obstacleTop[2], 20);
}

// A plain cast to 16 bits would turn 2^40 into 0 and -70000 into -4464. The lower end stops at
// -32767 so that a very deep floor still counts as one.
TEST(NavGrid, HeightsBeyondSixteenBitsClamp) {
  EXPECT_EQ(ClampNavHeight(40000), 32767);
  EXPECT_EQ(ClampNavHeight(-40000), -32767);
  EXPECT_EQ(ClampNavHeight(-32768), -32767);  // never "no floor"
  EXPECT_EQ(ClampNavHeight(123), 123);

  NavGrid grid;
  grid.Reset(0, 0, 1, 0);
  grid.AddFloor(0, 0, 1, 1, int64_t{1} << 40, 1);
  grid.AddFloor(1, 0, 2, 1, -70000, 1);
  EXPECT_EQ(grid.floor[0], 32767);
  EXPECT_EQ(grid.floor[1], -32767);
  EXPECT_EQ(grid.WalkableCount(), 2u);
}

// The footprint starts at x - w / 2 in whole numbers, so an even width leans to the low side: w =
// 4 at x = 5 covers 3 to 6. A width of 0 counts as 1.
TEST(NavGrid, ActorFootprintsCentreOnTheirCell) {
  struct Case {
    int w;
    int firstX, lastX;
  };
  const Case cases[] = {{0, 5, 5}, {1, 5, 5}, {2, 4, 5}, {3, 4, 6}, {4, 3, 6}};
  for (const Case& c : cases) {
    NavGrid grid;
    grid.Reset(0, 0, 10, 10);
    grid.MarkActor(5, 0, 5, c.w, 12, 1);
    for (int x = 0; x <= 10; ++x) {
      const bool inside = x >= c.firstX && x <= c.lastX;
      EXPECT_EQ(grid.dynamicBlocked[grid.Index(x, 5)], inside ? 1 : 0) << "w " << c.w << " x " << x;
      EXPECT_EQ(grid.dynamicBlocked[grid.Index(x, 4)], 0);
    }
  }
}

TEST(NavGrid, LowActorsBlockNothingAndClearingEmptiesTheLayer) {
  NavGrid grid;
  grid.Reset(0, 0, 4, 4);
  grid.AddFloor(0, 0, 5, 5, 0, 1);
  // The fifth argument is the height. From 0 on a floor of 0, 3 is too low and 4 blocks, the same
  // step that scenery needs.
  grid.MarkActor(2, 0, 2, 2, 3, 2);
  EXPECT_EQ(grid.dynamicBlocked[grid.Index(2, 2)], 0);
  grid.MarkActor(2, 0, 2, 2, 4, 2);
  EXPECT_EQ(grid.dynamicBlocked[grid.Index(2, 2)], 1);
  grid.ClearDynamic();
  EXPECT_EQ(grid.dynamicBlocked[grid.Index(2, 2)], 0);
}

TEST(NavGrid, BoxesPartlyOutsideMarkOnlyTheirInsidePart) {
  NavGrid grid;
  grid.Reset(10, 10, 12, 12);
  grid.MarkBox(grid.staticBlocked, 0, 11, 11, 100, 5, nullptr);
  int marked = 0;
  for (uint8_t b : grid.staticBlocked) marked += b;
  EXPECT_EQ(marked, 2);  // x 10, z 11 and 12
  EXPECT_EQ(grid.staticBlocked[grid.Index(10, 11)], 1);
  EXPECT_EQ(grid.staticBlocked[grid.Index(10, 12)], 1);

  // Empty and extreme boxes change nothing and return at once.
  grid.MarkBox(grid.staticBlocked, 12, 10, 11, 12, 5, nullptr);
  // This box is 2^32 - 1 rows long, so its limits must be cut to the grid before any loop over
  // rows.
  grid.MarkBox(grid.staticBlocked, INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MAX, 5, nullptr);
  marked = 0;
  for (uint8_t b : grid.staticBlocked) marked += b;
  EXPECT_EQ(marked, 2);
}

// How far the ground stays open round a cell: the steps of the eight-connected lattice to the
// nearest cell without floor, under scenery or off the grid, at most 255; 0 before it is built
// for the grid as it is.
TEST(NavGrid, OpenGroundCountsStepsToTheNearestCellNoBodyStandsOn) {
  NavGrid grid;
  grid.Reset(0, 0, 63, 63);
  grid.AddFloor(0, 0, 64, 64, 0, 1);
  grid.AddScenery(20, 0, 21, 30, 12, 3);  // a wall along x = 20 from z = 0 to 29
  grid.floor[grid.Index(40, 40)] = kNoFloor;
  EXPECT_EQ(grid.OpenGroundAt(10, 50), 0);
  grid.BuildOpenGround();
  struct Case {
    int x, z, reach;
  };
  // From (10, 50) the nearest closed cell is off the grid at x = -1, 11 steps away. (22, 31)
  // reaches the wall's last cell (20, 29) in two diagonal steps.
  const Case cases[] = {{0, 0, 1},   {63, 10, 1},  {10, 50, 11}, {25, 20, 5}, {22, 31, 2},
                        {40, 44, 4}, {20, 5, 0},   {40, 40, 0},  {64, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(grid.OpenGroundAt(c.x, c.z), c.reach) << c.x << "," << c.z;
  // Reset makes the built distances stale, so the lookup reads 0 until the next build. The new
  // middle is 300 steps from the edge, which is stored as 255.
  grid.Reset(0, 0, 599, 599);
  grid.AddFloor(0, 0, 600, 600, 0, 1);
  EXPECT_EQ(grid.OpenGroundAt(300, 300), 0);
  grid.BuildOpenGround();
  EXPECT_EQ(grid.OpenGroundAt(300, 300), 255);
  EXPECT_EQ(grid.OpenGroundAt(300, 2), 3);
}

// The same on grids of walls, holes and low scenery strewn about, narrow and wide, against a
// plain breadth-first search from every closed cell and the ring of cells round the grid.
TEST(NavGrid, OpenGroundIsTheSearchedDistanceToClosedGround) {
  struct Case {
    int width, depth, holesPerThousand, walls;
  };
  // The widest holds cells more than 255 steps from closed ground.
  const Case cases[] = {{1, 1, 0, 0},    {1, 37, 100, 0},  {29, 1, 100, 0},   {32, 20, 0, 3},  {40, 33, 30, 6},
                        {61, 47, 250, 4}, {17, 18, 0, 0},  {200, 90, 2, 10},  {530, 540, 0, 2}};
  uint32_t seed = 12345;
  // The low bits of such a generator repeat after short periods, so the draw drops eight of them.
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (const Case& c : cases) {
    const int w = c.width, d = c.depth;
    NavGrid grid;
    grid.Reset(-3, 5, -3 + w - 1, 5 + d - 1);
    grid.AddFloor(-3, 5, w - 3, d + 5, 2, 1);
    for (int i = 0; i < c.walls; ++i) {
      const int x = -3 + next(w), z = 5 + next(d);
      const bool along = next(2) == 0;
      grid.AddScenery(x, z, x + (along ? 1 + next(60) : 1), z + (along ? 1 : 1 + next(60)), 6, 3);
      const int lowX = -3 + next(w), lowZ = 5 + next(d);
      grid.AddScenery(lowX, lowZ, lowX + 3, lowZ + 3, 5, 3);  // three above the floor: no wall
    }
    // Holes come after the scenery, so the walls were already decided against a full floor and a
    // wall cell can lose its floor too.
    for (size_t i = 0; i < grid.floor.size(); ++i) {
      if (next(1000) < c.holesPerThousand) grid.floor[i] = kNoFloor;
    }
    grid.BuildOpenGround();

    // Breadth-first over the grid with a ring of closed cells round it.
    const int pw = w + 2, pd = d + 2;
    std::vector<int> steps(static_cast<size_t>(pw * pd), -1);
    std::vector<int> queue;
    for (int pz = 0; pz < pd; ++pz) {
      for (int px = 0; px < pw; ++px) {
        const bool ring = px == 0 || pz == 0 || px == pw - 1 || pz == pd - 1;
        // Padded cell (1, 1) is scene cell (-3, 5). Ring cells have no place in the grid; index 0
        // is a filler that the test on ring keeps from being read.
        const size_t i = ring ? 0 : grid.Index(px - 1 - 3, pz - 1 + 5);
        if (ring || grid.floor[i] == kNoFloor || grid.staticBlocked[i]) {
          steps[static_cast<size_t>(pz * pw + px)] = 0;
          queue.push_back(pz * pw + px);
        }
      }
    }
    // Closed cells were queued first with 0 steps, so the first value another cell gets is its
    // shortest. The queue is read by index because it grows, and may move, inside the loop.
    for (size_t head = 0; head < queue.size(); ++head) {
      const int at = queue[head], px = at % pw, pz = at / pw;
      for (int nz = std::max(pz - 1, 0); nz <= std::min(pz + 1, pd - 1); ++nz) {
        for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, pw - 1); ++nx) {
          int& s = steps[static_cast<size_t>(nz * pw + nx)];
          if (s >= 0) continue;
          s = steps[static_cast<size_t>(at)] + 1;
          queue.push_back(nz * pw + nx);
        }
      }
    }
    int mismatches = 0;
    for (int z = 0; z < d; ++z) {
      for (int x = 0; x < w; ++x) {
        const int expected = std::min(steps[static_cast<size_t>((z + 1) * pw + x + 1)], 255);
        // The count rises on each mismatch, but just the first five are printed.
        if (grid.OpenGroundAt(x - 3, z + 5) != expected && ++mismatches <= 5) {
          ADD_FAILURE() << w << "x" << d << " at " << x << "," << z << ": " << grid.OpenGroundAt(x - 3, z + 5)
                        << " against " << expected;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << w << "x" << d;
  }
}

}  // namespace
}  // namespace game
