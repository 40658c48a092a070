// Weapons with their fire modes, worn armour, and the fixed tables of action costs,
// ammunition variants and called-shot body parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/attributes.h"
#include "rules/shared_list.h"

namespace qs {
struct Esh;
struct EntityBlock;
}  // namespace qs

namespace game {

struct WeaponMode {
  bool enabled = false;
  std::string name;
  std::string skill = "smallGuns";
  std::string animation;
  std::string rangeClass;
  std::string spread;
  std::string actionType;
  std::string impactFx;
  std::string impactSoundFx;
  std::string lightFx;
  float maxRange = 0.0f;  // metres
  float damageMultiplier = 1.0f;
  float knockOverMultiplier = 0.0f;
  int32_t accuracyBonus = 0;
  int32_t ammoUsage = 1;  // ammunition one attack uses, at least 1
  int32_t criticalChance = 0;
  bool canCallShot = false;
  bool hasProjectile = false;
  bool destroyOnUse = false;

  bool operator==(const WeaponMode&) const = default;
};

struct WeaponDef {
  bool valid = false;   // has at least one mode
  std::string entPath;  // filled by whoever built the definition
  std::string displayName;
  std::string itemType;
  std::string sprite;
  std::string ammoType;
  std::string defaultAmmoVariant;
  std::string soundType;
  std::string baseDamageType = "normal";
  std::string specialDamageType;
  int32_t minDamage = 1;
  int32_t maxDamage = 1;
  int32_t magazineCapacity = 0;
  int32_t criticalChance = 0;
  float weight = 0.0f;
  SharedList<WeaponMode> modes;  // shared by copies until one changes them
  int32_t currentMode = 0;

  // Questions about the current mode; false when it is not a valid index.
  bool IsMelee() const;
  bool IsUnarmed() const;
  // The first enabled mode of this name (ASCII case ignored), or -1.
  int ModeIndexByName(std::string_view name) const;
  // The rounds a full magazine holds: none for a capacity below 0, which a damaged file may give.
  int32_t FullMagazine() const { return magazineCapacity > 0 ? magazineCapacity : 0; }

  bool operator==(const WeaponDef&) const = default;
};

// The current mode, or null when it is not a valid index.
inline const WeaponMode* ModeOf(const WeaponDef& weapon) {
  if (weapon.currentMode < 0 || static_cast<size_t>(weapon.currentMode) >= weapon.modes.size()) return nullptr;
  return &weapon.modes[static_cast<size_t>(weapon.currentMode)];
}

struct ArmourDef {
  bool valid = false;
  std::string entPath;  // filled by the caller
  std::string displayName;
  std::string itemType;  // also the wearer's impact-sound material
  std::string sprite;
  int32_t armorClass = 0;
  int32_t thresholds[kDamageTypeCount] = {};
  int32_t resistances[kDamageTypeCount] = {};  // percent
  int32_t skillModifiers[kSkillCount] = {};

  bool operator==(const ArmourDef&) const = default;
};

struct ActionType {
  const char* name;
  int32_t cost;  // action points
};

struct AmmoVariant {
  const char* name;
  float damageMultiplier;
  float armourFactor;  // scales the target's threshold and resistance
};

struct BodyPart {
  const char* name;
  int32_t toHitPenalty;
  int32_t critBonus;
};

extern const ActionType kActionTypes[41];
extern const AmmoVariant kAmmoVariants[12];
extern const BodyPart kBodyParts[9];

// Fills `out` (start from an empty definition: modes are appended); returns `valid`.
bool ReadWeapon(const qs::Esh& block, WeaponDef* out);
// Always true.
bool ReadArmour(const qs::Esh& block, ArmourDef* out);
// The properties that ReadWeapon and ReadArmour read back as the same definition (its entity
// path and current mode aside), put into `out`: how a weapon or armour that has no entity file
// of its own is written into a save.
void WriteWeapon(const WeaponDef& weapon, qs::Esh* out);
void WriteArmour(const ArmourDef& armour, qs::Esh* out);
// An "Effect" block of these armour values and skills, as ReadArmour and the items read it.
void WriteEffect(int32_t armorClass, const int32_t* thresholds, const int32_t* resistances, const int32_t* skills,
                 qs::Esh* out);
// Reads an item instance stored inside the named property of an entity.
bool ReadSlotEntity(const qs::Esh& block, std::string_view property, qs::EntityBlock* out);

// The class and mode parts of the attack and idle sequence names.
void AttackAnimSuffixes(const WeaponDef& weapon, std::string* classSuffix, std::string* modeSuffix);

int ActionTypeCost(std::string_view name);
// Damage multiplier and armour factor; 1 and 1 for an unknown variant.
std::pair<float, float> AmmoVariantByName(std::string_view name);
int CalledShotToHitPenalty(std::string_view bodyPart);
int CalledShotCritBonus(std::string_view bodyPart);

}  // namespace game
