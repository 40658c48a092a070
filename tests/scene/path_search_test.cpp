/*
 * Checks the path search over a navigation grid and the thinning of its result. Grids are drawn as
 * text, filled at random or made as long corridors. For drawn and random grids, a second search
 * written plainly in ReferenceFindPath runs on the same request, and ExpectSameResult compares
 * cells, points and expansion counts. Step costs, neighbour order and tie-breaking are therefore
 * fixed here, and a change to these rules has to be made in both searches. Cells count from the
 * grid's corner, while points are scene coordinates.
 */
#include "scene/path_search.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "resource/util.h"

namespace game {
namespace {

// A grid drawn as rows of text, row z from the top, column x from the left:
//   '.' floor at 0        '0'-'9' floor at that height     ' ' no floor
//   '#' scenery blocks     'D' an actor stands there        'S' start, 'G' goal (floor 0)
//   'g' goal on a blocked cell
struct Drawn {
  NavGrid grid;
  // Start and goal are columns and rows counted from the drawing's corner; minX and minZ do not
  // shift them.
  NavCellRef start;
  NavCellRef goal;
};

// Each row must be as long as the first, whose length sets the width. The layers are written
// directly, so blocked cells still have a floor of 0, and a blank keeps the no-floor value from
// Reset.
Drawn Draw(const std::vector<std::string>& rows, int32_t minX = 0, int32_t minZ = 0) {
  Drawn d;
  const int32_t w = static_cast<int32_t>(rows[0].size());
  const int32_t depth = static_cast<int32_t>(rows.size());
  d.grid.Reset(minX, minZ, minX + w - 1, minZ + depth - 1);
  for (int32_t z = 0; z < depth; ++z) {
    for (int32_t x = 0; x < w; ++x) {
      const char c = rows[static_cast<size_t>(z)][static_cast<size_t>(x)];
      const size_t i = static_cast<size_t>(x + z * w);
      if (c == ' ') continue;
      d.grid.floor[i] = (c >= '0' && c <= '9') ? static_cast<int16_t>(c - '0') : 0;
      if (c == '#' || c == 'g') d.grid.staticBlocked[i] = 1;
      if (c == 'D') d.grid.dynamicBlocked[i] = 1;
      if (c == 'S') d.start = {x, z};
      if (c == 'G' || c == 'g') d.goal = {x, z};
    }
  }
  return d;
}

// The search written out plainly with the ordered multimap and a hash map keyed by the whole
// cell, as the results must come out: the engine's heap and flat index must agree with it.
PathResult ReferenceFindPath(const NavGrid& grid, const PathRequest& r) {
  PathResult res;
  auto inside = [&](int64_t x, int64_t z) { return x >= 0 && z >= 0 && x < grid.width && z < grid.depth; };
  auto at = [&](int64_t x, int64_t z) { return static_cast<size_t>(x + z * grid.width); };
  auto h = [&](int64_t x, int64_t z) { return 10 * (std::llabs(x - r.goalX) + std::llabs(z - r.goalZ)); };
  auto key = [](int64_t x, int64_t z) { return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(z); };
  // The start must lie inside the grid but is not tested for floor or blocks; those rules apply to
  // the cells stepped onto.
  if (!inside(r.startX, r.startZ)) return res;
  struct N {
    int64_t x, z, g, h;
    int parent;
  };
  std::vector<N> nodes;
  std::unordered_map<uint64_t, int> index;
  std::multimap<int64_t, int> open;
  nodes.push_back({r.startX, r.startZ, 0, h(r.startX, r.startZ), -1});
  index[key(r.startX, r.startZ)] = 0;
  open.emplace(nodes[0].h, 0);
  // A cap of 0 ends here, before the goal test, so even a start on the goal is not found.
  if (r.maxExpansions == 0) return res;
  int best = 0;
  int64_t bestH = nodes[0].h;
  int64_t expansions = 0;
  const int64_t W = r.footprintW < 2 ? 1 : r.footprintW, D = r.footprintD < 2 ? 1 : r.footprintD;
  // Follows the parents back to the start, whose parent is -1, and puts each node in front, so the
  // chain reads from start to end.
  auto build = [&](int last) {
    std::vector<int> chain;
    for (int n = last; n >= 0; n = nodes[static_cast<size_t>(n)].parent) chain.insert(chain.begin(), n);
    for (int n : chain) {
      const N& c = nodes[static_cast<size_t>(n)];
      res.cells.push_back({static_cast<int32_t>(c.x), static_cast<int32_t>(c.z)});
      res.points.push_back({static_cast<int32_t>(c.x + grid.minX), grid.floor[at(c.x, c.z)],
                            static_cast<int32_t>(c.z + grid.minZ)});
    }
  };
  while (true) {
    // Equal keys in a multimap stay in the order they were added, so among equal f the oldest
    // entry comes out first.
    const int ci = open.begin()->second;
    open.erase(open.begin());
    ++expansions;
    // A copy, because adding nodes below may move the vector. It carries the node's current g, so
    // an entry left from before an improvement is expanded again with the better value and still
    // counts.
    const N c = nodes[static_cast<size_t>(ci)];
    // For goals at the ends of the 32-bit range, two squares of about 2^62 can add up past what 64
    // signed bits hold. The radius test is strict: with radius 2 and a goal at x = 7, the cell at
    // x = 5 fails 4 < 4 and the search stops at x = 6.
    const __int128 ddx = c.x - r.goalX, ddz = c.z - r.goalZ;
    if ((c.x == r.goalX && c.z == r.goalZ) ||
        (r.stopRadius != 0 && ddx * ddx + ddz * ddz < __int128{r.stopRadius} * r.stopRadius)) {
      res.found = res.complete = true;
      res.expansions = expansions;
      build(ci);
      return res;
    }
    // Among equally near cells the first one expanded stays the best.
    if (c.h < bestH) {
      best = ci;
      bestH = c.h;
    }
    const int64_t F = grid.floor[at(c.x, c.z)];
    // This order, lower z first and then lower x, decides which of two neighbours with equal f is
    // queued first, so it is part of the result.
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        const int64_t nx = c.x + dx, nz = c.z + dz;
        bool fits = true;
        // The footprint begins at half its size below the cell, so a width of 2 covers nx - 1 and
        // nx.
        for (int64_t z = nz - D / 2; z < nz - D / 2 + D && fits; ++z) {
          for (int64_t x = nx - W / 2; x < nx - W / 2 + W && fits; ++x) {
            fits = inside(x, z) && grid.floor[at(x, z)] != kNoFloor && !grid.staticBlocked[at(x, z)] &&
                   !grid.dynamicBlocked[at(x, z)];
          }
        }
        if (!fits) continue;
        const int64_t nf = grid.floor[at(nx, nz)];
        // A step may rise by 1 and drop by 2. Just the centre cell's height is compared, not the
        // rest of the footprint, and a diagonal step does not look at the two cells beside it.
        if (nf > F + 1 || nf < F - 2) continue;
        const int64_t g = c.g + ((dx != 0 && dz != 0) ? 10 : 8);
        auto found = index.find(key(nx, nz));
        if (found != index.end()) {
          N& m = nodes[static_cast<size_t>(found->second)];
          // A cheaper way queues the node again and leaves its old entry in the list; there is no
          // closed set.
          if (g < m.g) {
            m.g = g;
            m.parent = ci;
            open.emplace(g + m.h, found->second);
          }
        } else {
          const int id = static_cast<int>(nodes.size());
          nodes.push_back({nx, nz, g, h(nx, nz), ci});
          index[key(nx, nz)] = id;
          open.emplace(g + nodes.back().h, id);
        }
      }
    }
    // The cap is tested after a node is expanded, so a goal that is merely queued by then is not
    // found. A negative cap means none.
    if (open.empty() || (r.maxExpansions >= 0 && expansions >= r.maxExpansions)) break;
  }
  // A partial path needs a cell nearer than the start; otherwise the result stays empty, with 0
  // expansions, although nodes were expanded.
  if (r.allowPartial && bestH < nodes[0].h) {
    res.found = true;
    res.expansions = expansions;
    build(best);
  }
  return res;
}

void ExpectSameResult(const PathResult& got, const PathResult& want, const std::string& what) {
  EXPECT_EQ(got.found, want.found) << what;
  EXPECT_EQ(got.complete, want.complete) << what;
  EXPECT_EQ(got.expansions, want.expansions) << what;
  // The sizes must agree before the loop reads both by one index. A fatal check leaves just this
  // helper, so a caller that should stop has to ask HasFailure.
  ASSERT_EQ(got.cells.size(), want.cells.size()) << what;
  ASSERT_EQ(got.points.size(), want.points.size()) << what;
  for (size_t i = 0; i < got.cells.size(); ++i) {
    EXPECT_EQ(got.cells[i].x, want.cells[i].x) << what << " cell " << i;
    EXPECT_EQ(got.cells[i].z, want.cells[i].z) << what << " cell " << i;
    EXPECT_EQ(got.points[i].x, want.points[i].x) << what << " point " << i;
    EXPECT_EQ(got.points[i].y, want.points[i].y) << what << " point " << i;
    EXPECT_EQ(got.points[i].z, want.points[i].z) << what << " point " << i;
  }
}

bool Passes(const PathResult& r, int32_t x, int32_t z) {
  for (const NavCellRef& c : r.cells) {
    if (c.x == x && c.z == z) return true;
  }
  return false;
}

struct SearchCase {
  const char* name;
  std::vector<std::string> rows;
  int32_t footprint = 1;  // width and depth
  bool partial = false;
  int32_t maxExpansions = -1;
  bool found = false;
  bool complete = false;
  NavCellRef end{};         // last cell when found
  int cells = -1;           // path length when found, -1 unchecked
  int64_t expansions = -1;  // -1 unchecked
  NavCellRef via{-1, -1};   // a cell the path must pass, -1 none
  // Set for goals the drawing cannot show: on a numbered cell, on the start or outside the grid.
  bool overrideGoal = false;
  NavCellRef goal{};
  int32_t stopRadius = 0;
};

TEST(PathSearch, HandDrawnGrids) {
  // Fields are filled by position, so a new one belongs at the end of SearchCase. With the goal
  // walled in at (4, 2), the cells (2, 2) and (4, 0) both have h = 20; (2, 2) is expanded first
  // and is the expected end. Rows without an S start at column 0.
  const std::vector<SearchCase> cases = {
      {"open field", {".....", ".....", "S...G", ".....", "....."}, 1, false, -1, true, true, {4, 2}, 5, 5},
      {"wall with a gap",
       {"...#...", ".......", "...#...", "S..#..G", "...#...", "...#..."},
       1, false, -1, true, true, {6, 3}, -1, -1, {3, 1}},
      {"width 1 passes a one-cell gap",
       {".......", "...S...", ".......", "###.###", ".......", "...G...", "......."},
       1, false, -1, true, true, {3, 5}, 5, -1, {3, 3}},
      {"width 3 cannot pass a one-cell gap",
       {".......", "...S...", ".......", "###.###", ".......", "...G...", "......."},
       3, false, -1, false, false},
      {"rise 1 per cell climbs", {"S1234"}, 1, false, -1, true, true, {4, 0}, 5, 5, {-1, -1}, true, {4, 0}},
      {"rise 2 is too high", {"S13..G"}, 1, false, -1, false, false},
      {"drop 2 descends", {"4420G"}, 1, false, -1, true, true, {4, 0}, 5},
      {"drop 3 is too deep", {"441.G"}, 1, false, -1, false, false},
      {"unreachable goal gives the nearest expanded cell",
       {"......", "...###", "S..#G#", "...###"}, 1, true, -1, true, false, {2, 2}, 3},
      {"unreachable goal without partial gives nothing",
       {"......", "...###", "S..#G#", "...###"}, 1, false, -1, false, false, {}, -1, 0},
      {"no cell nearer than the start", {"S#...G", "##...."}, 1, true, -1, false, false, {}, -1, 0},
      {"goal on a blocked cell, partial", {"S...g"}, 1, true, -1, true, false, {3, 0}, 4},
      {"goal on a blocked cell", {"S...g"}, 1, false, -1, false, false, {}, -1, 0},
      {"goal outside the grid, partial",
       {"S....", "....."}, 1, true, -1, true, false, {4, 0}, 5, -1, {-1, -1}, true, {100, 0}},
      {"start equal to goal", {"...", ".S.", "..."}, 1, false, -1, true, true, {1, 1}, 1, 1,
       {-1, -1}, true, {1, 1}},
      {"diagonal between two blocked orthogonals", {"S#", "#G"}, 1, false, -1, true, true, {1, 1}, 2, 2},
      {"an actor blocks like scenery", {"S.D.G"}, 1, true, -1, true, false, {1, 0}, 2},
      {"no floor is not walkable", {"S. .G"}, 1, false, -1, false, false},
      {"no expansions allowed", {"S...G"}, 1, true, 0, false, false, {}, -1, 0},
      {"no expansions allowed, start on goal", {"S"}, 1, false, 0, false, false, {}, -1, 0, {-1, -1}, true, {0, 0}},
      {"cap reached gives the best node so far", {"S...G"}, 1, true, 2, true, false, {1, 0}, 2, 2},
      {"cap reached without partial", {"S...G"}, 1, false, 2, false, false, {}, -1, 0},
      {"stop radius ends near the goal",
       {"S........"}, 1, false, -1, true, true, {6, 0}, 7, -1, {-1, -1}, true, {7, 0}, 2},
      {"far goal: heuristic and radius without overflow",
       {"S...", "...."}, 1, true, -1, true, false, {3, 0}, 4, -1, {-1, -1}, true, {INT32_MAX, INT32_MIN}, INT32_MIN},
      {"far goal on the other side",
       {"....", "...S"}, 1, true, -1, true, false, {0, 0}, 4, -1, {-1, -1}, true, {INT32_MIN, INT32_MIN}, INT32_MAX},
  };
  for (const SearchCase& c : cases) {
    // The origin (-7, 5) keeps scene coordinates apart from cells, which the point checks below
    // rely on.
    Drawn d = Draw(c.rows, -7, 5);
    PathRequest req;
    req.startX = d.start.x;
    req.startZ = d.start.z;
    req.goalX = c.overrideGoal ? c.goal.x : d.goal.x;
    req.goalZ = c.overrideGoal ? c.goal.z : d.goal.z;
    req.allowPartial = c.partial;
    req.maxExpansions = c.maxExpansions;
    req.footprintW = req.footprintD = c.footprint;
    req.stopRadius = c.stopRadius;
    const PathResult r = FindPath(d.grid, req);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.complete, c.complete);
    if (c.expansions >= 0) {
      EXPECT_EQ(r.expansions, c.expansions);
    }
    if (!c.found) {
      EXPECT_TRUE(r.cells.empty());
      EXPECT_TRUE(r.points.empty());
      EXPECT_EQ(r.expansions, 0);
      continue;
    }
    ASSERT_FALSE(r.cells.empty());
    ASSERT_EQ(r.points.size(), r.cells.size());
    EXPECT_EQ(r.cells.front().x, d.start.x);
    EXPECT_EQ(r.cells.front().z, d.start.z);
    EXPECT_EQ(r.cells.back().x, c.end.x);
    EXPECT_EQ(r.cells.back().z, c.end.z);
    if (c.cells >= 0) {
      EXPECT_EQ(static_cast<int>(r.cells.size()), c.cells);
    }
    if (c.via.x >= 0) {
      EXPECT_TRUE(Passes(r, c.via.x, c.via.z));
    }
    for (size_t i = 0; i < r.cells.size(); ++i) {
      // Scene coordinates and the floor of each cell; steps go to one of the eight neighbours.
      EXPECT_EQ(r.points[i].x, r.cells[i].x - 7);
      EXPECT_EQ(r.points[i].z, r.cells[i].z + 5);
      EXPECT_EQ(r.points[i].y, d.grid.floor[static_cast<size_t>(r.cells[i].x + r.cells[i].z * d.grid.width)]);
      if (i > 0) {
        EXPECT_LE(std::abs(r.cells[i].x - r.cells[i - 1].x), 1);
        EXPECT_LE(std::abs(r.cells[i].z - r.cells[i - 1].z), 1);
      }
    }
    ExpectSameResult(r, ReferenceFindPath(d.grid, req), c.name);
  }
}

TEST(PathSearch, StartOutsideTheGridFindsNothing) {
  Drawn d = Draw({"...", "..G"});
  // One cell past each of the four sides, then the ends of the 32-bit range. Partial results are
  // allowed, and still nothing may come back.
  for (const NavCellRef start : {NavCellRef{-1, 0}, NavCellRef{0, -1}, NavCellRef{3, 0}, NavCellRef{0, 2},
                                  NavCellRef{INT32_MIN, INT32_MAX}}) {
    PathRequest req;
    req.startX = start.x;
    req.startZ = start.z;
    req.goalX = d.goal.x;
    req.goalZ = d.goal.z;
    req.allowPartial = true;
    const PathResult r = FindPath(d.grid, req);
    EXPECT_FALSE(r.found) << start.x << "," << start.z;
    EXPECT_TRUE(r.cells.empty());
    EXPECT_EQ(r.expansions, 0);
  }
}

// Random grids of walls, actors, holes and heights against the plain search: the open-list
// order among equal f, stale entries, re-queued nodes, partial results, caps and radii must all
// come out the same.
TEST(PathSearch, MatchesThePlainSearchOnRandomGrids) {
  qs::Lcg rng;
  for (int round = 0; round < 300; ++round) {
    const int32_t w = 4 + static_cast<int32_t>(rng.Next() % 28);
    const int32_t d = 4 + static_cast<int32_t>(rng.Next() % 28);
    NavGrid grid;
    grid.Reset(3, -4, 3 + w - 1, -4 + d - 1);
    const uint32_t wallChance = rng.Next() % 40;
    const uint32_t heightSpread = 1 + rng.Next() % 4;
    for (size_t i = 0; i < grid.floor.size(); ++i) {
      // One roll decides the cell. With wallChance 20, rolls 0 to 2 are holes, 3 to 22 scenery and
      // 23 to 25 actors.
      const uint32_t roll = rng.Next() % 100;
      if (roll < 3) continue;  // a hole
      grid.floor[i] = static_cast<int16_t>(rng.Next() % heightSpread);
      if (roll < 3 + wallChance) grid.staticBlocked[i] = 1;
      else if (roll < 6 + wallChance) grid.dynamicBlocked[i] = 1;
    }
    PathRequest req;
    req.startX = static_cast<int32_t>(rng.Next() % static_cast<uint32_t>(w));
    req.startZ = static_cast<int32_t>(rng.Next() % static_cast<uint32_t>(d));
    // The goal may fall up to five cells outside on either side: w = 10 gives -5 to 14. The start
    // stays inside but may be a hole or blocked.
    req.goalX = static_cast<int32_t>(rng.Next() % static_cast<uint32_t>(w + 10)) - 5;
    req.goalZ = static_cast<int32_t>(rng.Next() % static_cast<uint32_t>(d + 10)) - 5;
    req.allowPartial = rng.Next() % 2 == 0;
    req.footprintW = 1 + static_cast<int32_t>(rng.Next() % 3);
    req.footprintD = 1 + static_cast<int32_t>(rng.Next() % 3);
    req.stopRadius = rng.Next() % 4 == 0 ? static_cast<int32_t>(rng.Next() % 4) : 0;
    req.maxExpansions = rng.Next() % 3 == 0 ? static_cast<int32_t>(rng.Next() % 200) : -1;
    ExpectSameResult(FindPath(grid, req), ReferenceFindPath(grid, req), "round " + std::to_string(round));
    if (HasFailure()) break;
  }
}

// Grids wider or deeper than 65536 cells: a key of x * 65536 XOR z gives (1, 0) and (0, 65536)
// the same node, and in 32 bits (65536, 0) the start's. Every cell must keep its own node.
TEST(PathSearch, LongGridsKeepEveryCellApart) {
  struct Case {
    int32_t width, depth, goalX, goalZ;
  };
  // A straight step towards the goal adds 8 to g and takes 10 from h, so the newest node has the
  // lowest f and comes out next. In the third grid one diagonal step also covers the second row,
  // so the longer side alone gives the step count.
  for (const Case& c : {Case{65540, 1, 65539, 0}, Case{2, 65540, 0, 65539}, Case{65540, 2, 65539, 1}}) {
    NavGrid grid;
    ASSERT_TRUE(grid.Reset(0, 0, c.width - 1, c.depth - 1));
    std::fill(grid.floor.begin(), grid.floor.end(), int16_t{0});
    PathRequest req;
    req.goalX = c.goalX;
    req.goalZ = c.goalZ;
    const PathResult r = FindPath(grid, req);
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(r.complete);
    const int32_t steps = std::max(c.goalX, c.goalZ);
    ASSERT_EQ(static_cast<int32_t>(r.cells.size()), steps + 1);
    EXPECT_EQ(r.cells.back().x, c.goalX);
    EXPECT_EQ(r.cells.back().z, c.goalZ);
    EXPECT_EQ(r.expansions, steps + 1);  // greedy along the corridor, never back
  }
}

PathResult ResultOf(const std::vector<NavCellRef>& cells, const std::vector<int32_t>& heights) {
  PathResult r;
  r.found = r.complete = true;
  for (size_t i = 0; i < cells.size(); ++i) {
    r.cells.push_back(cells[i]);
    // The shifts of 100 and -100 tell a point's coordinates from its cell's.
    r.points.push_back({cells[i].x + 100, heights[i], cells[i].z - 100});
  }
  return r;
}

// An inner cell goes when the path runs straight through it and the next cell has its height. On
// the staircase 0, 0, 1, 1, 2, 2, cells 1 and 3 stay because the next one is higher, while 2 and 4
// go.
TEST(PathSearch, ThinningKeepsEndsTurnsAndTheCellsBeforeHeightChanges) {
  struct Case {
    const char* name;
    std::vector<NavCellRef> cells;
    std::vector<int32_t> heights;
    std::vector<size_t> kept;  // indices into the original path
  };
  const std::vector<Case> cases = {
      {"corridor", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {0, 0, 0, 0, 0}, {0, 4}},
      {"diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0, 0, 0, 0}, {0, 3}},
      {"turn", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {0, 0, 0, 0, 0}, {0, 2, 4}},
      {"staircase", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {0, 0, 1, 1, 2, 2}, {0, 1, 3, 5}},
      {"step down after the first cell", {{0, 0}, {1, 0}, {2, 0}}, {3, 1, 1}, {0, 2}},
      {"two cells", {{0, 0}, {5, 5}}, {0, 9}, {0, 1}},
      {"one cell", {{2, 2}}, {0}, {0}},
  };
  for (const Case& c : cases) {
    PathResult r = ResultOf(c.cells, c.heights);
    CollapseCollinear(&r);
    SCOPED_TRACE(c.name);
    ASSERT_EQ(r.cells.size(), c.kept.size());
    ASSERT_EQ(r.points.size(), c.kept.size());
    for (size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_EQ(r.cells[i].x, c.cells[c.kept[i]].x);
      EXPECT_EQ(r.cells[i].z, c.cells[c.kept[i]].z);
      EXPECT_EQ(r.points[i].y, c.heights[c.kept[i]]);
      EXPECT_EQ(r.points[i].x, c.cells[c.kept[i]].x + 100);
    }
  }
}

TEST(PathSearch, ThinnedSearchOverAStaircase) {
  // Heights along the row are 0, 0, 1, 1, 2, 2, 0, 0, so they change after columns 1, 3 and 5.
  Drawn d = Draw({"S.1122.G"});
  PathRequest req;
  req.goalX = d.goal.x;
  req.goalZ = d.goal.z;
  PathResult r = FindPath(d.grid, req);
  ASSERT_TRUE(r.complete);
  CollapseCollinear(&r);
  // Start, the last cell before each rise and before the drop, the end.
  const std::vector<int32_t> xs = {0, 1, 3, 5, 7};
  ASSERT_EQ(r.cells.size(), xs.size());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(r.cells[i].x, xs[i]);
  // A null result must be accepted without a crash.
  CollapseCollinear(nullptr);
}

}  // namespace
}  // namespace game
