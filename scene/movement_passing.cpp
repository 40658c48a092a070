// Walkers coming toward each other keep to their right before they meet: a walker whose way
// ahead runs into the way of one coming the other way looks for a way that passes it on its
// own right, so that in a corridor or a gap two units wide each side takes one lane instead
// of both meeting in the middle and holding each other there. Walkers going the same way into
// ground too narrow for two side by side file in: the one that gets there first goes first,
// instead of both stepping in shoulder to shoulder where neither gets through. Through ground
// two bodies wide, where they do not file, a walker does not step where it and another going
// its way would each stand in the other's next step: it lets that one go on first.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "scene/scene.h"
#include "scene/walk_reach.h"
#include "scene/way_ahead.h"

namespace game {
namespace {

// Ticks between two looks ahead of one walker, and after a look whose search found no way.
constexpr int64_t kLookTicks = 4;
constexpr int64_t kLookAgainTicks = 15;
// The most walkers coming toward one whose ways meet its own for it to look for a lane.
constexpr int kFewOncoming = 4;
// Ticks since its last step for a walker to count as on the move.
constexpr int64_t kOnTheMove = 4;

// Whether the walker's body may meet the box within its next `ahead` cells: false only where its
// path runs straight on for that long and the body's sweep along it stays clear of the box.
bool MayMeetWithin(const LiveEntity& e, int64_t ahead, const FootBox& box) {
  if (e.pathIndex < 0 || e.pathIndex >= static_cast<int64_t>(e.path.size())) return true;
  const PathPoint& p = e.path[static_cast<size_t>(e.pathIndex)];
  const double x = static_cast<double>(e.worldX) * 4.0, z = static_cast<double>(e.worldZ) * 4.0;
  const double dx = p.x - x, dz = p.z - z;
  const double length = std::sqrt(dx * dx + dz * dz);
  if (!(length > static_cast<double>(ahead))) return true;
  const double t = static_cast<double>(ahead) / length;
  FootBox swept = Widen(FootprintAt(e, e.cellX, e.cellZ), FootprintAt(e, std::llround(x + dx * t), std::llround(z + dz * t)));
  // A cell either way for the rounding of the cells along the line.
  swept = {swept.x0 - 1, swept.z0 - 1, swept.x1 + 1, swept.z1 + 1};
  return swept.Overlaps(box);
}

// Another going about the walker's way to a goal of its own: more than a body away from the
// walker's (a squad sent to one place packs there instead), in a direction within a third of a
// turn of the walker's.
bool BoundElsewhereAlong(const LiveEntity& e, const LiveEntity& o) {
  const int64_t body = std::max({e.footprintW, e.footprintD, o.footprintW, o.footprintD});
  const int64_t dx = std::abs(int64_t{o.goalX} - e.goalX), dz = std::abs(int64_t{o.goalZ} - e.goalZ);
  return std::max(dx, dz) > body && GoalWard(o).Dot(GoalWard(e)) > -0.5;
}

}  // namespace

const WayAhead& Scene::WayAheadOf(const LiveEntity& e) {
  const size_t index = static_cast<size_t>(&e - entities.data());
  if (waysAhead.size() < entities.size()) waysAhead.resize(entities.size());
  WayAhead& way = waysAhead[index];
  // Taken once a tick: a walker's way moves on by a step a tick at most.
  if (way.tick != tickCount) {
    way = LookAlong(e);
    way.tick = tickCount;
  }
  return way;
}

const WayAhead& Scene::WayAheadNow(const LiveEntity& e, WayAhead* fresh) const {
  const size_t index = static_cast<size_t>(&e - entities.data());
  if (index < waysAhead.size() && waysAhead[index].tick == tickCount) return waysAhead[index];
  *fresh = LookAlong(e);
  return *fresh;
}

void Scene::ForgetWayAhead(const LiveEntity& e) {
  const size_t index = static_cast<size_t>(&e - entities.data());
  if (index < waysAhead.size()) waysAhead[index].tick = -1;
}

double Scene::Speed(const LiveEntity& e) const {
  const double step = 4.0 * static_cast<double>(FrameMoveDistance(e));
  return step > 0.01 ? step : 0.01;
}

int64_t Scene::GroundAcross(const SweptCell& at, double lx, double lz, int64_t enough) const {
  // Every cell nearer than the open-ground distance is open, and the k-th cell out along a line
  // whose parts are at most 1 lies at most k cells off along x and z: wide open ground is counted
  // without a look at its cells.
  if (enough <= 1 || 2 * int64_t{nav.OpenGroundAt(at.x, at.z)} - 1 >= enough) return std::max<int64_t>(enough, 1);
  int64_t across = 1;
  for (const int side : {-1, 1}) {
    for (int64_t k = 1; across < enough; ++k) {
      const int64_t x = at.x + std::llround(side * lx * static_cast<double>(k));
      const int64_t z = at.z + std::llround(side * lz * static_cast<double>(k));
      if (!nav.Inside(x, z) || nav.floor[nav.Index(x, z)] == kNoFloor || nav.staticBlocked[nav.Index(x, z)]) break;
      ++across;
    }
  }
  return across;
}

bool Scene::NarrowAhead(const LiveEntity& e) {
  WayAhead& way = const_cast<WayAhead&>(WayAheadOf(e));
  if (way.narrow < 0) {
    // Ground for three bodies side by side across the way, looked at every body's length.
    const int64_t width = std::max(e.footprintW, e.footprintD);
    way.narrow = 0;
    for (size_t k = 0; k < way.cells.size() && !way.dir.None(); k += static_cast<size_t>(width)) {
      if (GroundAcross(way.cells[k], way.dir.z, -way.dir.x, 3 * width) < 3 * width) {
        way.narrow = 1;
        break;
      }
    }
  }
  return way.narrow == 1;
}

Scene::Meeting Scene::MeetingOf(const LiveEntity& e, const LiveEntity& o, const WayAhead& theirs) const {
  Meeting m;
  // Where on its way the two meet, walking on as they do, give or take both bodies' length.
  const double dx = static_cast<double>(o.cellX) - e.cellX, dz = static_cast<double>(o.cellZ) - e.cellZ;
  const double length = std::sqrt(dx * dx + dz * dz);
  const int64_t width = std::max(e.footprintW, e.footprintD), reach = std::max(o.footprintW, o.footprintD);
  const double meet = length * Speed(o) / (Speed(e) + Speed(o));
  const double margin = static_cast<double>(reach + width);
  m.first = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(meet - margin)));
  m.last = std::min<int64_t>(static_cast<int64_t>(theirs.cells.size()) - 1, static_cast<int64_t>(std::floor(meet + margin)));
  if (m.first > m.last) return m;
  m.lx = dz / length;
  m.lz = -dx / length;
  m.at = theirs.cells[static_cast<size_t>(std::clamp<int64_t>(std::llround(meet), m.first, m.last))];
  // Across the line between the two where they meet: ground for three bodies side by side
  // lets them pass as they come; less is a corridor, a bridge or a gap, with a lane each.
  const int64_t enough = width + reach + std::max(width, reach);
  m.narrow = GroundAcross(m.at, m.lx, m.lz, enough) < enough;
  return m;
}

void Scene::MarkOncomingWays(const LiveEntity& e) {
  if (!NarrowAhead(e)) return;
  const WayAhead& own = WayAheadOf(e);
  const int64_t width = std::max(e.footprintW, e.footprintD);
  // The walker's own box stays clear: its search starts there and steps out of it.
  const FootBox self = FootprintAt(e, e.cellX, e.cellZ);
  for (const LiveEntity& o : entities) {
    if (!MayComeToward(e, own, o)) continue;
    const WayAhead& theirs = WayAheadOf(o);
    if (!Oncoming(e, own, o, theirs)) continue;
    const Meeting m = MeetingOf(e, o, theirs);
    if (!m.narrow) continue;
    // Each keeps to its right, seen along the line between the two: the other's way is marked
    // where it will walk once over on its right (the walker's left), by its own width or as far
    // as the ground where they meet lets it, and wider on that side by the walker's own width.
    auto shifted = [&](const SweptCell& c, int64_t by) {
      return SweptCell{c.x + std::llround(m.lx * static_cast<double>(by)), c.z + std::llround(m.lz * static_cast<double>(by))};
    };
    const int64_t reach = std::max(o.footprintW, o.footprintD);
    int64_t over = 0;
    while (over < reach) {
      const SweptCell at = shifted(m.at, over + 1);
      if (!BoxOnGround(nav, FootprintAt(o, at.x, at.z))) break;
      ++over;
    }
    const int64_t top = int64_t{o.cellY} + o.footprintH;
    for (int64_t k = m.first; k <= m.last; ++k) {
      for (const int64_t by : {over, over + width}) {
        const SweptCell at = shifted(theirs.cells[static_cast<size_t>(k)], by);
        const FootBox box = FootprintAt(o, at.x, at.z);
        for (int64_t z = box.z0; z < box.z1; ++z) {
          for (int64_t x = box.x0; x < box.x1; ++x) {
            if (!nav.Inside(x, z) || (x >= self.x0 && x < self.x1 && z >= self.z0 && z < self.z1)) continue;
            const size_t i = nav.Index(x, z);
            // As the layer of actors marks a body.
            if (RisesClear(nav.floor[i], top)) nav.dynamicBlocked[i] = 1;
          }
        }
      }
    }
  }
}

void Scene::KeepRightAhead(LiveEntity& e) {
  if (turnBased || e.walk != WalkState::kWalking || tickCount < e.lookAheadTick) return;
  // A look ahead is a re-plan when it finds a way: at most one in 15 ticks, as any other.
  if (e.lastReplanTick >= 0 && tickCount - e.lastReplanTick < kReplanTicks) return;
  e.lookAheadTick = tickCount + kLookTicks;
  // In the open those coming and the walker pass each other as they meet.
  if (!NarrowAhead(e)) return;
  const WayAhead& own = WayAheadOf(e);
  int meets = 0;
  for (const LiveEntity& o : entities) {
    if (!MayComeToward(e, own, o)) continue;
    const WayAhead& theirs = WayAheadOf(o);
    // Among more coming, as a crowd comes, no way of one walker's own makes a lane: it keeps
    // its way, and those in its way are dealt with as they come.
    if (!Oncoming(e, own, o, theirs) || !MeetingOf(e, o, theirs).narrow || !WaysMeet(e, own, o, theirs)) continue;
    if (++meets > kFewOncoming) return;
  }
  if (meets == 0) return;
  PathResult way;
  if (!SearchWayRound(e, &way, WayRound::kPassing)) return;
  if (!way.found || !way.complete || way.points.size() < 2) {
    e.lookAheadTick = tickCount + kLookAgainTicks;
    return;
  }
  e.lastReplanTick = tickCount;
  TakeWay(e, std::move(way));
}

int64_t Scene::NarrowestAcross(const SweptCell& at, int64_t enough) const {
  int64_t narrowest = enough;
  for (const auto& [lx, lz] : {std::pair<double, double>{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
    narrowest = std::min(narrowest, GroundAcross(at, lx, lz, narrowest));
  }
  return narrowest;
}

bool Scene::OneWideAhead(const LiveEntity& e) const {
  const int64_t width = std::max(e.footprintW, e.footprintD);
  const WayAhead way = LookAlong(e, static_cast<int>(4 * width));
  for (const SweptCell& c : way.cells) {
    if (NarrowestAcross(c, 2 * width) < 2 * width) return true;
  }
  return false;
}

bool Scene::TwoWideOnWay(const LiveEntity& e) const {
  // All of the path that is left, looked along.
  double left = 0;
  double x = static_cast<double>(e.worldX) * 4.0, z = static_cast<double>(e.worldZ) * 4.0;
  for (size_t k = static_cast<size_t>(std::max<int64_t>(e.pathIndex, 0)); k < e.path.size(); ++k) {
    left += std::hypot(e.path[k].x - x, e.path[k].z - z);
    x = e.path[k].x;
    z = e.path[k].z;
  }
  const WayAhead way = LookAlong(e, static_cast<int>(std::min(std::ceil(left) + 1, 1e9)));
  const int64_t width = std::max(e.footprintW, e.footprintD);
  int64_t narrowest = 3 * width;
  for (const SweptCell& c : way.cells) {
    narrowest = NarrowestAcross(c, narrowest);
    if (narrowest < 2 * width) return false;
  }
  return narrowest < 3 * width;
}

bool Scene::MayMerge(const LiveEntity& e, int cellX, int cellZ) const {
  if (turnBased || e.walk != WalkState::kWalking) return false;
  // The farthest LetsGoFirst looks for narrow ground, with another of the walker's width: to
  // the other, along its next cells and on for three widths, and across there.
  const int64_t width = std::max(e.footprintW, e.footprintD);
  const int64_t look = width + kMergeLook;
  const int64_t far = (look + width + 1) + look + 3 * width + 2 * width;
  return nav.OpenGroundAt(cellX, cellZ) <= far;
}

int Scene::LetsGoFirst(const LiveEntity& e, int cellX, int cellZ, const std::vector<int>& near) const {
  const int self = static_cast<int>(&e - entities.data());
  const FootBox to = FootprintAt(e, cellX, cellZ), here = FootprintAt(e, e.cellX, e.cellZ);
  const int64_t width = std::max(e.footprintW, e.footprintD);
  const auto onTheMove = [&](const LiveEntity& w) { return w.moving && w.lastStepTick >= tickCount - kOnTheMove; };
  const int64_t mineSince = InFileSince(e, tickCount);
  WayAhead ownFresh, theirFresh;
  const WayAhead* own = nullptr;
  for (const int i : near) {
    const LiveEntity& o = entities[static_cast<size_t>(i)];
    if (!o.isActor || o.walk != WalkState::kWalking || o.blockedBy == self) continue;
    const int64_t look = std::max(o.footprintW, o.footprintD) + kMergeLook;
    // Only one on the move, or following one that is, goes first: waiting for one that stands
    // helps nobody, unless it waits there in a file this walker came to later, for those ahead.
    const bool follows = o.blockedBy >= 0 && onTheMove(entities[static_cast<size_t>(o.blockedBy)]);
    const bool before = o.fileTick >= 0 && o.fileTick < mineSince;
    if (!onTheMove(o) && !follows && !before) continue;
    // One that waits, through those ahead of it, for this walker cannot go first.
    if (WaitsFor(entities, o, self)) continue;
    // One bound elsewhere about the walker's way through ground two bodies wide, where walkers do
    // not file: a step that leaves the two each in the other's next step holds both.
    if (BoundElsewhereAlong(e, o) && HoldEachOther(e, cellX, cellZ, o) && TwoWideOnWay(e)) return i;
    if (!MayMeetWithin(o, look, to)) continue;
    const WayAhead next = LookAlong(o, static_cast<int>(look));
    const auto boxOn = [&](size_t k) { return FootprintAt(o, next.cells[k].x, next.cells[k].z); };
    // Its way runs through where this walker stands: it cannot go first.
    bool through = false;
    for (size_t k = 1; k < next.cells.size() && !through; ++k) through = boxOn(k).Overlaps(here);
    if (through) continue;
    size_t meet = 1;
    while (meet < next.cells.size() && !boxOn(meet).Overlaps(to)) ++meet;
    if (meet == next.cells.size()) continue;
    // Going the same way, where the ground ahead of it will not take the two side by side.
    if (!own) own = &WayAheadNow(e, &ownFresh);
    const WayAhead& theirs = WayAheadNow(o, &theirFresh);
    if (theirs.dir.Dot(own->dir) <= 0) continue;
    const int64_t both = width + std::max(o.footprintW, o.footprintD);
    const size_t end = std::min(theirs.cells.size(), meet + static_cast<size_t>(3 * width));
    bool single = false;
    for (size_t k = meet; k < end && !single; ++k) single = NarrowestAcross(theirs.cells[k], both) < both;
    if (!single) continue;
    // First come, first served: the one that came to wait there first goes first. Of two that
    // came together, the one with fewer cells to go to where they meet; the lower index between
    // equals.
    const int64_t theirSince = InFileSince(o, tickCount);
    if (theirSince != mineSince) {
      if (theirSince > mineSince) continue;
      // One that came first but whose way into the narrow ground runs through where this
      // walker stands cannot go first: waiting for it holds both.
      bool blocked = false;
      for (size_t k = 1; k < end && !blocked; ++k) {
        blocked = FootprintAt(o, theirs.cells[k].x, theirs.cells[k].z).Overlaps(here);
      }
      if (!blocked) return i;
      continue;
    }
    const SweptCell& at = next.cells[meet];
    const int64_t mine = std::max(std::abs(at.x - e.cellX), std::abs(at.z - e.cellZ));
    const int64_t their = static_cast<int64_t>(meet);
    if (their < mine || (their == mine && i < self)) return i;
  }
  return -1;
}

}  // namespace game
