// Moving items between two packs while looting: one entry, or everything.
#include "resource/text_format.h"
#include "rules/inventory.h"
#include "rules/rule_checks.h"
#include "scene/scene.h"

namespace game {
namespace {

// A transfer that succeeds this many times in one take-all has met a pack that never empties.
constexpr int kTakeAllLimit = 257;

}  // namespace

bool Scene::TransferItem(int from, int to, int entry, int count, std::string* error) {
  if (!IsIndex(entities, from)) return Refuse(error, "no source");
  if (!IsIndex(entities, to)) return Refuse(error, "no target");
  LiveEntity& source = entities[from];
  LiveEntity& destination = entities[to];
  if (entry < 0 || static_cast<size_t>(entry) >= source.inventory.size()) return Refuse(error, "nothing there");
  LiveEntity::InvItem moved = source.inventory[static_cast<size_t>(entry)];
  const int whole = moved.count;
  const int amount = count > 0 && count < whole ? count : whole;
  if (amount <= 0) return Refuse(error, "Cannot do anything with less than 1 item.");

  if (destination.isContainer && destination.maxWeight > 0) {
    double held = 0;
    for (const LiveEntity::InvItem& item : destination.inventory) held += static_cast<double>(item.count) * item.weight;
    if (destination.maxWeight < static_cast<double>(amount) * moved.weight + held) return Refuse(error, "That item is too heavy.");
  }
  const bool wasEncumbered = destination.isCombatant && IsEncumbered(destination);

  if (amount == whole) {
    source.inventory.erase(source.inventory.begin() + entry);
  } else {
    source.inventory[static_cast<size_t>(entry)].count -= amount;
  }
  moved.count = amount;
  const LiveEntity::InvItem* landed = AddToInventory(destination, moved);
  RefreshAmmoAfter(from, moved, false);
  // Pieces that joined a stack count by that stack's kind, which need not be their own.
  RefreshAmmoAfter(to, landed && IsRoundsFor(*landed, destination.hand1) ? *landed : moved, false);

  Logf("%s -> %s: %s%s", source.ShownName(), destination.ShownName(), moved.displayName,
       amount != 1 ? qs::Format(" x%d", amount) : "");
  if (destination.isCombatant && !wasEncumbered && IsEncumbered(destination)) {
    Logf("%s is encumbered.", destination.ShownName());
  }
  return true;
}

int Scene::TakeAll(int from, int to, std::string* error) {
  if (!IsIndex(entities, from)) {
    Refuse(error, "no source");
    return 0;
  }
  int moved = 0;
  while (!entities[from].inventory.empty()) {
    if (!TransferItem(from, to, 0, 0, error)) break;
    if (++moved == kTakeAllLimit) break;
  }
  return moved;
}

}  // namespace game
