// Walkers coming toward each other keep to their right before they meet: a walker whose way
// ahead runs into the way of one coming the other way looks for a way that passes it on its
// own right, so that in a corridor or a gap two units wide each side takes one lane instead
// of both meeting in the middle and holding each other there.
#include <algorithm>
#include <cmath>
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
// Heading against each other: the cosine of the angle between the two directions at most this.
constexpr double kAgainst = -0.5;

FootBox Widen(const FootBox& a, const FootBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.z0, b.z0), std::max(a.x1, b.x1), std::max(a.z1, b.z1)};
}

}  // namespace

WayAhead LookAlong(const LiveEntity& e) {
  WayAhead way;
  std::vector<SweptCell>& out = way.cells;
  out.push_back({e.cellX, e.cellZ});
  double x = static_cast<double>(e.worldX) * 4.0, z = static_cast<double>(e.worldZ) * 4.0;
  double left = kLookAhead;
  const int64_t count = static_cast<int64_t>(e.path.size());
  for (int64_t k = std::max<int64_t>(e.pathIndex, 0); k < count && left > 0; ++k) {
    const double tx = e.path[static_cast<size_t>(k)].x, tz = e.path[static_cast<size_t>(k)].z;
    const double dx = tx - x, dz = tz - z;
    const double length = std::sqrt(dx * dx + dz * dz);
    const double walked = std::min(length, left);
    for (double t = 1; t <= walked; t += 1) {
      const SweptCell c{std::llround(x + dx * t / length), std::llround(z + dz * t / length)};
      if (!(c == out.back())) out.push_back(c);
    }
    left -= length;
    if (left < 0) break;
    const SweptCell end{std::llround(tx), std::llround(tz)};
    if (!(end == out.back())) out.push_back(end);
    x = tx;
    z = tz;
  }
  const double dx = static_cast<double>(out.back().x - out.front().x);
  const double dz = static_cast<double>(out.back().z - out.front().z);
  const double length = std::sqrt(dx * dx + dz * dz);
  way.dir = length > 0 ? Heading{dx / length, dz / length} : HeadingOf(e);
  way.bounds = FootprintAt(e, out.front().x, out.front().z);
  for (const SweptCell& c : out) way.bounds = Widen(way.bounds, FootprintAt(e, c.x, c.z));
  return way;
}

bool MayComeToward(const LiveEntity& e, const WayAhead& own, const LiveEntity& o) {
  if (&o == &e || !o.isActor || o.dead || o.walk != WalkState::kWalking || own.dir.None()) return false;
  const double dx = static_cast<double>(o.cellX) - e.cellX, dz = static_cast<double>(o.cellZ) - e.cellZ;
  const double reach = 2.0 * kLookAhead + std::max(o.footprintW, o.footprintD);
  // Those plainly going its way, as their next step shows, are none.
  return std::max(std::abs(dx), std::abs(dz)) <= reach && dx * own.dir.x + dz * own.dir.z > 0 &&
         HeadingOf(o).Dot(own.dir) < 0.5;
}

bool Oncoming(const LiveEntity& e, const WayAhead& own, const LiveEntity& o, const WayAhead& theirs) {
  return MayComeToward(e, own, o) && !theirs.dir.None() && own.dir.Dot(theirs.dir) <= kAgainst;
}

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

void Scene::ForgetWayAhead(const LiveEntity& e) {
  const size_t index = static_cast<size_t>(&e - entities.data());
  if (index < waysAhead.size()) waysAhead[index].tick = -1;
}

double Scene::Speed(const LiveEntity& e) const {
  const double step = 4.0 * static_cast<double>(FrameMoveDistance(e));
  return step > 0.01 ? step : 0.01;
}

int64_t Scene::GroundAcross(const SweptCell& at, double lx, double lz, int64_t enough) const {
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
            // As the layer of actors marks a body: where it rises 4 or more above the floor.
            if (nav.floor[i] == kNoFloor || top - nav.floor[i] >= 4) nav.dynamicBlocked[i] = 1;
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
  // A way to a free cell near a goal that others hold for now ends short of the goal: at its
  // end the walker goes on if the goal has come free, as after its order.
  const PathPoint end = way.points.back();
  TakeWay(e, std::move(way));
  e.pathPartial = end.x != e.goalX || end.z != e.goalZ;
}

}  // namespace game
