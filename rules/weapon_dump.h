// The WEAPON lines of the weapon dump.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/weapons.h"

namespace qs {
struct Esh;
}

namespace game {

// One WEAPON line, ending in "\n", for a weapon read from the entity file `key`.
std::string FormatWeaponLine(const std::string& key, const WeaponDef& weapon);

// The dump of every weapon among `keys` (entity resource keys): sorted by byte value, kept
// when they contain `filter` (all when empty), their property block fetched with `load`
// (null skips the key) and read with ReadWeapon; keys that are not weapons print nothing.
std::string WeaponDump(std::vector<std::string> keys, std::string_view filter,
                       const std::function<const qs::Esh*(const std::string& key)>& load);

}  // namespace game
