// The scene rules the script reaches. Rules this build does not have yet leave their call
// empty, which the script treats as "nothing happened".
#include "script/script_scene.h"

#include "scene/scene.h"

namespace game {

int32_t SceneFindByTag(const Scene& scene, const std::string& tag) {
  if (tag.empty()) return -1;
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    if (scene.entities[i].tag == tag) return static_cast<int32_t>(i);
  }
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    if (scene.entities[i].name == tag) return static_cast<int32_t>(i);
  }
  return -1;
}

// Death handling comes with the combat rules (Scene::ScriptKill).
bool SceneKill(Scene&, int32_t) { return false; }

// Changing sides comes with the combat rules (Scene::ScriptSetPlayer).
bool SceneSetPlayer(Scene&, int32_t, int32_t) { return false; }

// Sight lines come with the combat rules (Scene::LineOfSight).
bool SceneLineOfSight(const Scene&, int32_t, int32_t) { return false; }

// Gifts come with the inventory rules (Scene::ScriptGiveItem).
bool SceneGiveItem(Scene&, const std::string&, const std::string&) { return false; }

// Controller orders come with the AI behaviours (Scene::ScriptSetMoveState).
void SceneSetMoveState(Scene&, int32_t, const std::string&, const std::string&, const std::string&) {}

// Controller priorities come with the AI behaviours (Scene::ScriptSetPriority).
void SceneSetPriority(Scene&, int32_t, const std::string&, int32_t) {}

}  // namespace game
