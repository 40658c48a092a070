// The scene rules the script reaches. The AI behaviours are not built yet: their calls stay
// empty, which the script treats as "nothing happened".
#include "script/script_scene.h"

#include "scene/scene.h"

namespace game {

int32_t SceneFindByTag(const Scene& scene, const std::string& tag) { return scene.FindByTag(tag); }

bool SceneKill(Scene& scene, int32_t entity) { return scene.ScriptKill(entity); }

bool SceneSetPlayer(Scene& scene, int32_t entity, int32_t player) { return scene.ScriptSetPlayer(entity, player); }

bool SceneLineOfSight(const Scene& scene, int32_t a, int32_t b) { return scene.LineOfSight(a, b); }

bool SceneGiveItem(Scene& scene, const std::string& holderTag, const std::string& item) {
  return scene.ScriptGiveItem(holderTag, item);
}

// Controller orders come with the AI behaviours (Scene::ScriptSetMoveState).
void SceneSetMoveState(Scene&, int32_t, const std::string&, const std::string&, const std::string&) {}

// Controller priorities come with the AI behaviours (Scene::ScriptSetPriority).
void SceneSetPriority(Scene&, int32_t, const std::string&, int32_t) {}

}  // namespace game
