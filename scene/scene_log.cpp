// The scene log: formatted lines the shell prints and passes to the interface.
#include <cstdarg>
#include <cstdio>

#include "scene/scene.h"

namespace game {

void Scene::Logf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log.emplace_back(line);
  if (log.size() > 256) log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - 256));
}

}  // namespace game
