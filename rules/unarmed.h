// Natural punch and kick weapons: which weapon entity a character of a race gets from the
// unarmed tables of "tables/races.txt".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/attributes.h"

namespace game {

// One row of the punch or kick table, as it stands in the file.
struct UnarmedRow {
  int32_t raceIndex = 0;    // position in the race names
  int32_t weaponIndex = 0;  // position in the punch or kick entity names
  int32_t minLevel = 0;
  int32_t minUnarmed = 0;
  int32_t minStrength = 0;
  int32_t minAgility = 0;
};

// The rows of the named table block of a comment-free text: every row with at least six
// integers gives one row of its first six; a missing block gives none.
std::vector<UnarmedRow> ReadUnarmedTable(std::string_view text, std::string_view name);

// The entity path of the natural weapon for a race and character, or empty when none applies.
// The race is found ignoring ASCII case; an empty race that is not listed counts as the first.
// The last row of the race whose four minimums the character meets wins, else its first row.
std::string UnarmedEntityPath(const std::vector<std::string>& raceNames,
                              const std::vector<std::string>& weaponNames,
                              const std::vector<UnarmedRow>& table, std::string_view race,
                              const Attributes& sheet, int level, bool kick);

}  // namespace game
