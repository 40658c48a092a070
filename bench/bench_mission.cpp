// Loading a whole synthetic mission into a scene: 20,000 or 40,000 placed tiles of 300
// prototypes, 2,000 or 8,000 entities drawn with 100 sprites, with the tables, over a host
// folder. The heap in use after the load, set against the entity count of two runs, gives the
// memory of one live entity.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "scene/scene.h"
#include "bench/peak_memory.h"
#include "support/files.h"
#include "support/mission_builder.h"

namespace {

constexpr int kProtos = 300;
constexpr int kSprites = 100;

struct MissionFolder {
  fixture::TempDir dir;
  std::string mission;
  MissionFolder(int tiles, int entities) {
    const fixture::MissionBuilder m = fixture::SyntheticMission(kProtos, tiles, entities, kSprites);
    m.Write(dir.path);
    mission = dir / m.missionPath;
  }
};

const MissionFolder& Folder(int tiles, int entities) {
  static std::map<std::pair<int, int>, std::unique_ptr<MissionFolder>> folders;
  std::unique_ptr<MissionFolder>& folder = folders[{tiles, entities}];
  if (!folder) folder = std::make_unique<MissionFolder>(tiles, entities);
  return *folder;
}

// Bytes handed out by malloc, the large blocks it maps on their own included.
double HeapInUseMiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BM_LoadMission(benchmark::State& state) {
  const MissionFolder& folder = Folder(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  game::SceneOptions options;
  options.tilesRoot = options.spritesRoot = options.entitiesRoot = folder.dir.path;
  size_t entities = 0, placed = 0;
  double heap = 0;
  for (auto _ : state) {
    const double before = HeapInUseMiB();
    game::Scene scene;
    std::string error;
    if (!scene.Load(folder.mission, options, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    entities = scene.entities.size();
    placed = scene.placedTiles.size();
    benchmark::DoNotOptimize(scene.nav.floor.data());
    heap = HeapInUseMiB() - before;
  }
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["placed_tiles"] = static_cast<double>(placed);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  state.counters["heap_MiB"] = heap;
  state.counters["live_entity_bytes"] = static_cast<double>(sizeof(game::LiveEntity));
}
BENCHMARK(BM_LoadMission)
    ->Args({20000, 2000})
    ->Args({40000, 2000})
    ->Args({20000, 8000})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
