// The tile prototypes of a loaded mission as decoded pictures, and the tile instances that
// are drawn, with their screen rectangles and depth keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resource/world.h"

namespace qs {

// One decoded tile frame: the first frame of a prototype, or one frame of an animated one.
struct DecodedTile {
  bool ok = false;
  std::string error;  // "not found", "no frames" or the reading, loading or decoding error
  int32_t width = 0;
  int32_t height = 0;
  int32_t offsetX = 0;  // relative to the tile origin
  int32_t offsetY = 0;
  std::vector<uint8_t> pixels;  // RGBA
  size_t frameCount = 0;        // frames of the tile file
};

// The roof test of a tile instance against an inside point (cells): a tile well above and
// behind the point, tall enough, whose scaled height reaches further than its distance.
bool TileInstanceRoofHidden(const TileInstance& tile, const TileHeader& header, int64_t insideX, int64_t insideY,
                            int64_t insideZ, double insideScale);

}  // namespace qs

namespace game {

struct PlacedTile {
  int64_t instance = 0;  // index in the world's tiles
  int32_t proto = 0;
  int32_t rectX0 = 0;  // screen rectangle of the prototype's first frame
  int32_t rectY0 = 0;
  int32_t rectX1 = 0;
  int32_t rectY1 = 0;
  int64_t maxKey = 0;  // 7 (x1 + z1) - 6 y0
  int64_t minKey = 0;  // 7 (x0 + z0) - 6 y1
  int32_t bottomY = 0;
  bool flat = false;  // drawn in the floor pass
};

}  // namespace game
