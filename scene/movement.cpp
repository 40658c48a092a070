// Move and posture orders, and walking an actor along its stored path one tick at a time.
#include <algorithm>
#include <climits>
#include <cmath>

#include "rules/rule_checks.h"
#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {
namespace {

constexpr int32_t kMaxExpansions = 200000;
constexpr int kMaxPointsPerStep = 63;
constexpr int64_t kReplanTicks = 15;
constexpr int64_t kGiveWayTicks = 3;  // long enough for a walker's new way to move its box
// A walker refused this many ticks in a row, some 4 seconds, gives its walk up.
constexpr int kGiveUpTicks = 60;

// The search works in 32-bit grid-relative cells: a goal farther off the grid than the grid's
// own size on any side is a damaged order, not a place to walk toward.
bool GoalNearGrid(const NavGrid& nav, int64_t goalX, int64_t goalZ) {
  const int64_t rx = goalX - nav.minX;
  const int64_t rz = goalZ - nav.minZ;
  return rx >= -int64_t{nav.width} && rx < 2 * int64_t{nav.width} && rz >= -int64_t{nav.depth} &&
         rz < 2 * int64_t{nav.depth};
}

// The ordered actor must not block its own search.
void ClearOwnFootprint(NavGrid& nav, const LiveEntity& e) {
  const int64_t w = e.footprintW, d = e.footprintD;
  const int64_t x0 = e.cellX - w / 2, z0 = e.cellZ - d / 2;
  for (int64_t z = z0; z < z0 + std::max<int64_t>(d, 1); ++z) {
    for (int64_t x = x0; x < x0 + std::max<int64_t>(w, 1); ++x) {
      if (nav.Inside(x, z)) nav.dynamicBlocked[nav.Index(x, z)] = 0;
    }
  }
}

// The world height of the floor at a cell, or `fallback` where the grid has none.
float FloorWorldY(const NavGrid& nav, int64_t x, int64_t z, float fallback) {
  if (!nav.Inside(x, z)) return fallback;
  const int16_t floor = nav.floor[nav.Index(x, z)];
  return floor == kNoFloor ? fallback : static_cast<float>(floor) * 0.25f;
}

// Where one tick's step along the path would take the actor; nothing is stored yet, so a
// refused step leaves the path position and the facing as they were.
struct StepPlan {
  float x, y, z;
  int64_t pathIndex;
  int facing;
};

StepPlan PlanStep(const NavGrid& nav, const LiveEntity& e, float step) {
  StepPlan plan{e.worldX, e.worldY, e.worldZ, e.pathIndex, e.facing};
  const int64_t count = static_cast<int64_t>(e.path.size());
  float remaining = step;
  for (int n = 0; n < kMaxPointsPerStep && plan.pathIndex < count; ++n) {
    const PathPoint& p = e.path[static_cast<size_t>(plan.pathIndex)];
    const float tx = static_cast<float>(p.x) * 0.25f;
    const float tz = static_cast<float>(p.z) * 0.25f;
    const float dx = tx - plan.x;
    const float dz = tz - plan.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    if (remaining >= dist || dist <= 0.0001f) {
      plan.x = tx;
      plan.z = tz;
      if (p.y != kNoFloor) plan.y = static_cast<float>(p.y) * 0.25f;
      ++plan.pathIndex;
      if (plan.pathIndex < count) {
        const PathPoint& next = e.path[static_cast<size_t>(plan.pathIndex)];
        if (next.x != p.x || next.z != p.z) {
          plan.facing = FacingFor(static_cast<double>(next.x) - p.x, static_cast<double>(next.z) - p.z, e.directions);
        }
      }
      remaining -= dist;
      if (!(remaining > 0)) break;
      continue;
    }
    plan.x += dx * remaining / dist;
    plan.z += dz * remaining / dist;
    plan.y = FloorWorldY(nav, WorldToCell(plan.x), WorldToCell(plan.z), plan.y);
    plan.facing = FacingFor(dx, dz, e.directions);
    break;
  }
  return plan;
}

// Turn-based walking costs action points by distance; crouched and prone steps cost more.
// False when the actor has none left after this step.
bool ChargeStep(LiveEntity& e, const StepPlan& plan) {
  const float postureFactor = e.posture == "Crouch" ? 0.85f : e.posture == "Prone" ? 0.65f : 1.5f;
  const float factor = (1.0f + 0.2f * static_cast<float>(e.attributes->bonusMove)) * postureFactor;
  if (factor > 0) {
    const float dx = plan.x - e.worldX, dy = plan.y - e.worldY, dz = plan.z - e.worldZ;
    e.actionPoints -= std::sqrt(dx * dx + dy * dy + dz * dz) / factor;
    if (e.actionPoints < 0.05f) e.actionPoints = 0;
  }
  return e.actionPoints > 0;
}

}  // namespace

PathResult SearchActorPath(const NavGrid& nav, const LiveEntity& e, int64_t fromX, int64_t fromZ, int64_t toX,
                           int64_t toZ, int32_t maxExpansions, bool partial) {
  if (!nav.Inside(fromX, fromZ) || !GoalNearGrid(nav, toX, toZ)) return {};
  PathRequest request;
  request.startX = static_cast<int32_t>(fromX - nav.minX);
  request.startZ = static_cast<int32_t>(fromZ - nav.minZ);
  request.goalX = static_cast<int32_t>(toX - nav.minX);
  request.goalZ = static_cast<int32_t>(toZ - nav.minZ);
  request.stopRadius = 0;
  request.maxExpansions = maxExpansions;
  request.allowPartial = partial;
  request.footprintW = std::max(e.footprintW, 1);
  request.footprintD = std::max(e.footprintD, 1);
  return FindPath(nav, request);
}

bool Scene::OrderMove(int index, int goalX, int goalZ, bool run, std::string* error) {
  if (!PlanWalk(index, goalX, goalZ, run)) {
    if (IsIndex(entities, index) && entities[static_cast<size_t>(index)].riding >= 0) Refuse(error, kAboardRefusal);
    return false;
  }
  LiveEntity& e = entities[static_cast<size_t>(index)];
  e.stuckTicks = 0;
  e.giveWayTo = -1;
  e.asideRounds = 0;
  return true;
}

bool Scene::PlanWalk(int index, int goalX, int goalZ, bool run) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return false;
  if (turnBased && index != ActiveTurnEntity()) return false;
  LiveEntity& e = entities[index];
  // A rider's place is his seat, which the vehicle carries: he walks once he has left it.
  if (!e.isActor || e.dead || e.riding >= 0) return false;

  RefreshDynamicBlockers();
  ClearOwnFootprint(nav, e);
  PathResult result = SearchActorPath(nav, e, e.cellX, e.cellZ, goalX, goalZ, kMaxExpansions, true);
  lastPathComplete = result.found && result.complete;
  lastPathExpansions = result.expansions;
  // A path visits a cell at most once, so one longer than the grid is a broken result.
  const size_t gridCells = static_cast<size_t>(nav.width) * static_cast<size_t>(nav.depth);
  if (!result.found || result.points.size() < 2 || result.points.size() > gridCells) return false;

  CollapseCollinear(&result);
  e.path = std::move(result.points);
  e.pathIndex = 1;  // point 0 is the cell the actor stands on
  e.pathPartial = !result.complete;
  e.moving = true;
  e.running = run;
  e.ordered = true;
  e.arrivalTick = -1;
  e.goalX = goalX;
  e.goalZ = goalZ;
  e.goalFloor = nav.Inside(goalX, goalZ) ? nav.floor[nav.Index(goalX, goalZ)] : kNoFloor;
  SelectDestinationAnimationState(e);
  return true;
}

void Scene::StepMovement(LiveEntity& e) {
  if (e.dead) {
    // A unit that dies mid-walk stays where it fell.
    e.moving = false;
    e.path.clear();
    e.pathIndex = 0;
    e.giveWayTo = -1;
    return;
  }
  if (!e.moving) return;
  if (e.WaitsAside() && WaitAside(e)) return;
  if (e.pathIndex < 0 || e.pathIndex >= static_cast<int64_t>(e.path.size())) {
    e.moving = false;
    e.path.clear();
    SelectDestinationAnimationState(e);
    return;
  }
  const float step = FrameMoveDistance(e);
  if (!(step > 0)) return;

  const StepPlan plan = PlanStep(nav, e, step);
  const int newX = WorldToCell(plan.x);
  const int newZ = WorldToCell(plan.z);
  if ((newX != e.cellX || newZ != e.cellZ) && !ActorBoxFree(e, newX, newZ, false)) {
    BlockedStep(e, newX, newZ, step);
    return;
  }
  e.blockedSteps = 0;
  e.stuckTicks = 0;
  e.pathIndex = plan.pathIndex;
  e.facing = plan.facing;  // the commit below refreshes the frame
  const bool pointsLeft = !turnBased || !e.isCombatant || ChargeStep(e, plan);

  e.worldX = plan.x;
  e.worldY = plan.y;
  e.worldZ = plan.z;
  SetCellAndBox(e, newX, WorldToCell(plan.y), newZ);
  RefreshEntityFrame(e);

  if (!pointsLeft) {
    // Out of action points: the walk stops here without counting as an arrival.
    e.moving = false;
    e.path.clear();
    SelectDestinationAnimationState(e);
    return;
  }
  if (e.pathIndex < static_cast<int64_t>(e.path.size())) return;
  if (ReachedPathEnd(e)) return;
  if (!ActorBoxFree(e, e.cellX, e.cellZ, false)) SettleNear(e, e.cellX, e.cellZ);
  EndWalk(e);
}

bool Scene::ReachedPathEnd(LiveEntity& e) {
  if (e.giveWayTo >= 0) {
    // Aside: stand here until the other has passed, or stay for good without a walk of its own.
    e.path.clear();
    e.pathIndex = 0;
    e.blockedSteps = 0;
    if (!e.giveWayResume) {
      e.giveWayTo = -1;
      e.moving = false;
    }
    SelectDestinationAnimationState(e);
    return true;
  }
  if (!e.pathPartial || !FarFromGoal(e)) return false;
  // The path stopped short, maybe where others stood at the time of the search: look again
  // from here. Each partial path ends nearer the goal, so this ends.
  const int index = static_cast<int>(&e - entities.data());
  if (PlanWalk(index, e.goalX, e.goalZ, e.running)) return true;
  PathResult route = RouteWithoutActors(e);
  int blocker = -1;
  for (size_t k = 1; route.complete && blocker < 0 && k < route.cells.size(); ++k) {
    blocker = BlockingActor(e, route.cells[k].x + nav.minX, route.cells[k].z + nav.minZ);
  }
  // Nobody living in the way (the dead only keep searches off their cells), or someone stands
  // aside: walk the way through.
  if (route.complete && route.points.size() >= 2 && (blocker < 0 || ArrangePassing(e, blocker))) {
    CollapseCollinear(&route);
    e.path = std::move(route.points);
    e.pathIndex = 1;
    e.pathPartial = false;
    return true;
  }
  if (!ActorBoxFree(e, e.cellX, e.cellZ, false)) SettleNear(e, e.cellX, e.cellZ);
  EndWalk(e);
  LogStopShort(e, !route.complete ? "no way leads there"
                  : blocker < 0   ? "others are in the way"
                                  : entities[static_cast<size_t>(blocker)].ShownName() + " is in the way");
  return true;
}

bool Scene::FarFromGoal(const LiveEntity& e) const {
  const double r = std::max(e.footprintW, e.footprintD) + 8.0;
  const double dx = static_cast<double>(e.goalX) - e.cellX;
  const double dz = static_cast<double>(e.goalZ) - e.cellZ;
  return dx * dx + dz * dz > r * r;
}

// The way to the goal as if nobody stood anywhere: complete when only others are in the way.
PathResult Scene::RouteWithoutActors(const LiveEntity& e) {
  nav.ClearDynamic();
  PathResult route = SearchActorPath(nav, e, e.cellX, e.cellZ, e.goalX, e.goalZ, kMaxExpansions, false);
  RefreshDynamicBlockers();
  return route;
}

void Scene::LogStopShort(const LiveEntity& e, const std::string& reason) {
  Logf("%s stops short of world (%d, %d): %s.", e.ShownName().c_str(), e.goalX, e.goalZ, reason.c_str());
}

void Scene::BlockedStep(LiveEntity& e, int cellX, int cellZ, float step) {
  const int index = static_cast<int>(&e - entities.data());
  const int blocker = BlockingActor(e, cellX, cellZ);
  if (e.giveWayTo >= 0) {
    // The way aside closed: take up its own walk again from here, if it had one.
    FinishGivingWay(e);
    return;
  }
  if (blocker < 0 && Recentre(e)) return;
  const int before = e.blockedSteps;
  if (e.blockedSteps < INT_MAX) ++e.blockedSteps;
  if (FarFromGoal(e)) {
    if (e.stuckTicks < INT_MAX) ++e.stuckTicks;
    if (e.stuckTicks >= kGiveUpTicks) {
      EndWalkShort(e, blocker < 0 ? "the way is blocked"
                                  : entities[static_cast<size_t>(blocker)].ShownName() + " is in the way");
      return;
    }
    // Still far from the goal: wait two ticks, then look for a way around, at most every 15.
    if (before < 2) return;
    // One stepping aside for this walker is still on its way there.
    if (blocker >= 0 && entities[static_cast<size_t>(blocker)].giveWayTo == index &&
        !entities[static_cast<size_t>(blocker)].WaitsAside()) {
      return;
    }
    if (e.lastReplanTick >= 0 && tickCount - e.lastReplanTick < kReplanTicks) return;
    if (GivesWay(e, cellX, cellZ)) return;
    e.lastReplanTick = tickCount;
    e.blockedSteps = 0;
    if (PlanWalk(index, e.goalX, e.goalZ, e.running) && lastPathComplete) return;
    // No way round: one of the two may step aside for the other.
    if (blocker >= 0) ArrangePassing(e, blocker);
    return;
  }
  // Close to the goal: settle on the nearest free tile there when this step reaches it, else
  // stop where it stands; never past the one in the way.
  int x = 0, z = 0;
  if (FindNearestFreeGroundTile(e, e.goalX, e.goalZ, &x, &z)) {
    const double sx = static_cast<double>(x) * 0.25 - e.worldX, sz = static_cast<double>(z) * 0.25 - e.worldZ;
    if (sx * sx + sz * sz <= static_cast<double>(step) * step) SettleOn(e, x, z);
  }
  EndWalk(e);
  RefreshDynamicBlockers();
}

// A walker blocked by one that has just found a new way waits until that way shows, so that
// the two never step aside to the same side at once. Walkers step in index order, so of two
// that block each other the lower index re-plans first and the other gives way.
bool Scene::GivesWay(const LiveEntity& e, int cellX, int cellZ) const {
  const int other = BlockingActor(e, cellX, cellZ);
  if (other < 0) return false;
  const LiveEntity& o = entities[static_cast<size_t>(other)];
  return o.moving && o.lastReplanTick >= 0 && tickCount - o.lastReplanTick < kGiveWayTicks;
}

void Scene::SettleNear(LiveEntity& e, int cellX, int cellZ) {
  int x = 0, z = 0;
  if (FindNearestFreeGroundTile(e, cellX, cellZ, &x, &z)) SettleOn(e, x, z);
}

void Scene::SettleOn(LiveEntity& e, int cellX, int cellZ) {
  const float xyz[3] = {static_cast<float>(cellX) * 0.25f, FloorWorldY(nav, cellX, cellZ, e.worldY),
                        static_cast<float>(cellZ) * 0.25f};
  SetEntityWorldPos(e, xyz);
}

void Scene::EndWalk(LiveEntity& e) {
  e.moving = false;
  e.arrivalTick = tickCount;
  e.path.clear();
  e.blockedSteps = 0;
  e.stuckTicks = 0;
  e.giveWayTo = -1;
  SelectDestinationAnimationState(e);
}

void Scene::EndWalkShort(LiveEntity& e, const std::string& reason) {
  e.moving = false;
  e.path.clear();
  e.pathIndex = 0;
  e.blockedSteps = 0;
  e.stuckTicks = 0;
  e.giveWayTo = -1;
  SelectDestinationAnimationState(e);
  RefreshDynamicBlockers();
  LogStopShort(e, reason);
}

// A step refused by the scenery alone comes from a walk that began off the middle of its cell,
// whose straight line to the next point can graze a wall the path itself keeps clear of: back
// to the middle, from where the walk follows the path's cells.
bool Scene::Recentre(LiveEntity& e) {
  const float x = static_cast<float>(e.cellX) * 0.25f, z = static_cast<float>(e.cellZ) * 0.25f;
  if ((e.worldX == x && e.worldZ == z) || !ActorBoxFree(e, e.cellX, e.cellZ, false)) return false;
  SettleOn(e, e.cellX, e.cellZ);
  return true;
}

void Scene::StopMove(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return;
  LiveEntity& e = entities[index];
  e.giveWayTo = -1;
  e.moving = false;
  e.path.clear();
  e.pathIndex = 0;
  SelectDestinationAnimationState(e);
}

void Scene::HaltWalk(LiveEntity& e) {
  const bool walking = e.moving || e.action == "Walk" || e.action == "Run";
  e.moving = false;
  e.path.clear();
  if (walking) SelectDestinationAnimationState(e);
}

const std::vector<PathPoint>* Scene::PathOf(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return nullptr;
  return &entities[index].path;
}

int Scene::ActiveTurnEntity() const {
  if (!turnBased || turnIndex < 0 || turnIndex >= static_cast<int64_t>(turnQueue.size())) return -1;
  return turnQueue[static_cast<size_t>(turnIndex)];
}

bool Scene::SetPosture(int index, const std::string& posture) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return false;
  // Only the three postures the rules know: any other name would leave the unit in a state
  // that walking, hit chances and detection cannot read.
  if (posture != "Stand" && posture != "Crouch" && posture != "Prone") return false;
  LiveEntity& e = entities[index];
  if (!e.isActor || e.dead || posture == e.posture) return false;
  e.ordered = true;
  // Standing up from prone and lying down from standing pass through crouching.
  const bool throughCrouch =
      (e.posture == "Stand" && posture == "Prone") || (e.posture == "Prone" && posture == "Stand");
  const std::string target = throughCrouch ? "Crouch" : posture;
  if (SetAnimationType(e, e.posture + target)) {
    // The animation makes it the posture when the transition ends.
    e.pendingPosture = target;
    e.animated = true;
  } else {
    e.posture = target;
    e.pendingPosture.clear();
    ApplyAction(e);
  }
  return true;
}

}  // namespace game
