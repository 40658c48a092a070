#include "scene/nav_grid.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

// The part of a half-open box that lies on the grid, as grid-relative bounds; empty when
// nothing does. Works in 64 bits so that boxes from any file clip without overflow.
struct Span {
  int64_t gx0 = 0, gz0 = 0, gx1 = 0, gz1 = 0;
  bool Empty() const { return gx1 <= gx0 || gz1 <= gz0; }
};

Span Clip(const NavGrid& grid, int64_t x0, int64_t z0, int64_t x1, int64_t z1) {
  Span s;
  s.gx0 = std::max<int64_t>(x0 - grid.minX, 0);
  s.gz0 = std::max<int64_t>(z0 - grid.minZ, 0);
  s.gx1 = std::min<int64_t>(x1 - grid.minX, grid.width);
  s.gz1 = std::min<int64_t>(z1 - grid.minZ, grid.depth);
  return s;
}

}  // namespace

int16_t ClampNavHeight(int64_t height) {
  return static_cast<int16_t>(std::clamp<int64_t>(height, kNoFloor + 1, 32767));
}

bool IsFloorKind(uint8_t kind) { return kind == 1 || kind == 3 || kind == 4; }

uint8_t CoverKindOf(uint16_t tileFlags) {
  if ((tileFlags & 5) == 0) return 3;
  return (tileFlags & 8) ? 2 : 1;
}

bool NavGridFits(int64_t minX, int64_t minZ, int64_t maxX, int64_t maxZ) {
  const int64_t w = std::max<int64_t>(maxX - minX + 1, 1);
  const int64_t d = std::max<int64_t>(maxZ - minZ + 1, 1);
  return w <= kMaxNavCells && d <= kMaxNavCells && w * d <= kMaxNavCells;
}

bool NavGrid::Reset(int64_t minXIn, int64_t minZIn, int64_t maxX, int64_t maxZ) {
  const bool fits = NavGridFits(minXIn, minZIn, maxX, maxZ);
  int64_t w = fits ? std::max<int64_t>(maxX - minXIn + 1, 1) : 1;
  int64_t d = fits ? std::max<int64_t>(maxZ - minZIn + 1, 1) : 1;
  minX = static_cast<int32_t>(minXIn);
  minZ = static_cast<int32_t>(minZIn);
  width = static_cast<int32_t>(w);
  depth = static_cast<int32_t>(d);
  const size_t cells = static_cast<size_t>(w * d);
  floor.assign(cells, kNoFloor);
  surface.assign(cells, 0);
  staticBlocked.assign(cells, 0);
  obstacleTop.assign(cells, kNoFloor);
  openGround.clear();
  cover.assign(cells, 0);
  dynamicBlocked.assign(cells, 0);
  return fits;
}

bool NavGrid::Inside(int64_t x, int64_t z) const {
  const int64_t gx = x - minX, gz = z - minZ;
  return gx >= 0 && gz >= 0 && gx < width && gz < depth;
}

size_t NavGrid::Index(int64_t x, int64_t z) const {
  return static_cast<size_t>((x - minX) + (z - minZ) * int64_t{width});
}

void NavGrid::MarkBox(std::vector<uint8_t>& mask, int64_t x0, int64_t z0, int64_t x1, int64_t z1, int64_t top,
                      std::vector<int16_t>* heights) {
  const Span s = Clip(*this, x0, z0, x1, z1);
  if (s.Empty()) return;
  const int16_t top16 = ClampNavHeight(top);
  for (int64_t gz = s.gz0; gz < s.gz1; ++gz) {
    for (int64_t gx = s.gx0; gx < s.gx1; ++gx) {
      const size_t i = static_cast<size_t>(gx + gz * width);
      if (floor[i] != kNoFloor && top - floor[i] < 4) continue;
      mask[i] = 1;
      if (heights && top16 > (*heights)[i]) (*heights)[i] = top16;
    }
  }
}

void NavGrid::AddFloor(int64_t x0, int64_t z0, int64_t x1, int64_t z1, int64_t top, uint8_t surfaceClass) {
  const Span s = Clip(*this, x0, z0, x1, z1);
  if (s.Empty()) return;
  const int16_t top16 = ClampNavHeight(top);
  for (int64_t gz = s.gz0; gz < s.gz1; ++gz) {
    for (int64_t gx = s.gx0; gx < s.gx1; ++gx) {
      const size_t i = static_cast<size_t>(gx + gz * width);
      if (floor[i] != kNoFloor && floor[i] >= top16) continue;
      floor[i] = top16;
      surface[i] = surfaceClass;
    }
  }
}

void NavGrid::AddScenery(int64_t x0, int64_t z0, int64_t x1, int64_t z1, int64_t top, uint8_t coverKind) {
  MarkBox(staticBlocked, x0, z0, x1, z1, top, &obstacleTop);
  const Span s = Clip(*this, x0, z0, x1, z1);
  if (s.Empty()) return;
  const int16_t top16 = ClampNavHeight(top);
  for (int64_t gz = s.gz0; gz < s.gz1; ++gz) {
    for (int64_t gx = s.gx0; gx < s.gx1; ++gx) {
      const size_t i = static_cast<size_t>(gx + gz * width);
      if (obstacleTop[i] == kNoFloor || obstacleTop[i] > top16) continue;
      obstacleTop[i] = top16;
      cover[i] = coverKind;
    }
  }
}

void NavGrid::MarkActor(int64_t cellX, int64_t cellY, int64_t cellZ, int64_t footprintW, int64_t footprintH,
                        int64_t footprintD) {
  const int64_t x0 = cellX - footprintW / 2;
  const int64_t z0 = cellZ - footprintD / 2;
  const int64_t x1 = x0 + (footprintW < 2 ? 1 : footprintW);
  const int64_t z1 = z0 + (footprintD < 2 ? 1 : footprintD);
  MarkBox(dynamicBlocked, x0, z0, x1, z1, cellY + footprintH, nullptr);
}

void NavGrid::ClearDynamic() { std::fill(dynamicBlocked.begin(), dynamicBlocked.end(), uint8_t{0}); }

size_t NavGrid::WalkableCount() const {
  size_t count = 0;
  for (size_t i = 0; i < floor.size(); ++i) {
    if (floor[i] != kNoFloor && !staticBlocked[i]) ++count;
  }
  return count;
}

void NavGrid::BuildOpenGround() {
  const int64_t w = width, d = depth;
  std::vector<uint8_t>& reach = openGround;
  reach.assign(floor.size(), 0);
  // The distance to the grid's edge, then two sweeps that carry the distance on from the
  // neighbours already seen, forward and backward.
  for (int64_t z = 0; z < d; ++z) {
    for (int64_t x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(z * w + x);
      const bool open = floor[i] != kNoFloor && !staticBlocked[i];
      reach[i] = open ? static_cast<uint8_t>(std::min<int64_t>({x + 1, z + 1, w - x, d - z, 255})) : 0;
    }
  }
  const auto sweep = [&](int64_t x, int64_t z, int step) {
    const size_t i = static_cast<size_t>(z * w + x);
    for (const auto& [dx, dz] : {std::pair<int, int>{-step, 0}, {-1, -step}, {0, -step}, {1, -step}}) {
      const int64_t nx = x + dx, nz = z + dz;
      if (nx < 0 || nz < 0 || nx >= w || nz >= d) continue;
      reach[i] = std::min<uint8_t>(reach[i], static_cast<uint8_t>(std::min(reach[static_cast<size_t>(nz * w + nx)] + 1, 255)));
    }
  };
  for (int64_t z = 0; z < d; ++z) {
    for (int64_t x = 0; x < w; ++x) sweep(x, z, 1);
  }
  for (int64_t z = d - 1; z >= 0; --z) {
    for (int64_t x = w - 1; x >= 0; --x) sweep(x, z, -1);
  }
}

int NavGrid::OpenGroundAt(int64_t x, int64_t z) const {
  return Inside(x, z) && openGround.size() == floor.size() ? openGround[Index(x, z)] : 0;
}

}  // namespace game
