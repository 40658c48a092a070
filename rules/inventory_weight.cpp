// Carried weight, encumbrance and the spare rounds a pack holds for the right-hand weapon.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "rules/inventory.h"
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

namespace {

constexpr std::string_view kRoundsClass = "Ammo";

// The rule of IsRoundsFor with the weapon's kind at hand. Views compare their sizes first, so
// an entry that is not rounds is passed over without reading its texts: a pack of hundreds of
// entries is recounted at every change.
bool IsRoundsOfKind(const LiveEntity::InvItem& item, std::string_view kind) {
  return std::string_view(item.className) == kRoundsClass && std::string_view(item.ammoType) == kind;
}

// The pack's rounds for the right-hand weapon in one walk, and (may be null) the last variant
// their entries name, null when none does.
int CountPackRounds(const LiveEntity& e, const std::string** variant) {
  if (!e.hand1->valid || e.hand1->ammoType.empty()) return 0;
  const std::string_view kind = e.hand1->ammoType;
  int64_t spare = 0;
  for (const LiveEntity::InvItem& item : e.inventory) {
    if (!IsRoundsOfKind(item, kind)) continue;
    spare = std::min<int64_t>(spare + std::max(item.count, 0), INT32_MAX);
    if (variant && !item.ammoVariant.empty()) *variant = &item.ammoVariant;
  }
  return static_cast<int>(spare);
}

}  // namespace

bool IsRoundsFor(const LiveEntity::InvItem& item, const WeaponDef& weapon) {
  return !weapon.ammoType.empty() && IsRoundsOfKind(item, weapon.ammoType);
}

int PackRounds(const LiveEntity& e) { return CountPackRounds(e, nullptr); }

int TakePackRounds(LiveEntity& e, int rounds) {
  int taken = 0;
  for (size_t i = 0; i < e.inventory.size() && taken < rounds;) {
    LiveEntity::InvItem& item = e.inventory[i];
    if (!IsRoundsFor(item, e.hand1) || item.count <= 0) {
      ++i;
      continue;
    }
    const int n = std::min(item.count, rounds - taken);
    taken += n;
    item.count -= n;
    if (item.count == 0) {
      e.inventory.erase(e.inventory.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return taken;
}

int MagazineRounds(const LiveEntity::InvItem& item, const WeaponDef& weapon) {
  const int capacity = weapon.FullMagazine();
  return item.loadedRounds < 0 ? capacity : std::min(item.loadedRounds, capacity);
}

void Scene::RefreshAmmoFor(LiveEntity& e) {
  e.spareRounds = 0;
  if (!e.hand1->valid || e.hand1->ammoType.empty()) return;
  // The last entry that names a variant gives it.
  const std::string* variant = nullptr;
  e.spareRounds = CountPackRounds(e, &variant);
  if (variant && *variant != e.hand1->defaultAmmoVariant) e.hand1.Edit().defaultAmmoVariant = *variant;
  e.loadedRounds = std::min(e.loadedRounds, e.hand1->FullMagazine());
}

void Scene::RefreshAmmoAt(int entity) {
  if (entity >= 0 && static_cast<size_t>(entity) < entities.size() && entities[entity].isCombatant) {
    RefreshAmmoFor(entities[entity]);
  }
}

void Scene::RefreshAmmoAfter(int entity, const LiveEntity::InvItem& entry, bool withinPack) {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return;
  // Only rounds for the right-hand weapon count, and a move within the pack keeps their sum:
  // there it matters only for rounds that name their variant, the last of which gives it.
  const LiveEntity& e = entities[entity];
  if (!IsRoundsFor(entry, e.hand1) || (withinPack && entry.ammoVariant.empty())) return;
  RefreshAmmoAt(entity);
}

void Scene::RefreshAmmoReserves() {
  for (LiveEntity& e : entities) {
    if (e.isCombatant) RefreshAmmoFor(e);
  }
}

}  // namespace game
