// Movement controllers: waypoint routes with pauses and actions, zone perimeters, following,
// fleeing and random moves; and the orders with which the script and the shell change them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "rules/ai_common.h"
#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {

namespace {

constexpr double kArrivedSquared = 36;        // within 6 cells of a waypoint
constexpr double kCornerArrivedSquared = 64;  // within 8 cells of a perimeter corner
constexpr double kFollowNearSquared = 100;    // within 10 cells of the followed unit
constexpr double kRandomMoveEvery = 4.0;      // seconds between random moves
constexpr float kRandomMoveCells = 24.0f;

double SquaredCells(const LiveEntity& e, double x, double z) {
  const double dx = x - e.cellX, dz = z - e.cellZ;
  return dx * dx + dz * dz;
}

// The stop after `index` on a route of `count` stops.
int32_t NextStop(Scene& scene, const ControllerState& c, int32_t index) {
  const int32_t count = static_cast<int32_t>(c.route.size());
  if (c.moveType == "RandomWaypoints") {
    // The draw can be exactly 1, and the small cut keeps the index in range: with 4 stops, 3.999
    // truncates to 3. The same stop may come up twice running.
    return static_cast<int32_t>(AiDraw(scene) * (static_cast<float>(count) - 0.001f));
  }
  return index + 1 >= count ? 0 : index + 1;
}

// One think on a route: wait out the pause, walk to the stop or, once near it, act and choose the
// next. True means the unit is waiting, walking or has just acted.
bool RouteStep(Scene& scene, BaseAiState& s, const ControllerState& c, LiveEntity& unit, double now) {
  if (c.route.empty()) return false;
  if (now < s.waitUntil) return true;
  if (s.waypoint < 0 || static_cast<size_t>(s.waypoint) >= c.route.size()) s.waypoint = 0;
  const WaypointNode& stop = c.route[static_cast<size_t>(s.waypoint)];
  if (SquaredCells(unit, stop.cellX, stop.cellZ) >= kArrivedSquared) {
    if (scene.MoveToward(s, static_cast<float>(stop.cellX), static_cast<float>(stop.cellZ), false)) return true;
    // A stop the unit cannot reach is passed over after a few tries, so the patrol goes on.
    if (s.failedMoves >= kAiGiveUpAfter) {
      scene.Logf("%s cannot reach waypoint %d", unit.name, stop.number);
      // Clears the failure count and the back-off; otherwise the next stop would be given up on
      // its first failure and wait out a delay earned here.
      s.failedMoves = 0;
      s.moveRetryAt = 0;
      s.waypoint = NextStop(scene, c, s.waypoint);
    }
    return false;
  }
  scene.RunWaypointAction(unit, stop);
  // The pause starts on arrival and the index moves on at once, so the action runs once a visit;
  // the unit sets off when the pause ends.
  s.waitUntil = now + static_cast<double>(stop.pause);
  s.waypoint = NextStop(scene, c, s.waypoint);
  return true;
}

bool PerimeterStep(Scene& scene, BaseAiState& s, const ControllerState& c, LiveEntity& unit, double now) {
  const WorldZone* zone = AiZone(scene, c.zone);
  if (!zone) return false;
  if (now < s.waitUntil) return true;
  const float minX = zone->boxMin[0] * 4, maxX = zone->boxMax[0] * 4;
  const float minZ = zone->boxMin[2] * 4, maxZ = zone->boxMax[2] * 4;
  // Listed in order round the box, so the walk follows its sides and not its diagonals.
  const float corners[4][2] = {{minX, minZ}, {maxX, minZ}, {maxX, maxZ}, {minX, maxZ}};
  // Brings any stored index into 0 to 3, negatives included: -1 % 4 is -1, which becomes 3.
  const int32_t corner = ((s.waypoint % 4) + 4) % 4;
  const float x = corners[corner][0], z = corners[corner][1];
  if (SquaredCells(unit, x, z) >= kCornerArrivedSquared) return scene.MoveToward(s, x, z, false);
  s.waypoint = (corner + 1) % 4;
  s.waitUntil = now + 1.0;
  return true;
}

bool FollowStep(Scene& scene, BaseAiState& s, const ControllerState& c, const LiveEntity& unit) {
  int32_t followed = c.follow;
  if (followed == -1) {
    if (c.targetTag.empty()) return false;
    followed = scene.FindByTag(c.targetTag);
  }
  // Nobody to follow once the leader is gone, dead or out of play.
  if (!AiLivingEntity(scene, followed) || followed == s.entity) return false;
  const LiveEntity& leader = scene.entities[static_cast<size_t>(followed)];
  if (SquaredCells(unit, leader.cellX, leader.cellZ) < kFollowNearSquared) return true;
  return scene.MoveToward(s, static_cast<float>(leader.cellX), static_cast<float>(leader.cellZ), false);
}

}  // namespace

// Hands the unit to the step for its controller's moveType. True means it is walking, pausing or
// already where it should be; false means the controller gave it nothing to do or its move order
// failed.
bool Scene::ControllerThink(BaseAiState& s) {
  ControllerState* found = AiControllerOf(*this, s);
  if (!found || !AiValidEntity(*this, s.entity)) return false;
  ControllerState& c = *found;
  LiveEntity& unit = entities[static_cast<size_t>(s.entity)];
  if (unit.moving) return true;
  const double now = AiNow(*this);
  if (c.moveType == "Deactivate") return false;
  if (c.moveType == "Waypoints" || c.moveType == "RandomWaypoints") return RouteStep(*this, s, c, unit, now);
  if (c.moveType == "PerimeterZone") return PerimeterStep(*this, s, c, unit, now);
  if (c.moveType == "Follow") return FollowStep(*this, s, c, unit);
  if (c.moveType == "Flee") {
    if (!c.hasFleePoint) return false;
    return MoveToward(s, c.fleePoint[0], c.fleePoint[2], true);
  }
  if (c.moveType != "Stationary") {
    Logf("Uknown moveType %s", c.moveType);
    // Rewriting the type logs an unknown name once rather than at each think, and lets the unit go
    // on to the random move below.
    c.moveType = "Stationary";
  }
  if (c.randMove && now >= s.waitUntil) {
    // Set before the attempt, so a failed move also waits the four seconds.
    s.waitUntil = now + kRandomMoveEvery;
    return ControllerRandomMove(s, c);
  }
  return false;
}

void Scene::RunWaypointAction(LiveEntity& unit, const WaypointNode& waypoint) {
  const std::string& action = waypoint.action;
  if (action.empty() || action == "None") return;
  Logf("%s waypoint %d action '%s'", unit.name, waypoint.number, action);
  if (action == "Look Around") {
    const float a = 2 * AiDraw(*this) - 1;
    const float b = 2 * AiDraw(*this) - 1;
    if (std::sqrt(a * a + b * b) <= 0.00001f) return;
    const int facing = FacingFor(static_cast<double>(a), static_cast<double>(b), unit.directions);
    if (facing != unit.facing) {
      unit.facing = facing;
      RefreshEntityFrame(unit);
    }
  } else if (action == "Magic Low" || action == "Magic High") {
    if (unit.posture != "Stand" || !unit.action.empty()) return;
    unit.action = action == "Magic Low" ? "Magiclow" : "Magichigh";
    // A refused action must be cleared, or the test above would take the unit for busy and turn
    // away later ones.
    if (!ApplyAction(unit)) unit.action.clear();
  }
}

// Heads 24 cells along a mix of two unit vectors, home weighted 2 and random weighted 1, so the
// course strays at most 30 degrees from the way home. With home along +x and a random (0, 1), the
// mix (2, 1) gives about 21.5 and 10.7 cells. Without a home, or standing on it, the direction is
// purely random.
bool Scene::ControllerRandomMove(BaseAiState& s, const ControllerState& c) {
  if (!AiValidEntity(*this, s.entity)) return false;
  const LiveEntity& unit = entities[static_cast<size_t>(s.entity)];
  const float cellX = static_cast<float>(unit.cellX), cellZ = static_cast<float>(unit.cellZ);
  const float anchorX = c.hasHome ? c.home[0] : cellX;
  const float anchorZ = c.hasHome ? c.home[2] : cellZ;
  float rx = AiDraw(*this) - 0.5f;
  float rz = AiDraw(*this) - 0.5f;
  float hx = anchorX - cellX, hz = anchorZ - cellZ;
  const float home = std::sqrt(hx * hx + hz * hz);
  if (home <= 0.00001f) {
    hx = hz = 0;
  } else {
    hx /= home;
    hz /= home;
  }
  float r = std::sqrt(rx * rx + rz * rz);
  if (r <= 0.00001f) r = 1;
  rx /= r;
  rz /= r;
  const float mx = 2 * hx + rx, mz = 2 * hz + rz;
  const float m = std::sqrt(mx * mx + mz * mz);
  if (m < 0.00001f) return false;
  if (unit.moving) return true;
  return AiOrderMove(s, cellX + mx / m * kRandomMoveCells, cellZ + mz / m * kRandomMoveCells, false);
}

// Changes each controller of the player, where an empty string leaves its setting alone, then
// restarts the units that use them. False when the player has no controller.
bool Scene::ScriptSetMoveState(int player, const std::string& moveType, const std::string& targetTag,
                               const std::string& zoneName) {
  bool matched = false;
  for (ControllerState& c : controllers) {
    if (c.player != player) continue;
    matched = true;
    if (!moveType.empty()) c.moveType = moveType;
    if (!targetTag.empty()) {
      c.targetTag = targetTag;
      if (moveType == "Follow") c.follow = FindByTag(targetTag);
    }
    if (!zoneName.empty()) {
      c.zone = zoneName;
      if (const WorldZone* zone = AiZone(*this, zoneName)) {
        // The centre of the box, turned into cells: 10 to 20 gives 15, then 60.
        for (int i = 0; i < 3; ++i) c.home[static_cast<size_t>(i)] = (zone->boxMin[i] + zone->boxMax[i]) * 0.5f * 4;
        c.hasHome = true;
      }
    }
    // Must follow the zone update: a known zone named in this call has just set home, and the swap
    // makes that the point ControllerThink runs to. The flag travels with its point.
    if (moveType == "Flee") {
      std::swap(c.zone, c.retreatZone);
      std::swap(c.home, c.fleePoint);
      std::swap(c.hasHome, c.hasFleePoint);
    }
  }
  for (BaseAiState& s : aiStates) {
    const ControllerState* c = AiControllerOf(*this, s);
    if (!c || c->player != player) continue;
    s.waypoint = 0;
    // A time before the clock's zero ends a pause left over from the old orders, which would
    // otherwise hold up the new ones.
    s.waitUntil = -1.0;
    s.nextThink = 0;
  }
  if (!matched) return false;
  Logf("player %d move state -> %s%s%s", player, moveType, targetTag.empty() ? "" : " target ",
       targetTag);
  return true;
}

bool Scene::ScriptSetPriority(int player, const std::string& name, int value) {
  bool any = false;
  for (ControllerState& c : controllers) {
    if (c.player != player) continue;
    any = true;
    if (name == "Aggression") c.aggression = value;
    if (name == "Communication") c.communication = value;
    if (name == "Mobility") c.mobility = value;
  }
  // The result tells whether the player has a controller, not whether the name was one of the
  // three.
  if (!any) return false;
  Logf("player %d priority %s = %d", player, name, value);
  return true;
}

int Scene::SetControllerRandMove(int player, bool on) {
  int count = 0;
  for (ControllerState& c : controllers) {
    // A negative player selects every controller; the count includes those already set that way.
    if (player >= 0 && c.player != player) continue;
    c.randMove = on;
    ++count;
  }
  return count;
}

}  // namespace game
