/*
 * Fills a mission with item prototypes and a stocked container, and writes the pictures and texts
 * of the screens that show them. The first two functions only add to the MissionBuilder they are
 * given, so nothing reaches the disk until that builder is written; the art goes straight to a
 * folder and needs no builder. The container is built from the inside out: the items are placed
 * first, then the list that links to them by slot number, then the container that links to the
 * list.
 */
#include "support/inventory_sample.h"

#include <iterator>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/sprite_builder.h"
#include "support/zar_builder.h"

namespace fixture {

namespace {

Picture Solid(int w, int h, uint32_t colour) {
  Picture p = BlankPicture(w, h);
  FillRect(&p, 0, 0, w, h, colour, 255);
  return p;
}

SpriteSequenceSpec Sequence(const std::string& name, int16_t collection) {
  SpriteSequenceSpec seq;
  seq.name = name;
  seq.collectionId = collection;
  seq.words = {0};
  seq.values = {0};
  return seq;
}

// An item sprite holding only its two icons: a big w x h one and a small one half that size.
Bytes IconSprite(int w, int h, uint32_t colour) {
  SpriteSpec sprite;
  // The order of the collections is what the sequences below count on: 0 is the big icon, 1 the
  // small one.
  sprite.collections.push_back(CollectionFromPictures("big", 1, 1, {Solid(w, h, colour)}));
  // Integer halves, so a 48 x 20 icon gets a 24 x 10 small one; an odd side would round down.
  sprite.collections.push_back(CollectionFromPictures("small", 1, 1, {Solid(w / 2, h / 2, colour)}));
  sprite.sequences = {Sequence("guibig", 0), Sequence("guismall", 1)};
  return SpriteBytes(sprite);
}

// The sprite is named without the ".spr" its file is stored under.
EshBuilder Item(const std::string& name, const std::string& sprite, float weight) {
  EshBuilder item;
  item.String("Display Name", name).String("Sprite", sprite).Float("Weight", weight);
  return item;
}

}  // namespace

void AddItemPrototypes(MissionBuilder& m) {
  m.File("sprites/items/medkit.spr", IconSprite(40, 30, 0xd04040));
  m.File("sprites/items/ingot.spr", IconSprite(48, 20, 0x9090a0));
  m.File("sprites/items/long_rifle.spr", IconSprite(120, 40, 0x604020));
  m.File("sprites/items/vest.spr", IconSprite(60, 56, 0x806040));
  m.Prototype("entities/items/medkit.ent", "Item",
              Item("First Aid Kit", "sprites/items/medkit", 0.5f)
                  .String("Item Type", "Medical")
                  .String("skillType", "firstAid")
                  .Int("Remaining uses", 5));
  m.Prototype("entities/items/ingot.ent", "Item", Item("Iron Ingot", "sprites/items/ingot", 20.0f));
  // WeaponProps sets neither sprite, weight nor item type, so they are added here; FirearmProps
  // would bring a fixed weight and type of its own.
  EshBuilder rifle = WeaponProps("Long Rifle", 12, 30, 5, "7mm");
  rifle.String("Sprite", "sprites/items/long_rifle").String("Item Type", "Two-handed rifle").Float("Weight", 6.0f);
  rifle.String("Sound Type", "rifle");
  m.Prototype("entities/weapons/long_rifle.ent", "Weapon", rifle);
  // The armour class sits two levels down: Effect, then DerivedStats, then armorClass.
  EshBuilder effect;
  effect.Nested("DerivedStats", EshBuilder().Int("armorClass", 5));
  m.Prototype("entities/armour/vest.ent", "Armour",
              Item("Leather Vest", "sprites/items/vest", 4.0f).String("Item Type", "Leather").Nested("Effect", effect));
}

// Adds the item prototypes itself; calling AddItemPrototypes as well only stores the same paths
// again.
void AddFootlocker(MissionBuilder& m, const Cell& cell) {
  AddItemPrototypes(m);
  FigureLook look;
  look.frames = 1;
  look.directions = 1;
  look.width = 20;
  look.height = 14;
  look.colour = 0x5a4a30;
  m.Sprite("sprites/props/footlocker.spr", look);
  m.Prototype("entities/props/footlocker.ent", "Container",
              EshBuilder().String("Sprite", "sprites/props/footlocker").String("Display Name", "Footlocker")
                  .Int("Maximum Weight", 200)
                  .Bool("Is Always Open", true));
  struct Entry {
    const char* className;
    const char* path;
    int count;
  };
  // In all 3 x 0.5 + 6 + 4 + 7 x 20 = 151.5 kg, within the container's 200.
  const Entry entries[] = {{"Item", "entities/items/medkit.ent", 3},
                           {"Weapon", "entities/weapons/long_rifle.ent", 1},
                           {"Armour", "entities/armour/vest.ent", 1},
                           {"Item", "entities/items/ingot.ent", 7}};
  EshBuilder list;
  list.Int("IListSz", static_cast<int32_t>(std::size(entries)));
  for (size_t i = 0; i < std::size(entries); ++i) {
    const uint16_t item = m.Place(entries[i].className, EshBuilder().String("EntPath", entries[i].path));
    // Link and count share the index: ILink0 goes with ILinkCnt0 = 3 for the medkits. The item is
    // placed without a cell, as it belongs to the list and not to a spot on the map.
    Ref(list, "ILink" + std::to_string(i), item);
    list.Int("ILinkCnt" + std::to_string(i), entries[i].count);
  }
  const uint16_t inventory = m.Place("InventoryList", list);
  EshBuilder locker;
  Ref(locker, "Inventory", inventory);
  m.Placed("Container", "entities/props/footlocker.ent", cell, locker);
}

void WriteInventoryArt(const std::string& root) {
  WriteFile(root + "/gui/back/equip.zar", ZarSolid(800, 600, 0x3a3428));
  WriteFile(root + "/gui/back/rloot.zar", ZarSolid(400, 472, 0x2c3440));
  WriteFile(root + "/gui/back/lequip.zar", ZarSolid(400, 472, 0x403428));
  WriteFile(root + "/gui/btn/med_up.zar", ZarSolid(120, 24, 0x705838));
  WriteFile(root + "/locale/game/items.txt",
            "{equipMenu_hand1} = {Right hand}\n{equipMenu_hand2} = {Left hand}\n{equipMenu_armor} = {Armour}\n"
            "{equipMenu_HP} = {HP}\n{equipMenu_AC} = {AC}\n{equipMenu_weight} = {Weight}\n"
            "{equipMenu_inventory} = {Inventory}\n{equipMenu_barter} = {Barter}\n{equipMenu_takeAll} = {Take all}\n"
            "{log_empty} = {(empty)}\n{ent_encumbered} = {Encumbered}\n");
}

}  // namespace fixture
