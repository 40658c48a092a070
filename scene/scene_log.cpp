// The scene log: formatted lines the shell prints and passes to the interface.
#include "scene/scene.h"

namespace game {

void Scene::AddLogLine(std::string line) {
  if (line.size() > 511) line.resize(511);
  log.push_back(std::move(line));
  if (log.size() > 256) log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - 256));
}

}  // namespace game
