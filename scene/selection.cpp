// The selection operations the interface uses: toggling one member and selecting a list.
#include <algorithm>

#include "scene/scene.h"
#include "rules/rule_checks.h"

namespace game {

namespace {

}  // namespace

// Toggling in adds the member at the end and gives it focus; an index outside the entities changes
// nothing.
void Scene::SelectToggle(int entity) {
  if (!IsIndex(this->entities, entity)) return;
  auto it = std::find(selection.begin(), selection.end(), entity);
  if (it != selection.end()) {
    selection.erase(it);
    // Focus moves only if its holder leaves, to the earliest remaining member.
    if (focus == entity) focus = selection.empty() ? -1 : selection.front();
    return;
  }
  selection.push_back(entity);
  focus = entity;
}

void Scene::SelectMany(const std::vector<int32_t>& list) {
  // A caller may pass the selection itself, which clearing first would empty before it is read.
  if (&list != &selection) {
    selection.clear();
    for (int32_t e : list)
      if (IsIndex(this->entities, e)) selection.push_back(e);
  }
  focus = selection.empty() ? -1 : selection.front();
}

void Scene::SelectOnly(int entity) {
  // A negative index passes and deselects everyone.
  if (entity >= 0 && !IsIndex(this->entities, entity)) return;
  focus = entity;
  selection.clear();
  if (entity >= 0) selection.push_back(entity);
}

}  // namespace game
