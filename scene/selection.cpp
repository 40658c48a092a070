// The selection operations the interface uses: toggling one member and selecting a list.
#include <algorithm>

#include "scene/scene.h"

namespace game {

namespace {

// The selection may only ever hold existing entities.
bool Exists(const Scene& scene, int entity) {
  return entity >= 0 && static_cast<size_t>(entity) < scene.entities.size();
}

}  // namespace

void Scene::SelectToggle(int entity) {
  if (!Exists(*this, entity)) return;
  auto it = std::find(selection.begin(), selection.end(), entity);
  if (it != selection.end()) {
    selection.erase(it);
    if (focus == entity) focus = selection.empty() ? -1 : selection.front();
    return;
  }
  selection.push_back(entity);
  focus = entity;
}

void Scene::SelectMany(const std::vector<int32_t>& list) {
  if (&list != &selection) {
    selection.clear();
    for (int32_t e : list)
      if (Exists(*this, e)) selection.push_back(e);
  }
  focus = selection.empty() ? -1 : selection.front();
}

void Scene::SelectOnly(int entity) {
  if (entity >= 0 && !Exists(*this, entity)) return;
  focus = entity;
  selection.clear();
  if (entity >= 0) selection.push_back(entity);
}

}  // namespace game
