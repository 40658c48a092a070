// The loot dump: what lies in containers, on the ground and on corpses, and what every
// combatant holds and carries.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "rules/fmt.h"
#include "scene/scene.h"

namespace game {
namespace {

// Builds a plain-text dump in two walks over the entities and changes nothing in the scene. The
// first walk prints the places where loot can lie, the second prints each combatant with its
// hands, load and pack. Both print the entity's index, so their lines can be matched, and a corpse
// appears in both.
void AppendItem(std::string* out, const LiveEntity::InvItem& item) {
  AppendLine(out, "    %-24s x%-4d %.2f kg  %s\n", item.displayName, item.count,
             static_cast<double>(item.weight), item.entPath);
}

// The view points into the weapon, so use it before that hand changes.
std::string_view HandName(const WeaponDef& weapon) {
  return weapon.valid ? std::string_view(weapon.displayName) : "-";
}

}  // namespace

std::string Scene::TraceLoot() const {
  std::string out;
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    // The first match wins: a container that is also a ground item is listed once, as a container.
    const char* kind = e.isContainer ? "container" : e.isGroundItem ? "ground" : e.isCombatant && e.dead ? "corpse" : nullptr;
    if (kind == nullptr) continue;
    AppendLine(&out, "%zu %s %s world=(%d,%d,%d) open=%d locked=%d items=%zu\n", i, kind, e.name, e.cellX,
               e.cellY, e.cellZ, e.isOpen ? 1 : 0, e.locked ? 1 : 0, e.inventory.size());
    // A ground item's own piece is kept outside its inventory, so items=0 can stand above a
    // printed entry.
    if (e.isGroundItem && !e.isContainer) AppendItem(&out, *e.groundItem);
    for (const LiveEntity::InvItem& item : e.inventory) AppendItem(&out, item);
  }
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    if (!e.isCombatant) continue;
    // This includes weapons in hand that are not natural, so it can exceed the sum of the pack
    // entries listed below.
    const float weight = CarriedWeight(e);
    // Formed in 64 bits and then clamped, so an extreme strength cannot overflow the printed
    // integer; strength 6 gives 150.
    const int64_t limit64 = int64_t{25} * e.attributes->strength;
    const int limit = static_cast<int>(std::clamp<int64_t>(limit64, INT32_MIN, INT32_MAX));
    AppendLine(&out, "%zu actor %s hp=%d/%d hand1=%s%s hand2=%s%s wt=%.1f/%d%s\n", i, e.ShownName(),
               e.hitPoints, e.maxHitPoints, HandName(e.hand1), e.hand1->valid && e.hand1Natural ? " (unarmed)" : "",
               HandName(e.hand2), e.hand2->valid && e.hand2Natural ? " (unarmed)" : "", static_cast<double>(weight),
               limit, weight > static_cast<float>(limit) ? " ENCUMBERED" : "");
    for (const LiveEntity::InvItem& item : e.inventory) AppendItem(&out, item);
  }
  return out;
}

}  // namespace game
