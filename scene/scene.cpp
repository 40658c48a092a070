#include "scene/scene.h"

namespace game {

Scene::Scene() {
  // Node-based caches: pointers into them stay valid as they grow.
  instanceBySlot.max_load_factor(1.0f);
  frameCache.max_load_factor(1.0f);
  bakedLayers.max_load_factor(1.0f);
  programs.max_load_factor(1.0f);
}

Scene::~Scene() = default;

}  // namespace game
