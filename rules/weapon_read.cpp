// Reading weapons, armour and stored item instances from entity property blocks, and writing
// weapons and armour back.
#include <cstdio>

#include "resource/esh.h"
#include "resource/reader.h"
#include "rules/weapons.h"

namespace game {

namespace {

// Converts between property blocks and the weapon and armour structs, in both directions. Each
// reader has a writer that uses the same key strings (ReadMode and ModeBlock, ReadWeapon and
// WriteWeapon, ReadArmour and WriteArmour through WriteEffect), so a key changed on one side must
// change on the other or the field is lost on a round trip. Absent keys mostly leave the struct's
// own defaults standing. ReadSlotEntity stands apart: it unpacks a whole entity stored with a
// length in front.
constexpr int kModeBlocks = 6;

// Missing keys leave the target as it was.
void ReadString(const qs::Esh& block, const char* key, std::string* target) { block.GetString(key, target); }

void ReadInt(const qs::Esh& block, const char* key, int32_t* target) { block.GetInt(key, target); }

// The second key is tried only when the first gives no value, so a block holding both uses the
// first. With neither, the target keeps its default.
void ReadInt(const qs::Esh& block, const char* key, const char* fallbackKey, int32_t* target) {
  if (!block.GetInt(key, target)) block.GetInt(fallbackKey, target);
}

void ReadFloat(const qs::Esh& block, const char* key, float* target) { block.GetFloat(key, target); }

void ReadBool(const qs::Esh& block, const char* key, bool* target) { block.GetBool(key, target); }

// Starts from the WeaponMode defaults, so a block without "Weapon Skill" yields smallGuns and one
// without "Damage Multiplier" yields 1. Two fields are then corrected after reading.
WeaponMode ReadMode(const qs::Esh& block) {
  WeaponMode mode;
  ReadBool(block, "Enable this mode", &mode.enabled);
  ReadString(block, "Display Name", &mode.name);
  ReadString(block, "Weapon Skill", &mode.skill);
  ReadString(block, "Animation Name", &mode.animation);
  ReadString(block, "Range Class", &mode.rangeClass);
  ReadString(block, "Spread (Arc)", &mode.spread);
  ReadString(block, "Action Cost (type)", &mode.actionType);
  ReadString(block, "Impact fx", &mode.impactFx);
  ReadString(block, "Impact Sound FX", &mode.impactSoundFx);
  ReadString(block, "Light FX", &mode.lightFx);
  ReadFloat(block, "Maximum Range", &mode.maxRange);
  ReadFloat(block, "Damage Multiplier", &mode.damageMultiplier);
  ReadFloat(block, "KnockOver Multiplier", &mode.knockOverMultiplier);
  ReadInt(block, "Accuracy Bonus", &mode.accuracyBonus);
  ReadInt(block, "Ammo Usage", &mode.ammoUsage);
  ReadInt(block, "Critical Chance", &mode.criticalChance);
  ReadBool(block, "Can Call Shot", &mode.canCallShot);
  ReadBool(block, "Has Projectile", &mode.hasProjectile);
  ReadBool(block, "Destroy On Use", &mode.destroyOnUse);
  // Close-combat modes without a range reach one step; the class names are matched exactly.
  if (mode.maxRange <= 0.0f && (mode.rangeClass.empty() || mode.rangeClass == "Melee" || mode.rangeClass == "Punch")) {
    // A "Punch" mode with range 0 becomes 2, while "punch" in lower case stays at 0. ModeBlock
    // writes the corrected range, so a second read finds it positive and leaves it alone.
    mode.maxRange = 2.0f;
  }
  // Keeps the field's minimum of one: a stored 0 or -3 becomes 1.
  if (mode.ammoUsage < 1) mode.ammoUsage = 1;
  return mode;
}

}  // namespace

bool ReadWeapon(const qs::Esh& block, WeaponDef* out) {
  ReadString(block, "Display Name", &out->displayName);
  ReadString(block, "Weapon Item Type", &out->itemType);
  ReadString(block, "Sprite", &out->sprite);
  ReadString(block, "Type of ammo", &out->ammoType);
  ReadString(block, "Default Ammo Variant", &out->defaultAmmoVariant);
  ReadString(block, "Sound Type", &out->soundType);
  // Unlike the other strings, this one is reset to "normal" when the key is absent, whatever the
  // definition held before.
  if (!block.GetString("Default Base Damage Type", &out->baseDamageType)) out->baseDamageType = "normal";
  ReadString(block, "Default Special Damage Type", &out->specialDamageType);
  ReadInt(block, "Minimum Damage", "Min Damage", &out->minDamage);
  // The first key has no space. It is the spelling WriteWeapon uses, so a written value wins over
  // a "Max Damage" in the same block.
  ReadInt(block, "MaximumDamage", "Max Damage", &out->maxDamage);
  ReadInt(block, "Magazine capacity", &out->magazineCapacity);
  ReadInt(block, "Critical Chance", &out->criticalChance);
  ReadFloat(block, "Weight", &out->weight);

  // A missing block is passed over and does not end the search. Mode[0] and Mode[2] alone become
  // modes[0] and modes[1], so an index in modes need not match the number in the key.
  for (int i = 0; i < kModeBlocks; ++i) {
    const std::string name = "Mode[" + std::to_string(i) + "]";
    qs::Esh modeBlock;
    if (block.GetNested(name, &modeBlock, nullptr)) out->modes.push_back(ReadMode(modeBlock));
  }

  // Selects the first enabled mode: with mode 0 disabled and mode 1 enabled, this gives 1. If none
  // is enabled it stays 0, which ModeOf accepts as long as there is a mode at all.
  out->currentMode = 0;
  for (size_t i = 0; i < out->modes.size(); ++i) {
    if (out->modes[i].enabled) {
      out->currentMode = static_cast<int32_t>(i);
      break;
    }
  }
  // Disabled modes count too. A block with no mode blocks is not a weapon, which is how the world
  // save writer marks an empty hand.
  out->valid = !out->modes.empty();
  return out->valid;
}

bool ReadArmour(const qs::Esh& block, ArmourDef* out) {
  ReadString(block, "Display Name", &out->displayName);
  ReadString(block, "Item Type", &out->itemType);
  ReadString(block, "Sprite", &out->sprite);
  Attributes effect;
  qs::Esh effectBlock;
  // Read into a temporary and copied below in any case, so without an "Effect" block the armour
  // takes the defaults of Attributes, not what the definition held.
  if (block.GetNested("Effect", &effectBlock, nullptr)) ReadAttributes(effectBlock, &effect, false);
  out->armorClass = effect.armorClass;
  for (int i = 0; i < kDamageTypeCount; ++i) {
    out->thresholds[i] = effect.thresholds[i];
    out->resistances[i] = effect.resistances[i];
  }
  for (int i = 0; i < kSkillCount; ++i) out->skillModifiers[i] = effect.skills[i];
  // Set even for an empty block, unlike a weapon, which needs a mode.
  out->valid = true;
  return true;
}

namespace {

// The counterpart of ReadMode. It writes every field, defaults included, so reading back does not
// depend on what the defaults are.
qs::Esh ModeBlock(const WeaponMode& mode) {
  qs::Esh block;
  block.version = 1;
  block.PutBool("Enable this mode", mode.enabled);
  block.PutString("Display Name", mode.name, qs::kEshString);
  block.PutString("Weapon Skill", mode.skill, qs::kEshString);
  block.PutString("Animation Name", mode.animation, qs::kEshString);
  block.PutString("Range Class", mode.rangeClass, qs::kEshString);
  block.PutString("Spread (Arc)", mode.spread, qs::kEshString);
  block.PutString("Action Cost (type)", mode.actionType, qs::kEshString);
  block.PutString("Impact fx", mode.impactFx, qs::kEshString);
  block.PutString("Impact Sound FX", mode.impactSoundFx, qs::kEshString);
  block.PutString("Light FX", mode.lightFx, qs::kEshString);
  block.PutFloat("Maximum Range", mode.maxRange);
  block.PutFloat("Damage Multiplier", mode.damageMultiplier);
  block.PutFloat("KnockOver Multiplier", mode.knockOverMultiplier);
  block.PutInt("Accuracy Bonus", mode.accuracyBonus);
  block.PutInt("Ammo Usage", mode.ammoUsage);
  block.PutInt("Critical Chance", mode.criticalChance);
  block.PutBool("Can Call Shot", mode.canCallShot);
  block.PutBool("Has Projectile", mode.hasProjectile);
  block.PutBool("Destroy On Use", mode.destroyOnUse);
  return block;
}

}  // namespace

// The current mode is not stored; ReadWeapon picks the first enabled one again. Properties are
// added to the caller's block, which may go on to receive others such as "EntPath".
void WriteWeapon(const WeaponDef& weapon, qs::Esh* out) {
  out->PutString("Display Name", weapon.displayName, qs::kEshString);
  out->PutString("Weapon Item Type", weapon.itemType, qs::kEshString);
  out->PutString("Sprite", weapon.sprite, qs::kEshString);
  out->PutString("Type of ammo", weapon.ammoType, qs::kEshString);
  out->PutString("Default Ammo Variant", weapon.defaultAmmoVariant, qs::kEshString);
  out->PutString("Sound Type", weapon.soundType, qs::kEshString);
  out->PutString("Default Base Damage Type", weapon.baseDamageType, qs::kEshString);
  out->PutString("Default Special Damage Type", weapon.specialDamageType, qs::kEshString);
  out->PutInt("Minimum Damage", weapon.minDamage);
  out->PutInt("MaximumDamage", weapon.maxDamage);
  out->PutInt("Magazine capacity", weapon.magazineCapacity);
  out->PutInt("Critical Chance", weapon.criticalChance);
  out->PutFloat("Weight", weapon.weight);
  // The reader knows six mode blocks.
  for (size_t i = 0; i < weapon.modes.size() && i < kModeBlocks; ++i) {
    // Numbered by position in modes, so gaps in the source numbering close up: modes read from
    // Mode[0] and Mode[2] are written as Mode[0] and Mode[1].
    out->PutNested("Mode[" + std::to_string(i) + "]", ModeBlock(weapon.modes[i]));
  }
}

// The thresholds and resistances must hold kDamageTypeCount values and the skills kSkillCount,
// because the pointers carry no length.
void WriteEffect(int32_t armorClass, const int32_t* thresholds, const int32_t* resistances, const int32_t* skills,
                 qs::Esh* out) {
  qs::Esh derived;
  derived.version = 1;
  derived.PutInt("armorClass", armorClass);
  for (int i = 0; i < kDamageTypeCount; ++i) {
    const std::string name = DamageTypeName(static_cast<DamageType>(i));
    derived.PutInt(name + "Thresh", thresholds[i]);
    derived.PutInt(name + "Resist", resistances[i]);
  }
  qs::Esh skillBlock;
  skillBlock.version = 1;
  // The skills array must follow the order of kSkillNames, as the index alone ties a value to its
  // key.
  for (int i = 0; i < kSkillCount; ++i) skillBlock.PutInt(kSkillNames[i], skills[i]);
  qs::Esh effect;
  effect.version = 1;
  effect.PutNested("DerivedStats", derived);
  effect.PutNested("Skills", skillBlock);
  out->PutNested("Effect", effect);
}

void WriteArmour(const ArmourDef& armour, qs::Esh* out) {
  out->PutString("Display Name", armour.displayName, qs::kEshString);
  out->PutString("Item Type", armour.itemType, qs::kEshString);
  out->PutString("Sprite", armour.sprite, qs::kEshString);
  WriteEffect(armour.armorClass, armour.thresholds, armour.resistances, armour.skillModifiers, out);
}

bool ReadSlotEntity(const qs::Esh& block, std::string_view property, qs::EntityBlock* out) {
  const qs::EshProp* slot = block.Find(property);
  // The size test comes before the length is read, so the four prefix bytes are sure to be there.
  if (!slot || slot->payload.size() <= 11) return false;
  qs::Reader prefix(slot->payload.data(), slot->payload.size());
  const int32_t length = prefix.I32();
  // The length must be positive and fit in what follows the prefix: a payload of 20 bytes leaves
  // 16, so 16 passes and 17 is refused.
  if (length <= 0 || static_cast<uint64_t>(length) > prefix.Remaining()) return false;
  // Starts past the four length bytes and ends at the stated length, so bytes after the entity are
  // not read as part of it.
  qs::Reader reader(slot->payload.data() + 4, static_cast<uint64_t>(length));
  return out->Read(reader, nullptr);
}

}  // namespace game
