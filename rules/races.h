// The race tables of "tables/races.txt": race names, the names of the natural punch and kick
// weapons and the two unarmed tables.
#pragma once

#include <string>
#include <vector>

#include "rules/unarmed.h"

namespace game {

struct RaceTables {
  std::vector<std::string> raceNames;  // a race's position is its race index
  std::vector<std::string> punchEntities;
  std::vector<std::string> kickEntities;
  std::vector<UnarmedRow> punchTable;
  std::vector<UnarmedRow> kickTable;
};

// Reads the file's text into the tables: comments are blanked, race names are appended, and
// every other list is replaced only when its block is present.
void ParseRaceTables(std::string text, RaceTables* tables);

}  // namespace game
