// Formatting the weapon dump.
#include "rules/weapon_dump.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace game {

namespace {

const char* OrDash(const std::string& text) { return text.empty() ? "-" : text.c_str(); }

void AppendF(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void AppendF(std::string* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    const size_t start = out->size();
    out->resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(out->data() + start, static_cast<size_t>(length) + 1, format, args);
    out->resize(start + static_cast<size_t>(length));
  }
  va_end(args);
}

}  // namespace

std::string FormatWeaponLine(const std::string& key, const WeaponDef& weapon) {
  std::string line;
  AppendF(&line, "WEAPON ent=%s display=%s type=%s min=%d max=%d ammo=%s variant=%s crit=%d mag=%d modes=%zu",
          OrDash(key), OrDash(weapon.displayName), OrDash(weapon.itemType), weapon.minDamage, weapon.maxDamage,
          OrDash(weapon.ammoType), OrDash(weapon.defaultAmmoVariant), weapon.criticalChance, weapon.magazineCapacity,
          weapon.modes.size());
  for (size_t i = 0; i < weapon.modes.size(); ++i) {
    const WeaponMode& mode = weapon.modes[i];
    if (!mode.enabled) continue;
    AppendF(&line, " | mode%zu=%s skill=%s range=%s/%g dmgmult=%g acc=%d shots=%d crit=%d", i, OrDash(mode.name),
            mode.skill.c_str(), OrDash(mode.rangeClass), static_cast<double>(mode.maxRange),
            static_cast<double>(mode.damageMultiplier), mode.accuracyBonus, mode.ammoUsage, mode.criticalChance);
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
    WeaponDef weapon;
    if (ReadWeapon(*block, &weapon) && weapon.valid) out += FormatWeaponLine(key, weapon);
  }
  return out;
}

}  // namespace game
