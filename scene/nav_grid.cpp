#include "scene/nav_grid.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
      if (!RisesClear(floor[i], top)) continue;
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

namespace {

// One step further than `reach`, held at 255 so that open ground never wraps round to closed.
uint8_t OneStepOn(uint8_t reach) { return static_cast<uint8_t>(std::min<uint8_t>(reach, 254) + 1); }

uint8_t NearestOfThree(const uint8_t* cells) { return std::min(std::min(cells[0], cells[1]), cells[2]); }

#if defined(__SSE2__)
__m128i LoadSixteen(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

__m128i NearestOfThreeOneStepOn(const uint8_t* cells) {
  const __m128i nearest =
      _mm_min_epu8(_mm_min_epu8(LoadSixteen(cells), LoadSixteen(cells + 1)), LoadSixteen(cells + 2));
  return _mm_adds_epu8(nearest, _mm_set1_epi8(1));
}
#endif

// Going down the grid: each open cell of the row one step further from closed ground than the
// nearest of the three cells of the row above that touch it; closed cells 0. `above` holds that
// row with a closed cell before and after it.
void OpenRowFromAbove(const int16_t* floor, const uint8_t* blocked, const uint8_t* above, uint8_t* row,
                      size_t width) {
  size_t x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= width; x += 16) {
    const __m128i noFloor = _mm_set1_epi16(kNoFloor);
    const __m128i floorLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(floor + x));
    const __m128i floorHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(floor + x + 8));
    const __m128i bare = _mm_packs_epi16(_mm_cmpeq_epi16(floorLow, noFloor), _mm_cmpeq_epi16(floorHigh, noFloor));
    const __m128i clear = _mm_cmpeq_epi8(LoadSixteen(blocked + x), _mm_setzero_si128());
    const __m128i open = _mm_andnot_si128(bare, clear);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_and_si128(open, NearestOfThreeOneStepOn(above + x)));
  }
#endif
  for (; x < width; ++x) row[x] = floor[x] != kNoFloor && !blocked[x] ? OneStepOn(NearestOfThree(above + x)) : 0;
}

// Going up the grid: each cell at most one step further than the nearest of the three cells of
// the row below that touch it. `below` holds that row with a closed cell before and after it.
void RowFromBelow(const uint8_t* below, uint8_t* row, size_t width) {
  size_t x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= width; x += 16) {
    const __m128i reach = _mm_min_epu8(LoadSixteen(row + x), NearestOfThreeOneStepOn(below + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), reach);
  }
#endif
  for (; x < width; ++x) row[x] = std::min(row[x], OneStepOn(NearestOfThree(below + x)));
}

// A cell at most one step further than the reach carried to it from its neighbour in the row,
// which it carries on. The carried reach never passes the cell's own, so it needs no cap.
int CarryAlong(uint8_t& cell, int carried) {
  carried = std::min<int>(cell, carried + 1);
  cell = static_cast<uint8_t>(carried);
  return carried;
}

// Along a row, first to last cell and back, the grid's edge closed.
void SweepAlongRow(uint8_t* row, size_t width) {
  int carried = 0;
  for (size_t x = 0; x < width; ++x) carried = CarryAlong(row[x], carried);
  carried = 0;
  for (size_t x = width; x-- > 0;) carried = CarryAlong(row[x], carried);
}

// The same along four rows at once: a cell waits on the one before it, and four rows side by
// side keep the processor busy meanwhile.
void SweepAlongFourRows(uint8_t* first, size_t width) {
  uint8_t* a = first;
  uint8_t* b = a + width;
  uint8_t* c = b + width;
  uint8_t* d = c + width;
  int ca = 0, cb = 0, cc = 0, cd = 0;
  for (size_t x = 0; x < width; ++x) {
    ca = CarryAlong(a[x], ca), cb = CarryAlong(b[x], cb), cc = CarryAlong(c[x], cc), cd = CarryAlong(d[x], cd);
  }
  ca = cb = cc = cd = 0;
  for (size_t x = width; x-- > 0;) {
    ca = CarryAlong(a[x], ca), cb = CarryAlong(b[x], cb), cc = CarryAlong(c[x], cc), cd = CarryAlong(d[x], cd);
  }
}

}  // namespace

// The distance to the nearest closed cell, the grid ringed by closed cells. Down the rows and
// then up, each cell takes one step more than the nearest of the three cells touching it in the
// row before: that finds every closed cell at least as far off across the rows as along them.
// Then along each row, both ways, one step more than its neighbour: a closed cell further off
// along the rows than across them lies on a diagonal through a cell of the row, as many steps
// nearer as the difference. Every pass runs over whole rows, with no test of the grid's edge
// per cell.
void NavGrid::BuildOpenGround() {
  const size_t w = static_cast<size_t>(width), d = static_cast<size_t>(depth);
  std::vector<uint8_t>& reach = openGround;
  reach.resize(floor.size());
  std::vector<uint8_t> beside(w + 2, 0);
  for (size_t z = 0; z < d; ++z) {
    uint8_t* row = reach.data() + z * w;
    OpenRowFromAbove(floor.data() + z * w, staticBlocked.data() + z * w, beside.data(), row, w);
    std::copy(row, row + w, beside.begin() + 1);
  }
  std::fill(beside.begin(), beside.end(), uint8_t{0});
  for (size_t z = d; z-- > 0;) {
    uint8_t* row = reach.data() + z * w;
    RowFromBelow(beside.data(), row, w);
    std::copy(row, row + w, beside.begin() + 1);
  }
  size_t z = 0;
  for (; z + 4 <= d; z += 4) SweepAlongFourRows(reach.data() + z * w, w);
  for (; z < d; ++z) SweepAlongRow(reach.data() + z * w, w);
}

int NavGrid::OpenGroundAt(int64_t x, int64_t z) const {
  return Inside(x, z) && openGround.size() == floor.size() ? openGround[Index(x, z)] : 0;
}

}  // namespace game
