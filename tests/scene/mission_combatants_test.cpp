// Combatants: sheets, hands, natural weapons, armour, race, packs and ammunition.
#include <gtest/gtest.h>

#include <climits>

#include "mission_fixture.h"

namespace game {
namespace {

using fixture::EshBuilder;
using fixture::MissionBuilder;

// The armour values sit two blocks deep, in "DerivedStats" inside "Effect". The threshold is fixed
// at 2, and ArmourOnTheSheetByRace looks for that number on the wearer's sheet.
EshBuilder Armour(const std::string& name, int ac) {
  EshBuilder effect;
  effect.Nested("DerivedStats", EshBuilder().Int("armorClass", ac).Int("normalThresh", 2));
  EshBuilder armour;
  armour.String("Display Name", name).String("Item Type", "Leather").Nested("Effect", effect);
  return armour;
}

// One entry of an embedded pack: its class and properties.
struct PackItem {
  std::string className;
  EshBuilder props;
};

// The ammunition strings are written only when given, so other items lack the property instead of
// holding an empty one. A count of 0 is written as it is and makes the loader look for the pack's
// own count.
PackItem Item(const std::string& className, int count, const std::string& ammoType = "",
              const std::string& variant = "") {
  EshBuilder item;
  item.String("Display Name", className + " item").Int("Count", count).String("EntPath", "entities/items/x.ent");
  if (!ammoType.empty()) item.String("Ammo Type", ammoType);
  if (!variant.empty()) item.String("Ammo Variant", variant);
  return {className, item};
}

// A pack slot entity of `items`, counted by `counts` where an item has none of its own.
EshBuilder Pack(const std::vector<PackItem>& items, const std::vector<std::pair<std::string, int>>& counts = {}) {
  EshBuilder pack;
  // The size tells the loader how many links to look for, and the links are numbered from 0:
  // "ILink0", "ILink1" and so on. A count in the pack uses the same number, as in "ILinkCnt1".
  pack.Int("IListSz", static_cast<int32_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    fixture::SlotEntity(pack, "ILink" + std::to_string(i), items[i].className, items[i].props);
  }
  for (const auto& [name, n] : counts) pack.Int(name, n);
  return pack;
}

// The sample's soldier placed with extra properties; returns the loaded entity's scene.
std::unique_ptr<LoadedMission> WithActor(MissionBuilder m, EshBuilder extra) {
  // Subject finds the actor by this tag, so a test that places its own actor has to set the same
  // one.
  extra.String("Tag Name", "subject");
  m.Actor("entities/units/soldier.ent", {40, 0, 40}, 1, extra);
  return LoadMission(m);
}

// Returns a reference into the loaded mission, valid only as long as the mission is kept. When the
// actor is missing the check fails first, and the empty entity lets the caller's remaining checks
// run without a null pointer.
const LiveEntity& Subject(const LoadedMission& loaded) {
  const LiveEntity* e = Named(*loaded.scene, "subject");
  EXPECT_NE(e, nullptr);
  static const LiveEntity none;
  return e ? *e : none;
}

TEST(MissionCombatants, SheetAndNaturalWeapons) {
  auto loaded = WithActor(fixture::SampleMission(), EshBuilder());
  ASSERT_TRUE(loaded->ok);
  const LiveEntity& e = Subject(*loaded);
  EXPECT_TRUE(e.isCombatant);
  EXPECT_EQ(e.attributes->strength, 6);
  // Without stored current values an actor starts with full hit points and action points.
  EXPECT_EQ(e.hitPoints, e.attributes->derivedMaxHitPoints);
  EXPECT_EQ(e.maxActionPoints, e.attributes->derivedMaxActionPoints);
  EXPECT_FLOAT_EQ(e.actionPoints, static_cast<float>(e.maxActionPoints));
  EXPECT_EQ(e.persona->displayNameKey, "Soldier");
  EXPECT_EQ(e.race, "Human");
  // Bare hands: the race's punch and kick, named when their entity has no name.
  EXPECT_TRUE(e.punch->valid);
  EXPECT_EQ(e.punch->entPath, "entities/weapons/Punches/Fist.ent");
  EXPECT_EQ(e.punch->displayName, "punch");
  EXPECT_EQ(e.kick->displayName, "kick");
  // No hand slot is filled, so both hands fall back on natural weapons, and hand 1 holds the same
  // weapon as the punch. It takes no ammunition, hence 0 rounds below.
  EXPECT_TRUE(e.hand1Natural);
  EXPECT_TRUE(e.hand2Natural);
  EXPECT_EQ(e.hand1->entPath, e.punch->entPath);
  EXPECT_EQ(e.loadedRounds, 0);
}

TEST(MissionCombatants, CurrentHitPointsAreCapped) {
  MissionBuilder m = fixture::SampleMission();
  auto high = WithActor(m, EshBuilder().Nested("Current Attributes",
                                               EshBuilder().Int("hitPoints", 500).Float("actionPoints", 3.5f)));
  const LiveEntity& e = Subject(*high);
  // The stored 500 is cut to the maximum, while the action points are taken as stored, with their
  // fraction.
  EXPECT_EQ(e.hitPoints, e.maxHitPoints);
  EXPECT_FLOAT_EQ(e.actionPoints, 3.5f);
  EXPECT_FALSE(e.dead);
}

TEST(MissionCombatants, HandsFromSlotsInTheirOrder) {
  MissionBuilder m = fixture::SampleMission();
  // The prototype's "Hand1_" holds a weapon: it wins over the instance's "Hand1".
  EshBuilder proto;
  proto.String("Sprite", "sprites/units/soldier").Nested("Attributes", fixture::SheetProps({5, 5, 5, 5, 5, 5, 5}));
  fixture::SlotEntity(proto, "Hand1_", "Weapon", fixture::WeaponProps("Proto Pistol", 2, 4, 6, "9mm"));
  fixture::SlotEntity(proto, "Hand1", "Weapon", fixture::WeaponProps("Proto Rifle", 2, 4));
  m.Prototype("entities/units/armed.ent", "Actor", proto);
  EshBuilder own;
  own.String("Tag Name", "subject");
  // An armour in a hand slot is no weapon. In the second half, where the prototype has no
  // "Hand1_", it must be passed over for the rifle in "Hand1".
  fixture::SlotEntity(own, "Hand1_", "Armour", Armour("Not a gun", 1));
  fixture::SlotEntity(own, "Hand1", "Weapon", fixture::WeaponProps("Own Rifle", 2, 4));
  fixture::SlotEntity(own, "Hand2", "Weapon", fixture::WeaponProps("Own Knife", 1, 2));
  m.Actor("entities/units/armed.ent", {40, 0, 40}, 1, own);
  auto loaded = LoadMission(m);
  const LiveEntity& e = Subject(*loaded);
  EXPECT_EQ(e.hand1->displayName, "Proto Pistol");
  // A gun placed in a slot without a clip starts with a full magazine, here the capacity of 6.
  EXPECT_EQ(e.loadedRounds, 6);
  // Each hand is searched separately: the prototype has nothing for hand 2, so the instance's
  // knife is used although hand 1 came from the prototype.
  EXPECT_EQ(e.hand2->displayName, "Own Knife");
  EXPECT_FALSE(e.hand1Natural);
  EXPECT_TRUE(e.punch->valid);  // built anyway

  // Without the prototype's "Hand1_" the instance's "Hand1" comes next.
  MissionBuilder second = fixture::SampleMission();
  EshBuilder plain;
  plain.String("Sprite", "sprites/units/soldier");
  fixture::SlotEntity(plain, "Hand1", "Weapon", fixture::WeaponProps("Proto Rifle", 2, 4));
  second.Prototype("entities/units/armed.ent", "Actor", plain);
  second.Actor("entities/units/armed.ent", {40, 0, 40}, 1, own);
  auto loaded2 = LoadMission(second);
  // Both blocks have a "Hand1" here, and for this slot name the instance goes before the
  // prototype, the reverse of "Hand1_" above.
  EXPECT_EQ(Subject(*loaded2).hand1->displayName, "Own Rifle");
}

// A damaged weapon file's capacity below 0 loads no rounds rather than a negative count.
TEST(MissionCombatants, AMagazineCapacityBelowZeroLoadsNoRounds) {
  MissionBuilder m = fixture::SampleMission();
  EshBuilder proto;
  proto.String("Sprite", "sprites/units/soldier").Nested("Attributes", fixture::SheetProps({5, 5, 5, 5, 5, 5, 5}));
  fixture::SlotEntity(proto, "Hand1_", "Weapon", fixture::WeaponProps("Bent Pistol", 2, 4, -5, "9mm"));
  // INT_MIN is the extreme case: it has no positive counterpart, so changing its sign would
  // overflow.
  fixture::SlotEntity(proto, "Hand2_", "Weapon", fixture::WeaponProps("Bent Rifle", 2, 4, INT_MIN, "9mm"));
  m.Prototype("entities/units/armed.ent", "Actor", proto);
  m.Actor("entities/units/armed.ent", {40, 0, 40}, 1, EshBuilder().String("Tag Name", "subject"));
  auto loaded = LoadMission(m);
  const LiveEntity& e = Subject(*loaded);
  // The names are checked first because a natural weapon also has 0 rounds; without this the
  // counts could pass with the guns never loaded.
  ASSERT_EQ(e.hand1->displayName, "Bent Pistol");
  ASSERT_EQ(e.hand2->displayName, "Bent Rifle");
  EXPECT_EQ(e.loadedRounds, 0);
  EXPECT_EQ(e.hand2Rounds, 0);
}

TEST(MissionCombatants, EmbeddedPackCountsAndAmmunition) {
  MissionBuilder m = fixture::SampleMission();
  std::vector<PackItem> items;
  // An item's own count goes before the pack's; failing both, the count is 1. The three ammunition
  // items therefore get 12, 5 and 1.
  items.push_back(Item("Ammo", 12, "9mm", "AP"));
  items.push_back(Item("Ammo", 0, "9mm"));     // takes ILinkCnt1
  items.push_back(Item("Ammo", 0, "7mm"));     // another calibre; count 1
  // Brings the list to 70 items, more than the 64 that are read from an embedded pack.
  for (int i = 3; i < 70; ++i) items.push_back(Item("Junk", 1));
  EshBuilder own;
  fixture::SlotEntity(own, "Hand1", "Weapon", fixture::WeaponProps("Pistol", 2, 4, 6, "9mm"));
  fixture::SlotEntity(own, "Inventory", "Pack", Pack(items, {{"ILinkCnt1", 5}}));
  auto loaded = WithActor(m, own);
  const LiveEntity& e = Subject(*loaded);
  ASSERT_EQ(e.inventory.size(), 64u);
  EXPECT_EQ(e.inventory[0].count, 12);
  EXPECT_EQ(e.inventory[1].count, 5);
  EXPECT_EQ(e.inventory[2].count, 1);
  // Only ammunition of the calibre in hand 1 counts: 12 + 5 = 17, without the 7mm round.
  EXPECT_EQ(e.spareRounds, 17);
  // The weapon's variant is filled in from the pack, where the first 9mm item names "AP".
  EXPECT_EQ(e.hand1->defaultAmmoVariant, "AP");
}

TEST(MissionCombatants, SpareRoundsSaturate) {
  // The two counts add up to 4294967294, which would wrap to -2 in 32 bits. The sum has to stop at
  // the largest int instead.
  std::vector<PackItem> items = {Item("Ammo", INT32_MAX, "9mm"), Item("Ammo", INT32_MAX, "9mm")};
  EshBuilder own;
  fixture::SlotEntity(own, "Hand1", "Weapon", fixture::WeaponProps("Pistol", 2, 4, 6, "9mm"));
  fixture::SlotEntity(own, "Inventory", "Pack", Pack(items));
  auto loaded = WithActor(fixture::SampleMission(), own);
  EXPECT_EQ(Subject(*loaded).spareRounds, INT_MAX);
}

// A pack that is a placed entity of its own has a higher limit than an embedded one, 256 items
// against 64.
TEST(MissionCombatants, ReferencedPackReadsAtMost256) {
  MissionBuilder m = fixture::SampleMission();
  EshBuilder list;
  list.Int("IListSz", 300);
  for (int i = 0; i < 300; ++i) {
    // Place returns the slot number that the reference needs, so the items are placed before the
    // list and the list before the actor.
    const uint16_t slot = m.Place("GenericItem", EshBuilder().String("EntPath", "entities/items/x.ent"));
    fixture::Ref(list, "ILink" + std::to_string(i), slot);
  }
  list.Int("ILinkCnt0", 4);
  EshBuilder own;
  fixture::Ref(own, "Inventory", m.Place("InventoryList", list));
  auto loaded = WithActor(m, own);
  const LiveEntity& e = Subject(*loaded);
  ASSERT_EQ(e.inventory.size(), 256u);
  EXPECT_EQ(e.inventory[0].count, 4);
  // Item 1 has neither a count of its own nor one in the list, so it counts as 1.
  EXPECT_EQ(e.inventory[1].count, 1);
  // An item without a display name shows its class name.
  EXPECT_EQ(e.inventory[1].displayName, "GenericItem");
}

TEST(MissionCombatants, ArmourOnTheSheetByRace) {
  struct Case {
    std::string race;
    bool onSheet;
  };
  // "Large" or "Huge" at the end of the race name keeps the armour off the sheet. At the start, or
  // written in lower case, it does not.
  const Case cases[] = {
      {"Human", true}, {"MutantLarge", false}, {"DogHuge", false}, {"LargeDog", true}, {"Mutantlarge", true}};
  for (const Case& c : cases) {
    EshBuilder own;
    own.String("Race Type", c.race);
    fixture::SlotEntity(own, "Armour", "Armour", Armour("Vest", 7));
    auto loaded = WithActor(fixture::SampleMission(), own);
    const LiveEntity& e = Subject(*loaded);
    // The armour is worn in every case and keeps its own values; the race only decides whether
    // they are added to the sheet.
    EXPECT_TRUE(e.armour->valid) << c.race;
    EXPECT_EQ(e.armour->armorClass, 7);
    // The vest adds a threshold of 2, so reaching 2 shows that it was applied.
    EXPECT_EQ(e.attributes->thresholds[0] >= 2, c.onSheet) << c.race;
  }
}

// The armour slot is filled, yet the override leaves the record as if nothing were worn: not
// valid, with an armour class of 0.
TEST(MissionCombatants, ArmourOverrideTakesItOff) {
  EshBuilder own;
  own.Bool("Armour_override", true);
  fixture::SlotEntity(own, "Armour", "Armour", Armour("Vest", 7));
  auto loaded = WithActor(fixture::SampleMission(), own);
  EXPECT_FALSE(Subject(*loaded).armour->valid);
  EXPECT_EQ(Subject(*loaded).armour->armorClass, 0);
}

TEST(MissionCombatants, HandAndArmourReferences) {
  MissionBuilder m = fixture::SampleMission();
  // Built from the inside out, clip, rifle, then actor, because each reference needs the slot
  // number of something already placed.
  const uint16_t clip = m.Place("Ammo", EshBuilder().Int("Count", 3));
  EshBuilder gun;
  gun.String("EntPath", "entities/weapons/rifle.ent");
  fixture::Ref(gun, "Ammo", clip);
  const uint16_t rifle = m.Place("Weapon", gun);
  m.Prototype("entities/items/vest.ent", "Armour", Armour("Vest", 5));
  // Armour values come from the placed item's own block.
  const uint16_t vest = m.Place("Armour", Armour("Vest", 5).String("EntPath", "entities/items/vest.ent"));
  EshBuilder own;
  fixture::Ref(own, "Hand1_", rifle);
  fixture::Ref(own, "Armour", vest);
  auto loaded = WithActor(m, own);
  const LiveEntity& e = Subject(*loaded);
  // The placed rifle carries no name of its own, so this one has to come from the entity file
  // given by its "EntPath".
  EXPECT_EQ(e.hand1->displayName, "Sarn Rifle");
  EXPECT_EQ(e.hand1->entPath, "entities/weapons/rifle.ent");
  // With a clip attached, the clip's count of 3 is what is loaded.
  EXPECT_EQ(e.loadedRounds, 3);
  EXPECT_TRUE(e.armour->valid);
  EXPECT_EQ(e.armour->armorClass, 5);
  EXPECT_EQ(e.armour->entPath, "entities/items/vest.ent");
}

// Without the race table there is no punch to look up, so an empty hand stays without a valid
// weapon, but the actor itself still loads.
TEST(MissionCombatants, NoRaceTablesNoNaturalWeapons) {
  MissionBuilder m = fixture::SampleMission();
  m.files.erase("tables/races.txt");
  auto loaded = WithActor(m, EshBuilder());
  const LiveEntity& e = Subject(*loaded);
  EXPECT_FALSE(e.punch->valid);
  EXPECT_FALSE(e.hand1->valid);
  // Calling the loader again after a failure is allowed and reports the failure again.
  EXPECT_FALSE(loaded->scene->LoadRaceTables());
}

TEST(MissionCombatants, RaceTablesAreReadOnce) {
  auto loaded = LoadMission(fixture::SampleMission());
  Scene& s = *loaded->scene;
  EXPECT_EQ(s.raceNames, (std::vector<std::string>{"Human", "Mutant"}));
  EXPECT_EQ(s.punchTable.size(), 2u);
  // The mission load has already read the tables. A second call reports success and must not
  // append the names again, so the size stays at 2.
  EXPECT_TRUE(s.LoadRaceTables());
  EXPECT_EQ(s.raceNames.size(), 2u);
  // The race is found whatever its letter case, and the last argument picks the kick instead of
  // the punch.
  EXPECT_EQ(s.UnarmedEntityFor("mutant", Attributes(), 1, false), "entities/weapons/Punches/Slam.ent");
  EXPECT_EQ(s.UnarmedEntityFor("Mutant", Attributes(), 1, true), "entities/weapons/Kicks/Boot.ent");
}

}  // namespace
}  // namespace game
