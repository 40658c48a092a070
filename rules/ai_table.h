// The AI table: unit natures, AI events and demeanours with their tuning matrices, read from
// "tables/aitable.txt".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

constexpr int kDemeanourCount = 10;
constexpr int kAiEventCount = 9;

using DemeanourRow = std::array<int32_t, kDemeanourCount>;

struct AiTable {
  std::vector<std::string> natures;
  std::vector<std::string> events;
  std::vector<std::string> demeanours;                // only counted: the indices have fixed meanings
  DemeanourRow startingDemeanours = {};               // tenths
  std::vector<DemeanourRow> demeanoursVersusNatures;  // one row per nature, tenths
  std::vector<DemeanourRow> demeanoursVersusEvents;   // one row per event, tenths

  // Reads the file through the resource layer and parses it. On failure the message goes to
  // `error` when given, and the matrices are left empty.
  bool Load(const std::string& path, std::string* error);
  // The parsing half of Load, over the file's text.
  bool Parse(std::string_view text, std::string* error);
  // Exact, case-sensitive match; -1 when absent.
  int NatureIndex(std::string_view name) const;
};

const char* DemeanourName(int index);
const char* AiEventName(int index);

extern const char* const kDemeanourNames[kDemeanourCount];
extern const char* const kEventNames[kAiEventCount];

}  // namespace game
