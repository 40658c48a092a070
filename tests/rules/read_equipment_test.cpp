// Reading weapons with their modes, armour and stored item instances from property blocks,
// and the weapon dump lines built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "resource/esh.h"
#include "rules/weapon_dump.h"
#include "rules/weapons.h"
#include "support/esbin_builder.h"
#include "support/esh_builder.h"

namespace game {
namespace {

// Builds real bytes and reads them back, so each test also passes through the block format. A
// failed read is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. The block is used after the local bytes are gone, so it must own what it read.
qs::Esh Parse(const fixture::EshBuilder& builder) {
  fixture::Bytes bytes = builder.Build();
  qs::Reader reader(bytes.data(), bytes.size());
  qs::Esh esh;
  std::string error;
  EXPECT_TRUE(esh.Read(reader, &error)) << error;
  return esh;
}

// A weapon with one fully described mode and one sparse mode; the second leaves out its skill and
// flags, so its defaults show in later tests. Critical Chance appears on the weapon as 6 and in
// the mode as 4, which exposes a reader that mixes up the two levels. The fractions used are exact
// in binary, so the tests can compare floats for equality.
fixture::EshBuilder Rifle() {
  fixture::EshBuilder single;
  single.Bool("Enable this mode", true).String("Display Name", "Single").String("Weapon Skill", "smallGuns");
  single.String("Animation Name", "fire").String("Range Class", "Scoped").String("Spread (Arc)", "Single");
  single.String("Action Cost (type)", "Ranged Single").String("Impact fx", "spark").String("Impact Sound FX", "ping");
  single.String("Light FX", "flash").Float("Maximum Range", 45.5f).Float("Damage Multiplier", 1.25f);
  single.Float("KnockOver Multiplier", 0.5f).Int("Accuracy Bonus", 15).Int("Ammo Usage", 1);
  single.Int("Critical Chance", 4).Bool("Can Call Shot", true).Bool("Has Projectile", true);
  single.Bool("Destroy On Use", false);
  fixture::EshBuilder burst;
  burst.Bool("Enable this mode", true).String("Display Name", "Burst").Int("Ammo Usage", 5);
  burst.String("Range Class", "Long").Float("Maximum Range", 30.0f).Float("Damage Multiplier", 0.75f);
  fixture::EshBuilder rifle;
  rifle.String("Display Name", "Sarn Rifle").String("Weapon Item Type", "Rifle").String("Sprite", "rifle.spr");
  rifle.String("Type of ammo", "7.62").String("Default Ammo Variant", "Ball").String("Sound Type", "rifle");
  rifle.String("Default Base Damage Type", "fire").String("Default Special Damage Type", "gas");
  rifle.Int("Minimum Damage", 12).Int("MaximumDamage", 30).Int("Magazine capacity", 20).Int("Critical Chance", 6);
  rifle.Float("Weight", 4.5f).Nested("Mode[0]", single).Nested("Mode[1]", burst);
  return rifle;
}

TEST(ReadWeapon, EveryKeyOfWeaponAndMode) {
  WeaponDef w;
  ASSERT_TRUE(ReadWeapon(Parse(Rifle()), &w));
  EXPECT_TRUE(w.valid);
  EXPECT_EQ(w.displayName, "Sarn Rifle");
  EXPECT_EQ(w.itemType, "Rifle");
  EXPECT_EQ(w.sprite, "rifle.spr");
  EXPECT_EQ(w.ammoType, "7.62");
  EXPECT_EQ(w.defaultAmmoVariant, "Ball");
  EXPECT_EQ(w.soundType, "rifle");
  EXPECT_EQ(w.baseDamageType, "fire");
  EXPECT_EQ(w.specialDamageType, "gas");
  EXPECT_EQ(w.minDamage, 12);
  EXPECT_EQ(w.maxDamage, 30);
  EXPECT_EQ(w.magazineCapacity, 20);
  EXPECT_EQ(w.criticalChance, 6);
  EXPECT_EQ(w.weight, 4.5f);
  // Stops the test here if a mode is absent, since the lines below index into the list.
  ASSERT_EQ(w.modes.size(), 2u);
  EXPECT_EQ(w.currentMode, 0);
  const WeaponMode& m = w.modes[0];
  EXPECT_TRUE(m.enabled);
  EXPECT_EQ(m.name, "Single");
  EXPECT_EQ(m.skill, "smallGuns");
  EXPECT_EQ(m.animation, "fire");
  EXPECT_EQ(m.rangeClass, "Scoped");
  EXPECT_EQ(m.spread, "Single");
  EXPECT_EQ(m.actionType, "Ranged Single");
  EXPECT_EQ(m.impactFx, "spark");
  EXPECT_EQ(m.impactSoundFx, "ping");
  EXPECT_EQ(m.lightFx, "flash");
  EXPECT_EQ(m.maxRange, 45.5f);
  EXPECT_EQ(m.damageMultiplier, 1.25f);
  EXPECT_EQ(m.knockOverMultiplier, 0.5f);
  EXPECT_EQ(m.accuracyBonus, 15);
  EXPECT_EQ(m.ammoUsage, 1);
  EXPECT_EQ(m.criticalChance, 4);
  EXPECT_TRUE(m.canCallShot);
  EXPECT_TRUE(m.hasProjectile);
  EXPECT_FALSE(m.destroyOnUse);
  EXPECT_EQ(w.modes[1].ammoUsage, 5);
  // The name is stored as "Burst", so this also shows that the lookup ignores case.
  EXPECT_EQ(w.ModeIndexByName("burst"), 1);
}

// A mode block with no known key still counts as a mode, and one mode is enough for the block to
// be accepted as a weapon.
TEST(ReadWeapon, DefaultsOfAnEmptyMode) {
  fixture::EshBuilder weapon;
  weapon.Nested("Mode[0]", fixture::EshBuilder().Int("unrelated", 1));
  WeaponDef w;
  // A key that is absent leaves the member as it was, so a reused definition keeps its old name.
  w.displayName = "kept";
  ASSERT_TRUE(ReadWeapon(Parse(weapon), &w));
  EXPECT_EQ(w.displayName, "kept");
  EXPECT_EQ(w.baseDamageType, "normal");
  EXPECT_EQ(w.minDamage, 1);  // no damage keys: the defaults stand
  EXPECT_EQ(w.maxDamage, 1);
  const WeaponMode& m = w.modes[0];
  EXPECT_FALSE(m.enabled);
  EXPECT_EQ(m.name, "");
  EXPECT_EQ(m.skill, "smallGuns");
  EXPECT_EQ(m.maxRange, 2.0f);  // no range class: close combat
  EXPECT_EQ(m.damageMultiplier, 1.0f);
  EXPECT_EQ(m.knockOverMultiplier, 0.0f);
  EXPECT_EQ(m.accuracyBonus, 0);
  EXPECT_EQ(m.ammoUsage, 1);
  EXPECT_FALSE(m.canCallShot);
  EXPECT_FALSE(m.hasProjectile);
  EXPECT_FALSE(m.destroyOnUse);
}

// Each damage value has a preferred key and a second one. The preferred maximum is spelled
// "MaximumDamage" without a space, so the 99 under "Maximum Damage" must not show up.
TEST(ReadWeapon, DamageKeysFallBackToTheirSecondNames) {
  fixture::EshBuilder weapon;
  weapon.Int("Min Damage", 3).Int("Max Damage", 9).Int("Maximum Damage", 99);  // the last is no key of ours
  weapon.Nested("Mode[0]", fixture::EshBuilder().Bool("Enable this mode", true));
  WeaponDef w;
  ASSERT_TRUE(ReadWeapon(Parse(weapon), &w));
  EXPECT_EQ(w.minDamage, 3);
  EXPECT_EQ(w.maxDamage, 9);

  fixture::EshBuilder both;
  both.Int("Minimum Damage", 4).Int("Min Damage", 3).Int("MaximumDamage", 8).Int("Max Damage", 9);
  WeaponDef b;
  // The result depends on the modes alone. The other members are filled in even when the call
  // returns false, and the preferred keys win with 4 and 8.
  EXPECT_FALSE(ReadWeapon(Parse(both), &b));  // no modes: not a weapon
  EXPECT_FALSE(b.valid);
  EXPECT_EQ(b.minDamage, 4);
  EXPECT_EQ(b.maxDamage, 8);
}

TEST(ReadWeapon, ModeBlocksWithGapsAndTheCurrentMode) {
  struct Case {
    bool enable0, enable2;
    int current;
  };
  // Mode[0] and Mode[2] are packed into positions 0 and 1, so currentMode is a position in the
  // list and not the number in the key. It is the first enabled mode: with only Mode[2] enabled it
  // is 1, and with none enabled it stays 0.
  for (const Case& c : {Case{false, true, 1}, Case{false, false, 0}, Case{true, true, 0}}) {
    fixture::EshBuilder weapon;
    weapon.Nested("Mode[0]", fixture::EshBuilder().Bool("Enable this mode", c.enable0).String("Display Name", "a"));
    weapon.Nested("Mode[2]", fixture::EshBuilder().Bool("Enable this mode", c.enable2).String("Display Name", "c"));
    // This mode is enabled, so reading it would give a third mode and, in the case with nothing
    // else enabled, change the current one.
    weapon.Nested("Mode[6]", fixture::EshBuilder().Bool("Enable this mode", true));  // beyond the six read
    weapon.Raw("Mode[3]", fixture::kTypeNested, {9, 9});                             // damaged: skipped
    WeaponDef w;
    EXPECT_TRUE(ReadWeapon(Parse(weapon), &w));
    ASSERT_EQ(w.modes.size(), 2u);
    EXPECT_EQ(w.modes[1].name, "c");
    EXPECT_EQ(w.currentMode, c.current);
  }
  fixture::EshBuilder last;
  // Mode[5] is the last key that is read. Alone in the block, it becomes the first entry of the
  // list.
  last.Nested("Mode[5]", fixture::EshBuilder().String("Display Name", "f"));
  WeaponDef w;
  ASSERT_TRUE(ReadWeapon(Parse(last), &w));
  EXPECT_EQ(w.modes[0].name, "f");
}

TEST(ReadWeapon, CloseCombatRangeAndAmmoUsage) {
  struct Case {
    const char* rangeClass;  // null: no key
    float range;             // 0: no key
    int ammoUsage;           // -100: no key
    float wantRange;
    int wantAmmo;
  };
  // A range of zero or less becomes 2 for "Melee", "Punch", an empty class or no class. The class
  // names are compared with case, so "melee" keeps 0 and "PUNCH" keeps -1. A positive range such
  // as 1.5 is left alone. Ammo usage below 1 becomes 1 whatever the class.
  const Case cases[] = {
      {"Melee", 0, -100, 2.0f, 1}, {"melee", 0, -100, 0.0f, 1},   {"Long", 0, 0, 0.0f, 1},
      {"Punch", -3, -4, 2.0f, 1},  {nullptr, 0, 3, 2.0f, 3},      {"", 0, 1, 2.0f, 1},
      {"Melee", 1.5f, 2, 1.5f, 2}, {"PUNCH", -1, -100, -1.0f, 1},
  };
  for (const Case& c : cases) {
    fixture::EshBuilder mode;
    if (c.rangeClass) mode.String("Range Class", c.rangeClass);
    if (c.range != 0) mode.Float("Maximum Range", c.range);
    // The marker for an absent key is -100 because 0 and -4 are values under test.
    if (c.ammoUsage != -100) mode.Int("Ammo Usage", c.ammoUsage);
    WeaponDef w;
    ASSERT_TRUE(ReadWeapon(Parse(fixture::EshBuilder().Nested("Mode[0]", mode)), &w));
    const std::string label = c.rangeClass ? c.rangeClass : "(none)";
    EXPECT_EQ(w.modes[0].maxRange, c.wantRange) << label;
    EXPECT_EQ(w.modes[0].ammoUsage, c.wantAmmo) << label;
  }
}

// Armour takes its protection from the Effect block, which may hold named sub-blocks or a binary
// record. Both forms end up in the same members, and skills that the effect does not name get a
// modifier of 0.
TEST(ReadArmour, EffectBlockFromNamedStatsOrRecord) {
  fixture::EshBuilder derived;
  derived.Int("armorClass", 12).Int("normalThresh", 3).Int("fireResist", 25).Int("maxHitPoints", 99);
  fixture::EshBuilder effect;
  effect.Nested("DerivedStats", derived).Nested("Skills", fixture::EshBuilder().Int("sneak", -10));
  fixture::EshBuilder armour;
  armour.String("Display Name", "Plate").String("Item Type", "Metal").String("Sprite", "plate.spr");
  armour.Nested("Effect", effect);
  ArmourDef a;
  ASSERT_TRUE(ReadArmour(Parse(armour), &a));
  EXPECT_TRUE(a.valid);
  EXPECT_EQ(a.displayName, "Plate");
  EXPECT_EQ(a.itemType, "Metal");
  EXPECT_EQ(a.sprite, "plate.spr");
  EXPECT_EQ(a.armorClass, 12);
  EXPECT_EQ(a.thresholds[kDamageNormal], 3);
  EXPECT_EQ(a.resistances[kDamageFire], 25);
  EXPECT_EQ(a.skillModifiers[kSneak], -10);
  EXPECT_EQ(a.skillModifiers[kSmallGuns], 0);

  // The record form carries the same kind of values at fixed offsets. This block has no display
  // name or type, and it is still accepted.
  fixture::EsbinBuilder record;
  record.Int(fixture::kAttribsArmorClass, 7).Resistance(kDamageElectrical, 40).Skill(kSteal, 5);
  ArmourDef b;
  ASSERT_TRUE(ReadArmour(Parse(fixture::EshBuilder().Nested(
                             "Effect", fixture::EshBuilder().Raw("esbin", fixture::kTypeString, record.Build()))),
                         &b));
  EXPECT_EQ(b.armorClass, 7);
  EXPECT_EQ(b.resistances[kDamageElectrical], 40);
  EXPECT_EQ(b.skillModifiers[kSteal], 5);
}

TEST(ReadArmour, NoEffectMeansNoProtection) {
  ArmourDef a;
  // These leftovers must be cleared: a definition filled for one armour and reused for another
  // would otherwise keep protection the new one does not have. The name follows the other rule and
  // stays when its key is absent.
  a.armorClass = 30;
  a.thresholds[2] = 4;
  a.displayName = "old";
  // Nothing in this block marks it as armour and the call still returns true, unlike ReadWeapon,
  // which needs a mode. The result therefore does not tell a caller whether an item is armour.
  ASSERT_TRUE(ReadArmour(Parse(fixture::EshBuilder().Int("Weight", 3)), &a));
  EXPECT_TRUE(a.valid);
  EXPECT_EQ(a.displayName, "old");
  EXPECT_EQ(a.armorClass, 0);
  EXPECT_EQ(a.thresholds[2], 0);
}

// A weapon or armour without an entity file of its own is written into a save as properties:
// they must read back as the same definition, through the bytes of a block.
TEST(WriteWeapon, WrittenWeaponsAndArmourReadBackTheSame) {
  WeaponDef rifle;
  ASSERT_TRUE(ReadWeapon(Parse(Rifle()), &rifle));
  // The third mode starts as a copy of the first, so members not changed below still hold values
  // that differ from the defaults.
  rifle.modes.push_back(rifle.modes[0]);
  // The reference is taken after push_back, which may move the list to new storage.
  WeaponMode& off = rifle.modes[2];
  // A disabled mode has to be written too; leaving it out would change the number of modes and
  // fail the comparison.
  off.enabled = false;
  off.name = "Spray";
  off.ammoUsage = 12;
  off.maxRange = 7.5f;
  off.canCallShot = false;
  off.destroyOnUse = true;
  rifle.currentMode = 1;  // the mode chosen in play is not kept
  rifle.entPath.clear();
  ArmourDef plate;
  plate.valid = true;
  plate.displayName = "Plate";
  plate.itemType = "Metal";
  plate.sprite = "plate.spr";
  plate.armorClass = 12;
  // Every damage type gets its own threshold and resistance, so values stored under a neighbouring
  // type would be noticed. The skill modifiers below run through -1, 0 and 1, which covers
  // negative and zero entries.
  for (int i = 0; i < kDamageTypeCount; ++i) {
    plate.thresholds[i] = i + 1;
    plate.resistances[i] = -5 * i;
  }
  for (int i = 0; i < kSkillCount; ++i) plate.skillModifiers[i] = i % 3 - 1;

  // Comparing after a write and a fresh read tests what a save would hold, not just the block in
  // memory.
  const auto throughBytes = [](const qs::Esh& block) {
    std::vector<uint8_t> bytes;
    block.Write(&bytes);
    qs::Reader reader(bytes.data(), bytes.size());
    qs::Esh read;
    std::string error;
    EXPECT_TRUE(read.Read(reader, &error)) << error;
    return read;
  };
  qs::Esh weaponBlock, armourBlock;
  weaponBlock.version = armourBlock.version = 1;
  WriteWeapon(rifle, &weaponBlock);
  WriteArmour(plate, &armourBlock);
  WeaponDef weapon;
  ASSERT_TRUE(ReadWeapon(throughBytes(weaponBlock), &weapon));
  // Reading picks the first enabled mode, which is position 0 here, so the expected definition is
  // set back to that before the two are compared.
  rifle.currentMode = 0;
  EXPECT_EQ(weapon, rifle);
  ArmourDef armour;
  ASSERT_TRUE(ReadArmour(throughBytes(armourBlock), &armour));
  EXPECT_EQ(armour, plate);
}

// The length is passed separately from the bytes so that tests can declare one that does not match
// them.
fixture::Bytes SlotPayload(const fixture::Bytes& entity, int32_t length) {
  fixture::ByteWriter w;
  w.I32(length).Raw(entity);
  return w.bytes;
}

TEST(ReadSlotEntity, LengthPrefixedEntityBlock) {
  const fixture::Bytes entity = fixture::EntityFileBytes("Weapon", Rifle());
  const int32_t n = static_cast<int32_t>(entity.size());
  fixture::EshBuilder holder;
  // A slot holds a 32-bit length followed by a whole entity. The declared length decides how much
  // is read: too short cuts the entity off, and too long runs past the payload.
  holder.Raw("Hand1", fixture::kTypeNested, SlotPayload(entity, n));
  holder.Raw("Extra", fixture::kTypeNested, SlotPayload(entity, n - 5));  // reads only its first n bytes
  // The spare byte lies after the declared length, so this slot still reads; bytes beyond the
  // entity are ignored.
  fixture::Bytes trailing = SlotPayload(entity, n);
  trailing.push_back(0);
  holder.Raw("Trailing", 3, trailing);
  holder.Raw("Long", fixture::kTypeNested, SlotPayload(entity, n + 1));
  holder.Raw("Negative", fixture::kTypeNested, SlotPayload(entity, -1));
  holder.Raw("Zero", fixture::kTypeNested, SlotPayload(entity, 0));
  // The length of 7 matches the bytes that follow, but they are only the opening marker of an
  // entity. A matching length is not enough; the contents must parse as well.
  holder.Raw("Short", fixture::kTypeNested, {7, 0, 0, 0, '<', 'e', 'n', 't', 'i', 't', 'y'});
  holder.Raw("Junk", fixture::kTypeNested, SlotPayload(fixture::Bytes(20, 'x'), 20));
  const qs::Esh block = Parse(holder);

  qs::EntityBlock out;
  // The slot was written as "Hand1", so slot names are found without regard to case.
  ASSERT_TRUE(ReadSlotEntity(block, "hand1", &out));
  EXPECT_EQ(out.className, "Weapon");
  WeaponDef w;
  EXPECT_TRUE(ReadWeapon(out.properties, &w));
  EXPECT_EQ(w.displayName, "Sarn Rifle");
  qs::EntityBlock trailingOut;
  EXPECT_TRUE(ReadSlotEntity(block, "Trailing", &trailingOut));

  for (const char* name : {"Extra", "Long", "Negative", "Zero", "Short", "Junk", "Missing"}) {
    // A new block for each name, so nothing from an earlier slot can carry over.
    qs::EntityBlock none;
    EXPECT_FALSE(ReadSlotEntity(block, name, &none)) << name;
  }
}

TEST(WeaponDump, LineForEachEnabledMode) {
  WeaponDef w;
  ASSERT_TRUE(ReadWeapon(Parse(Rifle()), &w));
  // Empty text is printed as a dash, which keeps each field of the line present. The range keeps
  // its number after the slash, giving "-/30".
  w.modes[1].name.clear();
  w.modes[1].rangeClass.clear();
  WeaponMode off;
  off.name = "Off";
  // A mode is disabled unless it is enabled explicitly. This one is counted in modes=3 but gets no
  // section of its own.
  w.modes.push_back(off);
  EXPECT_EQ(FormatWeaponLine("entities/weapons/rifle.ent", w),
            "WEAPON ent=entities/weapons/rifle.ent display=Sarn Rifle type=Rifle min=12 max=30 ammo=7.62 "
            "variant=Ball crit=6 mag=20 modes=3"
            " | mode0=Single skill=smallGuns range=Scoped/45.5 dmgmult=1.25 acc=15 shots=1 crit=4"
            " | mode1=- skill=smallGuns range=-/30 dmgmult=0.75 acc=0 shots=5 crit=0\n");

  // With no enabled mode the line ends after the weapon's own fields. The damage of 1 to 1 is the
  // default of an untouched definition.
  WeaponDef bare;
  bare.modes.emplace_back();
  EXPECT_EQ(FormatWeaponLine("k", bare),
            "WEAPON ent=k display=- type=- min=1 max=1 ammo=- variant=- crit=0 mag=0 modes=1\n");
}

TEST(WeaponDump, SortsFiltersAndSkipsNonWeapons) {
  std::map<std::string, qs::Esh> files;
  files["entities/weapons/b_rifle.ent"] = Parse(Rifle());
  files["entities/weapons/a_knife.ent"] =
      Parse(fixture::EshBuilder()
                .String("Display Name", "Knife")
                .Nested("Mode[0]",
                        fixture::EshBuilder().Bool("Enable this mode", true).String("Weapon Skill", "meleeWeapons")));
  files["entities/weapons/crate.ent"] = Parse(fixture::EshBuilder().String("Display Name", "Crate"));
  // Returns null for a key it does not know. The pointers stay valid through the dump because the
  // map is not changed meanwhile.
  auto load = [&](const std::string& key) -> const qs::Esh* {
    auto it = files.find(key);
    return it == files.end() ? nullptr : &it->second;
  };
  // The keys are out of order on purpose of the sort check: the knife must come out first. The
  // crate has no modes and the broken entry does not load; both are left out without a line.
  const std::vector<std::string> keys = {"entities/weapons/crate.ent", "entities/weapons/b_rifle.ent",
                                         "entities/broken.ent", "entities/weapons/a_knife.ent"};
  const std::string all = WeaponDump(keys, "", load);
  EXPECT_EQ(all.find("WEAPON ent=entities/weapons/a_knife.ent display=Knife "), 0u);
  EXPECT_NE(all.find("\nWEAPON ent=entities/weapons/b_rifle.ent display=Sarn Rifle "), std::string::npos);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2);
  // The knife names no mode, range class or range, so its line shows the dashes and the
  // close-combat range of 2.
  EXPECT_NE(all.find(" | mode0=- skill=meleeWeapons range=-/2 dmgmult=1 acc=0 shots=1 crit=0\n"), std::string::npos);

  // The filter keeps entries whose key contains the text. When nothing matches, the dump is an
  // empty string without a heading.
  const std::string rifles = WeaponDump(keys, "rifle", load);
  EXPECT_EQ(rifles.find("WEAPON ent=entities/weapons/b_rifle.ent"), 0u);
  EXPECT_EQ(std::count(rifles.begin(), rifles.end(), '\n'), 1);
  EXPECT_EQ(WeaponDump(keys, "nothing", load), "");
  EXPECT_EQ(WeaponDump(keys, "RIFLE", load), "");  // the filter is case-sensitive
}

}  // namespace
}  // namespace game
