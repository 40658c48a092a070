// Walkers at a goal that other bodies hold: the free cell nearest it that a walk reaches, for an
// order and for a walker blocked on its way there; and a walker blocked close to its goal moving
// onto the free cells nearer it before it stops, so that a crowd sent to one place packs round
// it instead of stopping wherever each first meets the others.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "scene/cell_math.h"
#include "scene/scene.h"
#include "scene/walk_reach.h"

namespace game {
namespace {

// The farthest from a goal that free cells round it are looked for.
constexpr int kFreeCellReachMax = 64;
// Round a free cell, the window within which a walk that cannot reach it shows as a closed
// pocket; a pocket wider than that counts as open ground.
constexpr int kPocketRadius = 16;

struct GoalOffset {
  int dx, dz;
  int dist2;
};

// The offsets from a goal within kFreeCellReachMax, nearest first; between equals row by row.
const std::vector<GoalOffset>& OffsetsByDistance() {
  static const std::vector<GoalOffset> offsets = [] {
    std::vector<GoalOffset> all;
    constexpr int r = kFreeCellReachMax;
    for (int dz = -r; dz <= r; ++dz) {
      for (int dx = -r; dx <= r; ++dx) {
        if (dx * dx + dz * dz <= r * r) all.push_back({dx, dz, dx * dx + dz * dz});
      }
    }
    std::stable_sort(all.begin(), all.end(), [](const GoalOffset& a, const GoalOffset& b) { return a.dist2 < b.dist2; });
    return all;
  }();
  return offsets;
}

int64_t SquaredDistance(int64_t ax, int64_t az, int64_t bx, int64_t bz) {
  return (ax - bx) * (ax - bx) + (az - bz) * (az - bz);
}

// Of the cells reached (the walker's own left out) that `admits`, the one nearest the walker's
// goal and nearer than `than` (a squared distance); -1 for none.
template <typename Admits>
int32_t NearestToGoal(const LiveEntity& e, const ReachCells& cells, int64_t than, Admits admits) {
  int32_t pick = -1;
  int64_t best = than;
  for (size_t k = 1; k < cells.order.size(); ++k) {
    const int32_t slot = cells.order[k];
    const int64_t dist = SquaredDistance(cells.X(slot), cells.Z(slot), e.goalX, e.goalZ);
    if (dist < best && admits(slot)) {
      best = dist;
      pick = slot;
    }
  }
  return pick;
}

// One on the move toward a goal of its own where it will not stand on the walker's goal only
// passes over it.
bool PassesBy(const LiveEntity& o, const LiveEntity& e) {
  return o.moving && !FootprintAt(o, o.goalX, o.goalZ).Overlaps(FootprintAt(e, e.goalX, e.goalZ));
}

}  // namespace

Scene::GoalHold Scene::GoalHoldAt(const LiveEntity& e, int64_t cellX, int64_t cellZ) const {
  GoalHold hold = GoalHold::kFree;
  const FootBox box = FootprintAt(e, cellX, cellZ);
  for (int64_t z = box.z0; z < box.z1; ++z) {
    for (int64_t x = box.x0; x < box.x1; ++x) {
      if (!nav.Inside(x, z)) return GoalHold::kNoPlace;
      const size_t i = nav.Index(x, z);
      if (nav.floor[i] == kNoFloor || nav.staticBlocked[i]) return GoalHold::kNoPlace;
      if (nav.dynamicBlocked[i]) hold = GoalHold::kByOthers;
    }
  }
  return hold;
}

Scene::GoalHold Scene::GoalHoldNow(const LiveEntity& e) const {
  // Those who stand on the goal, or go there too, hold it; one on its way elsewhere only passes.
  // Read from the bodies themselves, as the grid's layer of actors would mark them: this is
  // asked of blocked walkers every tick, where marking the whole grid anew would cost.
  const FootBox goal = FootprintAt(e, e.goalX, e.goalZ);
  for (int64_t z = goal.z0; z < goal.z1; ++z) {
    for (int64_t x = goal.x0; x < goal.x1; ++x) {
      if (!nav.Inside(x, z)) return GoalHold::kNoPlace;
      const size_t i = nav.Index(x, z);
      if (nav.floor[i] == kNoFloor || nav.staticBlocked[i]) return GoalHold::kNoPlace;
    }
  }
  const int64_t width = BodyWidth(e);
  for (const LiveEntity& o : entities) {
    if (FarApart(o, e.goalX, e.goalZ, width + BodyWidth(o)) || !o.HasBody() || &o == &e || PassesBy(o, e)) continue;
    const FootBox body = FootprintAt(o, o.cellX, o.cellZ);
    if (goal.Overlaps(body) && BodyCellsIn(nav, o, body, goal, 1) > 0) return GoalHold::kByOthers;
  }
  return GoalHold::kFree;
}

bool Scene::FreeCellNear(const LiveEntity& e, int goalX, int goalZ, int reach, int* outX, int* outZ) const {
  const std::vector<GoalOffset>& offsets = OffsetsByDistance();
  const int limit = std::clamp(reach, 0, kFreeCellReachMax);
  std::vector<std::pair<int64_t, size_t>> ring;  // (squared distance from the walker, offset)
  for (size_t k = 0; k < offsets.size() && offsets[k].dist2 <= limit * limit;) {
    // One distance from the goal at a time; of the cells at it, those nearest the walker first.
    ring.clear();
    const int dist2 = offsets[k].dist2;
    for (; k < offsets.size() && offsets[k].dist2 == dist2; ++k) {
      const int64_t x = int64_t{goalX} + offsets[k].dx, z = int64_t{goalZ} + offsets[k].dz;
      // Clear in the grid means inside it, so the cell fits an int.
      if (!BoxClear(nav, FootprintAt(e, x, z)) || !ActorBoxFree(e, static_cast<int>(x), static_cast<int>(z), false)) {
        continue;
      }
      ring.emplace_back(SquaredDistance(x, z, e.cellX, e.cellZ), k);
    }
    std::sort(ring.begin(), ring.end());
    for (const auto& [fromWalker, slot] : ring) {
      const int x = static_cast<int>(int64_t{goalX} + offsets[slot].dx);
      const int z = static_cast<int>(int64_t{goalZ} + offsets[slot].dz);
      if (!WalkMayReach(e, x, z)) continue;
      *outX = x;
      *outZ = z;
      return true;
    }
  }
  return false;
}

bool Scene::WalkMayReach(const LiveEntity& e, int cellX, int cellZ) const {
  const ReachCells from = CellsReached(nav, e, cellX, cellZ, kPocketRadius, kNoBox, true);
  return from.Reached(e.cellX, e.cellZ) || from.ReachesRim();
}

bool Scene::MoveNearerGoal(LiveEntity& e) {
  const int64_t here = SquaredDistance(e.cellX, e.cellZ, e.goalX, e.goalZ);
  if (here == 0 || here >= e.settleFrom) return false;
  // Short of a goal that is no place to stand the walker stops where it is.
  MarkActorsBut(e, nullptr, Marking::kEveryone);
  if (GoalHoldAt(e, e.goalX, e.goalZ) != GoalHold::kByOthers) {
    RefreshDynamicBlockers();
    return false;
  }
  // The way ends nearer the goal than the walker stands and goes no farther from it than the
  // goal lies, keeping within the distance of a stop near the goal. Each such move starts nearer
  // the goal than the last, so a walker makes only so many.
  const int64_t near = e.NearGoalReach();
  const int reach = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(here))));
  const ReachCells cells = CellsReached(nav, e, e.cellX, e.cellZ, reach, kNoBox, false,
                                        NearerThan{e.goalX, e.goalZ, near * near + 1});
  RefreshDynamicBlockers();
  // The places a whole body's width and depth apart from the goal first: those who pack round it
  // so stand side by side, with no gaps between them too narrow for another body.
  const int64_t w = std::max(e.footprintW, 1), d = std::max(e.footprintD, 1);
  const auto onGrid = [&](int32_t slot) { return (cells.X(slot) - e.goalX) % w == 0 && (cells.Z(slot) - e.goalZ) % d == 0; };
  int32_t pick = NearestToGoal(e, cells, here, onGrid);
  if (pick < 0) pick = NearestToGoal(e, cells, here, [](int32_t) { return true; });
  if (pick < 0) return false;
  e.settleFrom = here;
  e.blockedSteps = 0;
  e.pathPartial = false;
  StartWalk(e, WayTo(nav, cells, pick), WalkState::kWalking);
  return true;
}

}  // namespace game
