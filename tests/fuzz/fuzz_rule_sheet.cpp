// Rule sheets: an entity file read as a weapon, armour, character sheet and held item.
#include <string>

#include "resource/entity_file.h"
#include "resource/esh.h"
#include "resource/reader.h"
#include "rules/attributes.h"
#include "rules/weapons.h"

// Reads one entity block and hands the same properties to the weapon, armour and character
// readers, whatever kind of entity it is. The sheet is built up in order: base attributes,
// modifiers, stored level, derived values, then level-up points.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::Reader reader(data, size);
  qs::EntityBlock entity;
  std::string error;
  if (!entity.Read(reader, &error)) return 0;
  const qs::Esh& props = entity.properties;
  game::WeaponDef weapon;
  game::ReadWeapon(props, &weapon);
  game::ArmourDef armour;
  game::ReadArmour(props, &armour);
  game::Attributes sheet;
  qs::Esh sheetBlock;
  if (props.GetNested("Attributes", &sheetBlock, nullptr)) game::ReadAttributes(sheetBlock, &sheet, false);
  qs::Esh modifiers;
  if (props.GetNested("Modifiers", &modifiers, nullptr)) game::ReadAttributes(modifiers, &sheet, true);
  int32_t level = 0;
  if (props.GetInt("Level", &level)) game::ApplyStoredLevel(&sheet, level);
  sheet.Derive();
  game::AutoAllocateLevelUpPoints(&sheet);
  qs::EntityBlock held;
  // The held item is an entity of its own, so its properties go through the weapon reader
  // separately.
  if (game::ReadSlotEntity(props, "Hand1", &held)) {
    game::WeaponDef heldWeapon;
    game::ReadWeapon(held.properties, &heldWeapon);
  }
  return 0;
}
