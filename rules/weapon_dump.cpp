// Formatting the weapon dump.
#include "rules/weapon_dump.h"

#include <algorithm>

#include "resource/text_format.h"
#include "rules/fmt.h"

namespace game {

// Turns weapon property blocks into text, one line for each weapon. WeaponDump sorts and filters
// the keys, loads each block, parses it with ReadWeapon and passes the result to FormatWeaponLine,
// appending to one string. Nothing is kept between calls.
std::string FormatWeaponLine(const std::string& key, const WeaponDef& weapon) {
  std::string line = qs::FormatVisible(
      "WEAPON ent=%s display=%s type=%s min=%d max=%d ammo=%s variant=%s crit=%d mag=%d modes=%zu", OrDash(key),
      OrDash(weapon.displayName), OrDash(weapon.itemType), weapon.minDamage, weapon.maxDamage, OrDash(weapon.ammoType),
      OrDash(weapon.defaultAmmoVariant), weapon.criticalChance, weapon.magazineCapacity, weapon.modes.size());
  for (size_t i = 0; i < weapon.modes.size(); ++i) {
    const WeaponMode& mode = weapon.modes[i];
    // The printed number is the index in modes, so a skipped mode leaves a gap: with 0 and 2
    // enabled out of three, the line shows mode0 and mode2 but modes=3.
    if (!mode.enabled) continue;
    line += qs::FormatVisible(" | mode%zu=%s skill=%s range=%s/%g dmgmult=%g acc=%d shots=%d crit=%d", i,
                                OrDash(mode.name), mode.skill, OrDash(mode.rangeClass),
                                static_cast<double>(mode.maxRange), static_cast<double>(mode.damageMultiplier),
                                mode.accuracyBonus, mode.ammoUsage, mode.criticalChance);
  }
  line += "\n";
  return line;
}

std::string WeaponDump(std::vector<std::string> keys, std::string_view filter,
                       const std::function<const qs::Esh*(const std::string& key)>& load) {
  std::sort(keys.begin(), keys.end());
  std::string out;
  for (const std::string& key : keys) {
    if (key.find(filter) == std::string::npos) continue;
    const qs::Esh* block = load(key);
    if (!block) continue;
    // Made afresh for each key, because ReadWeapon appends modes and would otherwise add to the
    // previous weapon's.
    WeaponDef weapon;
    if (ReadWeapon(*block, &weapon) && weapon.valid) out += FormatWeaponLine(key, weapon);
  }
  return out;
}

}  // namespace game
