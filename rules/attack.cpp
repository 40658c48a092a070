// The fire frame of an attack animation. The attack rules that resolve it come with the
// combat rules; until then a fire frame changes nothing.
#include "scene/scene.h"

namespace game {

void Scene::ResolveAttack(LiveEntity&) {}

}  // namespace game
