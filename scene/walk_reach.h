// The cells a walker's body reaches step by step near a cell, with the way to each: the small
// bounded flood that stepping aside, settling near a goal and telling a closed pocket from open
// ground share. Free functions on the grid as it is marked.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "scene/cell_math.h"
#include "scene/nav_grid.h"

namespace game {

// The cells of a square window of `radius` cells around an origin that an actor's box reaches
// step by step from the origin (or, flooded backward, from which it reaches the origin), in the
// order of the steps, each with the cell it is reached from. At most (2 radius + 1)^2 cells.
struct ReachCells {
  int64_t ox = 0, oz = 0;
  int radius = 0;
  int side = 1;
  std::vector<int32_t> from;   // the slot a slot is reached from; -1 unseen
  std::vector<int32_t> order;  // slots in the order reached

  int64_t X(int32_t slot) const { return ox - radius + slot % side; }
  int64_t Z(int32_t slot) const { return oz - radius + slot / side; }
  // The slot of a cell, -1 outside the window.
  int32_t Slot(int64_t x, int64_t z) const;
  bool Reached(int64_t x, int64_t z) const;
  // A cell reached lies on the window's edge: the flood would have gone on beyond it.
  bool ReachesRim() const;
};

// The box fits on the grid: wholly inside, on floor, clear of scenery and of the actors marked.
bool BoxClear(const NavGrid& nav, const FootBox& box);
// The same, whoever stands there.
bool BoxOnGround(const NavGrid& nav, const FootBox& box);

// Cells strictly nearer a point than a squared distance; by default every cell.
struct NearerThan {
  int64_t x = 0, z = 0;
  int64_t dist2 = INT64_MAX;
  bool Admits(int64_t cx, int64_t cz) const {
    return dist2 == INT64_MAX || (cx - x) * (cx - x) + (cz - z) * (cz - z) < dist2;
  }
};

// The flood of the actor's box from (ox, oz) over the grid as marked, keeping clear of
// `keepClear` and to the cells `within` admits, taking the climbs and drops a walk may take.
// The origin itself is not tested, as a search never tests its start. `backward`: the cells
// from which a walk reaches the origin.
ReachCells CellsReached(const NavGrid& nav, const LiveEntity& actor, int64_t ox, int64_t oz, int radius,
                        const FootBox& keepClear, bool backward = false, const NearerThan& within = {});

// The way from the origin of a forward flood to the slot, thinned, with the floor heights.
std::vector<PathPoint> WayTo(const NavGrid& nav, const ReachCells& cells, int32_t slot);

}  // namespace game
