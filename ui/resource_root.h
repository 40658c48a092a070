// The interface's view of the game data: where each file under gui/ and locale/ (and tables/
// when archives are mounted) lives, and a cache of decoded images.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/canvas.h"

namespace game {

// The most one interface picture may take decoded (a 4096 x 4096 picture), and the most the
// decoded pictures may take together: the game's own are a few megabytes each.
constexpr uint64_t kPictureBytes = uint64_t{64} << 20;
constexpr uint64_t kImageCacheBytes = uint64_t{256} << 20;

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
  // retried; a picture larger than kPictureBytes is such a failure. Entries are never removed,
  // so the reference lives as long as this object; but once the pictures held pass
  // imageBudget the least recently asked for are emptied (to be decoded again when next
  // asked for), so a reference taken earlier may find its picture gone.
  const Art& Image(const std::string& name);
  // Forgets every decoded picture, so that files written since are read again.
  void DropImages();

  struct CachedArt {
    Art art;
    bool loaded = false;   // decoded, or failed for good; false for a picture emptied to save room
    uint64_t lastUse = 0;  // the request count when it was last asked for
  };

  std::string dataRoot;
  std::unordered_map<std::string, std::string> index;
  std::map<std::string, CachedArt> imageCache;
  uint64_t imageBytes = 0;     // the pixels the cache holds
  uint64_t imageBudget = kImageCacheBytes;
  uint64_t imageRequests = 0;  // requests so far, the clock of `lastUse`
};


}  // namespace game
