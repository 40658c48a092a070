// Choosing an entity's sequence for its action, posture and movement.
#include "scene/scene.h"

namespace game {

bool Scene::ApplyAction(LiveEntity& e) {
  if (e.isDoor) {
    for (const std::string& name : {e.action + "In", e.action + "Out", e.action}) {
      if (SetAnimationType(e, name)) return true;
    }
    return SetAnimationType(e, "default");
  }
  const std::string action = e.action.empty() ? std::string("Breathe") : e.action;
  if (SetAnimationType(e, e.posture + action) || SetAnimationType(e, e.posture)) return true;
  return SetAnimationType(e, "default");
}

void Scene::SelectDestinationAnimationState(LiveEntity& e) {
  std::string wanted;
  if (e.moving) wanted = e.running && e.posture == "Stand" ? "Run" : "Walk";
  if (e.action == wanted) return;
  e.action = wanted;
  ApplyAction(e);
}

}  // namespace game
