// Walkers passing each other where there is no way round: in a corridor, a gap or a crowd one
// of two steps aside onto a cell from which the other can get past, waits there until it has,
// and then takes up its own walk again.
#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/cell_math.h"
#include "scene/scene.h"
#include "scene/walk_reach.h"
#include "scene/way_ahead.h"

namespace game {
namespace {

constexpr int32_t kPasserWayExpansions = 4000;  // the passer's way past the one stepping aside
constexpr int32_t kBypassExpansions = 2000;     // the passer's way round one standing aside
constexpr int kBypassChecks = 8;                // candidate cells tried with such a search
constexpr int kAsideRadius = 16;                // cells around the one stepping aside
constexpr int kAsideRounds = 2;                 // side-steps one order may ask for
constexpr int64_t kAsideWaitTicks = 60;         // the longest an actor stands aside
constexpr int kFileDepth = 4;                   // walkers ahead looked along for one coming
constexpr int64_t kAsideReplanTicks = 5;        // a way round looked for while aside
constexpr int32_t kBackExpansions = 2000;       // the way back to a goal it made room from
constexpr int64_t kBackClear = 3;               // bodies' widths clear of walkers for that way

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

// An idle actor stands about with nothing to do: not walking, acting or changing posture.
bool StandsIdle(const LiveEntity& e) { return !e.moving && e.action.empty() && e.pendingPosture.empty(); }

// The passer's box on each cell of its way.
struct PasserWay {
  std::vector<FootBox> boxes;
  std::vector<PathPoint> points;
  size_t None() const { return boxes.size(); }
  // The last cell of the way on which the passer would still touch the box; None() if none.
  size_t LastTouching(const FootBox& box) const {
    size_t last = None();
    for (size_t k = 0; k < boxes.size(); ++k) {
      if (boxes[k].Overlaps(box)) last = k;
    }
    return last;
  }
};

}  // namespace

bool Scene::ArrangePassing(LiveEntity& walker, int blocker, bool inFile) {
  if (turnBased || walker.asideRounds >= kAsideRounds || walker.giveWayTo >= 0) return false;
  LiveEntity& other = entities[static_cast<size_t>(blocker)];
  if (other.dead || other.isVehicle || other.riding >= 0 || other.giveWayTo >= 0) return false;
  bool arranged = false;
  if (!other.moving) {
    // A teammate standing about makes room; others hold their ground.
    arranged = !inFile && StandsIdle(other) && other.team == walker.team && StepAside(other, walker);
  } else {
    // Head-on, or behind others held up head-on: each keeps to its right, both where they
    // meet, as one may not get far enough over alone.
    const int oncoming = OncomingAhead(walker, blocker);
    if (oncoming >= 0) {
      LiveEntity& o = entities[static_cast<size_t>(oncoming)];
      const Over over = KeepRight(walker, o);
      arranged = over != Over::kNone;
      if (over != Over::kClear && oncoming == blocker && !o.StandsAside()) {
        arranged = KeepRight(o, walker) != Over::kNone || arranged;
      }
    }
    // Where neither can, or the two are caught in each other's way going the same way, one
    // steps aside wherever it leaves the other's way free. Going where the other goes, near
    // ground where walkers file in, that helps only where the other waits for the walker too,
    // and then the later comer to the file makes room for the one that came first.
    if (!arranged && !inFile && (oncoming < 0 || oncoming == blocker)) {
      const bool sameWay = (other.goalX != walker.goalX || other.goalZ != walker.goalZ) &&
                           MayMerge(walker, walker.cellX, walker.cellZ) &&
                           GoalWard(other).Dot(GoalWard(walker)) > 0;
      const int self = static_cast<int>(&walker - entities.data());
      if (!sameWay || WaitsFor(entities, other, self)) {
        const bool walkerFirst = sameWay && InFileSince(other, tickCount) > InFileSince(walker, tickCount);
        arranged = walkerFirst ? StepAside(other, walker) || StepAside(walker, other)
                             : StepAside(walker, other) || StepAside(other, walker);
      }
    }
  }
  if (arranged) ++walker.asideRounds;
  return arranged;
}

// Two closing in on ground for one from either side, going the same way, each in the other's
// way in: neither gets in until one backs off, and soon those behind take the room it would back
// into. On the first tick they hold each other the later comer (of two together, the higher
// index) steps aside for the other, else the other for it, and the room it steps to is kept
// for it until it stands there.
bool Scene::MakeRoomAtMouth(LiveEntity& e, int blocker) {
  const int self = static_cast<int>(&e - entities.data());
  LiveEntity& b = entities[static_cast<size_t>(blocker)];
  if (turnBased || e.asideRounds > 0 || e.walk != WalkState::kWalking || b.walk != WalkState::kWalking ||
      b.blockedBy != self || b.giveWayTo >= 0 || e.giveWayTo >= 0 || GoalWard(b).Dot(GoalWard(e)) <= 0 || !OneWideAhead(e)) {
    return false;
  }
  const int64_t mine = InFileSince(e, tickCount), theirs = InFileSince(b, tickCount);
  const bool walkerYields = mine > theirs || (mine == theirs && self > blocker);
  LiveEntity& loser = walkerYields ? e : b;
  LiveEntity& winner = walkerYields ? b : e;
  LiveEntity* yielder = StepAside(loser, winner) ? &loser : StepAside(winner, loser) ? &winner : nullptr;
  if (!yielder) return false;
  yielder->keepsAside = true;
  ++e.asideRounds;
  return true;
}

int Scene::OncomingAhead(const LiveEntity& walker, int blocker) const {
  const Heading own = HeadingOf(walker);
  if (own.None()) return -1;
  // Along the walkers ahead that wait behind one another, a few deep.
  int b = blocker;
  for (int depth = 0; b >= 0 && depth < kFileDepth; ++depth) {
    const LiveEntity& o = entities[static_cast<size_t>(b)];
    if (!o.moving || o.dead) return -1;
    if (HeadingOf(o).Dot(own) < 0) return b;
    b = o.blockedBy;
  }
  return -1;
}

Scene::Over Scene::KeepRight(LiveEntity& walker, const LiveEntity& oncoming) {
  const Heading h = HeadingOf(walker);
  if (h.None()) return Over::kNone;
  // The walker's right; two walkers heading opposite ways have opposite rights.
  const double rx = -h.z, rz = h.x;
  // Off the line of the one coming: its half-width and the walker's own on its right side.
  const double clear = (std::max(oncoming.footprintW, oncoming.footprintD) + std::max(walker.footprintW, walker.footprintD)) / 2.0;
  MarkActorsBut(walker, nullptr, Marking::kEveryone);
  const ReachCells cells = CellsReached(nav, walker, walker.cellX, walker.cellZ, kAsideRadius, kNoBox);
  RefreshDynamicBlockers();
  int32_t pick = -1, rightmost = -1;
  double most = 0.5;  // a move of less than a cell over is none
  for (size_t k = 1; k < cells.order.size() && pick < 0; ++k) {
    const int32_t slot = cells.order[k];
    const double x = static_cast<double>(cells.X(slot)), z = static_cast<double>(cells.Z(slot));
    if ((x - oncoming.cellX) * rx + (z - oncoming.cellZ) * rz >= clear) pick = slot;
    const double over = (x - walker.cellX) * rx + (z - walker.cellZ) * rz;
    if (over > most) {
      most = over;
      rightmost = slot;
    }
  }
  // Where nothing clears the other's line, as far right as the walker gets.
  const Over over = pick >= 0 ? Over::kClear : rightmost >= 0 ? Over::kPartly : Over::kNone;
  if (pick < 0) pick = rightmost;
  if (pick < 0) return Over::kNone;
  GiveWay(walker, oncoming, WayTo(nav, cells, pick));
  return over;
}

void Scene::GiveWay(LiveEntity& yielder, const LiveEntity& passer, std::vector<PathPoint> way) {
  // One that made room from the place it was sent to goes back there once the other got by.
  yielder.giveWayResume = yielder.moving || yielder.OnOwnGoal();
  yielder.giveWayTo = static_cast<int>(&passer - entities.data());
  yielder.giveWayUntil = tickCount + kAsideWaitTicks;
  yielder.blockedSteps = 0;
  StartWalk(yielder, std::move(way), WalkState::kGivingWay);
}

bool Scene::StepAside(LiveEntity& yielder, LiveEntity& passer) {
  // Where the passer is going, the yielder already stands, and the passer stops near a goal
  // that others hold: nothing to make room for.
  const double r = passer.NearGoalReach();
  const double gx = static_cast<double>(passer.goalX) - yielder.cellX, gz = static_cast<double>(passer.goalZ) - yielder.cellZ;
  if (gx * gx + gz * gz <= r * r && GoalHoldNow(passer) != GoalHold::kFree) return false;
  // Everyone else where they stand; the two themselves are placed by hand below.
  MarkActorsBut(yielder, &passer, Marking::kEveryone);
  std::vector<PathPoint> way;
  const bool found = FindAside(yielder, passer, &way);
  RefreshDynamicBlockers();
  if (!found) return false;
  GiveWay(yielder, passer, std::move(way));
  // The passer looks for its way again as soon as the yielder stands aside.
  passer.lastReplanTick = -1;
  passer.blockedSteps = 0;
  return true;
}

// With everyone but the two marked in the grid: the nearest cell (in steps) from which the
// yielder leaves the passer's way free, and the yielder's way there.
bool Scene::FindAside(const LiveEntity& yielder, const LiveEntity& passer, std::vector<PathPoint>* way) {
  // The passer's way as if the yielder were not there, as far as a short search sees.
  PathResult route;
  if (!WalkerSearch(passer, passer.cellX, passer.cellZ, passer.goalX, passer.goalZ, kPasserWayExpansions, 0, true,
                    &route) ||
      !route.found) {
    return false;
  }
  PasserWay passing;
  for (const NavCellRef& c : route.cells) {
    passing.boxes.push_back(FootprintAt(passer, int64_t{c.x} + nav.minX, int64_t{c.z} + nav.minZ));
  }
  const size_t none = passing.None();
  const size_t touchesHere = passing.LastTouching(FootprintAt(yielder, yielder.cellX, yielder.cellZ));
  if (touchesHere == none) return false;  // not in the passer's way
  const size_t margin = static_cast<size_t>(std::max(passer.footprintW, passer.footprintD)) + 1;

  const ReachCells cells =
      CellsReached(nav, yielder, yielder.cellX, yielder.cellZ, kAsideRadius, FootprintAt(passer, passer.cellX, passer.cellZ));
  int bypasses = 0;
  for (size_t k = 1; k < cells.order.size(); ++k) {
    const int32_t slot = cells.order[k];
    // The passer has got by once it stands a little past both where the yielder stood and
    // where it stands aside.
    const FootBox aside = FootprintAt(yielder, cells.X(slot), cells.Z(slot));
    const size_t touchesAside = passing.LastTouching(aside);
    const size_t last = touchesAside == none ? touchesHere : std::max(touchesHere, touchesAside);
    const size_t target = std::min(last + margin, none - 1);
    if (aside.Overlaps(passing.boxes[target])) continue;
    if (touchesAside != none) {
      // The passer has to leave its way: a short search shows whether it gets by.
      if (bypasses++ >= kBypassChecks) continue;
      const MarkedBox standing(nav, aside);
      const NavCellRef& t = route.cells[target];
      PathResult bypass;
      if (!WalkerSearch(passer, passer.cellX, passer.cellZ, int64_t{t.x} + nav.minX, int64_t{t.z} + nav.minZ,
                        kBypassExpansions, 0, false, &bypass)) {
        return false;
      }
      if (!bypass.found || !bypass.complete) continue;
    }
    *way = WayTo(nav, cells, slot);
    return way->size() >= 2;
  }
  return false;
}

void Scene::StandAsideHere(LiveEntity& e) {
  if (!e.giveWayResume) {
    // Made room without a walk of its own: it stays there.
    EndWalk(e, WalkEnd::kStopped);
    return;
  }
  e.walk = WalkState::kStandingAside;
  e.path.clear();
  e.pathIndex = 0;
  e.blockedSteps = 0;
  SelectDestinationAnimationState(e);
}

void Scene::StandAside(LiveEntity& e) {
  const LiveEntity& passer = entities[static_cast<size_t>(e.giveWayTo)];
  // Standing aside for one after another counts toward giving up like any wait.
  if (WaitedTooLong(e)) {
    StopShort(e, passer.ShownName() + " is in the way");
    return;
  }
  const bool timeUp = tickCount >= e.giveWayUntil;
  if (!timeUp && !Passed(e, passer)) return;
  if (e.arrivalTick >= 0) {
    GoBackAfterRoom(e, passer);
    return;
  }
  // Those who follow the one it made room for pass too, unless a way round them shows.
  const int next = timeUp ? -1 : OncomingNear(e);
  if (next >= 0) {
    e.giveWayTo = next;
    if (tickCount - e.lastReplanTick < kAsideReplanTicks) return;
    e.lastReplanTick = tickCount;
  }
  FinishGivingWay(e, next < 0);
}

// One that made room from the goal its walk had reached goes back there once those walking
// about it have gone and a way back shows between those standing, so as not to close the ways
// of the passing; it waits aside no longer than any walker waits. Where standing aside did not
// help the other past, it stays where it stands.
void Scene::GoBackAfterRoom(LiveEntity& e, const LiveEntity& passer) {
  if (passer.moving && passer.blockedBy == static_cast<int>(&e - entities.data())) {
    EndWalk(e, WalkEnd::kStopped);
    return;
  }
  if (tickCount - e.lastReplanTick < kAsideReplanTicks) return;
  const int64_t reach = kBackClear * BodyWidth(e);
  for (const LiveEntity& o : entities) {
    if (&o == &e || !o.HasBody() || o.dead || o.walk != WalkState::kWalking) continue;
    if (!FarApart(o, e.cellX, e.cellZ, reach)) return;
  }
  e.lastReplanTick = tickCount;
  MarkActorsBut(e, nullptr, Marking::kEveryone);
  PathResult way;
  const bool searched = WalkerSearch(e, e.cellX, e.cellZ, e.goalX, e.goalZ, kBackExpansions, 0, false, &way);
  RefreshDynamicBlockers();
  if (!searched || !way.found || !way.complete || way.points.size() < 2) return;
  e.arrivalTick = -1;  // it arrives again at the end of the way back
  TakeWay(e, std::move(way));
}

// The one made room for has got by: it is gone, stopped, stands aside itself (both moved
// over), or is out of reach.
bool Scene::Passed(const LiveEntity& e, const LiveEntity& passer) const {
  if (passer.dead || !passer.moving || passer.StandsAside()) return true;
  // Still in its way: standing here does not help it past.
  if (passer.blockedBy == static_cast<int>(&e - entities.data()) && passer.blockedSteps > 2) return true;
  const int64_t reach = 2 * std::max({e.footprintW, e.footprintD, passer.footprintW, passer.footprintD}) + 2;
  const int64_t dx = int64_t{passer.cellX} - e.cellX, dz = int64_t{passer.cellZ} - e.cellZ;
  return dx * dx + dz * dz > reach * reach;
}

// A walker coming the other way, not yet past, within reach of one standing aside; -1 none.
int Scene::OncomingNear(const LiveEntity& e) const {
  const Heading own = HeadingOf(e);
  if (own.None()) return -1;
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& o = entities[i];
    if (&o == &e || !o.isActor || o.walk != WalkState::kWalking || Passed(e, o)) continue;
    const double ax = static_cast<double>(e.cellX) - o.cellX, az = static_cast<double>(e.cellZ) - o.cellZ;
    const Heading h = HeadingOf(o);
    // It heads against this walker's way, toward where it stands.
    if (h.Dot(own) < 0 && h.x * ax + h.z * az > 0) return static_cast<int>(i);
  }
  return -1;
}

void Scene::FinishGivingWay(LiveEntity& e, bool throughOthers) {
  if (!e.giveWayResume || (e.cellX == e.goalX && e.cellZ == e.goalZ)) {
    // Nothing of its own to take up, or already where it was going.
    EndWalk(e, WalkEnd::kStopped);
    return;
  }
  const WalkOnResult on = WalkOn(e, throughOthers);
  // Without a way round the others it stays aside while more of them come.
  if (on == WalkOnResult::kWalking || !throughOthers) return;
  if (on == WalkOnResult::kNoWay) {
    StopShort(e, "no way leads there");
  } else {
    // No search this tick: it tries again on the next, counting toward giving up.
    Stalls(e, "the way is blocked");
  }
}

}  // namespace game
