// The interface's view of the game data: where each file under gui/ and locale/ (and tables/
// when archives are mounted) lives, and a cache of decoded images.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/canvas.h"

namespace game {

class ResourceRoot {
 public:
  // Takes its entries from the mounted resource layer when anything is mounted, otherwise
  // walks the gui and locale folders below `dataRoot`.
  explicit ResourceRoot(const std::string& dataRoot);
  ResourceRoot(const ResourceRoot&) = delete;
  ResourceRoot& operator=(const ResourceRoot&) = delete;

  // Location of a resource (host path or resource handle), empty when unknown. Letters are
  // lower-cased and backslashes become "/"; nothing else is normalised.
  std::string Resolve(const std::string& name) const;
  // Locations of every entry whose name starts with `prefix` and ends with `suffix` (both
  // lower-cased, either may be empty), sorted by byte value.
  std::vector<std::string> List(const std::string& prefix, const std::string& suffix) const;
  // The decoded image, loaded on first request. Failures are cached as invalid Arts and not
  // retried; entries are never removed, so the reference lives as long as this object.
  const Art& Image(const std::string& name);

  std::string dataRoot;
  std::unordered_map<std::string, std::string> index;
  std::map<std::string, Art> imageCache;
};

}  // namespace game
