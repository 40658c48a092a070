// Sprites (".spr"): animation sequences with frame scripts and image collections, each a grid
// of frames x directions with up to four separately tinted image layers per cell. The tables
// are parsed up front; a collection's images are loaded from the file bytes on first use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/zar.h"

namespace qs {

// One entry of a sequence's frame script: a frame index when `value` is not negative,
// otherwise a script command with up to three arguments (0 when absent).
struct Frame {
  int16_t value = 0;
  int16_t args[3] = {0, 0, 0};
  int16_t reserved = 0;  // always 0
};

struct Sequence {
  std::string name;
  int16_t collectionId = 0;  // index into Sprite::collections (not checked)
  int32_t wordCount = 0;     // number of 16-bit script words stored
  std::vector<Frame> script;
  // One per stored script word, kept as read; the scene takes each as a float distance.
  std::vector<uint32_t> wordValues;
};

struct Rect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
constexpr uint64_t kRectBytes = 16;  // one stored rectangle: four 32-bit edges

struct LayerImage {
  bool present = false;
  int32_t x = 0;
  int32_t y = 0;
  ZarImage image;
};

struct Collection {
  std::string name;
  int32_t imageBlockOffset = 0;  // file offset of the `<spranim_img>` block
  int32_t frames = 0;
  int32_t directions = 0;
  // '1' plain or '2' gzip: '0' + the image block's version once an image load has read the
  // block's token; 0 before.
  char blockType = 0;
  std::vector<Rect> rects;  // frames * directions, index frame * directions + direction
  std::array<std::vector<uint32_t>, 4> palettes;  // one per layer, 0x00RRGGBB
  // frames * directions * 4 slots in file order; use SlotIndex to find a layer's slot.
  std::vector<LayerImage> images;
  bool loaded = false;
  std::string error;  // first image-loading failure

  // Index into `images` of layer (0-3) of frame and direction, by the block type's order:
  // '1' stores (frame * directions + direction) * 4 + layer, '2' stores
  // (layer * directions + direction) * frames + frame. -1 when out of range or not loaded.
  int64_t SlotIndex(int frame, int direction, int layer) const;
  // The slot, or null when out of range, not loaded or empty.
  const LayerImage* Slot(int frame, int direction, int layer) const;
  // Decodes a layer's image with its own palette, or the layer palette when it has none.
  bool DecodeLayer(int frame, int direction, int layer, std::vector<uint8_t>* rgba, int* width,
                   int* height, std::string* error);
  // Drops the decoded image slots; a later LoadCollectionImages reads them again.
  void ReleaseImages();
};

struct Sprite {
  int32_t version = 0;  // 4 after a successful load
  uint8_t headerBytes[6] = {0, 0, 0, 0, 0, 0};  // header bytes 1-3 then 4-6, kept as read
  int32_t headerValues[2] = {0, 0};             // the sprite's origin x and y
  std::vector<Sequence> sequences;
  std::vector<Collection> collections;  // a collection's number is its index
  uint64_t tablePos = 0;  // file offset of the first `<spranim>` block
  uint64_t tableEnd = 0;  // file offset just past the collection table

  int32_t OriginX() const { return headerValues[0]; }
  int32_t OriginY() const { return headerValues[1]; }

  // Parses the sprite's tables; with `loadImages` also every collection's images (their
  // failures stay recorded per collection and do not fail the load).
  bool Load(const uint8_t* bytes, size_t size, bool loadImages, std::string* error);
  bool Load(const std::vector<uint8_t>& bytes, bool loadImages, std::string* error) {
    return Load(bytes.data(), bytes.size(), loadImages, error);
  }

  // Loads one collection's images once. The bytes must be the file the sprite was parsed
  // from. False for a bad index, an empty collection, or a failure (kept in its `error`).
  bool LoadCollectionImages(const uint8_t* bytes, size_t size, int index);
  bool LoadCollectionImages(const std::vector<uint8_t>& bytes, int index) {
    return LoadCollectionImages(bytes.data(), bytes.size(), index);
  }

  // How many bytes from the start of the file the tables and the image blocks read: the file cut
  // there loads every collection as the whole file does. A block that does not load counts to its
  // end. Parses the last blocks, without keeping their images.
  uint64_t BytesUsed(const uint8_t* bytes, size_t size) const;
};

// The usage log: while on, every LoadCollectionImages call records the names of the
// sequences that use the collection. Taking the log returns the names sorted byte-wise
// without duplicates and empties it; the switch keeps its value.
void SprSetUsageLog(bool on);
std::vector<std::string> SprTakeUsageLog();

}  // namespace qs
