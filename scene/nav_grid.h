// The walkability map of a loaded mission: per column of the ground plane the height of the
// walkable floor, the scenery that blocks it with its top and cover kind, and the cells that
// actors stand on. One cell is a quarter of a world unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The floor and obstacle height of a column without any.
constexpr int16_t kNoFloor = -32768;

// A map whose bounds would ask for more cells than this is refused: its bounds come from the
// mission file and size six per-cell layers.
constexpr int64_t kMaxNavCells = int64_t{4096} * 4096;

// A height from the world as a grid height: values beyond 16 bits clamp, and nothing real
// ever lands on the "no floor" value.
int16_t ClampNavHeight(int64_t height);

// Whether something whose top is at `top` blocks a column whose floor is `floor`: where it rises
// 4 or more above the floor, or the column has none. Scenery and bodies alike.
inline bool RisesClear(int16_t floor, int64_t top) { return floor == kNoFloor || top - floor >= 4; }

// Whether a grid over these inclusive bounds stays within kMaxNavCells.
bool NavGridFits(int64_t minX, int64_t minZ, int64_t maxX, int64_t maxZ);

struct NavGrid {
  int32_t minX = 0;  // scene x of grid column 0
  int32_t minZ = 0;  // scene z of grid row 0
  int32_t width = 0;
  int32_t depth = 0;
  // Every layer has width * depth entries, row by row: the cell (x, z) is at
  // (x - minX) + (z - minZ) * width.
  std::vector<int16_t> floor;          // kNoFloor where no floor tile covers the cell
  std::vector<uint8_t> surface;        // surface class of the floor tile that set the floor
  std::vector<uint8_t> staticBlocked;  // 1 where scenery blocks the cell
  std::vector<int16_t> obstacleTop;    // top of the tallest blocking scenery, kNoFloor none
  std::vector<uint8_t> cover;          // 0 none, 1, 2 or 3 (solid)
  std::vector<uint8_t> dynamicBlocked; // 1 where an actor's footprint stands
  // How far the ground stays open round each cell: the distance, in steps of the
  // eight-connected lattice, to the nearest cell where no body stands (no floor, scenery, or
  // off the grid), at most 255. Built once the floor and scenery are in (BuildOpenGround):
  // they never change once a mission has loaded. Empty until then.
  std::vector<uint8_t> openGround;

  // Sizes the grid to the inclusive bounds (at least 1 x 1) with every layer empty. False,
  // leaving a 1 x 1 grid at the minimum corner, when the bounds hold more than kMaxNavCells.
  bool Reset(int64_t minX, int64_t minZ, int64_t maxX, int64_t maxZ);

  bool Inside(int64_t x, int64_t z) const;
  // The layer index of a cell that is inside.
  size_t Index(int64_t x, int64_t z) const;

  // Marks every cell of the half-open box that lies inside the grid and whose floor is missing
  // or lies at least 4 cells below `top`; with `heights`, raises their entry to `top`. Never
  // clears anything.
  void MarkBox(std::vector<uint8_t>& mask, int64_t x0, int64_t z0, int64_t x1, int64_t z1, int64_t top,
               std::vector<int16_t>* heights);

  // A floor tile over the half-open box: each covered cell takes its top and surface unless it
  // already has a floor at least as high.
  void AddFloor(int64_t x0, int64_t z0, int64_t x1, int64_t z1, int64_t top, uint8_t surfaceClass);
  // A scenery tile: blocks where it rises 4 or more above the floor, and gives its cover kind
  // to the cells whose obstacle it is (a later tile wins between equal tops).
  void AddScenery(int64_t x0, int64_t z0, int64_t x1, int64_t z1, int64_t top, uint8_t coverKind);

  // An actor's footprint into the dynamic layer: centred on its cell, widths below 2 count as
  // 1, reaching `footprintH` cells above its own height.
  void MarkActor(int64_t cellX, int64_t cellY, int64_t cellZ, int64_t footprintW, int64_t footprintH,
                 int64_t footprintD);
  void ClearDynamic();

  void BuildOpenGround();
  // 0 for a cell off the grid, and for every cell while the layer is not built for the grid.
  int OpenGroundAt(int64_t x, int64_t z) const;

  // Cells with a floor that no scenery blocks.
  size_t WalkableCount() const;
};

// Floor kinds of the tile header: the others are scenery.
bool IsFloorKind(uint8_t kind);
// The cover kind of a scenery tile from its prototype's header flags.
uint8_t CoverKindOf(uint16_t tileFlags);

}  // namespace game
