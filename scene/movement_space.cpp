// Where an actor may stand, placing and turning an entity, and how far a walk step goes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "scene/cell_math.h"
#include "scene/scene.h"
#include "scene/way_ahead.h"
#include "rules/combat.h"

namespace game {

FootBox FootprintAt(const LiveEntity& e, int64_t cellX, int64_t cellZ) {
  const int64_t w = std::max(e.footprintW, 1);
  const int64_t d = std::max(e.footprintD, 1);
  const int64_t x0 = cellX - w / 2;
  const int64_t z0 = cellZ - d / 2;
  return {x0, z0, x0 + w, z0 + d};
}

int WorldToCell(float w) {
  const double cell = 4.0 * static_cast<double>(w);
  if (!(cell > static_cast<double>(INT_MIN))) return cell != cell ? 0 : INT_MIN;
  if (cell >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(std::lround(cell));
}

int FacingFor(double dx, double dz, int directions) {
  const int n = std::max(directions, 1);
  constexpr double kTwoPi = 6.283185307179586;
  double theta = std::atan2(dx, dz);
  if (theta < 0) theta += kTwoPi;
  int facing = static_cast<int>(std::floor(n * theta / kTwoPi + 0.5));
  if (facing >= n) facing -= n;
  if (facing >= n || facing < 0) facing = 0;
  return facing;
}

void SetCellAndBox(LiveEntity& e, int x, int y, int z) {
  e.cellX = x;
  e.cellY = y;
  e.cellZ = z;
  const int64_t X = x, Y = y, Z = z;
  e.screenBase = {ClampToInt32(6 * (X - Z)), ClampToInt32(-7 * Y - 3 * X - 3 * Z)};
  e.box = {ClampToInt32(X - 2), y, ClampToInt32(Z - 2), ClampToInt32(X + 2), ClampToInt32(Y + 12), ClampToInt32(Z + 2)};
}

bool Scene::ActorBoxFree(const LiveEntity& e, int cellX, int cellZ, bool ignoreActors) const {
  const FootBox box = FootprintAt(e, cellX, cellZ);
  for (int64_t z = box.z0; z < box.z1; ++z) {
    for (int64_t x = box.x0; x < box.x1; ++x) {
      if (!nav.Inside(x, z)) return false;
      const size_t i = nav.Index(x, z);
      if (nav.floor[i] == kNoFloor || nav.staticBlocked[i]) return false;
    }
  }
  return ignoreActors || BlockingActor(e, cellX, cellZ) < 0;
}

namespace {

// Cells around a walker within which the others on the move count for its own searches.
constexpr int64_t kNearWalkers = 24;

// Clears the box in the grid's layer of actors.
void ClearBox(NavGrid& nav, const FootBox& box) {
  for (int64_t z = box.z0; z < box.z1; ++z) {
    for (int64_t x = box.x0; x < box.x1; ++x) {
      if (nav.Inside(x, z)) nav.dynamicBlocked[nav.Index(x, z)] = 0;
    }
  }
}

}  // namespace

int64_t BodyCellsIn(const NavGrid& nav, const LiveEntity& actor, const FootBox& body, const FootBox& box,
                    int64_t enough) {
  const FootBox shared{std::max(box.x0, body.x0), std::max(box.z0, body.z0), std::min(box.x1, body.x1),
                       std::min(box.z1, body.z1)};
  const int64_t top = int64_t{actor.cellY} + actor.footprintH;
  int64_t cells = 0;
  for (int64_t z = shared.z0; z < shared.z1; ++z) {
    for (int64_t x = shared.x0; x < shared.x1; ++x) {
      if (!nav.Inside(x, z)) continue;
      const int16_t floor = nav.floor[nav.Index(x, z)];
      if (RisesClear(floor, top) && ++cells >= enough) return cells;
    }
  }
  return cells;
}

int Scene::BlockingActor(const LiveEntity& e, int cellX, int cellZ) const {
  const FootBox box = FootprintAt(e, cellX, cellZ);
  const int64_t width = BodyWidth(e);
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& other = entities[i];
    if (FarApart(other, cellX, cellZ, width + BodyWidth(other))) continue;
    if (&other == &e || !other.HasBody() || other.dead) continue;
    const FootBox body = FootprintAt(other, other.cellX, other.cellZ);
    if (box.Overlaps(body) && BodyCellsIn(nav, other, body, box, 1) > 0) return static_cast<int>(i);
  }
  return -1;
}

int Scene::StepBlocker(const LiveEntity& e, int cellX, int cellZ, std::vector<int>* near) const {
  const FootBox to = FootprintAt(e, cellX, cellZ);
  const FootBox here = FootprintAt(e, e.cellX, e.cellZ);
  const int64_t width = BodyWidth(e);
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& other = entities[i];
    if (other.keepsAside && other.walk == WalkState::kGivingWay && !other.path.empty() && &other != &e) {
      // The room one makes at a mouth is kept for it until it stands there.
      const PathPoint& end = other.path.back();
      const FootBox kept = FootprintAt(other, end.x, end.z);
      if (to.Overlaps(kept) && !here.Overlaps(kept)) return static_cast<int>(i);
    }
    // Beyond both a body's reach and the reach of a walker whose next cells may meet the step.
    const int64_t side = BodyWidth(other);
    if (FarApart(other, cellX, cellZ, std::max(width + side, NearStepReach(width, side)))) continue;
    if (&other == &e || !other.HasBody() || other.dead) continue;
    if (near && NearStep(e, cellX, cellZ, other)) near->push_back(static_cast<int>(i));
    const FootBox body = FootprintAt(other, other.cellX, other.cellZ);
    if (!to.Overlaps(body)) continue;
    const int64_t after = BodyCellsIn(nav, other, body, to);
    // Two bodies that overlap already, however they came to, may each walk out of the other:
    // only a step deeper in is refused.
    if (after > 0 && (!here.Overlaps(body) || after > BodyCellsIn(nav, other, body, here))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Heading HeadingOf(const LiveEntity& e) {
  double tx = e.goalX, tz = e.goalZ;
  if (e.pathIndex >= 0 && e.pathIndex < static_cast<int64_t>(e.path.size())) {
    tx = e.path[static_cast<size_t>(e.pathIndex)].x;
    tz = e.path[static_cast<size_t>(e.pathIndex)].z;
  }
  const double dx = tx - e.cellX, dz = tz - e.cellZ;
  const double length = std::sqrt(dx * dx + dz * dz);
  if (!(length > 0)) return {};
  return {dx / length, dz / length};
}

void Scene::MarkActorsBut(const LiveEntity& self, const LiveEntity* other, Marking marking) {
  nav.ClearDynamic();
  const bool flowing = marking != Marking::kEveryone;
  const Heading own = flowing ? HeadingOf(self) : Heading{};
  for (const LiveEntity& e : entities) {
    if (!e.HasBody() || &e == &self || &e == other) continue;
    if (flowing) {
      // Walkers far off move before the walker gets there: they are met when near.
      const int64_t dx = int64_t{e.cellX} - self.cellX, dz = int64_t{e.cellZ} - self.cellZ;
      if (e.moving && std::max(std::abs(dx), std::abs(dz)) > kNearWalkers) continue;
      // A walker going this way that has just stepped walks on out of the way; passing those
      // coming the other way, any walker going this way is followed.
      const bool stepped = e.lastStepTick >= tickCount - 1 || marking == Marking::kPassing;
      if (e.moving && e.walk == WalkState::kWalking && stepped && HeadingOf(e).Dot(own) > 0) continue;
    }
    nav.MarkActor(e.cellX, e.cellY, e.cellZ, e.footprintW, e.footprintH, e.footprintD);
  }
  // Overlapping another body, the walker looks for its way out of it as an order does.
  LeaveOutOverlapping(self);
}

void Scene::BlockersFor(const LiveEntity& e) {
  RefreshDynamicBlockers();
  ClearBox(nav, FootprintAt(e, e.cellX, e.cellZ));
  LeaveOutOverlapping(e);
}

void Scene::LeaveOutOverlapping(const LiveEntity& self) {
  const FootBox own = FootprintAt(self, self.cellX, self.cellZ);
  const int64_t width = BodyWidth(self);
  bool any = false;
  for (const LiveEntity& o : entities) {
    if (FarApart(o, self.cellX, self.cellZ, width + BodyWidth(o)) || &o == &self || !o.HasBody() || o.dead) continue;
    const FootBox body = FootprintAt(o, o.cellX, o.cellZ);
    if (!own.Overlaps(body) || BodyCellsIn(nav, o, body, own, 1) == 0) continue;
    ClearBox(nav, body);
    any = true;
  }
  if (any) ClearBox(nav, own);
}

bool Scene::FindNearestFreeGroundTile(const LiveEntity& e, int cellX, int cellZ, int* outX, int* outZ) const {
  if (ActorBoxFree(e, cellX, cellZ, false)) {
    *outX = cellX;
    *outZ = cellZ;
    return true;
  }
  auto found = [&](int64_t x, int64_t z) {
    if (x < INT_MIN || x > INT_MAX || z < INT_MIN || z > INT_MAX) return false;
    if (!ActorBoxFree(e, static_cast<int>(x), static_cast<int>(z), false)) return false;
    *outX = static_cast<int>(x);
    *outZ = static_cast<int>(z);
    return true;
  };
  const int64_t X = cellX, Z = cellZ;
  // Only every second cell of each ring: offsets keep the parity of the radius.
  for (int64_t r = 1; r <= 8; ++r) {
    for (int64_t x = X - r; x <= X + r; x += 2) {
      if (found(x, Z - r)) return true;
    }
    for (int64_t x = X - r; x <= X + r; x += 2) {
      if (found(x, Z + r)) return true;
    }
    for (int64_t z = Z - r; z <= Z + r; z += 2) {
      if (found(X - r, z)) return true;
    }
    for (int64_t z = Z - r; z <= Z + r; z += 2) {
      if (found(X + r, z)) return true;
    }
  }
  return false;
}

void Scene::SetEntityWorldPos(LiveEntity& e, const float* xyz) {
  e.worldX = xyz[0];
  e.worldY = xyz[1];
  e.worldZ = xyz[2];
  SetCellAndBox(e, WorldToCell(xyz[0]), WorldToCell(xyz[1]), WorldToCell(xyz[2]));
  RefreshEntityFrame(e);
}

void Scene::SetFacingFromVector(LiveEntity& e, float dx, float dz) {
  if (dx == 0 && dz == 0) return;
  const int facing = FacingFor(dx, dz, e.directions);
  if (facing == e.facing) return;
  e.facing = facing;
  RefreshEntityFrame(e);
}

float Scene::FrameMoveDistance(const LiveEntity& e) const {
  if (!e.sprite || e.sequence < 0) return 0;
  const std::vector<qs::Sequence>& sequences = e.sprite->sprite.sequences;
  if (static_cast<size_t>(e.sequence) >= sequences.size()) return 0;
  const std::vector<uint32_t>& values = sequences[e.sequence].wordValues;
  if (values.empty()) return 0;
  const int64_t last = static_cast<int64_t>(values.size()) - 1;
  const uint32_t bits = values[static_cast<size_t>(std::clamp<int64_t>(e.programPos, 0, last))];
  float distance = 0;
  std::memcpy(&distance, &bits, sizeof distance);
  return distance;
}

}  // namespace game
