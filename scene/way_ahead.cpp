// The stretch of a walker's path just ahead of it and the tests that tell two walkers' ways
// apart: pure functions of the walkers, shared by passing, filing in and the traffic checks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "scene/way_ahead.h"

namespace game {
namespace {

// Heading against each other: the cosine of the angle between the two directions at most this.
constexpr double kAgainst = -0.5;
// Walkers looked along, each waiting for the next, to tell whether one waits for a walker.
constexpr int kWaitChain = 16;

}  // namespace

// Walks the path in steps of one cell and rounds each point to a cell, so the result follows the
// legs and not just their corners. With 3 cells ahead, from (0, 0) through path points (2, 0) and
// (2, 5), it gives (0, 0), (1, 0), (2, 0) and (2, 1).
WayAhead LookAlong(const LiveEntity& e, int ahead) {
  WayAhead way;
  std::vector<SweptCell>& out = way.cells;
  out.reserve(static_cast<size_t>(std::max(ahead, 0)) + 2);
  out.push_back({e.cellX, e.cellZ});
  double x = static_cast<double>(e.worldX) * 4.0, z = static_cast<double>(e.worldZ) * 4.0;
  double left = ahead;
  const int64_t count = static_cast<int64_t>(e.path.size());
  for (int64_t k = std::max<int64_t>(e.pathIndex, 0); k < count && left > 0; ++k) {
    const double tx = e.path[static_cast<size_t>(k)].x, tz = e.path[static_cast<size_t>(k)].z;
    const double dx = tx - x, dz = tz - z;
    const double length = std::sqrt(dx * dx + dz * dz);
    const double walked = std::min(length, left);
    // A leg of no length runs no steps, so the divisions by `length` never see zero.
    for (double t = 1; t <= walked; t += 1) {
      const SweptCell c{std::llround(x + dx * t / length), std::llround(z + dz * t / length)};
      // Steps on a diagonal can round to the cell just taken: 0.71 and 1.41 along both axes both
      // give (1, 1), which is kept once.
      if (!(c == out.back())) out.push_back(c);
    }
    left -= length;
    // The reach ended inside this leg, so its end point is left out; a leg that uses up the reach
    // exactly still adds it.
    if (left < 0) break;
    const SweptCell end{std::llround(tx), std::llround(tz)};
    if (!(end == out.back())) out.push_back(end);
    x = tx;
    z = tz;
  }
  const double dx = static_cast<double>(out.back().x - out.front().x);
  const double dz = static_cast<double>(out.back().z - out.front().z);
  const double length = std::sqrt(dx * dx + dz * dz);
  // A path that loops back to its first cell has no net direction either, so it takes the heading
  // too.
  way.dir = length > 0 ? Heading{dx / length, dz / length} : HeadingOf(e);
  way.bounds = FootprintAt(e, out.front().x, out.front().z);
  for (const SweptCell& c : out) way.bounds = Widen(way.bounds, FootprintAt(e, c.x, c.z));
  return way;
}

Heading GoalWard(const LiveEntity& e) {
  const double dx = static_cast<double>(e.goalX) - e.cellX, dz = static_cast<double>(e.goalZ) - e.cellZ;
  const double length = std::sqrt(dx * dx + dz * dz);
  if (!(length > 0)) return {};
  return {dx / length, dz / length};
}

bool HoldEachOther(const LiveEntity& e, int64_t cellX, int64_t cellZ, const LiveEntity& o) {
  const WayAhead own = LookAlong(e, 3);
  // Cell 0 is where the walker stands. A step that is not on the way, or is its last cell, has
  // nothing beyond it and gives false.
  size_t step = 1;
  while (step < own.cells.size() && !(own.cells[step].x == cellX && own.cells[step].z == cellZ)) ++step;
  if (step + 1 >= own.cells.size()) return false;
  const SweptCell& beyond = own.cells[step + 1];
  if (!FootprintAt(e, beyond.x, beyond.z).Overlaps(FootprintAt(o, o.cellX, o.cellZ))) return false;
  const WayAhead theirs = LookAlong(o, 1);
  const FootBox on = FootprintAt(e, cellX, cellZ);
  for (size_t k = 1; k < theirs.cells.size(); ++k) {
    if (FootprintAt(o, theirs.cells[k].x, theirs.cells[k].z).Overlaps(on)) return true;
  }
  return false;
}

bool NearStep(const LiveEntity& e, int64_t cellX, int64_t cellZ, const LiveEntity& o) {
  const int64_t width = std::max(e.footprintW, e.footprintD), body = std::max(o.footprintW, o.footprintD);
  const int64_t near = NearStepReach(width, body);
  return std::abs(int64_t{o.cellX} - cellX) <= near && std::abs(int64_t{o.cellZ} - cellZ) <= near;
}

bool MayComeToward(const LiveEntity& e, const WayAhead& own, const LiveEntity& o) {
  if (&o == &e || !o.isActor || o.dead || o.walk != WalkState::kWalking || own.dir.None()) return false;
  const double dx = static_cast<double>(o.cellX) - e.cellX, dz = static_cast<double>(o.cellZ) - e.cellZ;
  // Both may walk their full look-ahead, hence twice 24 cells, plus the other's larger side.
  const double reach = 2.0 * kLookAhead + std::max(o.footprintW, o.footprintD);
  // Those plainly going its way, as their next step shows, are none.
  return std::max(std::abs(dx), std::abs(dz)) <= reach && dx * own.dir.x + dz * own.dir.z > 0 &&
         HeadingOf(o).Dot(own.dir) < 0.5;
}

bool Oncoming(const LiveEntity& e, const WayAhead& own, const LiveEntity& o, const WayAhead& theirs) {
  return MayComeToward(e, own, o) && !theirs.dir.None() && own.dir.Dot(theirs.dir) <= kAgainst;
}

// Compares places, not times: bodies that would cross the same ground at different moments still
// meet. The bounds rule out distant pairs before the cell by cell comparison.
bool WaysMeet(const LiveEntity& e, const WayAhead& own, const LiveEntity& o, const WayAhead& theirs) {
  if (!own.bounds.Overlaps(theirs.bounds)) return false;
  for (const SweptCell& a : own.cells) {
    const FootBox box = FootprintAt(e, a.x, a.z);
    if (!box.Overlaps(theirs.bounds)) continue;
    for (const SweptCell& b : theirs.cells) {
      if (box.Overlaps(FootprintAt(o, b.x, b.z))) return true;
    }
  }
  return false;
}

// Follows `blockedBy` from one walker to the next until it is negative. If the walker waits for 4
// and 4 waits for 7, the answer is true for both 4 and 7. The depth limit ends the search when
// walkers wait for each other in a ring.
bool WaitsFor(const std::vector<LiveEntity>& entities, const LiveEntity& e, int other) {
  int b = e.blockedBy;
  for (int depth = 0; b >= 0 && depth < kWaitChain; ++depth) {
    if (b == other) return true;
    b = entities[static_cast<size_t>(b)].blockedBy;
  }
  return false;
}

}  // namespace game
