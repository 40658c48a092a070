/*
 * Decides whether a tile is hidden as a roof, ruling out tiles by position and size before
 * measuring distance from their centre.
 */
#include "scene/tiles.h"

namespace qs {

bool TileInstanceRoofHidden(const TileInstance& tile, const TileHeader& header, int64_t insideX, int64_t insideY,
                            int64_t insideZ, double insideScale) {
  if (tile.y0 < insideY + 8 || tile.x0 >= insideX - 4 || tile.z0 >= insideZ - 4) return false;
  if (int{header.headerBytes[0]} * int{header.headerBytes[2]} < 5) return false;
  const int64_t cx = (int64_t{tile.x0} + tile.x1) / 2;
  const int64_t cz = (int64_t{tile.z0} + tile.z1) / 2;
  const double reach = static_cast<double>(tile.y1 - insideY) * insideScale;
  const double dx = static_cast<double>(cx - insideX);
  const double dz = static_cast<double>(cz - insideZ);
  // Squares avoid a root: a top 10 above at scale 3 reaches 30, covering offsets (18, 20), as 900
  // > 724.
  return reach * reach > dx * dx + dz * dz;
}

}  // namespace qs
