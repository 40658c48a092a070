// Crowds of blocked walkers: the scene tick while blocks of units (footprint 4 x 4) get in
// each other's way on a 256 x 256 grid. Each run loads the crowd, gives every unit its order
// and runs 600 ticks (`game::Scene::Update` of 70 ms each, 42 s of the game). Counters: thread
// CPU per tick on average and in the worst tick, the walkers home at the end (within the
// footprint + 8 cells of their goal, where a blocked walker counts as arrived) and those still
// walking.
//
//   crowd 0  two blocks cross a wall through one gap two units wide, each to the mirror cell
//            of its start on the other side
//   crowd 1  two blocks pass head-on in the open, each unit 160 cells straight on
//   crowd 2  one block sent to one tile
//   crowd 3  two blocks swap places, each unit to the start cell of its mirror partner
//   crowd 4  as crowd 1, the east block's rows half a spacing (3 cells) off the west block's
//   crowd 5  one block, twenty units a column, through one gap of one and a half units (6 cells)
//            in a wall, each unit to the mirror cell of its start on the other side
//   crowd 6  as crowd 3 with blocks of bodies one cell apart (5 cells between neighbours)
//   crowd 7  as crowd 1 with blocks of bodies a body's width apart (8 cells between neighbours)
//   crowd 8  one block, twenty units a column 8 cells apart, through one gap two units wide
//            (8 cells) in a wall, each unit to the mirror cell of its start on the other side
//   crowd 9  as crowd 3 with blocks of bodies a body's width apart (8 cells between neighbours)
//   crowd 10 as crowd 2 with the tile in the middle of a block of wall 16 cells square, where no
//            body can stand
//
// `BM_OrderIntoCrowd/squad:N`: N units ordered one by one onto the middle unit of a crowd of
// 7 x 7 standing one cell apart; thread CPU per order and nodes the order's search expanded.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/walk_fixture.h"

namespace {

constexpr int kCrowdGrid = 256;
constexpr int kCrowdSpacing = 6;   // cells between neighbours of a block
constexpr int kCrowdColumn = 10;   // units in one column of a block
constexpr int kCrowdTicks = 600;
constexpr int kCrowdFootprint = 4;
constexpr int kSparseSpacing = 2 * kCrowdFootprint;  // a body's width free between neighbours

enum CrowdKind {
  kCrowdGap,
  kCrowdHeadOn,
  kCrowdOneTile,
  kCrowdSwap,
  kCrowdStaggered,
  kCrowdNarrowGap,
  kCrowdDenseSwap,
  kCrowdSparseHeadOn,
  kCrowdSparseGap,
  kCrowdSparseSwap,
  kCrowdWallTile,
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct CrowdUnit {
  fixture::Cell start;
  int goalX = 0, goalZ = 0;
  int index = -1;
};

// The k-th cell of a block whose first column stands at `backX`, the next ones `dir` away,
// `rows` units a column round the middle row of the map (moved `shiftZ` along z), `spacing` apart.
fixture::Cell BlockCell(int k, int backX, int dir, int spacing = kCrowdSpacing, int shiftZ = 0,
                        int rows = kCrowdColumn) {
  const int column = k / rows, row = k % rows;
  const int z = kCrowdGrid / 2 - (rows - 1) * spacing / 2 + row * spacing + shiftZ;
  return {backX + dir * column * spacing, 0, z};
}

std::vector<CrowdUnit> CrowdLayout(int kind, int count) {
  std::vector<CrowdUnit> units;
  if (kind == kCrowdOneTile || kind == kCrowdWallTile) {
    for (int k = 0; k < count; ++k) units.push_back({BlockCell(k, 20, +1), 200, kCrowdGrid / 2});
    return units;
  }
  if (kind == kCrowdNarrowGap || kind == kCrowdSparseGap) {
    const int spacing = kind == kCrowdSparseGap ? kSparseSpacing : kCrowdSpacing;
    for (int k = 0; k < count; ++k) {
      const fixture::Cell cell = BlockCell(k, 100, -1, spacing, 0, 2 * kCrowdColumn);
      units.push_back({cell, kCrowdGrid - 1 - cell[0], cell[2]});
    }
    return units;
  }
  const int half = count / 2;
  const bool sparse = kind == kCrowdSparseHeadOn || kind == kCrowdSparseSwap;
  const int spacing = kind == kCrowdDenseSwap ? kCrowdFootprint + 1 : sparse ? kSparseSpacing : kCrowdSpacing;
  const bool headOn = kind == kCrowdHeadOn || kind == kCrowdStaggered || kind == kCrowdSparseHeadOn;
  // The west block fills columns from x = 20 eastward, the east block from x = 235 westward,
  // so that unit k of one is the mirror of unit k of the other.
  for (int side = 0; side < 2; ++side) {
    const int shiftZ = side == 1 && kind == kCrowdStaggered ? kCrowdSpacing / 2 : 0;
    for (int k = 0; k < half; ++k) {
      const fixture::Cell cell =
          BlockCell(k, side == 0 ? 20 : kCrowdGrid - 1 - 20, side == 0 ? +1 : -1, spacing, shiftZ);
      CrowdUnit u{cell, 0, cell[2]};
      const int mirrorX = kCrowdGrid - 1 - cell[0];
      u.goalX = headOn ? cell[0] + (side == 0 ? 160 : -160) : mirrorX;
      units.push_back(u);
    }
  }
  return units;
}

void BM_Crowd(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    game::WalkerLook look;
    look.footprint = kCrowdFootprint;
    fixture::MissionBuilder m = game::WalkMission(kCrowdGrid, look);
    const int mid = kCrowdGrid / 2;
    if (kind == kCrowdGap || kind == kCrowdSparseGap) {
      game::AddWall(m, mid - 2, 0, mid + 2, mid - 4);
      game::AddWall(m, mid - 2, mid + 4, mid + 2, kCrowdGrid);
    }
    if (kind == kCrowdWallTile) game::AddWall(m, 192, mid - 8, 208, mid + 8);
    if (kind == kCrowdNarrowGap) {
      game::AddWall(m, mid - 2, 0, mid + 2, mid - 3);
      game::AddWall(m, mid - 2, mid + 3, mid + 2, kCrowdGrid);
    }
    std::vector<CrowdUnit> units = CrowdLayout(kind, count);
    for (size_t i = 0; i < units.size(); ++i) game::AddWalker(m, "c" + std::to_string(i), units[i].start);
    std::unique_ptr<game::LoadedMission> loaded = game::LoadMission(m);
    if (!loaded->ok) {
      state.SkipWithError(loaded->error.c_str());
      return;
    }
    game::Scene& s = *loaded->scene;
    for (size_t i = 0; i < units.size(); ++i) {
      units[i].index = game::IndexOf(s, "c" + std::to_string(i));
      s.OrderMove(units[i].index, units[i].goalX, units[i].goalZ, false);
    }
    state.ResumeTiming();

    double total = 0, worst = 0;
    for (int tick = 0; tick < kCrowdTicks; ++tick) {
      const double before = ThreadCpuMs();
      s.Update(70);
      const double spent = ThreadCpuMs() - before;
      total += spent;
      worst = std::max(worst, spent);
    }

    state.PauseTiming();
    int home = 0, walking = 0;
    const double near = kCrowdFootprint + 8;
    for (const CrowdUnit& u : units) {
      const game::LiveEntity& e = s.entities[static_cast<size_t>(u.index)];
      home += std::hypot(e.cellX - u.goalX, e.cellZ - u.goalZ) <= near;
      walking += e.moving;
    }
    state.counters["ms_per_tick"] = total / kCrowdTicks;
    state.counters["worst_ms"] = worst;
    state.counters["home"] = home;
    state.counters["walking"] = walking;
    loaded.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Crowd)
    ->ArgNames({"crowd", "walkers"})
    ->ArgsProduct({{kCrowdGap, kCrowdHeadOn, kCrowdOneTile, kCrowdSwap, kCrowdStaggered, kCrowdNarrowGap,
                    kCrowdDenseSwap, kCrowdSparseHeadOn, kCrowdSparseGap, kCrowdSparseSwap, kCrowdWallTile},
                   {20, 50, 100, 200}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_OrderIntoCrowd(benchmark::State& state) {
  const int squad = static_cast<int>(state.range(0));
  constexpr int middle = kCrowdGrid / 2;
  constexpr int gapBetween = kCrowdFootprint + 1;
  for (auto _ : state) {
    state.PauseTiming();
    game::WalkerLook look;
    look.footprint = kCrowdFootprint;
    fixture::MissionBuilder m = game::WalkMission(kCrowdGrid, look);
    for (int row = -3; row <= 3; ++row) {
      for (int column = -3; column <= 3; ++column) {
        game::AddWalker(m, "c" + std::to_string(row) + std::to_string(column),
                        {middle + gapBetween * column, 0, middle + gapBetween * row});
      }
    }
    for (int k = 0; k < squad; ++k) game::AddWalker(m, "s" + std::to_string(k), BlockCell(k, 20, +1));
    std::unique_ptr<game::LoadedMission> loaded = game::LoadMission(m);
    if (!loaded->ok) {
      state.SkipWithError(loaded->error.c_str());
      return;
    }
    game::Scene& s = *loaded->scene;
    double total = 0, worst = 0;
    int64_t expanded = 0;
    state.ResumeTiming();

    for (int k = 0; k < squad; ++k) {
      const int index = game::IndexOf(s, "s" + std::to_string(k));
      const double before = ThreadCpuMs();
      s.OrderMove(index, middle, middle, false);
      const double spent = ThreadCpuMs() - before;
      total += spent;
      worst = std::max(worst, spent);
      expanded += s.lastPathExpansions;
    }

    state.PauseTiming();
    state.counters["ms_per_order"] = total / squad;
    state.counters["worst_ms"] = worst;
    state.counters["expanded"] = static_cast<double>(expanded) / squad;
    loaded.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OrderIntoCrowd)->ArgNames({"squad"})->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
