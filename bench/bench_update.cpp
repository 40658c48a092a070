// The scene tick with 200 units walking on a 256 x 256 grid: one Update of 70 ms (one whole
// tick of animation, walking, blockers and the rest) per iteration. The units walk to and fro
// in 40 lanes, five to a lane, far enough apart never to meet.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "scene/walk_fixture.h"

namespace {

constexpr int kGrid = 256;
constexpr int kLanes = 40;
constexpr int kPerLane = 5;
constexpr int kLeg = 40;  // cells walked before turning back

struct Walkers {
  std::unique_ptr<game::LoadedMission> loaded;
  std::vector<int> units;
  Walkers() {
    game::WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = game::WalkMission(kGrid, look);
    for (int lane = 0; lane < kLanes; ++lane) {
      for (int k = 0; k < kPerLane; ++k) {
        game::AddWalker(m, "w" + std::to_string(units.size()), {8 + lane * 6, 0, 8 + k * 48});
        units.push_back(0);
      }
    }
    loaded = game::LoadMission(m);
    for (size_t i = 0; i < units.size(); ++i) units[i] = game::IndexOf(*loaded->scene, "w" + std::to_string(i));
  }
  // Every unit walks kLeg cells along its lane, away from where it went last.
  void Order(bool outward) {
    game::Scene& s = *loaded->scene;
    for (int i : units) {
      const game::LiveEntity& e = s.entities[i];
      s.OrderMove(i, e.cellX, e.cellZ + (outward ? kLeg : -kLeg), false);
    }
  }
};

void BM_UpdateWalking200(benchmark::State& state) {
  Walkers w;
  if (!w.loaded->ok) {
    state.SkipWithError(w.loaded->error.c_str());
    return;
  }
  game::Scene& s = *w.loaded->scene;
  bool outward = true;
  w.Order(outward);
  int64_t ticks = 0, blocked = 0;
  for (auto _ : state) {
    s.Update(70);
    if (++ticks % kLeg == 0) {
      state.PauseTiming();
      for (int i : w.units) blocked += s.entities[i].blockedSteps > 0;
      outward = !outward;
      w.Order(outward);
      state.ResumeTiming();
    }
  }
  size_t moving = 0;
  for (int i : w.units) moving += s.entities[i].moving;
  state.counters["moving"] = static_cast<double>(moving);
  state.counters["blocked"] = static_cast<double>(blocked);
}
BENCHMARK(BM_UpdateWalking200)->Unit(benchmark::kMicrosecond);

}  // namespace
