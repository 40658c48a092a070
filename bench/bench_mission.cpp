// Loading a whole synthetic mission into a scene: 20,000 placed tiles of 300 prototypes,
// 2,000 entities drawn with 100 sprites, with the tables, over a host folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "scene/scene.h"
#include "bench/peak_memory.h"
#include "support/files.h"
#include "support/mission_builder.h"

namespace {

constexpr int kProtos = 300;
constexpr int kTiles = 20000;
constexpr int kEntities = 2000;
constexpr int kSprites = 100;

struct MissionFolder {
  fixture::TempDir dir;
  std::string mission;
  MissionFolder() {
    const fixture::MissionBuilder m = fixture::SyntheticMission(kProtos, kTiles, kEntities, kSprites);
    m.Write(dir.path);
    mission = dir / m.missionPath;
  }
};

const MissionFolder& Folder() {
  static const MissionFolder folder;
  return folder;
}

void BM_LoadMission(benchmark::State& state) {
  const MissionFolder& folder = Folder();
  game::SceneOptions options;
  options.tilesRoot = options.spritesRoot = options.entitiesRoot = folder.dir.path;
  size_t entities = 0, placed = 0;
  for (auto _ : state) {
    game::Scene scene;
    std::string error;
    if (!scene.Load(folder.mission, options, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    entities = scene.entities.size();
    placed = scene.placedTiles.size();
    benchmark::DoNotOptimize(scene.nav.floor.data());
  }
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["placed_tiles"] = static_cast<double>(placed);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_LoadMission)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
