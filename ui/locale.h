// Localised texts by key, from the general files under locale/ and each mission's own files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "resource/memory_budget.h"

namespace game {

class ResourceRoot;

// The most the texts of the table may take in memory, the table's own bookkeeping included.
constexpr uint64_t kLocaleTextBytes = uint64_t{64} << 20;

struct Locale {
  std::unordered_map<std::string, std::string> text;
  // What the table may still take. A text that would take more is left out with the rest of its
  // file, and the file is named on the error stream.
  qs::MemoryBudget budget{kLocaleTextBytes};
  // Every unknown key asked for, each kept as its own text so that two lookups of unknown
  // keys in one expression each show their own key. Set nodes never move.
  std::unordered_set<std::string> unknownKeys;

  // The general files below `dir`; the first definition of a key wins.
  void LoadDir(const ResourceRoot& root, const std::string& dir);
  // One mission text file; its definitions replace earlier ones.
  void LoadMissionFile(const std::string& location);
  // The key's text, or the key itself when unknown; the reference stays valid as long as
  // the Locale lives.
  const std::string& Get(const std::string& key);
  bool Has(const std::string& key) const;

  // Stores the key's text unless the budget is spent (false then): replacing an earlier text
  // when `replace` is set, otherwise only for a new key.
  bool Store(std::string_view key, std::string_view value, bool replace);
};

}  // namespace game
