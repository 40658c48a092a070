// Item classes, and the worn armour's values on the wearer's sheet.
#include "rules/inventory.h"

#include "rules/sheet_math.h"
#include "resource/util.h"

namespace game {

namespace {

}  // namespace

bool IsArmourClass(std::string_view itemClass) { return itemClass == "Armour" || itemClass == "Armor"; }

bool NeverStacks(std::string_view itemClass) { return itemClass == "Weapon" || IsArmourClass(itemClass); }

bool ArmourCountsOnSheet(std::string_view race) { return !qs::EndsWith(race, "Large") && !qs::EndsWith(race, "Huge"); }

void ApplyArmourToDerived(LiveEntity& entity, const ArmourDef& armour, int32_t sign) {
  if (!armour.valid || !ArmourCountsOnSheet(entity.race)) return;
  // Wrapping sums undo exactly, whatever values a damaged file gives.
  Attributes& sheet = entity.attributes.Edit();
  const int64_t s = sign;
  Add(sheet.armorClass, s * armour.armorClass);
  for (int i = 0; i < kDamageTypeCount; ++i) {
    Add(sheet.thresholds[i], s * armour.thresholds[i]);
    Add(sheet.resistances[i], s * armour.resistances[i]);
  }
  for (int i = 0; i < kSkillCount; ++i) Add(sheet.skills[i], s * armour.skillModifiers[i]);
}

}  // namespace game
