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

// A one-piece pack entry for a weapon or armour taken out of a hand or the armour slot; it keeps
// the whole record. Armour records carry no weight: the caller adds it where it knows it.
LiveEntity::InvItem WeaponItem(const WeaponDef& weapon);
LiveEntity::InvItem ArmourItem(const ArmourDef& armour);

}  // namespace game
