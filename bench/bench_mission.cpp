// Loading a whole synthetic mission into a scene: 20,000 or 40,000 placed tiles of 300
// prototypes, 2,000 or 8,000 entities drawn with 100 sprites, with the tables, over a host
// folder. `live_entity_bytes` is what one live entity holds; the heap in use after the load,
// set against the entity count of two runs, gives the whole mission's memory per entity (the
// live entity and the mission file's own record of it).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// What one live entity holds: its slot in the scene's list and the records only it keeps,
// found as the heap freed when the list goes. Records shared with the scene's caches stay.
double LiveEntityBytes(const MissionFolder& folder, const game::SceneOptions& options) {
  game::Scene scene;
  std::string error;
  if (!scene.Load(folder.mission, options, &error) || scene.entities.empty()) return 0;
  const double count = static_cast<double>(scene.entities.size());
  const double before = HeapInUseMiB();
  std::vector<game::LiveEntity>().swap(scene.entities);
  return (before - HeapInUseMiB()) * 1024.0 * 1024.0 / count;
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
  state.counters["live_entity_sizeof"] = static_cast<double>(sizeof(game::LiveEntity));
  state.counters["live_entity_bytes"] = LiveEntityBytes(folder, options);
}
BENCHMARK(BM_LoadMission)
    ->Args({20000, 2000})
    ->Args({40000, 2000})
    ->Args({20000, 8000})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
