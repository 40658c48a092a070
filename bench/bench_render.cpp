// Rendering one 1024 x 768 frame of a loaded mission (floors, walls, figures) under uniform
// light and under lamps that light every tile per pixel, next to one plain copy of the frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "bench/view_size.h"

namespace {


// A square town of `size` cells: floors everywhere, rows of walls, figures between them, and
// when `lamps` a grid of lamps whose light reaches every tile.
fixture::MissionBuilder Town(bool lamps, int32_t size = 128) {
  fixture::MissionBuilder m;
  m.map.Bounds({0, -8, 0}, {size - 1, 31, size - 1});
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  const int16_t wall = m.WallProto("tiles/walls/brick.til");
  m.FloorArea(floor, 0, 0, size, size, 0);
  m.RaceTables().AiTable();
  for (int32_t x = 8; x < size; x += 16) {
    for (int32_t z = 4; z < size - 4; z += 8) m.Tile(wall, {x, 0, z}, {x + 1, 12, z + 4});
  }
  m.Sprite("sprites/units/man.spr");
  m.Prototype("entities/units/man.ent", "Actor", fixture::EshBuilder().String("Sprite", "sprites/units/man"));
  for (int32_t x = 4; x < size; x += 16) {
    for (int32_t z = 4; z < size; z += 16) m.Actor("entities/units/man.ent", {x, 0, z}, 1);
  }
  if (lamps) {
    for (int32_t x = 0; x < size; x += 24) {
      for (int32_t z = 0; z < size; z += 24) m.Light({x, 8, z}, 5.0f);
    }
  }
  return m;
}

// A bare floor of 64 x 64 cells with `figures` figures standing close together in the middle
// of the view.
fixture::MissionBuilder Crowd(int figures) {
  fixture::MissionBuilder m;
  m.map.Bounds({0, -8, 0}, {255, 31, 255});
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  m.FloorArea(floor, 96, 96, 160, 160, 0);
  m.RaceTables().AiTable();
  m.Sprite("sprites/units/man.spr");
  m.Prototype("entities/units/man.ent", "Actor", fixture::EshBuilder().String("Sprite", "sprites/units/man"));
  int side = 1;
  while (side * side < figures) ++side;
  for (int i = 0; i < figures; ++i) {
    const int32_t x = 128 - side / 2 + i % side, z = 128 - side / 2 + i / side;
    m.Actor("entities/units/man.ent", {x, 0, z}, 1);
  }
  return m;
}

struct LoadedTown {
  fixture::TempDir dir;
  game::Scene scene;
  int64_t camX = 0, camY = 0;
  LoadedTown(const fixture::MissionBuilder& m, int width, int height) {
    m.Write(dir.path);
    game::SceneOptions options;
    options.tilesRoot = options.spritesRoot = options.entitiesRoot = dir.path;
    std::string error;
    if (!scene.Load(dir / m.missionPath, options, &error)) std::fprintf(stderr, "town: %s\n", error.c_str());
    camX = (scene.screenMinX + scene.screenMaxX) / 2 - width / 2;
    camY = (scene.screenMinY + scene.screenMaxY) / 2 - height / 2;
  }
};

void RenderTown(benchmark::State& state, LoadedTown& town, int width, int height) {
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
  game::RenderStats stats;
  for (auto _ : state) {
    town.scene.Render(town.camX, town.camY, width, height, frame.data(), &stats);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["tiles"] = static_cast<double>(stats.tiles);
  state.counters["entities"] = static_cast<double>(stats.entities);
  state.counters["sorted"] = static_cast<double>(stats.sorted);
  state.counters["threads"] = static_cast<double>(town.scene.RenderThreadCount());
}

void BM_RenderUniformLight(benchmark::State& state) {
  static LoadedTown town(Town(false), kWidth, kHeight);
  RenderTown(state, town, kWidth, kHeight);
}
void BM_RenderLampLit(benchmark::State& state) {
  static LoadedTown town(Town(true), kWidth, kHeight);
  RenderTown(state, town, kWidth, kHeight);
}
// A 1920 x 1080 view of about 2,000 floor tiles, every one within reach of a lamp.
void BM_RenderLampLit1080(benchmark::State& state) {
  static LoadedTown town(Town(true, 184), 1920, 1080);
  RenderTown(state, town, 1920, 1080);
}
// Figures in view: the cost per figure is (time - time at 0) / figures.
void BM_RenderCrowd(benchmark::State& state) {
  static std::map<int, std::unique_ptr<LoadedTown>> towns;
  const int figures = static_cast<int>(state.range(0));
  std::unique_ptr<LoadedTown>& town = towns[figures];
  if (!town) town = std::make_unique<LoadedTown>(Crowd(figures), kWidth, kHeight);
  RenderTown(state, *town, kWidth, kHeight);
}

// The floor under every frame: one copy of the whole buffer (1024 x 768, or the width and
// height given as arguments).
void BM_FrameCopy(benchmark::State& state) {
  const size_t w = state.range(0) > 0 ? static_cast<size_t>(state.range(0)) : kWidth;
  const size_t h = state.range(1) > 0 ? static_cast<size_t>(state.range(1)) : kHeight;
  std::vector<uint8_t> from(w * h * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_RenderUniformLight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLampLit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLampLit1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCrowd)->Arg(0)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCopy)->Args({0, 0})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
