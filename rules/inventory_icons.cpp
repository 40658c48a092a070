// Item icons: the "guibig" or "guismall" picture of an item's sprite, its four layers merged
// once into an RGBA bitmap and kept for the scene's life.
#include "resource/util.h"
#include "scene/scene.h"

namespace game {

namespace {

constexpr int64_t kMaxIconSide = 4096;

const qs::Sequence* IconSequence(const qs::Sprite& sprite, const char* name) {
  for (const qs::Sequence& sequence : sprite.sequences) {
    if (qs::Lower(sequence.name) == name) return &sequence;
  }
  return nullptr;
}

// Copies the drawn pixels of one decoded layer into the icon at the layer's offset, clipped.
// Offsets and the frame rectangle share one space; the rectangle's corner is the icon's.
int64_t CopyLayer(const qs::LayerImage& layer, const qs::Rect& frame, const std::vector<uint8_t>& rgba, Bitmap* icon) {
  int64_t copied = 0;
  for (int64_t y = 0; y < layer.image.height; ++y) {
    const int64_t iy = static_cast<int64_t>(layer.y) - frame.y0 + y;
    if (iy < 0 || iy >= icon->height) continue;
    for (int64_t x = 0; x < layer.image.width; ++x) {
      const int64_t ix = static_cast<int64_t>(layer.x) - frame.x0 + x;
      if (ix < 0 || ix >= icon->width) continue;
      const uint8_t* src = &rgba[static_cast<size_t>((y * layer.image.width + x) * 4)];
      if (src[3] == 0) continue;
      uint8_t* dst = &icon->pixels[static_cast<size_t>((iy * icon->width + ix) * 4)];
      for (int c = 0; c < 4; ++c) dst[c] = src[c];
      ++copied;
    }
  }
  return copied;
}

// Builds the icon; false when the sprite has no usable icon picture.
bool BuildIcon(qs::LoadedSprite* loaded, const char* sequenceName, Bitmap* icon) {
  if (!loaded || !loaded->ok) return false;
  qs::Sprite& sprite = loaded->sprite;
  const qs::Sequence* sequence = IconSequence(sprite, sequenceName);
  if (!sequence || sequence->collectionId < 0 ||
      static_cast<size_t>(sequence->collectionId) >= sprite.collections.size()) {
    return false;
  }
  if (!sprite.LoadCollectionImages(loaded->bytes, sequence->collectionId)) return false;
  qs::Collection& collection = sprite.collections[static_cast<size_t>(sequence->collectionId)];
  if (collection.rects.empty()) return false;
  const qs::Rect& rect = collection.rects[0];
  const int64_t width = static_cast<int64_t>(rect.x1) - rect.x0;
  const int64_t height = static_cast<int64_t>(rect.y1) - rect.y0;
  if (width < 1 || height < 1 || width > kMaxIconSide || height > kMaxIconSide) return false;

  Bitmap made;
  made.width = static_cast<int32_t>(width);
  made.height = static_cast<int32_t>(height);
  made.pixels.assign(static_cast<size_t>(width * height * 4), 0);
  const int64_t perLayer = static_cast<int64_t>(collection.frames) * collection.directions;
  int64_t copied = 0;
  for (int j = 0; j < 4; ++j) {
    const int64_t slot = collection.blockType == '1' ? j : j * perLayer;
    if (slot < 0 || static_cast<uint64_t>(slot) >= collection.images.size()) continue;
    qs::LayerImage& layer = collection.images[static_cast<size_t>(slot)];
    if (!layer.present) continue;
    qs::ZarImage& image = layer.image;
    std::vector<uint8_t> rgba;
    if (!image.DecodeToRGBA(collection.palettes[j], &rgba, nullptr)) continue;
    if (rgba.size() < static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) * 4) continue;
    copied += CopyLayer(layer, rect, rgba, &made);
  }
  if (copied == 0) return false;
  *icon = std::move(made);
  return true;
}

}  // namespace

bool Scene::ItemIcon(const std::string& spritePath, bool big, const Bitmap** icon) {
  if (spritePath.empty()) return false;
  const char* sequenceName = big ? "guibig" : "guismall";
  const std::string key = spritePath + "|" + sequenceName;
  auto found = itemIcons.find(key);
  if (found == itemIcons.end()) {
    // Entered empty first: a picture that cannot be made is never tried again.
    found = itemIcons.emplace(key, Bitmap()).first;
    if (sprites) BuildIcon(sprites->Get(spritePath), sequenceName, &found->second);
  }
  if (found->second.width < 1) return false;
  if (icon) *icon = &found->second;
  return true;
}

}  // namespace game
