// Writes the text of "tables/aitable.txt" for tests.
//
//   fixture::AiTableText table;
//   table.natures = {"Coward", "Brute"};
//   table.versusNatures = fixture::AiTableText::Values(20);
//   fixture::WriteFile(dir / "tables/aitable.txt", table.Build());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct AiTableText {
  std::vector<std::string> natures;
  std::vector<std::string> events;
  std::vector<std::string> demeanours = {"Attack",           "MoveFlee",       "MoveCover",   "MoveWander",
                                         "MiscAssistHeal",   "MiscEatCorpse",  "MiscLayTrap", "MiscDisarmTrap",
                                         "MiscTriggerAlarm", "MiscInvestigate"};
  std::vector<int32_t> starting = Values(10);
  std::vector<int32_t> versusNatures;
  std::vector<int32_t> versusEvents;
  // Written before the blocks, e.g. a comment line.
  std::string header = "// AI tuning\n";

  // `count` values first, first + 1, ...
  static std::vector<int32_t> Values(int count, int32_t first = 1);

  // The blocks in the order natures, events, demeanours, starting_demeanours,
  // demeanours_versus_natures, demeanours_versus_events; values ten to a line.
  std::string Build() const;
};

}  // namespace fixture
