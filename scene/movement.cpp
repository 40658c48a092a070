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
// How far from a goal that others hold an order looks for a free cell to walk to.
constexpr int kHeldGoalReach = 64;

// The search works in 32-bit grid-relative cells: a goal farther off the grid than the grid's
// own size on any side is a damaged order, not a place to walk toward.
bool GoalNearGrid(const NavGrid& nav, int64_t goalX, int64_t goalZ) {
  const int64_t rx = goalX - nav.minX;
  const int64_t rz = goalZ - nav.minZ;
  return rx >= -int64_t{nav.width} && rx < 2 * int64_t{nav.width} && rz >= -int64_t{nav.depth} &&
         rz < 2 * int64_t{nav.depth};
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

// A walker waiting at ground too narrow for two, or waited for there, keeps the tick it first did.
void JoinFile(LiveEntity& e, int64_t tick) {
  if (e.fileTick < 0) e.fileTick = tick;
}

}  // namespace

PathResult SearchActorPath(const NavGrid& nav, const LiveEntity& e, int64_t fromX, int64_t fromZ, int64_t toX,
                           int64_t toZ, int32_t maxExpansions, bool partial, int32_t stopRadius) {
  if (!nav.Inside(fromX, fromZ) || !GoalNearGrid(nav, toX, toZ)) return {};
  PathRequest request;
  request.startX = static_cast<int32_t>(fromX - nav.minX);
  request.startZ = static_cast<int32_t>(fromZ - nav.minZ);
  request.goalX = static_cast<int32_t>(toX - nav.minX);
  request.goalZ = static_cast<int32_t>(toZ - nav.minZ);
  request.stopRadius = stopRadius;
  request.maxExpansions = maxExpansions;
  request.allowPartial = partial;
  request.footprintW = std::max(e.footprintW, 1);
  request.footprintD = std::max(e.footprintD, 1);
  return FindPath(nav, request);
}

bool Scene::MayOrderMove(int index, std::string* error) {
  lastPathSearched = 0;
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return false;
  if (turnBased && index != ActiveTurnEntity()) return false;
  const LiveEntity& e = entities[index];
  // A rider's place is his seat, which the vehicle carries: he walks once he has left it.
  if (e.riding >= 0) return Refuse(error, kAboardRefusal);
  return e.isActor && !e.dead;
}

bool Scene::OrderMove(int index, int goalX, int goalZ, bool run, std::string* error) {
  if (!MayOrderMove(index, error)) return false;
  LiveEntity& e = entities[index];
  BlockersFor(e);
  // Where only other bodies hold the goal, a search toward it would look for a way in wherever
  // it can reach: the walk goes to the free cell nearest the goal, the order keeping its goal.
  int toX = goalX, toZ = goalZ;
  const bool held = GoalHoldAt(e, goalX, goalZ) == GoalHold::kByOthers &&
                    FreeCellNear(e, goalX, goalZ, kHeldGoalReach, &toX, &toZ);
  PathResult result = SearchActorPath(nav, e, e.cellX, e.cellZ, toX, toZ, kMaxExpansions, true);
  // A way to that cell ends short of the goal: at its end the walker goes on if the goal has
  // come free.
  if (held) result.complete = false;
  const bool found = result.found;
  if (StartOrderedWalk(e, goalX, goalZ, run, std::move(result))) return true;
  // The player hears why his unit does not go; one already where it was sent has nothing to say.
  if (!found && PlayerControls(index)) LogNoWay(e, goalX, goalZ);
  return false;
}

void Scene::LogNoWay(const LiveEntity& e, int goalX, int goalZ) {
  // Whether a way shows with nobody standing anywhere tells the others in the way from the ground.
  nav.ClearDynamic();
  const PathResult route = SearchActorPath(nav, e, e.cellX, e.cellZ, goalX, goalZ, kMaxExpansions, true);
  BlockersFor(e);
  const bool others = route.found && route.points.size() >= 2;
  Logf("%s cannot walk to world (%d, %d): %s.", e.ShownName(), goalX, goalZ,
       others ? "the way is blocked" : "no way leads there");
}

bool Scene::OrderRouteMove(int index, int goalX, int goalZ, bool run) {
  if (!MayOrderMove(index, nullptr)) return false;
  LiveEntity& e = entities[index];
  // The way as if nobody stood anywhere: the living are met as they come, the dead stepped over.
  nav.ClearDynamic();
  PathResult result = SearchActorPath(nav, e, e.cellX, e.cellZ, goalX, goalZ, kMaxExpansions, true);
  RefreshDynamicBlockers();
  return StartOrderedWalk(e, goalX, goalZ, run, std::move(result));
}

bool Scene::StartOrderedWalk(LiveEntity& e, int goalX, int goalZ, bool run, PathResult result) {
  lastPathComplete = result.found && result.complete;
  lastPathExpansions = result.expansions;
  lastPathSearched = result.searched;
  // A path visits a cell at most once, so one longer than the grid is a broken result.
  const size_t gridCells = static_cast<size_t>(nav.width) * static_cast<size_t>(nav.depth);
  if (!result.found || result.points.size() < 2 || result.points.size() > gridCells) return false;

  // A new order: the count toward giving up starts again.
  e.stuckTicks = 0;
  e.lastMoveTick = tickCount;
  e.walkStepped = false;
  e.asideRounds = 0;
  e.settleFrom = INT64_MAX;
  e.running = run;
  e.ordered = true;
  e.arrivalTick = -1;
  e.goalX = goalX;
  e.goalZ = goalZ;
  e.goalFloor = nav.Inside(goalX, goalZ) ? nav.floor[nav.Index(goalX, goalZ)] : kNoFloor;
  TakeWay(e, std::move(result));
  return true;
}

void Scene::TakeWay(LiveEntity& e, PathResult way) {
  CollapseCollinear(&way);
  e.failedReplans = 0;
  // A way that ends short of the goal (at a free cell near it, or within reach of it where
  // others stood): at its end the walker goes on if the goal has come free.
  const PathPoint end = way.points.empty() ? PathPoint{e.goalX, 0, e.goalZ} : way.points.back();
  e.pathPartial = !way.complete || end.x != e.goalX || end.z != e.goalZ;
  StartWalk(e, std::move(way.points), WalkState::kWalking);
}

void Scene::StartWalk(LiveEntity& e, std::vector<PathPoint> path, WalkState state) {
  // A walk from standing counts toward giving up from here.
  if (e.walk == WalkState::kIdle) e.lastMoveTick = tickCount;
  if (state != WalkState::kGivingWay) {
    // A walk of its own: making room for another is over.
    e.giveWayTo = -1;
    e.giveWayResume = false;
  }
  e.keepsAside = false;
  e.path = std::move(path);
  e.pathIndex = 1;  // point 0 is the cell the actor stands on
  ForgetWayAhead(e);
  e.walk = state;
  e.moving = true;
  SelectDestinationAnimationState(e);
}

void Scene::EndWalk(LiveEntity& e, WalkEnd how) {
  const bool walked = e.action == "Walk" || e.action == "Run";
  const bool stalled = !e.walkStepped && e.walk != WalkState::kIdle;
  e.walk = WalkState::kIdle;
  e.moving = false;
  e.path.clear();
  // An arrival, a halt or a last step keeps its place on the path, as the trace shows.
  if (how == WalkEnd::kStopped || how == WalkEnd::kStoppedShort || how == WalkEnd::kInterrupted) e.pathIndex = 0;
  e.pathPartial = false;
  e.blockedSteps = 0;
  e.blockedBy = -1;
  e.fileTick = -1;
  e.stuckTicks = 0;
  e.failedReplans = 0;
  e.giveWayTo = -1;
  e.giveWayResume = false;
  e.keepsAside = false;
  if (how == WalkEnd::kArrived) e.arrivalTick = tickCount;
  const bool rest = how != WalkEnd::kInterrupted && (how != WalkEnd::kHalted || walked);
  if (rest) SelectDestinationAnimationState(e);
  // A turn is never held by a walk of the computer's that goes nowhere: the unit has done what
  // it could. The player's unit keeps its turn and its points; he ends the turn himself.
  const int index = static_cast<int>(&e - entities.data());
  if (stalled && turnBased && (how == WalkEnd::kArrived || how == WalkEnd::kStoppedShort) &&
      index == ActiveTurnEntity() && !PlayerControls(index)) {
    Logf("%s cannot move on, its turn ends", e.ShownName());
    EndTurn();
  }
}

void Scene::LogStopShort(const LiveEntity& e, const std::string& reason) {
  Logf("%s stops short of world (%d, %d): %s.", e.ShownName(), e.goalX, e.goalZ, reason);
}

void Scene::StopShort(LiveEntity& e, const std::string& reason, WalkEnd how) {
  LogStopShort(e, reason);
  EndWalk(e, how);
  RefreshDynamicBlockers();
}

void Scene::StepMovement(LiveEntity& e) {
  if (e.dead) {
    // A unit that dies mid-walk stays where it fell, in its fall.
    if (e.moving || e.walk != WalkState::kIdle) EndWalk(e, WalkEnd::kInterrupted);
    return;
  }
  if (!e.moving) return;
  if (e.StandsAside()) {
    StandAside(e);
    return;
  }
  if (e.path.empty()) {
    EndWalk(e, WalkEnd::kStopped);
    return;
  }
  if (e.pathIndex < 0 || e.pathIndex >= static_cast<int64_t>(e.path.size())) {
    FinishPath(e);
    return;
  }
  KeepRightAhead(e);
  const float step = FrameMoveDistance(e);
  if (!(step > 0)) {
    Stalls(e, "it cannot walk");
    return;
  }

  const StepPlan plan = PlanStep(nav, e, step);
  const int newX = WorldToCell(plan.x);
  const int newZ = WorldToCell(plan.z);
  const bool steps = newX != e.cellX || newZ != e.cellZ;
  const bool merging = steps && MayMerge(e, newX, newZ);
  stepNear.clear();
  if (steps && (!ActorBoxFree(e, newX, newZ, true) || StepBlocker(e, newX, newZ, merging ? &stepNear : nullptr) >= 0)) {
    BlockedStep(e, newX, newZ, step);
    return;
  }
  if (merging) {
    const int first = LetsGoFirst(e, newX, newZ, stepNear);
    if (first >= 0) {
      // Both are there now: later comers wait for the two.
      JoinFile(e, tickCount);
      JoinFile(entities[static_cast<size_t>(first)], tickCount);
      // It waits as behind one in its way, without looking for a way round.
      e.blockedBy = first;
      if (e.blockedSteps < INT_MAX) ++e.blockedSteps;
      Stalls(e, BlockReason(first), first);
      return;
    }
  }
  e.blockedSteps = 0;
  e.stuckTicks = 0;
  e.walkStepped = true;
  e.lastStepTick = tickCount;
  e.lastMoveTick = tickCount;
  e.blockedBy = -1;
  if (steps && !merging) e.fileTick = -1;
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
    EndWalk(e, WalkEnd::kOutOfPoints);
    return;
  }
  if (e.pathIndex < static_cast<int64_t>(e.path.size())) return;
  FinishPath(e);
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

void Scene::StopMove(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return;
  EndWalk(entities[index], WalkEnd::kStopped);
}

void Scene::HaltWalk(LiveEntity& e) { EndWalk(e, WalkEnd::kHalted); }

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
