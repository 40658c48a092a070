// Moving pack entries of riflemen whose packs hold 25 or 400 entries, every fifth of them rounds
// for the rifle, the entry moved plain or rounds: each move keeps the spare rounds counted.
// - BM_MoveItem: within one pack, as the inventory screen drags it (the last two entries swap
//   places, so the vector itself does next to no work);
// - BM_TransferItem: between two units, as the loot screen moves it, to and fro so that the packs
//   keep their size; this also weighs the receiving pack for encumbrance and looks for a stack.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "scene/scene.h"

namespace {

constexpr const char* kRifleRounds = "5.56mm";

game::LiveEntity::InvItem PackEntry(int k, bool rounds) {
  game::LiveEntity::InvItem item;
  item.className = rounds ? "Ammo" : "GenericItem";
  item.displayName = (rounds ? "Rounds " : "Item ") + std::to_string(k);
  item.entPath = "entities/items/item" + std::to_string(k) + ".ent";  // one stack each
  item.ammoType = rounds ? kRifleRounds : "";
  item.count = rounds ? 30 : 1;
  item.weight = 0.5f;
  return item;
}

void AddRifleman(game::Scene& scene, int items, bool lastIsRounds) {
  game::LiveEntity e;
  e.name = "unit" + std::to_string(scene.entities.size());
  e.isCombatant = true;
  e.isActor = true;
  e.attributes.Edit().strength = 1000;
  game::WeaponDef rifle;
  rifle.valid = true;
  rifle.displayName = "Rifle";
  rifle.ammoType = kRifleRounds;
  rifle.magazineCapacity = 30;
  e.hand1 = std::move(rifle);
  e.loadedRounds = 30;
  const int first = static_cast<int>(scene.entities.size()) * items;
  for (int k = 0; k < items; ++k) {
    const bool last = k + 1 == items;
    e.inventory.push_back(PackEntry(first + k, last ? lastIsRounds : k % 5 == 0));
  }
  scene.entities.push_back(std::move(e));
  scene.RefreshAmmoFor(scene.entities.back());
}

// range(0): entries per pack; range(1): 1 when the entry moved is rounds for the rifle.
void BM_MoveItem(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  game::Scene scene;
  AddRifleman(scene, items, state.range(1) != 0);
  constexpr int kFirstPackSlot = 3;
  const int last = kFirstPackSlot + items - 1;
  for (auto _ : state) {
    if (!scene.MoveItem(0, last, last - 1, nullptr)) {
      state.SkipWithError("the move was refused");
      return;
    }
  }
  state.counters["spare_rounds"] = scene.entities[0].spareRounds;
}
BENCHMARK(BM_MoveItem)->ArgNames({"items", "rounds"})->ArgsProduct({{25, 400}, {0, 1}});

void BM_TransferItem(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const bool rounds = state.range(1) != 0;
  game::Scene scene;
  AddRifleman(scene, items, rounds);
  AddRifleman(scene, items - 1, rounds);
  int from = 0;
  for (auto _ : state) {
    const int to = 1 - from;
    const int last = static_cast<int>(scene.entities[static_cast<size_t>(from)].inventory.size()) - 1;
    if (!scene.TransferItem(from, to, last, 0, nullptr)) {
      state.SkipWithError("the move was refused");
      return;
    }
    from = to;
  }
  state.counters["spare_rounds"] = scene.entities[0].spareRounds + scene.entities[1].spareRounds;
}
BENCHMARK(BM_TransferItem)->ArgNames({"items", "rounds"})->ArgsProduct({{25, 400}, {0, 1}});

}  // namespace
