// The inventory and loot screens' share of the test data: item prototypes with icons, a
// footlocker full of them, and the screens' panels, button and texts.
#pragma once

#include <string>

#include "support/mission_builder.h"

namespace fixture {

// Item prototypes with "guibig"/"guismall" icons: "entities/items/medkit.ent" (First Aid Kit,
// 0.5 kg, stacks), "entities/items/ingot.ent" (Iron Ingot, 20 kg, stacks),
// "entities/weapons/long_rifle.ent" (Long Rifle, a two-handed rifle of 6 kg) and
// "entities/armour/vest.ent" (Leather Vest, armour class 5, 4 kg).
void AddItemPrototypes(MissionBuilder& m);

// The item prototypes and an unlocked footlocker (lid-less, 200 kg at most) at `cell` holding
// 3 first aid kits, a long rifle, a leather vest and 7 iron ingots (140 kg).
void AddFootlocker(MissionBuilder& m, const Cell& cell);

// Pictures of one colour each: "gui/back/equip.zar" 800 x 600 (0x3a3428), "gui/back/rloot.zar"
// and "gui/back/lequip.zar" 400 x 472 (0x2c3440, 0x403428), "gui/btn/med_up.zar" 120 x 24
// (0x705838); and the screens' texts in "locale/game/items.txt".
void WriteInventoryArt(const std::string& root);

}  // namespace fixture
