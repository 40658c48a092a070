// The bounded flood of a walker's box over the grid near a cell.
#include "scene/walk_reach.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace game {

// Slots number the window row by row along x. With radius 2 around (10, 10), cell (11, 9) gives dx
// 3, dz 1 and slot 1 * 5 + 3 = 8, which X and Z turn back into the cell.
int32_t ReachCells::Slot(int64_t x, int64_t z) const {
  const int64_t dx = x - ox + radius, dz = z - oz + radius;
  if (dx < 0 || dz < 0 || dx >= side || dz >= side) return -1;
  return static_cast<int32_t>(dz * side + dx);
}

bool ReachCells::Reached(int64_t x, int64_t z) const {
  const int32_t slot = Slot(x, z);
  return slot >= 0 && from[static_cast<size_t>(slot)] >= 0;
}

// With radius 0 the origin is itself the rim, so such a flood reports true.
bool ReachCells::ReachesRim() const {
  for (const int32_t slot : order) {
    if (std::llabs(X(slot) - ox) == radius || std::llabs(Z(slot) - oz) == radius) return true;
  }
  return false;
}

namespace {

bool BoxFits(const NavGrid& nav, const FootBox& box, bool actors) {
  for (int64_t z = box.z0; z < box.z1; ++z) {
    for (int64_t x = box.x0; x < box.x1; ++x) {
      // This must come before Index, which is only meaningful for cells inside the grid.
      if (!nav.Inside(x, z)) return false;
      const size_t i = nav.Index(x, z);
      if (nav.floor[i] == kNoFloor || nav.staticBlocked[i] || (actors && nav.dynamicBlocked[i])) return false;
    }
  }
  return true;
}

}  // namespace

bool BoxClear(const NavGrid& nav, const FootBox& box) { return BoxFits(nav, box, true); }

bool BoxOnGround(const NavGrid& nav, const FootBox& box) { return BoxFits(nav, box, false); }

ReachCells CellsReached(const NavGrid& nav, const LiveEntity& actor, int64_t ox, int64_t oz, int radius,
                        const FootBox& keepClear, bool backward, const NearerThan& within) {
  ReachCells cells;
  cells.ox = ox;
  cells.oz = oz;
  cells.radius = std::max(radius, 0);
  cells.side = 2 * cells.radius + 1;
  cells.from.assign(static_cast<size_t>(cells.side) * static_cast<size_t>(cells.side), -1);
  const int32_t origin = cells.Slot(ox, oz);
  // The origin is its own parent, which marks it as reached and gives WayTo its stopping point.
  cells.from[static_cast<size_t>(origin)] = origin;
  cells.order.push_back(origin);
  // The order list doubles as the breadth-first queue. It grows inside the loop, so it is walked
  // by index, and cells come out by fewest steps.
  for (size_t next = 0; next < cells.order.size(); ++next) {
    const int32_t slot = cells.order[next];
    const int64_t cx = cells.X(slot), cz = cells.Z(slot);
    // The untested origin may lie off the grid, where it has no floor to read.
    const int floorHere = nav.Inside(cx, cz) ? nav.floor[nav.Index(cx, cz)] : kNoFloor;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int32_t n = cells.Slot(cx + dx, cz + dz);
        // Parents are set once, so the first way found stays; this also drops the centre cell of
        // the nine.
        if (n < 0 || cells.from[static_cast<size_t>(n)] >= 0 || !within.Admits(cx + dx, cz + dz)) continue;
        const FootBox box = FootprintAt(actor, cx + dx, cz + dz);
        if (!BoxClear(nav, box) || box.Overlaps(keepClear)) continue;
        // The climb of at most 1 and the drop of at most 2 that a walk may take between two
        // cells, the other way round for the cells a walk comes from.
        const int floorThere = nav.floor[nav.Index(cx + dx, cz + dz)];
        // From floor 5 to floor 7 a forward flood sees a climb of 2 and refuses; a backward one
        // sees the walk's drop of 2 and accepts.
        const int up = backward ? floorHere - floorThere : floorThere - floorHere;
        if (up > 1 || up < -2) continue;
        cells.from[static_cast<size_t>(n)] = slot;
        cells.order.push_back(n);
      }
    }
  }
  return cells;
}

// The slot must have been reached: an unseen one has parent -1, which would index outside the
// list.
std::vector<PathPoint> WayTo(const NavGrid& nav, const ReachCells& cells, int32_t slot) {
  PathResult way;
  for (int32_t s = slot;; s = cells.from[static_cast<size_t>(s)]) {
    const int64_t x = cells.X(s), z = cells.Z(s);
    // Cells count from the grid's corner while points keep world coordinates; both lists stay in
    // step for the thinning.
    way.cells.push_back({static_cast<int32_t>(x - nav.minX), static_cast<int32_t>(z - nav.minZ)});
    way.points.push_back({static_cast<int32_t>(x), nav.floor[nav.Index(x, z)], static_cast<int32_t>(z)});
    if (cells.from[static_cast<size_t>(s)] == s) break;
  }
  // Parents lead from the slot back to the origin, so both lists are turned round to start there.
  std::reverse(way.cells.begin(), way.cells.end());
  std::reverse(way.points.begin(), way.points.end());
  CollapseCollinear(&way);
  return std::move(way.points);
}

}  // namespace game
