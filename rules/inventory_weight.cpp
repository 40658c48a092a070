// Carried weight, encumbrance and the spare rounds a pack holds for the right-hand weapon.
#include <algorithm>
#include <climits>
#include <cmath>

#include "scene/scene.h"

namespace game {

namespace {

// A weight read from a file counts only when it is a plain, non-negative number.
float UsableWeight(float weight) { return std::isfinite(weight) && weight > 0 ? weight : 0.0f; }

float HandWeight(const WeaponDef& hand, bool natural) {
  return hand.valid && !natural ? UsableWeight(hand.weight) : 0.0f;
}

}  // namespace

float Scene::CarriedWeight(const LiveEntity& entity) const {
  float total = 0;
  for (const LiveEntity::InvItem& item : entity.inventory) {
    total += static_cast<float>(std::max(item.count, 0)) * UsableWeight(item.weight);
  }
  total += HandWeight(entity.hand1, entity.hand1Natural);
  total += HandWeight(entity.hand2, entity.hand2Natural);
  return total;
}

bool Scene::IsEncumbered(const LiveEntity& entity) const {
  return CarriedWeight(entity) > 25.0f * static_cast<float>(entity.attributes->strength);
}

void Scene::RefreshAmmoFor(LiveEntity& e) {
  e.spareRounds = 0;
  if (!e.hand1->valid || e.hand1->ammoType.empty()) return;
  int64_t spare = 0;
  for (const LiveEntity::InvItem& item : e.inventory) {
    if (item.className != "Ammo" || !protos) continue;
    const qs::EntProto* proto = protos->Get(item.entPath, nullptr);
    std::string ammoType;
    if (!proto || !proto->block.properties.GetString("Ammo Type", &ammoType) || ammoType != e.hand1->ammoType) {
      continue;
    }
    spare = std::min<int64_t>(spare + std::max(item.count, 0), INT32_MAX);
    std::string variant;
    if (proto->block.properties.GetString("Ammo Variant", &variant) && !variant.empty()) {
      e.hand1.Edit().defaultAmmoVariant = variant;
    }
  }
  e.spareRounds = static_cast<int>(spare);
  e.loadedRounds = std::min(e.loadedRounds, e.hand1->magazineCapacity);
}

void Scene::RefreshAmmoReserves() {
  for (LiveEntity& e : entities) {
    if (e.isCombatant) RefreshAmmoFor(e);
  }
}

}  // namespace game
