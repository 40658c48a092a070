// Writing the world save of a mission with 2,000 entities and 5,000 items: every actor's pack
// and hands go into the save as item instances. Reports the save's size and the peak memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "peak_memory.h"
#include "scene/mission_fixture.h"

namespace {

constexpr int kSaveEntities = 2000;
constexpr int kItems = 5000;

void BM_WriteWorldSave2000Entities5000Items(benchmark::State& state) {
  fixture::MissionBuilder m = fixture::SyntheticMission(8, 400, kSaveEntities, 8);
  auto loaded = game::LoadMission(m);
  if (!loaded->ok) {
    state.SkipWithError(loaded->error.c_str());
    return;
  }
  game::Scene& s = *loaded->scene;
  std::vector<int> actors;
  for (size_t i = 0; i < s.entities.size(); ++i) {
    if (s.entities[i].isCombatant) actors.push_back(static_cast<int>(i));
  }
  if (actors.empty()) {
    state.SkipWithError("no actors");
    return;
  }
  // Items of the mission's own item prototypes, spread over the packs.
  for (int k = 0; k < kItems; ++k) {
    game::LiveEntity::InvItem item;
    item.className = "GenericItem";
    item.entPath = "entities/gen/e" + std::to_string(4 + k % 4) + ".ent";
    item.displayName = "Item " + std::to_string(k);
    item.count = 1 + k % 3;
    s.entities[static_cast<size_t>(actors[static_cast<size_t>(k) % actors.size()])].inventory.push_back(item);
  }
  std::vector<uint8_t> bytes;
  std::string error;
  for (auto _ : state) {
    if (!s.WriteWorldSave("bench", &bytes, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["entities"] = static_cast<double>(s.entities.size());
  state.counters["save_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
  state.counters["peak_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_WriteWorldSave2000Entities5000Items)->Unit(benchmark::kMillisecond);

}  // namespace
