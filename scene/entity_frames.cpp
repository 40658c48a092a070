// Decoding the image slots of an entity's current frame into the scene's frame cache.
#include "scene/scene.h"

namespace game {

const Bitmap* Scene::DecodeImage(const LiveEntity& entity, qs::Collection& collection, int layer) {
  if (entity.sprite == nullptr) return nullptr;
  int64_t slot = collection.SlotIndex(entity.frame, entity.facing, layer);
  if (slot < 0 || !collection.images[slot].present) return nullptr;

  FrameKey key{entity.sprite->loadNumber, entity.collection, static_cast<uint32_t>(slot)};
  auto found = frameCache.find(key);
  if (found == frameCache.end()) {
    Bitmap bitmap;
    qs::ZarImage& image = collection.images[slot].image;
    if (image.DecodeToRGBA(collection.palettes[layer], &bitmap.pixels, nullptr) &&
        image.width > 0 && image.height > 0) {
      bitmap.width = image.width;
      bitmap.height = image.height;
    } else {
      bitmap.pixels = {};  // a slot that failed once is never decoded again
    }
    found = frameCache.emplace(key, std::move(bitmap)).first;
  }
  return found->second.width < 1 ? nullptr : &found->second;
}

}  // namespace game
