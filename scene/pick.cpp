// Finding the entity under a screen point from the order of the last render.
#include "scene/scene.h"

namespace game {
namespace {

bool LayerHits(const LiveEntity& e, const LiveEntity::Layer& layer, int64_t X, int64_t Y) {
  if (!layer.on || layer.frame == nullptr) return false;
  const Bitmap& bitmap = *layer.frame;
  const int64_t lx = X - e.anchor[0] - layer.offsetX;
  const int64_t ly = Y - e.anchor[1] - layer.offsetY;
  if (lx < 0 || ly < 0 || lx >= bitmap.width || ly >= bitmap.height) return false;
  const size_t alpha = static_cast<size_t>((ly * bitmap.width + lx) * 4 + 3);
  return alpha < bitmap.pixels.size() && bitmap.pixels[alpha] != 0;
}

}  // namespace

int32_t Scene::Pick(int64_t cameraX, int64_t cameraY, int32_t screenX, int32_t screenY) const {
  const int64_t X = cameraX + screenX;
  const int64_t Y = cameraY + screenY;
  for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
    const int32_t index = *it;
    if (index < 0 || static_cast<size_t>(index) >= entities.size()) continue;
    const LiveEntity& e = entities[index];
    if (e.removed) continue;
    if (X < e.screenBox[0] || X >= e.screenBox[2] || Y < e.screenBox[1] || Y >= e.screenBox[3]) continue;
    for (const LiveEntity::Layer& layer : e.layers) {
      if (LayerHits(e, layer, X, Y)) return index;
    }
  }
  return -1;
}

}  // namespace game
