// Pack entries: stacking, weight and encumbrance, spare rounds, gifts by path and by script.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "inventory_fixture.h"

namespace game {
namespace {

using fixture::EshBuilder;

// A kit of prototypes most cases use.
void AddKit(InventoryScene& s) {
  // Sets each field that GiveByPath later reads back from the pack entry. The path is the cache
  // key and must match the one the tests ask for exactly.
  s.Proto("entities/items/medkit.ent", "Item",
          EshBuilder().String("Display Name", "First Aid Kit").String("Item Type", "Medical").Float("Weight", 0.5f)
              .String("skillType", "firstAid").Int("Remaining uses", 3).String("Sprite", "sprites/items/medkit")
              .Nested("Effect", EshBuilder().Nested("Skills", EshBuilder().Int("firstAid", 15))));
  // The 12 is the magazine size and "9mm" the ammunition type that spare rounds are matched
  // against.
  s.Proto("entities/weapons/pistol.ent", "Weapon",
          fixture::WeaponProps("Pistol", 5, 10, 12, "9mm").Float("Weight", 1.5f));
  s.Proto("entities/weapons/rifle.ent", "Weapon", fixture::WeaponProps("Rifle", 10, 20, 30, "7.62").Float("Weight", 4));
  s.Proto("entities/ammo/9mm.ent", "Ammo", EshBuilder().String("Display Name", "9mm").String("Ammo Type", "9mm"));
  // The same ammunition type as the plain rounds but with a variant, so both boxes feed the pistol
  // while staying separate stacks by path.
  s.Proto("entities/ammo/9mm_ap.ent", "Ammo",
          EshBuilder().String("Display Name", "9mm AP").String("Ammo Type", "9mm").String("Ammo Variant", "AP"));
  s.Proto("entities/ammo/762.ent", "Ammo", EshBuilder().String("Display Name", "7.62").String("Ammo Type", "7.62"));
  // The same armour class, threshold and resistance figures as the jacket of the slot tests,
  // without the pilot bonus.
  EshBuilder effect;
  effect.Nested("DerivedStats", EshBuilder().Int("armorClass", 12).Int("normalThresh", 3).Int("fireResist", 20));
  effect.Nested("Skills", EshBuilder().Int("sneak", -10));
  s.Proto("entities/armour/leather.ent", "Armour",
          EshBuilder().String("Display Name", "Leather Jacket").String("Item Type", "Leather").Nested("Effect", effect));
  // The class is spelt "Armor" here and "Armour" above; both spellings must be treated as armour.
  s.Proto("entities/armour/vest.ent", "Armor",
          EshBuilder().String("Display Name", "Vest").Nested(
              "Effect", EshBuilder().Nested("DerivedStats", EshBuilder().Int("armorClass", 7))));
}

TEST(Inventory, Stacking) {
  struct Case {
    const char* what;
    std::vector<LiveEntity::InvItem> added;
    std::vector<int> counts;  // of the pack's entries afterwards
  };
  // Stacks merge by path and are filled in pack order. With INT_MAX - 1 pieces in the first stack,
  // 5 more do not fit and start a second; the next 2 do not fit the first either but join the
  // second, making 7. INT_MAX - 5 plus 5 reaches the limit exactly and still merges.
  const Case cases[] = {
      {"same path merges", {Entry("Item", "kit", 2), Entry("Item", "kit", 3)}, {5}},
      {"weapons never stack", {Entry("Weapon", "rifle", 1), Entry("Weapon", "rifle", 1)}, {1, 1}},
      {"armour never stacks", {Entry("Armor", "vest", 1), Entry("Armour", "vest", 1)}, {1, 1}},
      {"armour spelt Armor neither", {Entry("Armour", "vest", 1), Entry("Armor", "vest", 1)}, {1, 1}},
      {"other paths stay apart", {Entry("Item", "kit", 2), Entry("Ammo", "9mm", 4), Entry("Ammo", "9mm", 1)}, {2, 5}},
      {"an empty path never stacks", {Entry("Item", "", 1), Entry("Item", "", 1)}, {1, 1}},
      {"a stack with room takes it",
       {Entry("Ammo", "9mm", INT_MAX - 1), Entry("Ammo", "9mm", 5), Entry("Ammo", "9mm", 2)}, {INT_MAX - 1, 7}},
      {"no pieces add nothing", {Entry("Item", "kit", 2), Entry("Item", "kit", 0), Entry("Item", "kit", -5)}, {2}},
      {"a full stack starts another", {Entry("Ammo", "9mm", INT_MAX - 1), Entry("Ammo", "9mm", 5)}, {INT_MAX - 1, 5}},
      {"a stack may fill exactly", {Entry("Ammo", "9mm", INT_MAX - 5), Entry("Ammo", "9mm", 5)}, {INT_MAX}},
  };
  for (const Case& c : cases) {
    InventoryScene s;
    LiveEntity& e = s.At(s.Combatant("a"));
    // Entries go in one at a time, since the result depends on what is already in the pack.
    for (const LiveEntity::InvItem& item : c.added) s.scene.AddToInventory(e, item);
    std::vector<int> counts;
    for (const LiveEntity::InvItem& item : e.inventory) counts.push_back(item.count);
    EXPECT_EQ(counts, c.counts) << c.what;
  }
}

TEST(Inventory, WeightAndEncumbrance) {
  struct Case {
    const char* what;
    std::vector<LiveEntity::InvItem> pack;
    // The punch weighs 99 in the fixture, so counting a natural weapon by mistake would show at
    // once.
    float hand1Weight;  // a non-natural right-hand weapon of this weight; < 0: the punch
    float expected;
  };
  const float nan = std::nanf("");
  // The first case is 10 × 0.25 + 1 × 2 = 4.5 and the third 2 × 1 + 4 = 6. Zero or negative
  // counts, and weights that are NaN, negative or infinite, add nothing and must not spoil the
  // total.
  const Case cases[] = {
      {"counts times weight", {Entry("Ammo", "a", 10, 0.25f), Entry("Item", "b", 1, 2)}, -1, 4.5f},
      {"no pieces weigh nothing", {Entry("Item", "a", 0, 5), Entry("Item", "b", -3, 5)}, -1, 0},
      {"the hand weapon counts", {Entry("Item", "a", 2, 1)}, 4, 6},
      {"unusable weights count nothing", {Entry("Item", "a", 1, nan), Entry("Item", "b", 1, -8),
                                          Entry("Item", "c", 1, INFINITY)}, -1, 0},
  };
  for (const Case& c : cases) {
    InventoryScene s;
    LiveEntity& e = s.At(s.Combatant("a"));
    e.inventory = c.pack;
    if (c.hand1Weight >= 0) {
      e.hand1.Edit().weight = c.hand1Weight;
      // Clearing the natural flag is what makes the hand's weight count; the weight alone would be
      // ignored.
      e.hand1Natural = false;
    }
    EXPECT_FLOAT_EQ(s.scene.CarriedWeight(e), c.expected) << c.what;
  }

  // Strength 6 carries 150 kg; only more is too much. Worn armour is not carried.
  InventoryScene s;
  LiveEntity& e = s.At(s.Combatant("a", "Human", 6));
  // Three sacks of 50 are exactly 150, which is still allowed. A fourth makes 200, and a single
  // sack of 150.5 shows that half a kilogram over is enough.
  e.inventory = {Entry("Item", "sack", 3, 50)};
  e.armour.Edit().valid = true;
  EXPECT_FALSE(s.scene.IsEncumbered(e));
  e.inventory[0].count = 4;
  EXPECT_TRUE(s.scene.IsEncumbered(e));
  e.inventory = {Entry("Item", "sack", 1, 150.5f)};
  EXPECT_TRUE(s.scene.IsEncumbered(e));
}

TEST(Inventory, SpareRoundsFollowTheRightHand) {
  InventoryScene s;
  AddKit(s);
  const int a = s.Combatant("gunner");
  const int bare = s.Combatant("bare");
  const int notFighter = s.Combatant("prop");
  ASSERT_TRUE(s.scene.ForceEquipByPath(a, "entities/weapons/pistol.ent", nullptr));
  // Taken after the last combatant is added, because adding to the scene's entities may leave
  // earlier references dangling.
  LiveEntity& e = s.At(a);
  // Has the right path and ammunition type but the wrong class, so its 7 pieces must be left out.
  LiveEntity::InvItem notAmmo = Rounds("entities/ammo/9mm.ent", 7, "9mm");
  notAmmo.className = "Item";
  // For the pistol only 10 plain and 5 AP rounds count, giving 15. The 7.62 box is of another
  // type, the -4 is not a usable count, and the last box names no type.
  e.inventory = {Rounds("entities/ammo/9mm.ent", 10, "9mm"), Rounds("entities/ammo/762.ent", 40, "7.62"),
                 Rounds("entities/ammo/9mm_ap.ent", 5, "9mm", "AP"), Rounds("entities/ammo/9mm.ent", -4, "9mm"),
                 notAmmo, Rounds("entities/ammo/unknown.ent", 3, "")};
  // More than the magazine holds, so that the refresh has something to trim.
  e.loadedRounds = 50;
  s.At(bare).inventory = {Rounds("entities/ammo/9mm.ent", 10, "9mm")};
  s.At(bare).loadedRounds = 7;
  // A stale count: the punch uses no ammunition, so the refresh must reset it to 0 despite the 9mm
  // rounds in the pack.
  s.At(bare).spareRounds = 3;
  // An entity that is not a combatant is passed over entirely and keeps its 9.
  s.At(notFighter).isCombatant = false;
  s.At(notFighter).spareRounds = 9;

  s.scene.RefreshAmmoReserves();
  EXPECT_EQ(e.spareRounds, 15);  // only class "Ammo" of the pistol's type, no negative pieces
  // The variant comes from the AP box even though the plain box is listed first and holds more
  // rounds.
  EXPECT_EQ(e.hand1->defaultAmmoVariant, "AP");
  EXPECT_EQ(e.loadedRounds, 12);  // trimmed to the magazine
  EXPECT_EQ(s.At(bare).spareRounds, 0);
  EXPECT_EQ(s.At(bare).loadedRounds, 7);  // no weapon naming ammunition: kept
  EXPECT_EQ(s.At(notFighter).spareRounds, 9);

  // INT_MAX + 9 would overflow, so the total stops at INT_MAX.
  e.inventory = {Rounds("entities/ammo/9mm.ent", INT_MAX, "9mm"), Rounds("entities/ammo/9mm_ap.ent", 9, "9mm", "AP")};
  s.scene.RefreshAmmoReserves();
  EXPECT_EQ(e.spareRounds, INT_MAX);
}

// Moves keep the spare rounds without recounting the pack when the entry moved cannot change
// them. Whatever the move (within a pack, to the ground, into and out of the hands, between two
// units, whole or in part, onto a stack whose entry is of another class), the count and the
// weapon's variant stay what a full recount gives.
TEST(Inventory, SpareRoundsKeptThroughMovesMatchAFullRecount) {
  InventoryScene s;
  AddKit(s);
  const int a = s.Combatant("a");
  const int b = s.Combatant("b");
  ASSERT_TRUE(s.scene.ForceEquipByPath(a, "entities/weapons/pistol.ent", nullptr));
  ASSERT_TRUE(s.scene.ForceEquipByPath(b, "entities/weapons/pistol.ent", nullptr));
  // An entry of another class under the rounds' path: rounds moved onto it join its stack.
  LiveEntity::InvItem lookalike = Entry("Item", "entities/ammo/9mm.ent", 2);
  // Holds rounds of the pistol's type in three variants, rounds of another type and things that
  // are not ammunition, so the random moves shift both entries that change the count and entries
  // that do not.
  s.At(a).inventory = {Rounds("entities/ammo/9mm.ent", 10, "9mm"), Entry("Item", "entities/items/medkit.ent", 1),
                       Rounds("entities/ammo/9mm_ap.ent", 5, "9mm", "AP"), Rounds("entities/ammo/762.ent", 40, "7.62"),
                       Rounds("entities/ammo/9mm_hp.ent", 4, "9mm", "HP"), Entry("Weapon", "entities/weapons/rifle.ent", 1)};
  // The rounds with an empty path can never join a stack, yet they still count for the pistol.
  s.At(b).inventory = {lookalike, Entry("Item", "entities/items/rope.ent", 1), Rounds("", 6, "9mm", "HP")};
  // The packs were assigned directly, after the weapons were equipped, so the counts are stale.
  // Without this refresh the first comparison would fail whatever the move did.
  s.scene.RefreshAmmoReserves();

  // A fixed seed gives the same 600 steps on each run, so a step number in a failure message can
  // be reproduced.
  uint32_t seed = 12345;
  const auto next = [&](int below) {
    // Unsigned arithmetic wraps by definition, which the generator relies on. The result uses the
    // upper bits, as the low bits of such a generator repeat quickly. The bound must be above
    // zero, or the remainder divides by zero.
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(below));
  };
  int moves = 0;
  for (int step = 0; step < 600; ++step) {
    const int unit = next(2) == 0 ? a : b;
    const int other = unit == a ? b : a;
    // Read before the move, so it is the size that the slot draws below must stay within.
    const int size = static_cast<int>(s.At(unit).inventory.size());
    const int kind = next(4);
    bool moved = false;
    // Each draw is taken in its own statement: the order in which a call's arguments are
    // evaluated differs between compilers, and every build must test the same moves.
    if (kind == 0 && size > 0) {  // between two units, whole or in part
      const int slot = next(size);
      const int count = next(3);
      moved = s.scene.TransferItem(unit, other, slot, count, nullptr);
    } else if (kind == 1 && size > 0) {  // within the pack
      // Pack slots start at 3, so index i is slot 3 + i. The target is drawn from one slot more,
      // which lets an entry also land just past the end.
      const int from = 3 + next(size);
      const int to = 3 + next(size + 1);
      moved = s.scene.MoveItem(unit, from, to, nullptr);
    } else if (kind == 2) {  // into or out of the right hand
      // Slot 0 is the right hand. The && and the conditional fix the order of their draws, so this
      // single expression still gives the same sequence with each compiler.
      const int from = size > 0 && next(2) == 0 ? 3 + next(size) : 0;
      const int to = 3 + next(size + 1);
      // The second move runs only if the first was refused, for example because the hand holds the
      // natural punch; it then tries to bring a pack entry into the hand. A refused move leaves
      // the pack as it was, so size still holds. The max keeps an empty pack from asking for a
      // draw below 0.
      moved = s.scene.MoveItem(unit, from, to, nullptr) ||
              s.scene.MoveItem(unit, 3 + next(std::max(size, 1)), 0, nullptr);
    } else if (size > 6) {  // to the ground, keeping something to move
      // Only packs of more than 6 entries lose one, since what is dropped does not come back and
      // the packs would otherwise run dry.
      moved = s.scene.MoveItem(unit, 3 + next(size), -1, nullptr);
    }
    moves += moved ? 1 : 0;
    // Both units are checked after each step, because a transfer changes the pack of the giver and
    // of the receiver.
    for (const int i : {a, b}) {
      LiveEntity& e = s.At(i);
      // The kept values are copied out first, as RefreshAmmoFor overwrites them with the recount
      // they are compared to.
      const int spare = e.spareRounds;
      const std::string variant = e.hand1->defaultAmmoVariant;
      s.scene.RefreshAmmoFor(e);
      ASSERT_EQ(e.spareRounds, spare) << "step " << step << ", unit " << e.name;
      ASSERT_EQ(e.hand1->defaultAmmoVariant, variant) << "step " << step << ", unit " << e.name;
    }
  }
  // Refused moves prove nothing, so more than half of the 600 steps must really have moved
  // something.
  EXPECT_GT(moves, 300);
}

TEST(Inventory, GiveByPath) {
  struct Case {
    const char* what;
    const char* path;
    int slot;
    int count;
    bool ok;
    // "*" asks only for some error text, where the wording comes from loading the entity and is
    // not part of this test.
    const char* error;
    const char* hand1;   // display name afterwards
    const char* hand2;
    int armourClass;     // the sheet's afterwards
    size_t packSize;
  };
  // Slots 0, 1 and 2 are right hand, left hand and armour; other numbers mean the pack. An item
  // that does not suit the slot asked for is not refused but packed, as with the jacket aimed at a
  // hand. A count below 1 is refused and gives nothing.
  const Case cases[] = {
      {"weapon into the right hand", "entities/weapons/pistol.ent", 0, 1, true, "", "Pistol", "kick", 0, 0},
      {"weapon into the left hand", "entities/weapons/rifle.ent", 1, 1, true, "", "punch", "Rifle", 0, 0},
      {"armour put on", "entities/armour/leather.ent", 2, 1, true, "", "punch", "kick", 12, 0},
      {"armour asked into a hand", "entities/armour/leather.ent", 0, 1, true, "", "punch", "kick", 0, 1},
      {"armour spelt Armor put on", "entities/armour/vest.ent", 2, 1, true, "", "punch", "kick", 7, 0},
      {"kit into the pack", "entities/items/medkit.ent", -1, 4, true, "", "punch", "kick", 0, 1},
      {"any other slot is the pack", "entities/weapons/pistol.ent", 57, 1, true, "", "punch", "kick", 0, 1},
      {"no pieces", "entities/items/medkit.ent", -1, 0, false, "bad count", "punch", "kick", 0, 0},
      {"negative pieces", "entities/items/medkit.ent", -1, -3, false, "bad count", "punch", "kick", 0, 0},
      {"unknown entity", "entities/items/none.ent", -1, 1, false, "*", "punch", "kick", 0, 0},
  };
  for (const Case& c : cases) {
    InventoryScene s;
    AddKit(s);
    const int a = s.Combatant("a");
    std::string error;
    EXPECT_EQ(s.scene.GiveItemByPath(a, c.path, c.slot, c.count, &error), c.ok) << c.what;
    if (std::string(c.error) == "*") {
      EXPECT_FALSE(error.empty()) << c.what;
    } else {
      // On success the expected text is empty, so this also checks that a gift that worked reports
      // no error.
      EXPECT_EQ(error, c.error) << c.what;
    }
    const LiveEntity& e = s.At(a);
    EXPECT_EQ(e.hand1->displayName, c.hand1) << c.what;
    EXPECT_EQ(e.hand2->displayName, c.hand2) << c.what;
    EXPECT_EQ(e.attributes->armorClass, c.armourClass) << c.what;
    EXPECT_EQ(e.inventory.size(), c.packSize) << c.what;
  }

  InventoryScene s;
  AddKit(s);
  const int a = s.Combatant("a");
  std::string error;
  // The scene has a single entity, so 7 is past the end. The call with -1 also shows that a
  // refusal copes with no place to put the error.
  EXPECT_FALSE(s.scene.GiveItemByPath(7, "entities/items/medkit.ent", -1, 1, &error));
  EXPECT_EQ(error, "no actor");
  EXPECT_FALSE(s.scene.GiveItemByPath(-1, "entities/items/medkit.ent", -1, 1, nullptr));

  // The pack entry carries what the prototype says, and the pack does not stack gifts.
  ASSERT_TRUE(s.scene.GiveItemByPath(a, "entities/items/medkit.ent", -1, 2, nullptr));
  ASSERT_TRUE(s.scene.GiveItemByPath(a, "entities/items/medkit.ent", -1, 3, nullptr));
  const LiveEntity& e = s.At(a);
  ASSERT_EQ(e.inventory.size(), 2u);
  // Points into the pack's vector, so it must not be used after the next gift, which may
  // reallocate the entries.
  const LiveEntity::InvItem& kit = e.inventory[0];
  EXPECT_EQ(kit.className, "Item");
  EXPECT_EQ(kit.displayName, "First Aid Kit");
  EXPECT_EQ(kit.itemType, "Medical");
  EXPECT_EQ(kit.entPath, "entities/items/medkit.ent");
  EXPECT_EQ(kit.sprite, "sprites/items/medkit");
  EXPECT_EQ(kit.skillType, "firstAid");
  EXPECT_EQ(kit.remainingUses, 3);
  // The 15 comes from the Skills block nested in the prototype's Effect.
  EXPECT_EQ(kit.skillModifiers[kFirstAid], 15);
  EXPECT_EQ(kit.count, 2);
  EXPECT_FLOAT_EQ(kit.weight, 0.5f);
  EXPECT_EQ(e.inventory[1].count, 3);

  // A weapon in hand fills its magazine and keeps its path; a second one goes to the pack.
  ASSERT_TRUE(s.scene.GiveItemByPath(a, "entities/weapons/pistol.ent", 0, 1, nullptr));
  EXPECT_EQ(e.loadedRounds, 12);
  EXPECT_FALSE(e.hand1Natural);
  EXPECT_EQ(e.hand1->entPath, "entities/weapons/pistol.ent");
  // The hand now holds a real weapon, which a gift never pushes out, so the rifle becomes the
  // third pack entry beside the two kits.
  ASSERT_TRUE(s.scene.GiveItemByPath(a, "entities/weapons/rifle.ent", 0, 1, nullptr));
  EXPECT_EQ(e.hand1->displayName, "Pistol");
  ASSERT_EQ(e.inventory.size(), 3u);
  // The weapon definition travels with the pack entry and is already filled in when the rifle is
  // packed.
  EXPECT_TRUE(e.inventory[2].weapon->valid);
  // Worn armour stays; a second piece goes to the pack.
  ASSERT_TRUE(s.scene.GiveItemByPath(a, "entities/armour/leather.ent", 2, 1, nullptr));
  ASSERT_TRUE(s.scene.GiveItemByPath(a, "entities/armour/leather.ent", 2, 1, nullptr));
  // Still 12 and not 24: the packed second jacket must not add its values to the sheet.
  EXPECT_EQ(e.attributes->armorClass, 12);
  EXPECT_EQ(e.armour->entPath, "entities/armour/leather.ent");
  EXPECT_EQ(e.inventory.size(), 4u);
}

TEST(Inventory, ForceEquip) {
  InventoryScene s;
  AddKit(s);
  const int a = s.Combatant("a");
  LiveEntity& e = s.At(a);
  ASSERT_TRUE(s.scene.GiveItemByPath(a, "entities/ammo/762.ent", -1, 25, nullptr));
  EXPECT_EQ(e.spareRounds, 0);  // rounds for no weapon in hand
  // A leftover count that equipping must replace: the rifle comes with its full 30, not 3 or 33.
  e.loadedRounds = 3;
  std::string error;
  ASSERT_TRUE(s.scene.ForceEquipByPath(a, "entities/weapons/rifle.ent", &error));
  EXPECT_EQ(e.hand1->displayName, "Rifle");
  EXPECT_EQ(e.hand1->entPath, "entities/weapons/rifle.ent");
  EXPECT_FALSE(e.hand1Natural);
  EXPECT_EQ(e.loadedRounds, 30);
  // The 25 rounds given earlier were in the pack all along; they count as spare once a weapon of
  // their type is in hand, without a separate refresh.
  EXPECT_EQ(e.spareRounds, 25);

  // The entity exists and loads, so this refusal is about its class, unlike the missing path
  // below. Each refusal must leave the rifle in hand.
  EXPECT_FALSE(s.scene.ForceEquipByPath(a, "entities/items/medkit.ent", &error));
  EXPECT_EQ(error, "not a weapon");
  EXPECT_FALSE(s.scene.ForceEquipByPath(a, "entities/weapons/none.ent", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(s.scene.ForceEquipByPath(3, "entities/weapons/rifle.ent", &error));
  EXPECT_EQ(error, "no actor");
  EXPECT_EQ(e.hand1->displayName, "Rifle");
}

TEST(Inventory, ScriptGift) {
  InventoryScene s;
  const int holder = s.Combatant("trader");
  // Name and tag differ only in case, and the calls below use one and then the other to find the
  // holder.
  s.At(holder).tag = "Trader";
  s.At(holder).team = 3;
  const int dead = s.Combatant("fallen");
  // The dead unit is placed first in the squad later on, so the gift must pass it over and reach
  // the hero.
  s.At(dead).dead = true;
  const int hero = s.Combatant("hero");
  s.At(hero).team = 0;
  // The key is found by its display name. The map keeps the generated name "Item
  // entities/items/map.ent", so only its item type can match "Map".
  LiveEntity::InvItem key = Entry("Item", "entities/items/key.ent", 1);
  key.displayName = "Vault Key";
  LiveEntity::InvItem map = Entry("Item", "entities/items/map.ent", 1);
  map.itemType = "Map";
  s.At(holder).inventory = {key, map};
  // Lies in the scene as an entity of its own, held by nobody, and has a tag but no display name.
  LiveEntity disk;
  disk.tag = "Data Disk";
  disk.className = "Item";
  disk.entPath = "entities/items/disk.ent";
  s.scene.entities.push_back(std::move(disk));

  // No squad and no player team: nobody receives.
  EXPECT_FALSE(s.scene.ScriptGiveItem("Trader", "Vault Key"));
  s.scene.playerTeam = 0;
  s.scene.squad = {dead, hero};

  EXPECT_TRUE(s.scene.ScriptGiveItem("Trader", "Vault Key"));  // by display name
  EXPECT_TRUE(s.scene.ScriptGiveItem("trader", "Map"));        // by name, by item type
  ASSERT_EQ(s.At(hero).inventory.size(), 2u);
  EXPECT_EQ(s.At(hero).inventory[0].displayName, "Vault Key");
  // Items taken from the holder's pack are moved, not copied.
  EXPECT_TRUE(s.At(holder).inventory.empty());

  // An entity tagged with the item's name becomes a new entry; it stays where it is.
  EXPECT_TRUE(s.scene.ScriptGiveItem("Trader", "Data Disk"));
  ASSERT_EQ(s.At(hero).inventory.size(), 3u);
  EXPECT_EQ(s.At(hero).inventory[2].entPath, "entities/items/disk.ent");
  // With no display name on the entity, the new entry takes the tag as its name.
  EXPECT_EQ(s.At(hero).inventory[2].displayName, "Data Disk");
  // The trader, the fallen, the hero and the disk: the disk entity was not used up by the gift.
  EXPECT_EQ(s.scene.entities.size(), 4u);

  EXPECT_FALSE(s.scene.ScriptGiveItem("Trader", "Nothing Like It"));
  // The disk exists in the scene, but the holder must be found as well; an unknown or empty holder
  // name refuses the gift.
  EXPECT_FALSE(s.scene.ScriptGiveItem("Nobody", "Data Disk"));
  EXPECT_FALSE(s.scene.ScriptGiveItem("", "Data Disk"));

  // Without a squad the first living combatant of the player's team receives.
  s.scene.squad.clear();
  // Puts the key back, as the first gift took it out of the trader's pack.
  s.At(holder).inventory = {key};
  EXPECT_TRUE(s.scene.ScriptGiveItem("Trader", "Vault Key"));
  // The hero already has a key under the same path, yet the second becomes a fourth entry: script
  // gifts do not join stacks.
  EXPECT_EQ(s.At(hero).inventory.size(), 4u);
}

}  // namespace
}  // namespace game
