// Localised texts by key, from the general files under locale/ and each mission's own files.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace game {

class ResourceRoot;

struct Locale {
  std::unordered_map<std::string, std::string> text;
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
};

}  // namespace game
