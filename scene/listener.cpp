// The audio listener: the ground point the camera looks at.
#include "audio/audio.h"
#include "scene/scene.h"

namespace game {

void Scene::SetListener(int32_t cellX, int32_t cellZ) {
  float height = 0.0f;
  if (nav.Inside(cellX, cellZ)) {
    const int16_t floor = nav.floor[nav.Index(cellX, cellZ)];
    if (floor != kNoFloor) height = static_cast<float>(floor) * 0.25f;
  }
  listenerX = static_cast<float>(cellX) * 0.25f;
  listenerY = height;
  listenerZ = static_cast<float>(cellZ) * 0.25f;
  // The view looks along the diagonal: its right hand points to +x, -z.
  if (audio != nullptr) audio->SetListener(listenerX, listenerY, listenerZ, 0.70710677f, -0.70710677f);
}

}  // namespace game
