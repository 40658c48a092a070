// The path search at its worst: a goal walled in so that the search can only give up, on the
// largest grid a mission may have (capped as movement orders cap it) and uncapped on smaller
// fields, where it visits every cell; and a walk around a long wall on a 600 x 600 field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "scene/path_search.h"

namespace {

// An open field of floor at height 0.
std::unique_ptr<game::NavGrid> OpenGrid(int32_t width, int32_t depth) {
  auto grid = std::make_unique<game::NavGrid>();
  grid->Reset(0, 0, width - 1, depth - 1);
  std::fill(grid->floor.begin(), grid->floor.end(), int16_t{0});
  return grid;
}

void Block(game::NavGrid& grid, int32_t x, int32_t z) {
  grid.staticBlocked[static_cast<size_t>(x) + static_cast<size_t>(z) * static_cast<size_t>(grid.width)] = 1;
}

// A ring of scenery around (x, z), so that the cell itself stays open but cannot be reached.
void WallIn(game::NavGrid& grid, int32_t x, int32_t z) {
  for (int32_t dz = -1; dz <= 1; ++dz) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dz != 0) Block(grid, x + dx, z + dz);
    }
  }
}

void RunSearches(benchmark::State& state, const game::NavGrid& grid, const game::PathRequest& req) {
  int64_t expansions = 0;
  int64_t perSearch = 0;
  bool found = false;
  for (auto _ : state) {
    game::PathResult r = game::FindPath(grid, req);
    perSearch = r.expansions;
    found = r.found;
    expansions += r.expansions;
    benchmark::DoNotOptimize(r);
  }
  state.counters["expansions"] = static_cast<double>(perSearch);
  state.counters["found"] = found ? 1 : 0;
  state.counters["expansions/s"] = benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
}

// 4096 x 4096, the goal walled in at the far corner, 200000 expansions as movement orders allow;
// a partial path is returned. Footprint 1 and 3 (the footprint test reads W x D cells).
void BM_PathUnreachableLargestGridCapped(benchmark::State& state) {
  static const std::unique_ptr<game::NavGrid> grid = [] {
    auto g = OpenGrid(4096, 4096);
    WallIn(*g, 4000, 4000);
    return g;
  }();
  game::PathRequest req;
  req.startX = 100;
  req.startZ = 100;
  req.goalX = 4000;
  req.goalZ = 4000;
  req.maxExpansions = 200000;
  req.allowPartial = true;
  req.footprintW = req.footprintD = static_cast<int32_t>(state.range(0));
  RunSearches(state, *grid, req);
}
BENCHMARK(BM_PathUnreachableLargestGridCapped)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// A square field of the given side, the goal walled in, no cap: every reachable cell is
// expanded, many of them more than once.
void BM_PathUnreachableFieldUncapped(benchmark::State& state) {
  const int32_t side = static_cast<int32_t>(state.range(0));
  const std::unique_ptr<game::NavGrid> grid = OpenGrid(side, side);
  WallIn(*grid, side - side / 12, side / 2);
  game::PathRequest req;
  req.startX = side / 12;
  req.startZ = side / 2;
  req.goalX = side - side / 12;
  req.goalZ = side / 2;
  req.maxExpansions = -1;
  req.allowPartial = true;
  RunSearches(state, *grid, req);
}
BENCHMARK(BM_PathUnreachableFieldUncapped)->Arg(256)->Arg(600)->Unit(benchmark::kMillisecond);

// 600 x 600 with a wall across five sixths of the field between start and goal: the greedy
// search keeps filling the pocket before the wall, re-expanding much of it, until the cap of
// movement orders ends it with a partial path.
void BM_PathAroundWall(benchmark::State& state) {
  static const std::unique_ptr<game::NavGrid> grid = [] {
    auto g = OpenGrid(600, 600);
    for (int32_t z = 0; z < 500; ++z) Block(*g, 300, z);
    return g;
  }();
  game::PathRequest req;
  req.startX = 100;
  req.startZ = 250;
  req.goalX = 500;
  req.goalZ = 250;
  req.maxExpansions = 200000;
  req.allowPartial = true;
  RunSearches(state, *grid, req);
}
BENCHMARK(BM_PathAroundWall)->Unit(benchmark::kMillisecond);

}  // namespace
