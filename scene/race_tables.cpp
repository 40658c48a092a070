// Reading "tables/races.txt" into the scene once per mission.
#include <cstdio>

#include "resource/text_format.h"
#include "resource/text_lines.h"
#include "resource/vfs.h"
#include "rules/races.h"
#include "scene/scene.h"

namespace game {

// Fills the scene's race names and its punch and kick data from one text file, and reports whether
// the punch table has entries. The members move into a bundle for the parser and back afterwards,
// so parsing starts from what they already held.
bool Scene::LoadRaceTables() {
  // Once per scene: a second read would append the race names again.
  if (raceTablesRead) return !punchTable.empty();
  // Set before reading, so a failed read is not repeated either.
  raceTablesRead = true;
  const std::string root = options.entitiesRoot.empty() ? std::string(".") : options.entitiesRoot;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!qs::ReadWholeFileWithin(root + "/tables/races.txt", qs::kMaxTableFileBytes, &bytes, &error, nullptr)) {
    qs::PrintVisible(stderr, "  races.txt: %s (no unarmed attacks)\n", error);
    return false;
  }
  // The members are in a moved-from state until they are assigned back below, so no return may
  // come between.
  RaceTables tables{std::move(raceNames), std::move(punchEntities), std::move(kickEntities),
                    std::move(punchTable), std::move(kickTable)};
  ParseRaceTables(std::string(bytes.begin(), bytes.end()), &tables);
  raceNames = std::move(tables.raceNames);
  punchEntities = std::move(tables.punchEntities);
  kickEntities = std::move(tables.kickEntities);
  punchTable = std::move(tables.punchTable);
  kickTable = std::move(tables.kickTable);
  return !punchTable.empty();
}

}  // namespace game
