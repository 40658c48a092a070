// Using things in the world: doors, containers (with keys when locked), corpses and items
// lying on the ground. An actor out of reach walks there first and uses it on arrival.
#include <algorithm>
#include <cmath>

#include "resource/text_format.h"
#include "rules/rule_checks.h"
#include "rules/text.h"
#include "rules/weapons.h"
#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {
namespace {

// The key of a locked container: a pack entry whose tag name is the container's tag, or the
// weapon in hand named like it.
bool HasKey(const LiveEntity& actor, const std::string& tag) {
  for (const LiveEntity::InvItem& item : actor.inventory) {
    if (SameNoCase(item.tagName, tag)) return true;
  }
  return actor.hand1->valid && SameNoCase(actor.hand1->displayName, tag);
}

}  // namespace

float Scene::ReachGap(const LiveEntity& a, const LiveEntity& b) const {
  const float dx = a.worldX - b.worldX, dz = a.worldZ - b.worldZ;
  const float sizes =
      0.125f * static_cast<float>(a.footprintW + a.footprintD + b.footprintW + b.footprintD);
  const float gap = std::sqrt(dx * dx + dz * dz) - sizes;
  return gap > 0.001f ? gap : 0.001f;
}

std::vector<int> Scene::Containers() const {
  std::vector<int> list;
  for (size_t i = 0; i < entities.size(); ++i) {
    if (entities[i].isContainer) list.push_back(static_cast<int>(i));
  }
  return list;
}

std::vector<int> Scene::GroundItems() const {
  std::vector<int> list;
  for (size_t i = 0; i < entities.size(); ++i) {
    if (entities[i].isGroundItem) list.push_back(static_cast<int>(i));
  }
  return list;
}

void Scene::CloseLoot() {
  lootContainer = -1;
  lootLooter = -1;
}

bool Scene::UseEntity(int a, int t, std::string* error, bool* lootOpened) {
  if (lootOpened) *lootOpened = false;
  if (!IsIndex(entities, a)) return Refuse(error, "no actor");
  if (!IsIndex(entities, t)) return Refuse(error, "no target");
  LiveEntity& actor = entities[a];
  LiveEntity& target = entities[t];
  if (a == t || !actor.isCombatant || actor.dead) return Refuse(error, "Can not do that.");
  if (actor.riding >= 0) return Refuse(error, kAboardRefusal);
  const bool corpse = target.isCombatant && target.dead;
  // An object that left play (picked up, disarmed) can no longer be used.
  if (target.removed || (!target.isContainer && !target.isGroundItem && !corpse && !target.isDoor)) {
    return Refuse(error, "That does nothing.");
  }

  SetFacingFromVector(actor, CellDelta(target.cellX, actor.cellX), CellDelta(target.cellZ, actor.cellZ));
  const float gap = ReachGap(actor, target);
  if (gap > kUseReach) {
    actor.pendingUse = t;
    OrderMove(a, target.cellX, target.cellZ, false);
    return Refuse(error, qs::Format("Out of range. (gap %.2f m) -- walking to it", static_cast<double>(gap)));
  }

  const float cost = static_cast<float>(ActionTypeCost(target.isGroundItem ? "pickup" : "activate"));
  if (turnBased) {
    if (ActiveTurnEntity() != a) return Refuse(error, "not this entity's turn");
    if (actor.actionPoints < cost) return Refuse(error, "Not enough action points.");
  }
  // Points are spent by a use that goes ahead, and only in turn-based mode.
  auto spend = [&] {
    if (turnBased) actor.actionPoints -= cost;
  };

  if (target.isDoor && !target.isContainer) {
    spend();
    SetDoorState(target, target.doorOpen ? "Closing" : "Opening");
    return true;
  }

  if (target.isContainer) {
    if (target.locked) {
      if (target.tag.empty()) {
        return Refuse(error, "The container is locked. (no key exists; picking the lock is not implemented)");
      }
      if (!HasKey(actor, target.tag)) return Refuse(error, "The container is locked.");
      target.locked = false;
      Logf("The %s is now unlocked.", target.name);
    }
    spend();
    // A container without a lid to lift shows its contents at once.
    if (target.alwaysOpen) {
      target.lootWaiting = a;
      lootContainer = t;
      lootLooter = a;
      if (lootOpened) *lootOpened = true;
      PlaySoundStem(target, "sound/game/Butn_Std", 2, "container open");
      return true;
    }
    if (target.isOpen && target.action == "Opened") {
      target.action = "Closing";
      target.isOpen = false;
      SetAnimationType(target, "Closing");
      if (lootContainer == t) CloseLoot();
      return true;
    }
    target.action = "Opening";
    target.lootWaiting = a;
    if (SetAnimationType(target, "Opening")) {
      // The animation step opens the loot view when the lid is up.
      target.lootOnOpen = true;
      target.nextFrameMs = tickCount * 70;
    } else {
      target.action = "Opened";
      target.isOpen = true;
      lootContainer = t;
      lootLooter = a;
      if (lootOpened) *lootOpened = true;
    }
    return true;
  }

  if (corpse) {
    spend();
    lootContainer = t;
    lootLooter = a;
    if (lootOpened) *lootOpened = true;
    return true;
  }

  // An item on the ground.
  if (!target.lootable) return Refuse(error, "That cannot be removed.");
  spend();
  actor.action = "Pickup";
  if (SetAnimationType(actor, actor.posture + "Pickup")) {
    actor.nextFrameMs = tickCount * 70;
  } else {
    actor.action.clear();
  }
  const bool wasEncumbered = IsEncumbered(actor);
  AddToInventory(actor, *target.groundItem);
  RefreshAmmoFor(actor);
  const LiveEntity::InvItem& item = *target.groundItem;
  Logf("%s picks up %s%s", actor.ShownName(), item.displayName,
       item.count >= 2 ? qs::Format(" x%d", item.count) : "");
  if (!wasEncumbered && IsEncumbered(actor)) Logf("%s is encumbered.", actor.ShownName());
  target.isGroundItem = false;
  target.lootable = false;
  target.removed = true;
  return true;
}

}  // namespace game
