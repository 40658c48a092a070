// Walkers passing each other where there is no way round: in a corridor, a gap or a crowd one
// of two steps aside onto a cell from which the other can get past, waits there until it has,
// and then takes up its own walk again.
#include <algorithm>
#include <deque>
#include <vector>

#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {
namespace {

constexpr int32_t kRouteExpansions = 200000;  // as much as an order searches
constexpr int32_t kShortExpansions = 4000;    // the few cells past one another or aside
constexpr int kAsideRadius = 16;              // cells around the one stepping aside
constexpr int kAsideChecks = 32;              // candidate cells tried with a search each
constexpr int kAsideRounds = 2;               // side-steps one order may ask for
constexpr int64_t kAsideWaitTicks = 60;       // the longest an actor stands aside

// A footprint box written into the dynamic layer for one search, and the layer as it was.
struct MarkedBox {
  NavGrid& nav;
  std::vector<std::pair<size_t, uint8_t>> saved;
  MarkedBox(NavGrid& grid, const FootBox& box) : nav(grid) {
    for (int64_t z = box.z0; z < box.z1; ++z) {
      for (int64_t x = box.x0; x < box.x1; ++x) {
        if (!nav.Inside(x, z)) continue;
        const size_t i = nav.Index(x, z);
        saved.emplace_back(i, nav.dynamicBlocked[i]);
        nav.dynamicBlocked[i] = 1;
      }
    }
  }
  ~MarkedBox() {
    for (const auto& [i, value] : saved) nav.dynamicBlocked[i] = value;
  }
  MarkedBox(const MarkedBox&) = delete;
  MarkedBox& operator=(const MarkedBox&) = delete;
};

bool CompletePath(const PathResult& r) { return r.found && r.complete && r.points.size() >= 2; }

// An idle actor stands about with nothing to do: not walking, acting or changing posture.
bool StandsIdle(const LiveEntity& e) { return !e.moving && e.action.empty() && e.pendingPosture.empty(); }

}  // namespace

bool Scene::ArrangePassing(LiveEntity& walker, int blocker) {
  if (turnBased || walker.asideRounds >= kAsideRounds || walker.giveWayTo >= 0) return false;
  LiveEntity& other = entities[static_cast<size_t>(blocker)];
  if (other.dead || other.isVehicle || other.riding >= 0 || other.giveWayTo >= 0) return false;
  bool arranged = false;
  if (other.moving) {
    // Two walkers face each other: the one refused steps aside if it can, else the other.
    arranged = StepAside(walker, other) || StepAside(other, walker);
  } else if (StandsIdle(other) && other.team == walker.team) {
    // A teammate standing about makes room; others hold their ground.
    arranged = StepAside(other, walker);
  }
  if (arranged) ++walker.asideRounds;
  return arranged;
}

bool Scene::StepAside(LiveEntity& yielder, LiveEntity& passer) {
  // Where the passer is going, the yielder already stands: nothing to make room for.
  const double r = std::max(passer.footprintW, passer.footprintD) + 8.0;
  const double gx = static_cast<double>(passer.goalX) - yielder.cellX, gz = static_cast<double>(passer.goalZ) - yielder.cellZ;
  if (gx * gx + gz * gz <= r * r) return false;
  const int yi = static_cast<int>(&yielder - entities.data());
  const int pi = static_cast<int>(&passer - entities.data());
  // Everyone else where they stand; the two themselves are placed by hand below.
  nav.ClearDynamic();
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    if (!e.isActor || e.isDoor || static_cast<int>(i) == yi || static_cast<int>(i) == pi) continue;
    nav.MarkActor(e.cellX, e.cellY, e.cellZ, e.footprintW, e.footprintH, e.footprintD);
  }
  const bool stepped = [&] {
    // The passer's way as if the yielder were not there.
    const PathResult route =
        SearchActorPath(nav, passer, passer.cellX, passer.cellZ, passer.goalX, passer.goalZ, kRouteExpansions, true);
    if (!route.found) return false;
    auto passerAt = [&](size_t k) {
      return FootprintAt(passer, int64_t{route.cells[k].x} + nav.minX, int64_t{route.cells[k].z} + nav.minZ);
    };
    // The last cell of that way on which the passer would still touch the box.
    auto lastTouching = [&](const FootBox& box) {
      size_t last = route.cells.size();
      for (size_t k = 0; k < route.cells.size(); ++k) {
        if (passerAt(k).Overlaps(box)) last = k;
      }
      return last;
    };
    const size_t none = route.cells.size();
    const size_t touchesHere = lastTouching(FootprintAt(yielder, yielder.cellX, yielder.cellZ));
    if (touchesHere == none) return false;  // not in the passer's way
    const size_t margin = static_cast<size_t>(std::max(passer.footprintW, passer.footprintD)) + 1;

    // Cells around the yielder in the order of the steps it takes to reach them.
    const int side = 2 * kAsideRadius + 1;
    std::vector<uint8_t> seen(static_cast<size_t>(side) * side, 0);
    auto slot = [&](int64_t x, int64_t z) -> uint8_t* {
      const int64_t dx = x - yielder.cellX + kAsideRadius, dz = z - yielder.cellZ + kAsideRadius;
      if (dx < 0 || dz < 0 || dx >= side || dz >= side) return nullptr;
      return &seen[static_cast<size_t>(dz * side + dx)];
    };
    std::deque<std::pair<int64_t, int64_t>> open{{yielder.cellX, yielder.cellZ}};
    *slot(yielder.cellX, yielder.cellZ) = 1;
    int checks = 0;
    while (!open.empty()) {
      const auto [cx, cz] = open.front();
      open.pop_front();
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
          uint8_t* s = slot(cx + dx, cz + dz);
          if (!s || *s) continue;
          *s = 1;
          if (!ActorBoxFree(yielder, static_cast<int>(cx + dx), static_cast<int>(cz + dz), false)) continue;
          open.emplace_back(cx + dx, cz + dz);
        }
      }
      if (cx == yielder.cellX && cz == yielder.cellZ) continue;
      // The passer has got by once it stands a little past both where the yielder stood and
      // where it stands aside.
      const FootBox aside = FootprintAt(yielder, cx, cz);
      const size_t touchesAside = lastTouching(aside);
      const size_t last = touchesAside == none ? touchesHere : std::max(touchesHere, touchesAside);
      const size_t target = std::min(last + margin, none - 1);
      const int64_t tx = int64_t{route.cells[target].x} + nav.minX, tz = int64_t{route.cells[target].z} + nav.minZ;
      if (aside.Overlaps(FootprintAt(passer, tx, tz))) continue;
      if (touchesAside != none) {
        // The passer has to leave its way: a short search shows whether it gets by.
        if (checks++ >= kAsideChecks) continue;
        const MarkedBox standing(nav, aside);
        if (!CompletePath(SearchActorPath(nav, passer, passer.cellX, passer.cellZ, tx, tz, kShortExpansions, false))) {
          continue;
        }
      }
      PathResult way;
      {
        const MarkedBox waiting(nav, FootprintAt(passer, passer.cellX, passer.cellZ));
        way = SearchActorPath(nav, yielder, yielder.cellX, yielder.cellZ, cx, cz, kShortExpansions, false);
      }
      if (!CompletePath(way)) continue;
      CollapseCollinear(&way);
      yielder.giveWayResume = yielder.moving;
      yielder.giveWayTo = pi;
      yielder.giveWayUntil = tickCount + kAsideWaitTicks;
      yielder.path = std::move(way.points);
      yielder.pathIndex = 1;
      yielder.moving = true;
      yielder.blockedSteps = 0;
      SelectDestinationAnimationState(yielder);
      // The passer looks for its way again as soon as the yielder stands aside.
      passer.lastReplanTick = -1;
      passer.blockedSteps = 0;
      return true;
    }
    return false;
  }();
  RefreshDynamicBlockers();
  return stepped;
}

bool Scene::WaitAside(LiveEntity& e) {
  const LiveEntity& passer = entities[static_cast<size_t>(e.giveWayTo)];
  const int64_t reach = 2 * std::max({e.footprintW, e.footprintD, passer.footprintW, passer.footprintD}) + 2;
  const int64_t dx = int64_t{passer.cellX} - e.cellX, dz = int64_t{passer.cellZ} - e.cellZ;
  const bool passed = passer.dead || !passer.moving || dx * dx + dz * dz > reach * reach;
  if (!passed && tickCount < e.giveWayUntil) return true;
  FinishGivingWay(e);
  return true;
}

void Scene::FinishGivingWay(LiveEntity& e) {
  e.giveWayTo = -1;
  e.path.clear();
  e.pathIndex = 0;
  e.blockedSteps = 0;
  const int index = static_cast<int>(&e - entities.data());
  if (!e.giveWayResume || (e.cellX == e.goalX && e.cellZ == e.goalZ)) {
    // Nothing of its own to take up, or already where it was going.
    e.moving = false;
    SelectDestinationAnimationState(e);
    return;
  }
  if (!PlanWalk(index, e.goalX, e.goalZ, e.running)) {
    EndWalkShort(e, RouteWithoutActors(e).complete ? "others are in the way" : "no way leads there");
  }
}

}  // namespace game
