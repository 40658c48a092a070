// Folder walks that follow symbolic links to folders: a player may keep a sub-folder of the
// game data elsewhere and link it in. Each folder is entered once, by its device and inode,
// so a link back up the tree cannot make a walk endless.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>

namespace qs {

struct VisitedFolders {
  std::set<std::pair<dev_t, ino_t>> seen;
  // True the first time the folder at `path` (links followed) is entered; false when it was
  // entered before or its status cannot be read.
  bool Enter(const std::string& path);
};

}  // namespace qs
