// Back-to-front order of the standing things of a frame: non-flat tiles and entities sorted by
// a depth key, then repaired pair by pair with a box comparison wherever their depth ranges
// overlap. All boxes and keys are in navigation cells; a larger key is farther away.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qs {

struct SortElem {
  std::array<int32_t, 6> box = {};   // x0, y0, z0, x1, y1, z1
  std::array<int32_t, 4> rect = {};  // screen x0, y0, x1, y1 before the camera, half-open
  int64_t minKey = 0;
  int64_t maxKey = 0;
  uint16_t flags = 0;  // bit 0: a tile
  uint32_t id = 0;     // tiles: the prototype id; entities: index + 0x40000000
  int32_t visitMark = 0;
  int32_t index = 0;  // placed-tile or entity index
  uint8_t kind = 0;   // 0 tile, 1 entity
};

constexpr uint32_t kEntityIdBase = 0x40000000u;

// Depth keys of a box in cells.
inline int64_t MinDepthKey(int64_t x0, int64_t z0, int64_t y1) { return 7 * (x0 + z0) - 6 * y1; }
inline int64_t MaxDepthKey(int64_t x1, int64_t z1, int64_t y0) { return 7 * (x1 + z1) - 6 * y0; }

// True when a may be drawn before b. In forced mode boxes that intersect keep their order and
// the rule that puts a thing standing on an entity after it is skipped.
bool CompareEntityDrawOrder(const SortElem& a, const SortElem& b, bool forced);

// Reorders into drawing order, back first. Elements with equal max keys keep the order they
// were given in (tiles by placed index, then entities by index), so a frame is the same on
// every machine.
void SortEntitiesByDrawOrder(std::vector<SortElem*>& elems);

}  // namespace qs
