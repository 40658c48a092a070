// Rendering one 1024 x 768 frame of a loaded mission (floors, walls, figures) under uniform
// light and under lamps that light every tile per pixel, next to one plain copy of the frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "support/files.h"
#include "support/mission_builder.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A 128 x 128 cell town: floors everywhere, rows of walls, figures between them, and when
// `lamps` a grid of lamps whose light reaches every tile.
fixture::MissionBuilder Town(bool lamps) {
  fixture::MissionBuilder m;
  m.map.Bounds({0, -8, 0}, {127, 31, 127});
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  const int16_t wall = m.WallProto("tiles/walls/brick.til");
  m.FloorArea(floor, 0, 0, 128, 128, 0);
  m.RaceTables().AiTable();
  for (int32_t x = 8; x < 128; x += 16) {
    for (int32_t z = 4; z < 124; z += 8) m.Tile(wall, {x, 0, z}, {x + 1, 12, z + 4});
  }
  m.Sprite("sprites/units/man.spr");
  m.Prototype("entities/units/man.ent", "Actor", fixture::EshBuilder().String("Sprite", "sprites/units/man"));
  for (int32_t x = 4; x < 128; x += 16) {
    for (int32_t z = 4; z < 128; z += 16) m.Actor("entities/units/man.ent", {x, 0, z}, 1);
  }
  if (lamps) {
    for (int32_t x = 0; x < 128; x += 24) {
      for (int32_t z = 0; z < 128; z += 24) m.Light({x, 8, z}, 5.0f);
    }
  }
  return m;
}

struct LoadedTown {
  fixture::TempDir dir;
  game::Scene scene;
  int64_t camX = 0, camY = 0;
  explicit LoadedTown(bool lamps) {
    const fixture::MissionBuilder m = Town(lamps);
    m.Write(dir.path);
    game::SceneOptions options;
    options.tilesRoot = options.spritesRoot = options.entitiesRoot = dir.path;
    std::string error;
    if (!scene.Load(dir / m.missionPath, options, &error)) std::fprintf(stderr, "town: %s\n", error.c_str());
    camX = (scene.screenMinX + scene.screenMaxX) / 2 - kWidth / 2;
    camY = (scene.screenMinY + scene.screenMaxY) / 2 - kHeight / 2;
  }
};

void RenderTown(benchmark::State& state, bool lamps) {
  static LoadedTown uniform(false), lit(true);
  LoadedTown& town = lamps ? lit : uniform;
  std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight * 4);
  game::RenderStats stats;
  for (auto _ : state) {
    town.scene.Render(town.camX, town.camY, kWidth, kHeight, frame.data(), &stats);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["tiles"] = static_cast<double>(stats.tiles);
  state.counters["entities"] = static_cast<double>(stats.entities);
  state.counters["sorted"] = static_cast<double>(stats.sorted);
}

void BM_RenderUniformLight(benchmark::State& state) { RenderTown(state, false); }
void BM_RenderLampLit(benchmark::State& state) { RenderTown(state, true); }

// The floor under every frame: one copy of the whole buffer.
void BM_FrameCopy(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(kWidth) * kHeight * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_RenderUniformLight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLampLit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

}  // namespace
