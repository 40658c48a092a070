// The scene rules the script reaches, kept behind plain functions so the script engine needs
// nothing of the scene's own headers.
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

void SceneSetMoveState(Scene& scene, int32_t player, const std::string& moveType, const std::string& targetTag,
                       const std::string& zone) {
  scene.ScriptSetMoveState(player, moveType, targetTag, zone);
}

void SceneSetPriority(Scene& scene, int32_t player, const std::string& priority, int32_t level) {
  scene.ScriptSetPriority(player, priority, level);
}

}  // namespace game
