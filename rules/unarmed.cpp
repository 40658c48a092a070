/*
 * Reads punch and kick tables from text and picks from them the weapon entity path for a
 * character. ReadUnarmedTable turns a named block into rows, and UnarmedEntityPath filters these
 * by race and by the character's level and attributes. Nothing is kept between calls, and a failed
 * lookup gives an empty result.
 */
#include "rules/unarmed.h"

#include "rules/brace_text.h"
#include "rules/text.h"

namespace game {

namespace {

// The race index of a name, -1 when it has none.
int RaceIndex(const std::vector<std::string>& raceNames, std::string_view race) {
  for (size_t i = 0; i < raceNames.size(); ++i) {
    if (SameNoCase(raceNames[i], race)) return static_cast<int>(i);
  }
  return race.empty() ? 0 : -1;
}

bool Meets(const UnarmedRow& row, const Attributes& sheet, int level) {
  return level >= row.minLevel && sheet.skills[kUnarmed] >= row.minUnarmed && sheet.strength >= row.minStrength &&
         sheet.agility >= row.minAgility;
}

}  // namespace

std::vector<UnarmedRow> ReadUnarmedTable(std::string_view text, std::string_view name) {
  std::vector<UnarmedRow> rows;
  std::string contents;
  if (!BraceBlock(text, name, &contents)) return rows;
  for (const std::string& row : BraceRows(contents)) {
    const std::vector<int32_t> v = TextIntegers(row);
    if (v.size() < 6) continue;
    rows.push_back(UnarmedRow{v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  return rows;
}

std::string UnarmedEntityPath(const std::vector<std::string>& raceNames,
                              const std::vector<std::string>& weaponNames,
                              const std::vector<UnarmedRow>& table, std::string_view race,
                              const Attributes& sheet, int level, bool kick) {
  if (table.empty() || weaponNames.empty()) return {};
  const int r = RaceIndex(raceNames, race);
  if (r < 0) return {};
  // Row order matters, as a later match replaces an earlier one: with minimum levels 1, 5 and 10
  // and the other minimums met, level 7 gets the second row.
  const UnarmedRow* first = nullptr;
  const UnarmedRow* best = nullptr;
  for (const UnarmedRow& row : table) {
    if (row.raceIndex != r) continue;
    if (!first) first = &row;
    if (Meets(row, sheet, level)) best = &row;
  }
  if (!best) best = first;
  if (!best) return {};
  // The index comes straight from the table text, so it is checked before it selects a name.
  if (best->weaponIndex < 0 || static_cast<size_t>(best->weaponIndex) >= weaponNames.size()) return {};
  return std::string("entities/weapons/") + (kick ? "Kicks/" : "Punches/") + weaponNames[best->weaponIndex] + ".ent";
}

}  // namespace game
