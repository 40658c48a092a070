// Equipment rules shared by the loader and the inventory orders: which races carry their
// worn armour on the sheet, and adding or removing an armour's values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/weapons.h"
#include "scene/live_entity.h"

namespace qs {
struct EntityBlock;
struct EntProtoCache;
struct Esh;
}

namespace game {

// Item classes as the entity files name them.
bool IsArmourClass(std::string_view itemClass);
// Weapons and armour never stack: each piece is its own entry.
bool NeverStacks(std::string_view itemClass);

// Large and Huge races (the race text ends with "Large" or "Huge", case-sensitive) wear
// armour without its values on their sheet.
bool ArmourCountsOnSheet(std::string_view race);

// Adds (sign +1) or removes (sign -1) the armour's class, thresholds, resistances and skills
// on the entity's sheet. Nothing for an invalid armour or a race whose sheet never carries
// armour, so putting armour on and taking it off again always leaves the sheet as it was.
void ApplyArmourToDerived(LiveEntity& entity, const ArmourDef& armour, int32_t sign);

// A pack entry of `count` pieces made from an item's prototype at `path`: its class, names,
// sprite, weight, uses, skill bonuses, and its weapon or armour definition by class.
LiveEntity::InvItem ItemFromPrototype(const qs::EntityBlock& proto, const std::string& path, int32_t count);

// An item as a property block that reads back (Scene::ReadItemInstance) as the same entry, the
// rounds in a weapon's magazine aside: its prototype's properties when its entity path loads
// (`protos` may be null), else its own weapon, armour or skill bonuses; then its texts, count,
// uses, weight and kind of rounds. `className` receives the class to keep it under.
qs::Esh ItemProperties(const LiveEntity::InvItem& item, qs::EntProtoCache* protos, std::string* className);

// A one-piece pack entry for a weapon or armour taken out of a hand or the armour slot; it keeps
// the whole record, and a weapon the rounds in its magazine (-1: a full one). Armour records
// carry no weight: the caller adds it where it knows it.
LiveEntity::InvItem WeaponItem(const WeaponDef& weapon, int rounds = -1);
LiveEntity::InvItem ArmourItem(const ArmourDef& armour);

// The kind and variant of an item's rounds: its own "Ammo Type" and "Ammo Variant", else its
// prototype's (may be null).
void ReadItemAmmo(const qs::Esh& own, const qs::Esh* proto, LiveEntity::InvItem* item);

// The spare rounds of a unit are what its pack holds for the right-hand weapon: the entries of
// class "Ammo" whose kind is the weapon's "Type of ammo". Every change of the pack or the hand
// keeps them counted (Scene::RefreshAmmoFor, or Scene::RefreshAmmoAfter where only the entry
// moved can change them), and a reload takes its rounds out of those entries.
bool IsRoundsFor(const LiveEntity::InvItem& item, const WeaponDef& weapon);
int PackRounds(const LiveEntity& entity);
// Takes up to `rounds` out of the pack's rounds for the right-hand weapon, first entries first,
// dropping the entries it empties; the number taken.
int TakePackRounds(LiveEntity& entity, int rounds);
// The rounds a weapon gets in hand from an item: its magazine, a full one when not known.
int MagazineRounds(const LiveEntity::InvItem& item, const WeaponDef& weapon);

}  // namespace game
