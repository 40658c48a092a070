// Keys of the scene's two bitmap caches. Each field keeps its full width, so no two distinct
// requests can meet on one key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/bitmap.h"

namespace game {

// A decoded image slot: which sprite load, which collection, which slot.
struct FrameKey {
  int32_t loadNumber = 0;
  int32_t collection = 0;
  uint32_t slot = 0;
  bool operator==(const FrameKey&) const = default;
};

// A baked layer: the source frame, the packed light it was baked under, and the layer.
struct BakeKey {
  const Bitmap* frame = nullptr;
  uint32_t light = 0;
  int32_t layer = 0;
  bool operator==(const BakeKey&) const = default;
};

// Finalises a 64-bit value into a well-spread hash.
inline uint64_t MixBits(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

struct FrameKeyHash {
  size_t operator()(const FrameKey& k) const {
    uint64_t h = MixBits(static_cast<uint32_t>(k.loadNumber));
    h = MixBits(h ^ (static_cast<uint64_t>(static_cast<uint32_t>(k.collection)) << 32 | k.slot));
    return static_cast<size_t>(h);
  }
};

struct BakeKeyHash {
  size_t operator()(const BakeKey& k) const {
    uint64_t h = MixBits(reinterpret_cast<uintptr_t>(k.frame));
    h = MixBits(h ^ (static_cast<uint64_t>(k.light) << 8 | static_cast<uint8_t>(k.layer)));
    return static_cast<size_t>(h);
  }
};

}  // namespace game
