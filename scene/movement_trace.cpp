// The movement trace: one line per entity that walks, acts, is a door or was given an order.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "rules/fmt.h"
#include "scene/scene.h"

namespace game {

// Reads the scene without changing it and returns one string, empty when no entity qualifies. The
// bracketed number is the index into entities, the same one blockedBy and giveWayTo hold.
std::string Scene::TraceMovement() const {
  std::string out;
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    if (!(e.moving || !e.action.empty() || e.isDoor || e.ordered)) continue;
    // A door whose action is anything else, even empty, still gets its line.
    if (e.isDoor && e.action == "Closed") continue;
    // Off the grid, blocked stays -1 and floor 0, since Index is asked only for cells inside.
    int blocked = -1, hasFloor = 0;
    if (nav.Inside(e.cellX, e.cellZ)) {
      const size_t c = nav.Index(e.cellX, e.cellZ);
      // Only the static layer is read, so a walker held up by another body can still show 0.
      blocked = nav.staticBlocked[c] ? 1 : 0;
      hasFloor = nav.floor[c] != kNoFloor ? 1 : 0;
    }
    // Widened before subtracting, so a far-off cell cannot overflow: cell 3 with minX -10 gives
    // 13.
    const auto gridX = static_cast<int>(std::clamp<int64_t>(int64_t{e.cellX} - nav.minX, INT_MIN, INT_MAX));
    const auto gridZ = static_cast<int>(std::clamp<int64_t>(int64_t{e.cellZ} - nav.minZ, INT_MIN, INT_MAX));
    // In cells, over x and z only: 3 and 4 off gives 5.0.
    const double gx = static_cast<double>(e.cellX) - e.goalX, gz = static_cast<double>(e.cellZ) - e.goalZ;
    AppendLine(&out,
               "  [%zu] %-20s %-9s world %4d,%3d,%4d cell %3d,%3d %-6s dir %d/%d seq %-14s frame %-3d step %.3f "
               "node %2zu/%zu blocked=%d floor=%d goaldist=%.1f arrived=%lld\n",
               i, e.name, e.action.empty() ? "(idle)" : e.action, e.cellX, e.cellY, e.cellZ, gridX,
               gridZ, e.posture, e.facing, e.directions, e.sequenceName, e.frame,
               static_cast<double>(FrameMoveDistance(e)), static_cast<size_t>(e.pathIndex), e.path.size(), blocked,
               hasFloor, std::sqrt(gx * gx + gz * gz), static_cast<long long>(e.arrivalTick));
  }
  return out;
}

}  // namespace game
