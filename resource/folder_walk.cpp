/*
 * Remembers folders by identity, so two paths to one folder count as one visit.
 */
#include "resource/folder_walk.h"

#include <sys/stat.h>

namespace qs {

bool VisitedFolders::Enter(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  return seen.emplace(status.st_dev, status.st_ino).second;
}

}  // namespace qs
