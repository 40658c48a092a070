// The statistical hit test at a million shots, and one 30-round burst shared among a target
// and the 50 units crowded into its spread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "scene/scene.h"

namespace {

// ammoUsage above 1 only changes the mode's name and its rounds per attack; damage, range and
// spread stay equal, so both benchmarks fire the same weapon otherwise.
game::WeaponDef Rifle(int ammoUsage) {
  game::WeaponDef w;
  w.valid = true;
  w.displayName = "Rifle";
  w.minDamage = 1;
  w.maxDamage = 2;
  game::WeaponMode m;
  m.enabled = true;
  m.name = ammoUsage > 1 ? "Burst" : "Single";
  m.skill = "smallGuns";
  m.rangeClass = "Long";
  m.maxRange = 60.0f;
  m.ammoUsage = ammoUsage;
  m.spread = "Burst";
  w.modes.push_back(m);
  return w;
}

void AddUnit(game::Scene& scene, float x, float z, int team) {
  game::LiveEntity e;
  e.name = "unit" + std::to_string(scene.entities.size());
  e.isCombatant = true;
  e.isActor = true;
  e.team = team;
  e.worldX = x;
  e.worldZ = z;
  // Four cells to a world unit, rounded to nearest so that negative positions are not pulled
  // toward zero: z = -1.6 gives -6.4 and cell -6.
  e.cellX = static_cast<int>(std::lround(x * 4));
  e.cellZ = static_cast<int>(std::lround(z * 4));
  e.footprintW = e.footprintD = 2;
  e.attributes.Edit().skills[game::kSmallGuns] = 70;
  // So many hit points that units outlast the repeated fire and later passes meet the same field.
  e.hitPoints = e.maxHitPoints = 1000000000;
  e.actionPoints = 30;
  e.hand1 = Rifle(1);
  scene.entities.push_back(std::move(e));
}

// The order of adding fixes the indices the benchmarks use: 0 is the shooter, 1 the target 20
// units away, and neighbours follow from 2.
std::unique_ptr<game::Scene> Field(int neighbours) {
  auto scene = std::make_unique<game::Scene>();
  scene->nav.Reset(-20, -100, 200, 100);
  AddUnit(*scene, 0, 0, 0);
  AddUnit(*scene, 20, 0, 1);
  // Neighbours in rows behind and beside the target, all inside the spread.
  for (int i = 0; i < neighbours; ++i) AddUnit(*scene, 15.0f + static_cast<float>(i % 10), -2.0f + 0.4f * (i / 10), 1);
  return scene;
}

void BM_HitRateTest(benchmark::State& state) {
  auto scene = Field(0);
  int64_t shots = 0;
  for (auto _ : state) {
    game::Scene::HitTerms terms;
    int64_t hits = 0;
    scene->HitRateTest(0, 1, 1000000, &terms, &hits, &shots);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * shots);
}
BENCHMARK(BM_HitRateTest)->Unit(benchmark::kMillisecond);

void BM_Burst30Among50(benchmark::State& state) {
  auto scene = Field(50);
  scene->entities[0].hand1 = Rifle(30);
  scene->entities[0].attackTarget = 1;
  game::Scene::HitTerms terms;
  // The terms are computed once, outside the loop, so only resolving the burst is timed.
  scene->ComputeHitChance(0, 1, &terms);
  for (auto _ : state) {
    scene->ResolveBurst(0, terms, 30, 30.0f, 30);
    // Keeps log entries from piling up over the passes.
    scene->log.clear();
  }
}
BENCHMARK(BM_Burst30Among50)->Unit(benchmark::kMicrosecond);

}  // namespace
