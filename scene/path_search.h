// A* path search over the navigation grid for an actor's footprint, and the thinning of a path
// to its ends and the cells where it turns or changes height. Free functions on plain values.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/nav_grid.h"

namespace game {

// A cell of the grid, relative to its minimum corner.
struct NavCellRef {
  int32_t x = 0;
  int32_t z = 0;
};

// A scene cell with the floor height there; also the element of an entity's stored path.
struct PathPoint {
  int32_t x = 0;
  int32_t y = 0;  // floor height, kNoFloor where the cell has none
  int32_t z = 0;
};

struct PathRequest {
  int32_t startX = 0;  // grid-relative cells
  int32_t startZ = 0;
  int32_t goalX = 0;  // may lie outside the grid
  int32_t goalZ = 0;
  int32_t stopRadius = 0;       // 0: only the goal ends the search
  int32_t maxExpansions = -1;   // 0: no search; negative: no limit
  bool allowPartial = false;
  int32_t footprintW = 1;
  int32_t footprintD = 1;
};

struct PathResult {
  bool found = false;
  bool complete = false;
  std::vector<NavCellRef> cells;
  std::vector<PathPoint> points;
  int64_t expansions = 0;
  int64_t searched = 0;  // nodes expanded, whatever the outcome (the cost of the search)
};

PathResult FindPath(const NavGrid& grid, const PathRequest& request);
void CollapseCollinear(PathResult* result);

}  // namespace game
