// STAND-INS, removed when the inventory rules land: weak definitions that the real
// ones replace at link time.
#include "scene/scene.h"

namespace game {

// Entries with the same entity path join the first one held. Weapons, armour and entries without a
// path each stay separate.
__attribute__((weak)) void Scene::AddToInventory(LiveEntity& entity, const LiveEntity::InvItem& entry) {
  if (entry.count <= 0) return;
  const bool stacks = entry.className != "Weapon" && entry.className != "Armour" && entry.className != "Armor";
  if (stacks && !entry.entPath.empty()) {
    for (LiveEntity::InvItem& item : entity.inventory) {
      if (item.entPath == entry.entPath) {
        item.count += entry.count;
        return;
      }
    }
  }
  entity.inventory.push_back(entry);
}

__attribute__((weak)) void Scene::RefreshAmmoReserves() {}

__attribute__((weak)) float Scene::CarriedWeight(const LiveEntity& e) const {
  float weight = 0;
  // A negative count weighs nothing, so it cannot lighten the load.
  for (const LiveEntity::InvItem& item : e.inventory) weight += static_cast<float>(std::max(item.count, 0)) * item.weight;
  if (e.hand1.valid && !e.hand1Natural) weight += e.hand1.weight;
  if (e.hand2.valid && !e.hand2Natural) weight += e.hand2.weight;
  return weight;
}

// The limit itself is still allowed: with strength 6, a weight of 150 is not encumbered but
// anything above it is.
__attribute__((weak)) bool Scene::IsEncumbered(const LiveEntity& e) const {
  return CarriedWeight(e) > 25.0f * static_cast<float>(e.attributes.strength);
}

}  // namespace game
