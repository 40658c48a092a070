// Reading weapons, armour and stored item instances from entity property blocks.
#include <cstdio>

#include "resource/esh.h"
#include "resource/reader.h"
#include "rules/weapons.h"

namespace game {

namespace {

constexpr int kModeBlocks = 6;

// Missing keys leave the target as it was.
void ReadString(const qs::Esh& block, const char* key, std::string* target) { block.GetString(key, target); }

void ReadInt(const qs::Esh& block, const char* key, int32_t* target) { block.GetInt(key, target); }

void ReadInt(const qs::Esh& block, const char* key, const char* fallbackKey, int32_t* target) {
  if (!block.GetInt(key, target)) block.GetInt(fallbackKey, target);
}

void ReadFloat(const qs::Esh& block, const char* key, float* target) { block.GetFloat(key, target); }

void ReadBool(const qs::Esh& block, const char* key, bool* target) { block.GetBool(key, target); }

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
    mode.maxRange = 2.0f;
  }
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
  if (!block.GetString("Default Base Damage Type", &out->baseDamageType)) out->baseDamageType = "normal";
  ReadString(block, "Default Special Damage Type", &out->specialDamageType);
  ReadInt(block, "Minimum Damage", "Min Damage", &out->minDamage);
  ReadInt(block, "MaximumDamage", "Max Damage", &out->maxDamage);
  ReadInt(block, "Magazine capacity", &out->magazineCapacity);
  ReadInt(block, "Critical Chance", &out->criticalChance);
  ReadFloat(block, "Weight", &out->weight);

  for (int i = 0; i < kModeBlocks; ++i) {
    const std::string name = "Mode[" + std::to_string(i) + "]";
    qs::Esh modeBlock;
    if (block.GetNested(name, &modeBlock, nullptr)) out->modes.push_back(ReadMode(modeBlock));
  }

  out->currentMode = 0;
  for (size_t i = 0; i < out->modes.size(); ++i) {
    if (out->modes[i].enabled) {
      out->currentMode = static_cast<int32_t>(i);
      break;
    }
  }
  out->valid = !out->modes.empty();
  return out->valid;
}

bool ReadArmour(const qs::Esh& block, ArmourDef* out) {
  ReadString(block, "Display Name", &out->displayName);
  ReadString(block, "Item Type", &out->itemType);
  ReadString(block, "Sprite", &out->sprite);
  Attributes effect;
  qs::Esh effectBlock;
  if (block.GetNested("Effect", &effectBlock, nullptr)) ReadAttributes(effectBlock, &effect, false);
  out->armorClass = effect.armorClass;
  for (int i = 0; i < kDamageTypeCount; ++i) {
    out->thresholds[i] = effect.thresholds[i];
    out->resistances[i] = effect.resistances[i];
  }
  for (int i = 0; i < kSkillCount; ++i) out->skillModifiers[i] = effect.skills[i];
  out->valid = true;
  return true;
}

bool ReadSlotEntity(const qs::Esh& block, std::string_view property, qs::EntityBlock* out) {
  const qs::EshProp* slot = block.Find(property);
  if (!slot || slot->payload.size() <= 11) return false;
  qs::Reader prefix(slot->payload.data(), slot->payload.size());
  const int32_t length = prefix.I32();
  if (length <= 0 || static_cast<uint64_t>(length) > prefix.Remaining()) return false;
  qs::Reader reader(slot->payload.data() + 4, static_cast<uint64_t>(length));
  return out->Read(reader, nullptr);
}

}  // namespace game
