// Moving items between the hands, the armour slot, the pack and the ground, choosing the
// active hand, and reloading.
#include <algorithm>
#include <utility>

#include "resource/esh.h"
#include "rules/inventory.h"
#include "rules/rule_checks.h"
#include "scene/scene.h"

namespace game {

namespace {

constexpr int kRightHand = 0;
constexpr int kLeftHand = 1;
constexpr int kArmourSlot = 2;
// Pack slots are entry indices shifted by three, so slot 5 is the entry at index 2.
constexpr int kFirstPackSlot = 3;
// Valid only as a destination; as a source it is refused with "nothing there".
constexpr int kGround = -1;

bool IsHand(int slot) { return slot == kRightHand || slot == kLeftHand; }

const char* SlotWord(int slot) {
  switch (slot) {
    case kRightHand: return "right hand";
    case kLeftHand: return "left hand";
    case kArmourSlot: return "armour";
    case kGround: return "the ground";
    default: return "pack";
  }
}

// Does the destination take this item? Null when it does, else the refusal.
const char* DestinationRefusal(const LiveEntity& e, int to, const LiveEntity::InvItem& item) {
  // Goes by the entry's class, not by whether its weapon or armour record is valid, since MoveItem
  // can fill a missing record later. Natural weapons do not make a hand full.
  if (to < kGround) return "that does not go there";
  const bool fits = IsHand(to) ? item.className == "Weapon" : to == kArmourSlot ? IsArmourClass(item.className) : true;
  if (!fits) return IsArmourClass(item.className) ? "armour goes in the armour slot" : "that does not go there";
  if (to == kRightHand && e.hand1->valid && !e.hand1Natural) return "hand is full";
  if (to == kLeftHand && e.hand2->valid && !e.hand2Natural) return "hand is full";
  if (to == kArmourSlot && e.armour->valid) return "already wearing armour";
  return nullptr;
}

}  // namespace

// Runs in order: copy the item from its source, check the destination, empty the source, fill the
// destination, recount the ammo. Nothing on the unit changes before the destination check passes,
// so a refusal leaves it untouched.
bool Scene::MoveItem(int actor, int from, int to, std::string* error) {
  if (actor < 0 || static_cast<size_t>(actor) >= entities.size()) return Refuse(error, "no actor");
  LiveEntity& e = entities[actor];
  if (!e.isCombatant) return Refuse(error, "not an actor");
  if (from == to) return Refuse(error, "same slot");

  LiveEntity::InvItem item;
  if (IsHand(from)) {
    const WeaponDef& hand = from == kRightHand ? e.hand1 : e.hand2;
    const bool natural = from == kRightHand ? e.hand1Natural : e.hand2Natural;
    if (!hand.valid) return Refuse(error, "hand is empty");
    if (natural) return Refuse(error, "That cannot be removed.");
    item = WeaponItem(hand, from == kRightHand ? e.loadedRounds : e.hand2Rounds);
  } else if (from == kArmourSlot) {
    if (!e.armour->valid) return Refuse(error, "no armour worn");
    item = ArmourItem(e.armour);
    // The armour record carries no weight; the prototype knows it.
    const qs::EntProto* proto = protos && !item.entPath.empty() ? protos->Get(item.entPath, nullptr) : nullptr;
    if (proto) proto->block.properties.GetFloat("Weight", &item.weight);
  } else if (from >= kFirstPackSlot && static_cast<size_t>(from - kFirstPackSlot) < e.inventory.size()) {
    // Copied rather than moved out, because the destination may still refuse it.
    item = e.inventory[static_cast<size_t>(from - kFirstPackSlot)];
  } else {
    return Refuse(error, "nothing there");
  }

  if (const char* refusal = DestinationRefusal(e, to, item)) return Refuse(error, refusal);

  // Empty the source first, so a hand-to-hand or pack-to-pack move sees the slot free. The
  // rounds in a weapon's magazine go with it.
  if (from == kRightHand) {
    // The hand goes back to the natural weapon, with no rounds left behind to be counted twice.
    e.hand1 = e.punch;
    e.hand1Natural = e.punch->valid;
    e.loadedRounds = 0;
  } else if (from == kLeftHand) {
    e.hand2 = e.kick;
    e.hand2Natural = e.kick->valid;
    e.hand2Rounds = 0;
  } else if (from == kArmourSlot) {
    // The worn record is still needed here to take its values off, so the reset comes after.
    ApplyArmourToDerived(e, e.armour, -1);
    e.armour.Reset();
  } else {
    // The entry is removed before the insert, so the destination counts in the shortened pack.
    // With A, B, C, moving slot 3 to slot 5 gives B, C, A.
    e.inventory.erase(e.inventory.begin() + (from - kFirstPackSlot));
  }

  const qs::EntProto* proto = nullptr;
  // Looked up only when the entry lacks the record its slot needs, as with items ScriptGiveItem
  // makes from a scene entity.
  if ((IsHand(to) && !item.weapon->valid) || (to == kArmourSlot && !item.armour->valid)) {
    if (protos && !item.entPath.empty()) proto = protos->Get(item.entPath, nullptr);
  }
  if (IsHand(to)) {
    WeaponDef weapon = item.weapon;
    if (!weapon.valid && proto) {
      weapon = WeaponDef();
      ReadWeapon(proto->block.properties, &weapon);
    }
    // The source is already empty, so refusing now would lose the item. A bare record with only
    // its names is put in the hand instead.
    if (!weapon.valid) {
      weapon = WeaponDef();
      weapon.valid = true;
      weapon.displayName = item.displayName;
      weapon.itemType = item.itemType;
    }
    if (weapon.entPath.empty()) weapon.entPath = item.entPath;
    if (to == kRightHand) {
      // Must run before the move on the next line, since it reads the weapon.
      e.loadedRounds = MagazineRounds(item, weapon);
      e.hand1 = std::move(weapon);
      e.hand1Natural = false;
    } else {
      e.hand2Rounds = MagazineRounds(item, weapon);
      e.hand2 = std::move(weapon);
      e.hand2Natural = false;
    }
  } else if (to == kArmourSlot) {
    ArmourDef armour = item.armour;
    if (!armour.valid && proto) {
      armour = ArmourDef();
      ReadArmour(proto->block.properties, &armour);
    }
    // The same last resort as for weapons: a bare armour whose own values are still defaults.
    if (!armour.valid) {
      armour = ArmourDef();
      armour.valid = true;
      armour.displayName = item.displayName;
      armour.itemType = item.itemType;
    }
    if (armour.entPath.empty()) armour.entPath = item.entPath;
    e.armour = std::move(armour);
    ApplyArmourToDerived(e, e.armour, +1);
  } else if (to >= kFirstPackSlot) {
    // A slot past the end means the end of the pack, so any large number appends.
    const size_t at = std::min(e.inventory.size(), static_cast<size_t>(to - kFirstPackSlot));
    e.inventory.insert(e.inventory.begin() + static_cast<std::ptrdiff_t>(at), item);
  }
  // To the ground the item simply leaves play.
  if (IsHand(from) || IsHand(to)) {
    RefreshAmmoFor(e);
  } else {
    RefreshAmmoAfter(actor, item, from >= kFirstPackSlot && to >= kFirstPackSlot);
  }

  Logf("%s: %s -> %s", e.name, item.displayName, SlotWord(to));
  return true;
}

// Only the active hand changes; weapons and their rounds stay where they are. An empty hand can be
// chosen too.
bool Scene::SwapHands(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size() || !entities[index].isCombatant) return false;
  LiveEntity& e = entities[index];
  if (e.dead) return false;
  e.activeHand = e.activeHand == 0 ? 1 : 0;
  return true;
}

// Checks only that the unit exists and is alive; the result is whatever ReloadWeapon returns.
bool Scene::Reload(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size() || entities[index].dead) return false;
  return ReloadWeapon(index);
}

}  // namespace game
