// What the script asks of the scene's rules: one call site per rule, so the conditions and
// actions do not care which rules a build has yet.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class Scene;

// The first entity whose tag is the text, else the first whose name is; -1 for none or "".
int32_t SceneFindByTag(const Scene& scene, const std::string& tag);
// Kills a living combatant outright; false when it cannot.
bool SceneKill(Scene& scene, int32_t entity);
// Moves the entity to another player.
bool SceneSetPlayer(Scene& scene, int32_t entity, int32_t player);
bool SceneLineOfSight(const Scene& scene, int32_t a, int32_t b);
// Gives the squad an item the tagged holder carries; true when one was given.
bool SceneGiveItem(Scene& scene, const std::string& holderTag, const std::string& item);
// Orders for the AI controllers of a player.
void SceneSetMoveState(Scene& scene, int32_t player, const std::string& moveType, const std::string& targetTag,
                       const std::string& zone);
void SceneSetPriority(Scene& scene, int32_t player, const std::string& priority, int32_t level);

}  // namespace game
