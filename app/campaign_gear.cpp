/*
 * Turns a unit's equipment into roster records and back again. After a mission TakeGear writes
 * both plain entity paths and whole item records, then marks the member as carried. At the next
 * deployment HandOverGear looks at that mark: it either replaces the unit's equipment from the
 * records or adds items by path. An item without an entity path travels by its property definition
 * instead. The functions for issued items work on the same member, so paths and records have to
 * change together.
 */
#include "app/campaign_gear.h"

#include <utility>

#include "rules/inventory.h"

namespace game {
namespace {

constexpr int kHand1Slot = 0;
constexpr int kHand2Slot = 1;
constexpr int kArmourSlot = 2;
constexpr int kPackSlot = -1;

RosterItem RecordOf(const LiveEntity::InvItem& item) {
  RosterItem record;
  record.name = item.className;
  record.displayName = item.displayName;
  record.itemType = item.itemType;
  record.entityPath = item.entPath;
  record.sprite = item.sprite;
  record.count = item.count;
  record.loadedRounds = item.className == "Weapon" ? item.loadedRounds : -1;
  // Without an entity file the item can only come back from its own description.
  if (item.entPath.empty()) {
    // The class name goes with the definition, because ItemFromProperties needs both to build the
    // item again.
    std::string className;
    record.definition = ItemProperties(item, nullptr, &className);
    record.name = className;
  }
  return record;
}

// The item a record stands for; false when neither its path nor its definition gives one.
bool ItemOfRecord(const Scene& scene, const RosterItem& record, LiveEntity::InvItem* item) {
  if (!record.entityPath.empty()) {
    // No prototype store or no such entity gives false, and GiveRecord then skips the item.
    const qs::EntProto* proto = scene.protos ? scene.protos->Get(record.entityPath, nullptr) : nullptr;
    if (!proto) return false;
    *item = ItemFromPrototype(proto->block, record.entityPath, record.count);
  } else if (!record.definition.props.empty()) {
    *item = scene.ItemFromProperties(record.name, "", record.definition);
  } else {
    return false;
  }
  // The definition branch was given no count, so it is set here for both.
  item->count = record.count;
  if (item->className == "Weapon") item->loadedRounds = record.loadedRounds;
  return true;
}

void GiveRecord(Scene& scene, int unit, const RosterItem& record, int slot) {
  LiveEntity::InvItem item;
  if (ItemOfRecord(scene, record, &item)) scene.GiveItem(unit, std::move(item), slot);
}

// What a record holds in hand 1, hand 2 or the armour slot; an empty item when it keeps none.
const RosterItem& HeldInRecord(const RosterMember& m, int slot) {
  // Static, so that the returned reference stays valid after the call.
  static const RosterItem kNothingHeld;
  return slot >= 0 && static_cast<size_t>(slot) < m.held.size() ? m.held[static_cast<size_t>(slot)] : kNothingHeld;
}

void GiveByPath(Scene& scene, int unit, const std::string& path, int slot, int count) {
  if (path.empty()) return;
  std::string ignored;
  scene.GiveItemByPath(unit, path, slot, count, &ignored);
}

}  // namespace

void TakeGear(const LiveEntity& e, RosterMember& m) {
  // A gunner at a turret keeps his own weapon aside; a natural weapon is no item.
  const WeaponDef& hand1 = e.holdsTurret ? *e.ownHand1 : *e.hand1;
  const bool natural1 = e.holdsTurret ? e.ownHand1Natural : e.hand1Natural;
  const int rounds1 = e.holdsTurret ? e.ownLoadedRounds : e.loadedRounds;
  const bool has1 = hand1.valid && !natural1;
  const bool has2 = e.hand2->valid && !e.hand2Natural;
  // An item without an entity file leaves its path empty here; its record in held still carries
  // the definition.
  m.hand1 = has1 ? hand1.entPath : std::string();
  m.hand2 = has2 ? e.hand2->entPath : std::string();
  m.armour = e.armour->entPath;
  m.ammo = rounds1;
  // Starts from empty records, so a hand emptied during the mission does not keep its former item.
  m.held.assign(kHeldSlots, RosterItem());
  if (has1) m.held[kHand1Slot] = RecordOf(WeaponItem(hand1, rounds1));
  if (has2) m.held[kHand2Slot] = RecordOf(WeaponItem(e.hand2, e.hand2Rounds));
  if (e.armour->valid) m.held[kArmourSlot] = RecordOf(ArmourItem(e.armour));
  m.pack.clear();
  for (const LiveEntity::InvItem& item : e.inventory) m.pack.push_back(RecordOf(item));
  m.carried = true;
}

bool RecordHolds(const RosterMember& m, int slot) {
  const std::string& path = slot == kHand1Slot ? m.hand1 : slot == kHand2Slot ? m.hand2 : m.armour;
  if (!path.empty()) return true;
  // Held records count only for carried gear; a member without that mark is described by paths
  // alone.
  return m.carried && !HeldInRecord(m, slot).definition.props.empty();
}

void IssueToRecord(RosterMember& m, int slot, const std::string& path, int32_t rounds) {
  if (slot != kHand1Slot && slot != kArmourSlot) return;
  (slot == kHand1Slot ? m.hand1 : m.armour) = path;
  if (slot == kHand1Slot) m.ammo = rounds;
  RosterItem item;
  item.name = slot == kHand1Slot ? "Weapon" : "Armour";
  item.entityPath = path;
  item.loadedRounds = slot == kHand1Slot ? rounds : -1;
  // Only a record of carried gear keeps its items whole; any other gives its paths.
  if (m.carried) {
    // The record may hold fewer slots than kHeldSlots, and indexing past its end would be
    // undefined.
    m.held.resize(kHeldSlots);
    m.held[static_cast<size_t>(slot)] = std::move(item);
  }
}

void HandOverGear(Scene& scene, int unit, const RosterMember& m) {
  if (!m.carried) {
    GiveByPath(scene, unit, m.hand1, kHand1Slot, 1);
    GiveByPath(scene, unit, m.hand2, kHand2Slot, 1);
    GiveByPath(scene, unit, m.armour, kArmourSlot, 1);
    for (const RosterItem& item : m.pack) GiveByPath(scene, unit, item.entityPath, kPackSlot, item.count);
    return;
  }
  // Removes the unit's starting equipment first; otherwise it would stay beside the carried gear.
  scene.StripEquipment(unit);
  RosterItem hand1 = HeldInRecord(m, kHand1Slot);
  // m.ammo wins over the rounds in the held record, so the count is replaced in a copy.
  hand1.loadedRounds = m.ammo;
  GiveRecord(scene, unit, hand1, kHand1Slot);
  GiveRecord(scene, unit, HeldInRecord(m, kHand2Slot), kHand2Slot);
  GiveRecord(scene, unit, HeldInRecord(m, kArmourSlot), kArmourSlot);
  for (const RosterItem& item : m.pack) GiveRecord(scene, unit, item, kPackSlot);
}

}  // namespace game
