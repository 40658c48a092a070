// The AI tick with 200 AI units on a 256 x 256 grid, 100 on each of two hostile sides facing
// each other across 25 m; and 200 units on patrol to a waypoint walled off from them, where
// the path searches of a tick must stay few.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "scene/ai_mission.h"

namespace {

constexpr int kSize = 256;

std::unique_ptr<game::LoadedMission> Armies() {
  std::vector<game::AiUnitSpec> units;
  for (int k = 0; k < 100; ++k) {
    units.push_back({"red" + std::to_string(k), {8 + (k % 25) * 9, 0, 20 + (k / 25) * 8}, 1});
    units.push_back({"blue" + std::to_string(k), {8 + (k % 25) * 9, 0, 150 + (k / 25) * 8}, 2});
  }
  return game::LoadMission(game::AiMission(kSize, units));
}

// Times the AI of each tick alone: the rest of the tick runs with the AI switched off.
void BM_AiTick200(benchmark::State& state) {
  auto loaded = Armies();
  if (!loaded->ok) {
    state.SkipWithError(loaded->error.c_str());
    return;
  }
  game::Scene& s = *loaded->scene;
  s.rng.state = 3;
  for (auto _ : state) {
    s.aiEnabled = false;
    s.Update(70);
    s.aiEnabled = true;
    const auto start = std::chrono::steady_clock::now();
    s.AiTick();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  int alive = 0;
  for (const game::LiveEntity& e : s.entities) alive += e.isCombatant && !e.dead;
  state.counters["alive"] = alive;
  state.counters["searches"] = static_cast<double>(s.aiPathSearches);
}
BENCHMARK(BM_AiTick200)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_UnreachableGoal200(benchmark::State& state) {
  std::vector<game::AiUnitSpec> units;
  for (int k = 0; k < 200; ++k) units.push_back({"p" + std::to_string(k), {8 + (k % 20) * 8, 0, 8 + (k / 20) * 8}, 1});
  fixture::MissionBuilder m = game::AiMission(kSize, units);
  // A walled yard with the route's only stop inside.
  game::AddWall(m, 200, 200, 240, 201);
  game::AddWall(m, 200, 239, 240, 240);
  game::AddWall(m, 200, 200, 201, 240);
  game::AddWall(m, 239, 200, 240, 240);
  m.Place("WayPoint", fixture::PlacedAt({220, 0, 220}).String("Tag Name", "yard").Int("Waypoint Index", 1));
  m.Place("Controller", fixture::EshBuilder().Int("Player Index", 3).String("Controller Type", "Waypoints")
                            .String("Move Target Tag", "yard"));
  auto loaded = game::LoadMission(m);
  if (!loaded->ok) {
    state.SkipWithError(loaded->error.c_str());
    return;
  }
  game::Scene& s = *loaded->scene;
  for (game::BaseAiState& st : s.aiStates) st.controller = 2;
  int64_t ticks = 0, most = 0;
  for (auto _ : state) {
    const int64_t before = s.aiPathSearches;
    s.Update(70);
    most = std::max(most, s.aiPathSearches - before);
    ++ticks;
  }
  state.counters["searches_per_tick"] = static_cast<double>(s.aiPathSearches) / static_cast<double>(ticks);
  state.counters["most_in_a_tick"] = static_cast<double>(most);
}
BENCHMARK(BM_UnreachableGoal200)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace
