// Path indexes: a lookup from the names that worlds and entity files use for one kind of
// asset (tiles\Desert\Rock01.til, entities/units/guard.ent, any case, either separator) to a
// readable location. Over the mounted resources when there are any, otherwise over a host
// folder walked once.
#pragma once

#include <string>
#include <unordered_map>

namespace qs {

struct PathIndex {
  std::string root;    // as given; "<resources>" when mounted resources are listed without a root
  std::string prefix;  // the kind's key prefix, lower case ("tiles/")
  // key -> a location qs::ReadWholeFile accepts (host path or resource handle)
  std::unordered_map<std::string, std::string> entries;

  // Never fails: a root that cannot be walked gives an empty or partial index. The extension
  // includes its dot (".til").
  PathIndex(const std::string& root, const std::string& prefix, const std::string& extension);
  PathIndex(const PathIndex&) = delete;
  PathIndex& operator=(const PathIndex&) = delete;

  // Stores the location and returns true when the name is known; leaves it unchanged otherwise.
  bool Find(const std::string& name, std::string* location) const;
};

}  // namespace qs
