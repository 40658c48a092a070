// Baking an entity's four layers when the light changes (every bake a cache miss) and when it
// does not (every bake a hit), and the lighting query at a point with 30 lights about.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "resource/util.h"
#include "scene/scene.h"

namespace {

// Four layers of a 64 x 96 character frame, about half of its pixels opaque.
struct Frames {
  game::Bitmap layers[4];
  Frames() {
    qs::Lcg rng;
    for (game::Bitmap& b : layers) {
      b.width = 64;
      b.height = 96;
      b.pixels.resize(64 * 96 * 4);
      for (size_t i = 0; i < b.pixels.size(); i += 4) {
        b.pixels[i] = static_cast<uint8_t>(rng.Next());
        b.pixels[i + 1] = static_cast<uint8_t>(rng.Next());
        b.pixels[i + 2] = static_cast<uint8_t>(rng.Next());
        b.pixels[i + 3] = (rng.Next() & 1) ? 255 : 0;
      }
    }
  }
};

game::LiveEntity TintedEntity(const Frames& frames) {
  game::LiveEntity e;
  for (int l = 0; l < 4; ++l) {
    e.layers[l].on = true;
    e.layers[l].frame = &frames.layers[l];
    e.tints.Edit()[l].enabled = l > 0;
    e.tints.Edit()[l].strength = 0.5f;
    e.tints.Edit()[l].saturationBlend = 0.3f;
    e.tints.Edit()[l].colour[0] = 0.8f;
  }
  return e;
}

void BM_BakeChangingLight(benchmark::State& state) {
  Frames frames;
  game::LiveEntity entity = TintedEntity(frames);
  auto scene = std::make_unique<game::Scene>();
  scene->lighting.enabled = false;
  int step = 0;
  for (auto _ : state) {
    // Each step is a new packed light; a fresh scene every 256 steps bounds the cache.
    if (++step == 256) {
      state.PauseTiming();
      scene = std::make_unique<game::Scene>();
      scene->lighting.enabled = false;
      step = 0;
      state.ResumeTiming();
    }
    scene->lighting.ambient[0] = static_cast<float>(step) / 255.0f;
    scene->BakeEntity(entity);
    benchmark::DoNotOptimize(entity.layers[0].baked);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BakeChangingLight);

void BM_BakeRepeated(benchmark::State& state) {
  Frames frames;
  game::LiveEntity entity = TintedEntity(frames);
  game::Scene scene;
  scene.lighting.enabled = false;
  scene.BakeEntity(entity);
  for (auto _ : state) {
    entity.rebake = true;  // as after a frame refresh: the cache answers every layer
    scene.BakeEntity(entity);
    benchmark::DoNotOptimize(entity.layers[0].baked);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BakeRepeated);

void BM_VertexWith30Lights(benchmark::State& state) {
  qs::SceneLighting lighting;
  lighting.time = qs::WorldTime::FromHourMinute(22, 0);
  qs::Lcg rng;
  for (int i = 0; i < 30; ++i) {
    qs::SceneLight light;
    light.position[0] = static_cast<float>(rng.Next() % 400) / 10.0f;
    light.position[2] = static_cast<float>(rng.Next() % 400) / 10.0f;
    light.radius = 3.0f + static_cast<float>(i % 5);
    light.intensity = "aamaz";
    light.useArc = i % 3 == 0;
    light.arc = 120;
    light.direction[2] = 1.0f;
    light.Derive();
    lighting.lights.push_back(light);
  }
  float point[3] = {20, 0, 20}, rgb[3];
  int i = 0;
  for (auto _ : state) {
    point[0] = static_cast<float>(i++ % 40);
    lighting.Vertex(point, rgb);
    benchmark::DoNotOptimize(rgb[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VertexWith30Lights);

}  // namespace
