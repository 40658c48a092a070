// Baking an entity's layers against the light at its position.
#include "scene/scene.h"

namespace game {
namespace {

Bitmap Recoloured(const Bitmap& frame, const qs::DrawTint& tint) {
  Bitmap out = frame;
  bool unit = tint.light[0] == 1.0f && tint.light[1] == 1.0f && tint.light[2] == 1.0f;
  if (unit && !tint.enabled) return out;
  for (size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
    // Fully transparent pixels keep their colour bytes, which saves recolouring pixels that do not
    // show.
    if (out.pixels[i + 3] != 0) qs::ApplyPaletteColorAdjustments(tint, &out.pixels[i]);
  }
  return out;
}

}  // namespace

void Scene::BakeEntity(LiveEntity& entity) {
  float point[3] = {entity.worldX, entity.worldY, entity.worldZ};
  float light[3];
  lighting.AmbientForPoint(point, light);
  uint32_t packed = qs::PackLight(light);
  // The baked layers are kept until the light key changes or RefreshEntityFrame asks for a new
  // bake.
  if (!entity.rebake && packed == entity.bakedLight) return;
  entity.bakedLight = packed;
  entity.rebake = false;

  for (int l = 0; l < 4; ++l) {
    LiveEntity::Layer& layer = entity.layers[l];
    if (!layer.on || layer.frame == nullptr) continue;
    BakeKey key{layer.frame, packed, l};
    auto found = bakedLayers.find(key);
    if (found != bakedLayers.end()) {
      // Points into the cache, so the entry has to outlive its use by the layer.
      layer.baked = &found->second;
      continue;
    }
    qs::DrawTint tint = (*entity.tints)[l];
    // Works on a copy of the tint: scaling the entity's own record would multiply the light in
    // again at the next bake.
    for (int c = 0; c < 3; ++c) tint.light[c] *= light[c];
    layer.baked = &bakedLayers.emplace(key, Recoloured(*layer.frame, tint)).first->second;
  }
}

}  // namespace game
