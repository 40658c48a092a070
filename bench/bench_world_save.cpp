// Writing the world save of a mission with 2,000 entities and 5,000 items: every actor's pack
// and hands go into the save as item instances. Reports the save's size and the peak memory.
// Then the second save of a mission resumed from its first, with 5,000 or 50,000 items: the
// items the first save wrote are set aside and the new ones take their slots again.
#include <benchmark/benchmark.h>

#include <memory>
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

// range(0): the items spread over the packs.
void BM_WriteSecondWorldSave(benchmark::State& state) {
  fixture::MissionBuilder m = fixture::SyntheticMission(8, 400, kSaveEntities, 8);
  auto loaded = game::LoadMission(m);
  if (!loaded->ok) {
    state.SkipWithError(loaded->error.c_str());
    return;
  }
  game::Scene& first = *loaded->scene;
  std::vector<size_t> actors;
  for (size_t i = 0; i < first.entities.size(); ++i) {
    if (first.entities[i].isCombatant) actors.push_back(i);
  }
  if (actors.empty()) {
    state.SkipWithError("no actors");
    return;
  }
  const int64_t items = state.range(0);
  for (int64_t k = 0; k < items; ++k) {
    game::LiveEntity::InvItem item;
    item.className = "GenericItem";
    item.entPath = "entities/gen/e" + std::to_string(4 + k % 4) + ".ent";
    item.displayName = "Item " + std::to_string(k);
    item.count = 1 + static_cast<int>(k % 3);
    first.entities[actors[static_cast<size_t>(k) % actors.size()]].inventory.push_back(item);
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!first.WriteWorldSave("bench", &bytes, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::unique_ptr<game::Scene> resumed = game::LoadWithSave(*loaded, bytes, &error);
  if (!resumed) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!resumed->WriteWorldSave("bench", &bytes, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["save_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_WriteSecondWorldSave)->ArgName("items")->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
