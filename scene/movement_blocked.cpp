// Walkers whose way is blocked: a refused step waits, follows the one ahead, looks for a way
// round or asks for room, stops near the goal, or gives the walk up; and a path used up short
// of the goal walks on from there. Every walk ends within a bounded number of ticks without a
// step, and the walkers' own searches share a bounded budget of expansions per tick.
#include <algorithm>
#include <climits>

#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {
namespace {

constexpr int kReplanBackOffs = 2;  // the wait doubles after a search that found no way, twice
constexpr int64_t kGiveWayTicks = 3;  // long enough for a walker's new way to move its box
// A walker that takes no step for this many ticks, some 4 seconds, gives its walk up.
constexpr int kGiveUpTicks = 60;
// Waiting behind others counts no more than they do, but no walker waits longer than this after
// its own last step (or its order), some 8 seconds, whatever those ahead of it do.
constexpr int64_t kGiveUpBound = 120;
// Walkers looked along to tell a file from a ring waiting for each other.
constexpr int kFileLength = 16;
// A way round the others near the walker: the others stand in it only for a while.
constexpr int32_t kReplanExpansions = 8000;
// A way along a lane past those coming, looked for before they meet: it shows soon or not at all.
constexpr int32_t kLaneExpansions = 2000;
// All walkers' own searches of one tick, about 8 ms.
constexpr int32_t kTickSearchBudget = 60000;
// The way as if nobody stood anywhere, as much as one tick's searches may take.
constexpr int32_t kRouteExpansions = kTickSearchBudget;

bool CompleteWay(const PathResult& r) { return r.found && r.complete && r.points.size() >= 2; }

// Beyond the distance within which a walker blocked near a goal others hold stops there.
bool FarFromGoal(const LiveEntity& e) {
  const double r = e.NearGoalReach();
  const double dx = static_cast<double>(e.goalX) - e.cellX;
  const double dz = static_cast<double>(e.goalZ) - e.cellZ;
  return dx * dx + dz * dz > r * r;
}

}  // namespace

bool Scene::WalkerSearch(const LiveEntity& e, int64_t fromX, int64_t fromZ, int64_t toX, int64_t toZ, int32_t cap,
                         int32_t stopRadius, bool partial, PathResult* result) {
  const int index = static_cast<int>(&e - entities.data());
  if (walkSearchTick != tickCount) {
    walkSearchTick = tickCount;
    walkSearchLeft = kTickSearchBudget;
    // Where the budget ran short, the walkers take turns: the first of those left waiting in
    // the last tick is served first in this one, and those before it in the entity order,
    // which walk earlier in the tick, wait for a later tick.
    walkSearchFirst = walkSearchWaiting;
    walkSearchWaiting = -1;
  }
  auto wait = [&] {
    const int count = static_cast<int>(entities.size());
    const auto turn = [&](int i) { return walkSearchFirst < 0 ? i : (i - walkSearchFirst + count) % count; };
    if (walkSearchWaiting < 0 || turn(index) < turn(walkSearchWaiting)) walkSearchWaiting = index;
    return false;
  };
  if (index < walkSearchFirst || walkSearchLeft <= 0) return wait();
  // No search takes more than what is left of the tick's budget.
  const int32_t limit = static_cast<int32_t>(std::min<int64_t>(cap, walkSearchLeft));
  *result = SearchActorPath(nav, e, fromX, fromZ, toX, toZ, limit, partial, stopRadius);
  walkSearchLeft -= std::max<int64_t>(result->searched, 1);
  // Cut short by the budget, a search tells nothing yet: the walker is served in a later tick.
  if (limit < cap && !result->complete && result->searched >= limit) {
    *result = PathResult{};
    return wait();
  }
  return true;
}

std::string Scene::BlockReason(int blocker) const {
  if (blocker < 0 || static_cast<size_t>(blocker) >= entities.size()) return "the way is blocked";
  return entities[static_cast<size_t>(blocker)].ShownName() + " is in the way";
}

bool Scene::StandIn(const LiveEntity& e, int* cellX, int* cellZ) const {
  return FreeCellNear(e, e.goalX, e.goalZ, e.NearGoalReach(), cellX, cellZ);
}

bool Scene::StopsNearGoal(LiveEntity& e) {
  if (FarFromGoal(e)) return false;
  const GoalHold hold = GoalHoldNow(e);
  if (hold != GoalHold::kNoPlace) return hold == GoalHold::kByOthers;
  // No body stands on the goal itself: the walk goes on while its stand-in lies nearer the goal
  // than the walker stands.
  int x = 0, z = 0;
  if (!StandIn(e, &x, &z)) return true;
  const auto fromGoal = [&](int64_t cx, int64_t cz) { return (cx - e.goalX) * (cx - e.goalX) + (cz - e.goalZ) * (cz - e.goalZ); };
  return fromGoal(x, z) >= fromGoal(e.cellX, e.cellZ);
}

bool Scene::SearchWayRound(const LiveEntity& e, PathResult* way, WayRound how) {
  MarkActorsBut(e, nullptr, how == WayRound::kPassing ? Marking::kPassing : Marking::kFlowing);
  // Where others stand on the goal (or it is no place to stand), a search toward it would look
  // everywhere: the nearest free cell around it will do, else anywhere near it, as a blocked
  // walker near its goal stops there. Only bodies hold it: the ways of those coming are left to
  // pass, so a lane ends where the walk was going.
  const GoalHold hold = GoalHoldAt(e, e.goalX, e.goalZ);
  if (how != WayRound::kPlain) MarkOncomingWays(e);
  const int near = e.NearGoalReach();
  const int32_t cap = how == WayRound::kPassing ? kLaneExpansions : kReplanExpansions;
  int freeX = 0, freeZ = 0;
  // Where no body can stand on the goal, that cell is the free place nearest it, near or far.
  const bool nearby = hold == GoalHold::kNoPlace || (hold == GoalHold::kByOthers && FarFromGoal(e));
  if (nearby && StandIn(e, &freeX, &freeZ)) {
    if (!WalkerSearch(e, e.cellX, e.cellZ, freeX, freeZ, cap, 0, false, way)) return false;
    // Short of a goal no body can stand on, no way to its stand-in is no way there.
    if (hold == GoalHold::kNoPlace || (way->found && way->complete)) return true;
  }
  const int32_t radius = hold == GoalHold::kFree ? 0 : near;
  return WalkerSearch(e, e.cellX, e.cellZ, e.goalX, e.goalZ, cap, radius, false, way);
}

bool Scene::Stalls(LiveEntity& e, const std::string& reason, int behind) {
  int stuck = e.stuckTicks < INT_MAX ? e.stuckTicks + 1 : INT_MAX;
  // In a file behind another walker a walker is no more stuck than the one ahead, so a file
  // that waits for its head to get by is not given up before the head. Along a ring of
  // walkers waiting for each other the count still grows by one a tick.
  if (behind >= 0) {
    const LiveEntity& ahead = entities[static_cast<size_t>(behind)];
    if (ahead.moving && ahead.stuckTicks < INT_MAX) stuck = std::min(stuck, ahead.stuckTicks + 1);
  }
  e.stuckTicks = stuck;
  if (stuck < kGiveUpTicks && !WaitedTooLong(e)) return false;
  StopShort(e, reason);
  return true;
}

bool Scene::WaitedTooLong(const LiveEntity& e) const { return tickCount - e.lastMoveTick >= kGiveUpBound; }

void Scene::BlockedStep(LiveEntity& e, int cellX, int cellZ, float step) {
  const int index = static_cast<int>(&e - entities.data());
  const int blocker = StepBlocker(e, cellX, cellZ);
  if (e.walk == WalkState::kGivingWay) {
    // The way aside closed: take up its own walk again from here, if it had one.
    FinishGivingWay(e);
    return;
  }
  if (blocker < 0 && Recentre(e)) return;
  const int before = e.blockedSteps;
  if (e.blockedSteps < INT_MAX) ++e.blockedSteps;
  e.blockedBy = blocker;
  if (StopsNearGoal(e)) {
    StopNearGoal(e, step);
    return;
  }
  if (Stalls(e, BlockReason(blocker), blocker)) return;
  if (blocker >= 0 && MakeRoomAtMouth(e, blocker)) return;
  // Wait two ticks, then look for a way around, at most every 15.
  if (before < 2) return;
  if (blocker >= 0) {
    const LiveEntity& b = entities[static_cast<size_t>(blocker)];
    // The one ahead walks on: follow it.
    if (b.moving && !b.StandsAside() && b.lastStepTick >= tickCount - 1) return;
    // One stepping aside for this walker is still on its way there.
    if (b.giveWayTo == index && b.walk == WalkState::kGivingWay) return;
  }
  // After searches that found no way the next waits longer: the crowd that closed the way
  // stands a while.
  const int64_t wait = kReplanTicks << std::min(e.failedReplans, kReplanBackOffs);
  if (e.lastReplanTick >= 0 && tickCount - e.lastReplanTick < wait) return;
  if (GivesWay(e, cellX, cellZ)) return;
  // Met head-on, the two pass as the arrangements below have it; held up otherwise, the way
  // round passes those coming on the right.
  bool headOn = false;
  if (blocker >= 0) {
    const LiveEntity& b = entities[static_cast<size_t>(blocker)];
    headOn = b.moving && HeadingOf(b).Dot(HeadingOf(e)) < 0;
  }
  PathResult way;
  if (!SearchWayRound(e, &way, headOn ? WayRound::kPlain : WayRound::kKeepRight)) return;
  e.lastReplanTick = tickCount;
  e.blockedSteps = 0;
  if (CompleteWay(way)) {
    TakeWay(e, std::move(way));
    return;
  }
  ++e.failedReplans;
  // No way round: one of the two may step aside for the other. Behind one that waits going
  // the same way, only the head of the file asks for room; the rest keep to their right when
  // the file is held up head-on.
  if (blocker >= 0) ArrangePassing(e, blocker, WaitsInFile(e, blocker));
}

bool Scene::WaitsInFile(const LiveEntity& e, int blocker) const {
  const Heading own = HeadingOf(e);
  const int self = static_cast<int>(&e - entities.data());
  int b = blocker;
  for (int depth = 0; depth < kFileLength; ++depth) {
    const LiveEntity& o = entities[static_cast<size_t>(b)];
    if (depth == 0 && (o.walk != WalkState::kWalking || o.blockedSteps == 0 || HeadingOf(o).Dot(own) <= 0)) {
      return false;
    }
    // Walkers caught in each other's way going round in a ring: none of them is behind.
    if (o.blockedBy == self) return false;
    if (o.blockedBy < 0 || o.walk != WalkState::kWalking) return true;
    b = o.blockedBy;
  }
  return true;
}

// Close to a goal that others hold or that is no place to stand: where others hold it, move
// onto a free cell nearer it where a way shows; else settle on the nearest free tile there when
// this step reaches it, or stop where it stands; never past the one in the way.
void Scene::StopNearGoal(LiveEntity& e, float step) {
  if (MoveNearerGoal(e)) return;
  // A player's unit that could not take one step keeps its turn: the line says why it stands.
  const int index = static_cast<int>(&e - entities.data());
  if (turnBased && !e.walkStepped && index == ActiveTurnEntity() && PlayerControls(index)) {
    LogStopShort(e, BlockReason(e.blockedBy));
  }
  int x = 0, z = 0;
  if (FindNearestFreeGroundTile(e, e.goalX, e.goalZ, &x, &z)) {
    const double sx = static_cast<double>(x) * 0.25 - e.worldX, sz = static_cast<double>(z) * 0.25 - e.worldZ;
    if (sx * sx + sz * sz <= static_cast<double>(step) * step) SettleOn(e, x, z);
  }
  EndWalk(e, WalkEnd::kArrived);
  RefreshDynamicBlockers();
}

// A walker blocked by one that has just found a new way waits until that way shows, so that
// the two never step aside to the same side at once. Walkers step in index order, so of two
// that block each other the lower index re-plans first and the other gives way.
bool Scene::GivesWay(const LiveEntity& e, int cellX, int cellZ) const {
  const int other = StepBlocker(e, cellX, cellZ);
  if (other < 0) return false;
  const LiveEntity& o = entities[static_cast<size_t>(other)];
  return o.moving && o.lastReplanTick >= 0 && tickCount - o.lastReplanTick < kGiveWayTicks;
}

// A step refused by the scenery alone comes from a walk that began off the middle of its cell,
// whose straight line to the next point can graze a wall the path itself keeps clear of: back
// to the middle, from where the walk follows the path's cells.
bool Scene::Recentre(LiveEntity& e) {
  const float x = static_cast<float>(e.cellX) * 0.25f, z = static_cast<float>(e.cellZ) * 0.25f;
  if ((e.worldX == x && e.worldZ == z) || !ActorBoxFree(e, e.cellX, e.cellZ, false)) return false;
  SettleOn(e, e.cellX, e.cellZ);
  e.lastMoveTick = tickCount;
  return true;
}

void Scene::FinishPath(LiveEntity& e) {
  if (e.walk == WalkState::kGivingWay) {
    StandAsideHere(e);
    return;
  }
  // The path stopped short, maybe where others stood at the time of the search: it walks on,
  // close to a goal that others hold only where a way round them has opened since.
  const bool endsShort = e.pathPartial && (e.cellX != e.goalX || e.cellZ != e.goalZ);
  const bool far = endsShort && !StopsNearGoal(e);
  const WalkOnResult on = endsShort ? WalkOn(e, far) : WalkOnResult::kNoWay;
  if (on == WalkOnResult::kWalking) return;
  if (on == WalkOnResult::kLater) {
    Stalls(e, "the way is blocked");
    return;
  }
  if (!ActorBoxFree(e, e.cellX, e.cellZ, false)) SettleNear(e, e.cellX, e.cellZ);
  if (far) {
    StopShort(e, "no way leads there", WalkEnd::kArrived);
  } else {
    EndWalk(e, WalkEnd::kArrived);
  }
}

Scene::WalkOnResult Scene::WalkOn(LiveEntity& e, bool throughOthers) {
  PathResult way;
  if (!SearchWayRound(e, &way)) return WalkOnResult::kLater;
  if (!CompleteWay(way) && !throughOthers) return WalkOnResult::kNoWay;
  if (!CompleteWay(way)) {
    // No way round the others: the way as if nobody stood anywhere, through them; they are
    // dealt with as they come. (The dead only keep searches off their cells.)
    nav.ClearDynamic();
    // Where the walker's body cannot stand on the goal (off the grid, no floor, scenery), no
    // search reaches it: the way leads to the free place nearest it, or nowhere.
    int toX = e.goalX, toZ = e.goalZ;
    if (GoalHoldAt(e, e.goalX, e.goalZ) == GoalHold::kNoPlace && !StandIn(e, &toX, &toZ)) {
      RefreshDynamicBlockers();
      return WalkOnResult::kNoWay;
    }
    const bool searched = WalkerSearch(e, e.cellX, e.cellZ, toX, toZ, kRouteExpansions, 0, false, &way);
    RefreshDynamicBlockers();
    if (!searched) return WalkOnResult::kLater;
    if (!CompleteWay(way)) return WalkOnResult::kNoWay;
  }
  TakeWay(e, std::move(way));
  return WalkOnResult::kWalking;
}

}  // namespace game
