// The fixed equipment tables and the questions the combat rules ask of a weapon.
#include "rules/weapons.h"

#include "rules/text.h"

namespace game {

// Holds the constant tables for action costs, ammunition and body parts, with lookups that scan
// them by name, ignoring case, and fall back to a neutral result when nothing matches. The weapon
// questions go through ModeOf instead, so their answers follow the current mode and are false
// without a valid one. Table sizes are repeated in the header and must change together.
const ActionType kActionTypes[41] = {
    {"H2H (Jab)", 6},
    {"H2H (Kick)", 4},
    {"H2H (Punch)", 3},
    {"H2H (Side Kick)", 4},
    {"H2H Expensive (Jab)", 8},
    {"H2H Expensive (Punch)", 4},
    {"H2H Expensive (Side Kick)", 6},
    {"Melee Cheap", 3},
    {"Melee", 4},
    {"Melee Expensive", 5},
    {"Ranged Burst", 5},
    {"Ranged Spray", 6},
    {"Ranged Single Cheap", 3},
    {"Ranged Single", 4},
    {"Ranged Single Expensive", 6},
    {"Set Trap", 4},
    {"Throw", 3},
    {"Throw Expensive", 6},
    {"drop", 1},
    {"pickup", 1},
    {"moveItem", 1},
    {"reload", 2},
    {"useItem", 1},
    {"activate", 2},
    {"equip", 2},
    {"unEquip", 2},
    {"disembark", 0},
    {"embark", 2},
    {"driver", 3},
    {"getup", 2},
    {"stance", 2},
    {"targeted", 1},
    {"firstAid", 10},
    {"doctor", 15},
    {"sneak", 2},
    {"lockpick", 2},
    {"steal", 2},
    {"traps", 4},
    {"science", 2},
    {"repair", 15},
    {"barter", 2},
};

// Damage multiplier first, then armour factor: "Armour Piercing" gives 0.75 and 0.5. The "None"
// row equals the fallback of AmmoVariantByName.
const AmmoVariant kAmmoVariants[12] = {
    {"None", 1.0f, 1.0f},
    {"Ball", 0.9f, 1.2f},
    {"Armour Piercing", 0.75f, 0.5f},
    {"Jacketed Hollow Point", 1.6f, 1.2f},
    {"Full Metal Jacket", 1.0f, 0.85f},
    {"Explosive", 1.6f, 0.9f},
    {"Large Explosive", 2.8f, 0.8f},
    {"Composite", 0.9f, 0.7f},
    {"Non-Lethal", 0.0f, 1.5f},
    {"Flame", 1.0f, 0.8f},
    {"Refined", 1.5f, 0.6f},
    {"Depleted Uranuim", 1.0f, 0.5f},
};

// Torso has to stay first, since BodyPartIndex returns 0 for a name it does not find.
const BodyPart kBodyParts[9] = {
    {"Torso", 0, 0},  {"Head", 0, 3},      {"Eyes", 20, 10},     {"Right Arm", 30, 30}, {"Left Arm", 15, 7},
    {"Groin", 15, 7}, {"Left Leg", 15, 8}, {"Right Leg", 10, 5}, {"None", 10, 5},
};

namespace {

// Unknown and empty names are the torso, which costs nothing.
int BodyPartIndex(std::string_view name) {
  for (int i = 0; i < 9; ++i) {
    if (SameNoCase(name, kBodyParts[i].name)) return i;
  }
  return 0;
}

}  // namespace

// Throwing counts as melee here. The skill of the current mode decides, so switching modes can
// change the answer.
bool WeaponDef::IsMelee() const {
  const WeaponMode* mode = ModeOf(*this);
  return mode && (SameNoCase(mode->skill, "meleeWeapons") || SameNoCase(mode->skill, "unarmed") ||
                  SameNoCase(mode->skill, "throwing"));
}

bool WeaponDef::IsUnarmed() const {
  const WeaponMode* mode = ModeOf(*this);
  return mode && SameNoCase(mode->skill, "unarmed");
}

// The result indexes modes directly and can serve as currentMode. A disabled mode of the same name
// is passed over: if 0 is disabled and 2 enabled, the answer is 2.
int WeaponDef::ModeIndexByName(std::string_view name) const {
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i].enabled && SameNoCase(modes[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

void AttackAnimSuffixes(const WeaponDef& weapon, std::string* classSuffix, std::string* modeSuffix) {
  const bool natural = SameNoCase(weapon.itemType, "Punch") || SameNoCase(weapon.itemType, "Kick") ||
                       SameNoCase(weapon.itemType, "Unarmed");
  *classSuffix = natural ? "Unarmed" : weapon.itemType;
  // Cleared before the mode is looked up, so a weapon without a current mode leaves no old text
  // from the caller.
  modeSuffix->clear();
  const WeaponMode* mode = ModeOf(weapon);
  if (!mode) return;
  *modeSuffix = mode->animation.empty() ? mode->name : mode->animation;
  // Only an ASCII lower-case first letter is raised, 'a' (97) becoming 'A' (65); the rest of the
  // name keeps its case.
  if (!modeSuffix->empty() && (*modeSuffix)[0] >= 'a' && (*modeSuffix)[0] <= 'z') {
    (*modeSuffix)[0] = static_cast<char>((*modeSuffix)[0] - 32);
  }
}

// An unknown name costs 0, the same as "disembark", so callers cannot tell the two apart.
int ActionTypeCost(std::string_view name) {
  for (const ActionType& row : kActionTypes) {
    if (SameNoCase(name, row.name)) return row.cost;
  }
  return 0;
}

std::pair<float, float> AmmoVariantByName(std::string_view name) {
  for (const AmmoVariant& row : kAmmoVariants) {
    if (SameNoCase(name, row.name)) return {row.damageMultiplier, row.armourFactor};
  }
  return {1.0f, 1.0f};
}

// "Eyes" gives 20, and an unknown name gives the torso's 0.
int CalledShotToHitPenalty(std::string_view bodyPart) { return kBodyParts[BodyPartIndex(bodyPart)].toHitPenalty; }

int CalledShotCritBonus(std::string_view bodyPart) { return kBodyParts[BodyPartIndex(bodyPart)].critBonus; }

}  // namespace game
