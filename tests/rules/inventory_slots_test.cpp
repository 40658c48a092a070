// Slot moves between the hands, the armour slot, the pack and the ground; hands; reloading.
#include <gtest/gtest.h>

#include "inventory_fixture.h"
#include "rules/inventory.h"

namespace game {
namespace {

using fixture::EshBuilder;

// Checks slot moves, hand swaps, armour bonuses and reloading against a scene built in code. Slots
// are plain integers: 0 and 1 are the hands, 2 the armour, 3 and up the pack entries in order, and
// -1 the ground. The tests go through MoveItem, GiveItemByPath, SwapHands and Reload, then read
// the entity's hands, pack, sheet, rounds and the scene log; one calls ApplyArmourToDerived
// directly. Pack slots shift whenever an entry leaves or enters, so each later step depends on the
// pack order left by the moves before it.
constexpr int kRight = 0, kLeft = 1, kArmour = 2, kPack = 3, kGround = -1;
// Stands for the armed actor in the Refusals table, whose real index is not known until its scene
// is built; it must stay clear of the literal actor numbers used there.
constexpr int kArmed = 1000;

// Mixes gains and a loss (sneak -10) so that putting the jacket on must move values both ways. The
// weight of 6 is what the piece must show again after being worn and taken off.
EshBuilder LeatherProps() {
  EshBuilder effect;
  effect.Nested("DerivedStats", EshBuilder().Int("armorClass", 12).Int("normalThresh", 3).Int("fireResist", 20));
  effect.Nested("Skills", EshBuilder().Int("sneak", -10).Int("pilot", 4));
  return EshBuilder().String("Display Name", "Leather Jacket").String("Item Type", "Leather").Float("Weight", 6)
      .Nested("Effect", effect);
}

// An actor holding a pistol in the right hand, wearing nothing, with a rifle, a leather
// jacket, a first aid kit and a rock in the pack.
struct Armed : InventoryScene {
  // An index rather than a reference, because adding another entity may move the ones already
  // stored.
  int a = -1;
  Armed() {
    Proto("entities/weapons/pistol.ent", "Weapon", fixture::WeaponProps("Pistol", 5, 10, 12, "9mm").Float("Weight", 1.5f));
    Proto("entities/weapons/rifle.ent", "Weapon", fixture::WeaponProps("Rifle", 10, 20, 30, "7.62"));
    Proto("entities/armour/leather.ent", "Armour", LeatherProps());
    Proto("entities/ammo/9mm.ent", "Ammo", EshBuilder().String("Display Name", "9mm").String("Ammo Type", "9mm"));
    // The prototypes come first because the gifts below look them up by path.
    a = Combatant("Vex");
    // The hand still holds the natural punch here, so the pistol replaces it instead of going to
    // the pack.
    EXPECT_TRUE(scene.GiveItemByPath(a, "entities/weapons/pistol.ent", kRight, 1, nullptr));
    // With the next lines this fixes the pack order the tests count on: rifle at kPack, jacket at
    // kPack + 1, kit at kPack + 2, rock at kPack + 3.
    EXPECT_TRUE(scene.GiveItemByPath(a, "entities/weapons/rifle.ent", -1, 1, nullptr));
    EXPECT_TRUE(scene.GiveItemByPath(a, "entities/armour/leather.ent", -1, 1, nullptr));
    At(a).inventory.push_back(Entry("Item", "entities/items/medkit.ent", 2, 0.5f));
    LiveEntity::InvItem rock = Entry("Weapon", "entities/weapons/rock.ent", 1);  // no prototype anywhere
    rock.displayName = "Rock";
    rock.itemType = "Thrown";
    At(a).inventory.push_back(rock);
    // Being given the pistol filled its magazine to 12. A partial load of 4 lets the tests tell
    // rounds that travelled with the weapon from a fresh fill.
    At(a).loadedRounds = 4;
  }
  LiveEntity& E() { return At(a); }
  // Pistol rounds into the pack, as the rules count them.
  void GiveRounds(int count) {
    // A gift of zero pieces is refused as a bad count, so a case without spare rounds must skip
    // the call.
    if (count > 0) {
      EXPECT_TRUE(scene.GiveItemByPath(a, "entities/ammo/9mm.ent", -1, count, nullptr));
    }
  }
};

TEST(InventorySlots, Refusals) {
  struct Case {
    const char* what;
    int actor;  // kArmed: the armed one
    int from;
    int to;
    const char* error;
  };
  // The pack has four entries, so kPack + 4 is the first slot past the end. The kick in the left
  // hand is natural and cannot be removed, which gives a different error from a hand that holds no
  // weapon at all.
  const Case cases[] = {
      {"bad actor", 99, kRight, kPack, "no actor"},
      {"negative actor", -5, kRight, kPack, "no actor"},
      {"same slot", kArmed, kPack, kPack, "same slot"},
      {"empty hand", kArmed, kLeft, kPack, "That cannot be removed."},
      {"no armour worn", kArmed, kArmour, kPack, "no armour worn"},
      {"pack slot past the end", kArmed, kPack + 4, kGround, "nothing there"},
      {"the ground is no source", kArmed, kGround, kPack, "nothing there"},
      {"below the ground", kArmed, -7, kPack, "nothing there"},
      {"rifle into a full hand", kArmed, kPack, kRight, "hand is full"},
      {"armour into a hand", kArmed, kPack + 1, kLeft, "armour goes in the armour slot"},
      {"kit into a hand", kArmed, kPack + 2, kLeft, "that does not go there"},
      {"rifle onto the body", kArmed, kPack, kArmour, "that does not go there"},
      {"nowhere", kArmed, kPack, -2, "that does not go there"},
  };
  // A fresh scene for each case keeps one refusal from affecting the next. A refused move must
  // leave the pack size, the pistol and the log as they were.
  for (const Case& c : cases) {
    Armed s;
    const std::vector<LiveEntity::InvItem> before = s.E().inventory;
    std::string error;
    EXPECT_FALSE(s.scene.MoveItem(c.actor == kArmed ? s.a : c.actor, c.from, c.to, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(s.E().inventory.size(), before.size()) << c.what;
    EXPECT_EQ(s.E().hand1->displayName, "Pistol") << c.what;
    EXPECT_TRUE(s.scene.log.empty()) << c.what;
  }

  Armed s;
  std::string error;
  // An invalid weapon that is not marked natural is an empty hand, unlike the kick of the table
  // above.
  s.E().hand2 = WeaponDef();
  s.E().hand2Natural = false;
  EXPECT_FALSE(s.scene.MoveItem(s.a, kLeft, kPack, &error));
  EXPECT_EQ(error, "hand is empty");
  const int prop = s.Combatant("crate");
  // The crate keeps isActor, so it is isCombatant that decides. Its pack is empty too, which shows
  // that this check comes before the one for an empty slot.
  s.At(prop).isCombatant = false;
  EXPECT_FALSE(s.scene.MoveItem(prop, kPack, kGround, &error));
  EXPECT_EQ(error, "not an actor");
  ASSERT_TRUE(s.scene.MoveItem(s.a, kPack + 1, kArmour, nullptr));
  EXPECT_FALSE(s.scene.MoveItem(s.a, kPack + 1, kArmour, &error));  // the list moved up: the kit
  EXPECT_EQ(error, "that does not go there");
  // The pack is now rifle, kit, rock, so this jacket lands at index 3 and is moved from kPack + 3.
  s.E().inventory.push_back(Entry("Armour", "entities/armour/leather.ent", 1));
  EXPECT_FALSE(s.scene.MoveItem(s.a, kPack + 3, kArmour, &error));
  EXPECT_EQ(error, "already wearing armour");
}

TEST(InventorySlots, HandsAndPack) {
  Armed s;
  LiveEntity& e = s.E();
  // The right-hand pistol into the pack: the punch comes back.
  ASSERT_TRUE(s.scene.MoveItem(s.a, kRight, kPack + 1, nullptr));
  // The pistol was inserted at index 1, so the pack now reads rifle, pistol, jacket, kit, rock.
  EXPECT_TRUE(e.hand1Natural);
  EXPECT_EQ(e.hand1->displayName, "punch");
  ASSERT_EQ(e.inventory.size(), 5u);
  EXPECT_EQ(e.inventory[1].displayName, "Pistol");
  EXPECT_EQ(e.inventory[1].className, "Weapon");
  EXPECT_EQ(e.inventory[1].entPath, "entities/weapons/pistol.ent");
  EXPECT_FLOAT_EQ(e.inventory[1].weight, 1.5f);
  EXPECT_EQ(s.scene.log.back(), "Vex: Pistol -> pack");

  EXPECT_EQ(e.inventory[1].loadedRounds, 4);  // its magazine goes with it
  EXPECT_EQ(e.loadedRounds, 0);

  // Back into the right hand with the rounds it had: a move never fills a magazine.
  ASSERT_TRUE(s.scene.MoveItem(s.a, kPack + 1, kRight, nullptr));
  EXPECT_FALSE(e.hand1Natural);
  EXPECT_EQ(e.loadedRounds, 4);
  EXPECT_EQ(s.scene.log.back(), "Vex: Pistol -> right hand");

  // From one hand to the other: the right gets its punch, the left loses its kick.
  ASSERT_TRUE(s.scene.MoveItem(s.a, kRight, kLeft, nullptr));
  EXPECT_EQ(e.hand2->displayName, "Pistol");
  EXPECT_FALSE(e.hand2Natural);
  EXPECT_TRUE(e.hand1Natural);
  EXPECT_EQ(s.scene.log.back(), "Vex: Pistol -> left hand");
  // Each hand has its own count: the 4 rounds pass from loadedRounds to hand2Rounds along with the
  // pistol.
  EXPECT_EQ(e.hand2Rounds, 4);
  ASSERT_TRUE(s.scene.MoveItem(s.a, kLeft, kPack + 100, nullptr));  // far past the end: appended
  EXPECT_EQ(e.inventory.back().displayName, "Pistol");
  EXPECT_EQ(e.inventory.back().loadedRounds, 4);
  EXPECT_EQ(e.hand2->displayName, "kick");
  EXPECT_TRUE(e.hand2Natural);

  // A weapon item without a weapon definition or prototype still goes into a hand, bare.
  ASSERT_TRUE(s.scene.MoveItem(s.a, kPack + 3, kLeft, nullptr));
  // The pack is rifle, jacket, kit, rock, pistol at this point, so kPack + 3 was the rock. Its
  // definition is made up from the entry's own name, type and path.
  EXPECT_TRUE(e.hand2->valid);
  EXPECT_EQ(e.hand2->displayName, "Rock");
  EXPECT_EQ(e.hand2->itemType, "Thrown");
  EXPECT_EQ(e.hand2->entPath, "entities/weapons/rock.ent");
  // A weapon item that lost its definition reads it again from the prototype; one as issued
  // comes with a full magazine.
  e.inventory[0].weapon = WeaponDef();
  ASSERT_TRUE(s.scene.MoveItem(s.a, kPack, kRight, nullptr));
  EXPECT_EQ(e.hand1->displayName, "Rifle");
  EXPECT_EQ(e.loadedRounds, 30);

  // Pack order: moving within the pack removes first, then inserts.
  std::vector<std::string> names;
  for (const auto& item : e.inventory) names.push_back(item.displayName);
  EXPECT_EQ(names, (std::vector<std::string>{"Leather Jacket", "Item entities/items/medkit.ent", "Pistol"}));
  // Taking the pistol from index 2 leaves jacket and kit; inserting at 0 gives pistol, jacket,
  // kit. The kit is therefore at kPack + 2 for the drop below.
  ASSERT_TRUE(s.scene.MoveItem(s.a, kPack + 2, kPack, nullptr));
  EXPECT_EQ(e.inventory[0].displayName, "Pistol");

  // To the ground: gone, and logged.
  ASSERT_TRUE(s.scene.MoveItem(s.a, kPack + 2, kGround, nullptr));
  EXPECT_EQ(e.inventory.size(), 2u);
  EXPECT_EQ(s.scene.log.back(), "Vex: Item entities/items/medkit.ent -> the ground");

  // Swapping hands toggles the active hand of a combatant only.
  EXPECT_TRUE(s.scene.SwapHands(s.a));
  EXPECT_EQ(e.activeHand, 1);
  EXPECT_TRUE(s.scene.SwapHands(s.a));
  EXPECT_EQ(e.activeHand, 0);
  EXPECT_FALSE(s.scene.SwapHands(-1));
  EXPECT_FALSE(s.scene.SwapHands(42));
}

// Compares just the values armour can alter: armour class, thresholds, resistances and skills. A
// change to any other attribute goes unnoticed here.
bool SameArmourValues(const Attributes& a, const Attributes& b) {
  if (a.armorClass != b.armorClass) return false;
  for (int i = 0; i < kDamageTypeCount; ++i) {
    if (a.thresholds[i] != b.thresholds[i] || a.resistances[i] != b.resistances[i]) return false;
  }
  for (int i = 0; i < kSkillCount; ++i) {
    if (a.skills[i] != b.skills[i]) return false;
  }
  return true;
}

TEST(InventorySlots, ArmourOnAndOffLeavesTheSheet) {
  struct Case {
    const char* race;
    bool countsOnSheet;
  };
  // Race names are matched exactly: "Mutantlarge" and "LargeDog" still gain the values. The two
  // excluded races do wear the piece, but their sheet stays unchanged.
  const Case cases[] = {{"Human", true},      {"MutantLarge", false}, {"DogHuge", false},
                        {"LargeDog", true},   {"Mutantlarge", true},  {"", true}};
  for (const Case& c : cases) {
    Armed s;
    LiveEntity& e = s.E();
    e.race = c.race;
    e.attributes.Edit().armorClass = 5;
    e.attributes.Edit().thresholds[kDamageNormal] = 1;
    e.attributes.Edit().skills[kSneak] = 40;
    // A copy by value, taken before the jacket goes on, so later edits to the sheet cannot reach
    // it.
    const Attributes bare = e.attributes;

    ASSERT_TRUE(s.scene.MoveItem(s.a, kPack + 1, kArmour, nullptr)) << c.race;
    EXPECT_EQ(s.scene.log.back(), "Vex: Leather Jacket -> armour");
    EXPECT_TRUE(e.armour->valid);
    EXPECT_EQ(e.armour->entPath, "entities/armour/leather.ent");
    // For a race that counts, armour class goes 5 + 12 = 17 and sneak 40 - 10 = 30; for the others
    // the gain of 0 leaves 5 and 40.
    const int gain = c.countsOnSheet ? 1 : 0;
    EXPECT_EQ(e.attributes->armorClass, 5 + 12 * gain) << c.race;
    EXPECT_EQ(e.attributes->thresholds[kDamageNormal], 1 + 3 * gain) << c.race;
    EXPECT_EQ(e.attributes->resistances[kDamageFire], 20 * gain) << c.race;
    EXPECT_EQ(e.attributes->skills[kSneak], 40 - 10 * gain) << c.race;
    EXPECT_EQ(e.attributes->skills[kPilot], 4 * gain) << c.race;

    ASSERT_TRUE(s.scene.MoveItem(s.a, kArmour, kPack, nullptr)) << c.race;
    EXPECT_FALSE(e.armour->valid);
    EXPECT_TRUE(SameArmourValues(e.attributes, bare)) << c.race;
    // The piece taken off is the same item again, weight from its prototype.
    EXPECT_EQ(e.inventory[0].className, "Armour");
    EXPECT_EQ(e.inventory[0].entPath, "entities/armour/leather.ent");
    EXPECT_FLOAT_EQ(e.inventory[0].weight, 6);

    // Many times over, through the gift path too.
    for (int i = 0; i < 3; ++i) {
      // Each pass puts a jacket on and takes it off twice, once to the ground and once back to the
      // front of the pack, so kPack holds it again for the next pass. A bonus left behind would
      // add up.
      ASSERT_TRUE(s.scene.MoveItem(s.a, kPack, kArmour, nullptr));
      ASSERT_TRUE(s.scene.MoveItem(s.a, kArmour, kGround, nullptr));
      ASSERT_TRUE(s.scene.GiveItemByPath(s.a, "entities/armour/leather.ent", kArmour, 1, nullptr));
      ASSERT_TRUE(s.scene.MoveItem(s.a, kArmour, kPack, nullptr));
    }
    EXPECT_TRUE(SameArmourValues(e.attributes, bare)) << c.race;
  }
}

TEST(InventorySlots, ArmourValuesUndoExactlyAtTheExtremes) {
  InventoryScene s;
  LiveEntity& e = s.At(s.Combatant("a"));
  // Adding 100 passes the top of the range. A sum clamped at INT32_MAX would come back as
  // INT32_MAX - 100 instead of INT32_MAX - 3, so the limits must not lose information.
  e.attributes.Edit().armorClass = INT32_MAX - 3;
  e.attributes.Edit().resistances[kDamageGas] = INT32_MIN + 2;
  const Attributes bare = e.attributes;
  ArmourDef armour;
  armour.valid = true;
  armour.armorClass = 100;
  armour.resistances[kDamageGas] = -100;
  // INT32_MIN has no positive counterpart in 32 bits, so taking the armour off cannot rely on
  // plainly negating the modifier.
  armour.skillModifiers[kRepair] = INT32_MIN;
  ApplyArmourToDerived(e, armour, +1);
  ApplyArmourToDerived(e, armour, -1);
  EXPECT_TRUE(SameArmourValues(e.attributes, bare));
  // Armour that is not valid must change nothing, even with its values still filled in.
  armour.valid = false;
  ApplyArmourToDerived(e, armour, +1);
  EXPECT_TRUE(SameArmourValues(e.attributes, bare));
}

TEST(Reload, FillsTheMagazineFromTheSpareRounds) {
  struct Case {
    const char* what;
    int loaded;
    int spare;
    float ap;
    bool ok;
    int loadedAfter;
    int spareAfter;
    float apAfter;
  };
  // A reload costs 2 action points and fills up to the pistol's 12 rounds. Topping up from 4 takes
  // 8, leaving 42 of 50; with 3 spare it ends at 7. From 2.04 points the remaining 0.04 is dropped
  // to 0.
  const Case cases[] = {
      {"tops up", 4, 50, 10, true, 12, 42, 8},
      {"fewer spare than room", 4, 3, 10, true, 7, 0, 8},
      {"no spare rounds", 4, 0, 10, false, 4, 0, 10},
      {"full magazine", 12, 50, 10, false, 12, 50, 10},
      {"not enough action points", 0, 50, 1.9f, false, 0, 50, 1.9f},
      {"a sliver of action points left is none", 0, 50, 2.04f, true, 12, 38, 0},
      {"an empty magazine", 0, 50, 2, true, 12, 38, 0},
  };
  for (const Case& c : cases) {
    Armed s;
    LiveEntity& e = s.E();
    e.loadedRounds = c.loaded;
    s.GiveRounds(c.spare);
    e.actionPoints = c.ap;
    EXPECT_EQ(s.scene.Reload(s.a), c.ok) << c.what;
    EXPECT_EQ(e.loadedRounds, c.loadedAfter) << c.what;
    EXPECT_EQ(e.spareRounds, c.spareAfter) << c.what;
    // The rounds came out of the pack: a box emptied leaves it.
    const bool boxLeft = !e.inventory.empty() && e.inventory.back().className == "Ammo";
    EXPECT_EQ(boxLeft ? e.inventory.back().count : 0, c.spareAfter) << c.what;
    EXPECT_FLOAT_EQ(e.actionPoints, c.apAfter) << c.what;
    EXPECT_EQ(s.scene.log.empty(), !c.ok) << c.what;
  }

  Armed s;
  // Room for 2 rounds out of 5 spare leaves the 3 named in the log line.
  s.E().loadedRounds = 10;
  s.GiveRounds(5);
  ASSERT_TRUE(s.scene.Reload(s.a));
  EXPECT_EQ(s.scene.log.back(), "Vex reloads Pistol: 2 rounds (3 left in pack), 2 AP");
  EXPECT_FALSE(s.scene.Reload(-1));
  EXPECT_FALSE(s.scene.Reload(100));
  // Natural weapons and weapons without a magazine are never reloaded.
  ASSERT_TRUE(s.scene.MoveItem(s.a, kRight, kPack, nullptr));
  // Set by hand so that the punch is not refused merely for lack of rounds.
  s.E().spareRounds = 5;
  s.E().loadedRounds = 0;
  EXPECT_FALSE(s.scene.Reload(s.a));
  // MoveItem still works for a dead actor, and the pistol comes back. With the magazine emptied,
  // spare rounds in the pack and 8 action points left, death is what stops the reload.
  s.E().dead = true;
  ASSERT_TRUE(s.scene.MoveItem(s.a, kPack, kRight, nullptr));
  s.E().loadedRounds = 0;
  EXPECT_FALSE(s.scene.Reload(s.a));
}

}  // namespace
}  // namespace game
