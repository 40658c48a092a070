// Finding the entity under a screen point from the order of the last render.
#include <climits>
#include <cmath>

#include "scene/scene.h"

namespace game {
namespace {

// The nearest integer (halves away from zero), limited to the int range.
int RoundCell(double v) {
  // The negated test also catches NaN, which fails every comparison and becomes 0. Both limits
  // must be tested before the rounding, whose result is unspecified for values out of range.
  if (!(v > static_cast<double>(INT_MIN))) return v != v ? 0 : INT_MIN;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(std::lround(v));
}

bool LayerHits(const LiveEntity& e, const LiveEntity::Layer& layer, int64_t X, int64_t Y) {
  if (!layer.on || layer.frame == nullptr) return false;
  const Bitmap& bitmap = *layer.frame;
  const int64_t lx = X - e.anchor[0] - layer.offsetX;
  const int64_t ly = Y - e.anchor[1] - layer.offsetY;
  if (lx < 0 || ly < 0 || lx >= bitmap.width || ly >= bitmap.height) return false;
  // Four bytes per pixel with alpha last: in a bitmap 10 wide, pixel (3, 2) has its alpha at (2 *
  // 10 + 3) * 4 + 3 = 95.
  const size_t alpha = static_cast<size_t>((ly * bitmap.width + lx) * 4 + 3);
  return alpha < bitmap.pixels.size() && bitmap.pixels[alpha] != 0;
}

}  // namespace

// Walks the last draw order backwards, so the entity painted on top wins. Returns its index, or -1
// when no opaque pixel lies under the point.
int32_t Scene::Pick(int64_t cameraX, int64_t cameraY, int32_t screenX, int32_t screenY) const {
  const int64_t X = cameraX + screenX;
  const int64_t Y = cameraY + screenY;
  for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
    const int32_t index = *it;
    // The order dates from the last render, so an index may no longer fit the list.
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

// Inverts the projection px = 6(x - z), py = -7h - 3(x + z). At height 0, the point (12, -30)
// gives a = 2 and b = 10, hence cell (6, 4).
bool Scene::ScreenToGround(int64_t cameraX, int64_t cameraY, int32_t screenX, int32_t screenY, int* cellX,
                           int* cellZ) const {
  const double px = static_cast<double>(cameraX + screenX);
  const double py = static_cast<double>(cameraY + screenY);
  const double a = px / 6.0;  // x - z
  auto floorAt = [this](int64_t x, int64_t z) -> int64_t {
    if (!nav.Inside(x, z)) return 0;
    const int16_t h = nav.floor[nav.Index(x, z)];
    return h == kNoFloor ? 0 : h;
  };
  int64_t h = 0;
  int x = 0, z = 0;
  // The height depends on the cell and the cell on the height, so each pass solves again with the
  // floor just found until it repeats. The last pass solves without another floor reading, which
  // ends cases where two heights alternate.
  for (int pass = 0; pass <= 5; ++pass) {
    const double b = (-7.0 * static_cast<double>(h) - py) / 3.0;  // x + z at height h
    x = RoundCell((a + b) / 2.0);
    z = RoundCell((b - a) / 2.0);
    if (pass == 5) break;
    const int64_t H = floorAt(x, z);
    if (H == h) break;
    h = H;
  }
  *cellX = x;
  *cellZ = z;
  // The cell is written even when this returns false.
  return nav.Inside(x, z) && nav.floor[nav.Index(x, z)] != kNoFloor;
}

}  // namespace game
