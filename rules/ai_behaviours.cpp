// What an AI unit does for its chosen demeanour: attack, take cover, flee, wander or
// investigate, and the move orders they give.
#include <algorithm>
#include <cmath>

#include "rules/ai_common.h"
#include "rules/combat.h"
#include "scene/cell_math.h"
#include "scene/scene.h"
#include "scene/walk_reach.h"

namespace game {

namespace {

// Path searches the AI may start in one tick; units beyond it try again at their next think.
constexpr int32_t kSearchesPerTick = 12;
// After a failed move order a unit waits 1, 2, 4, then 8 seconds before searching again.
constexpr int kMaxBackoffDoublings = 3;
constexpr float kFleeDistance = 40.0f;  // cells
constexpr int kCoverReach = 12;         // cells each way from the unit
constexpr int kFiringReach = 12;        // cells each way from the unit

// Whether a cell next to (x, z) offers cover: an obstacle of kind 2 or 3.
bool BesideCover(const NavGrid& nav, int64_t x, int64_t z) {
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      if ((dx == 0 && dz == 0) || !nav.Inside(x + dx, z + dz)) continue;
      const uint8_t kind = nav.cover[nav.Index(x + dx, z + dz)];
      if (kind == 2 || kind == 3) return true;
    }
  }
  return false;
}

// A cell near the unit from which it could fire at the target: nearer the target than the
// unit stands, within the weapon's range, with no solid scenery on the line, where the unit's
// whole body stands free (the walk's own test: a cell free at its centre only may be one no
// path reaches), and that its search reaches (`reached`, a flood over the grid with every
// body marked, the dead too, as the search counts them). The nearest such cell to the unit
// wins, the first found on ties. False when there is none in reach.
bool FiringCellNear(const Scene& scene, const LiveEntity& unit, const LiveEntity& target, float range,
                    const ReachCells& reached, int64_t* outX, int64_t* outZ) {
  const NavGrid& nav = scene.nav;
  const double ux = unit.cellX, uz = unit.cellZ, tx = target.cellX, tz = target.cellZ;
  const double unitToTarget = (tx - ux) * (tx - ux) + (tz - uz) * (tz - uz);
  const double sizes = 0.125 * static_cast<double>(int64_t{unit.footprintW} + unit.footprintD + target.footprintW +
                                                   target.footprintD);
  const float targetEye = EyeHeight(target);
  bool found = false;
  double best = 0;
  for (int64_t z = int64_t{unit.cellZ} - kFiringReach; z <= int64_t{unit.cellZ} + kFiringReach; ++z) {
    for (int64_t x = int64_t{unit.cellX} - kFiringReach; x <= int64_t{unit.cellX} + kFiringReach; ++x) {
      if (!nav.Inside(x, z)) continue;
      const double cx = tx - static_cast<double>(x), cz = tz - static_cast<double>(z);
      const double toTarget = cx * cx + cz * cz;
      if (!(toTarget < unitToTarget) || std::sqrt(toTarget) / 4 - sizes > static_cast<double>(range)) continue;
      const double wx = static_cast<double>(x) - ux, wz = static_cast<double>(z) - uz;
      const double walk = wx * wx + wz * wz;
      if (found && !(walk < best)) continue;
      if (!reached.Reached(x, z)) continue;
      // Inside the grid, so both fit an int.
      if (!scene.ActorBoxFree(unit, static_cast<int>(x), static_cast<int>(z), false)) continue;
      bool solid = false;
      LineBlockers(nav, x, z, EyeHeightAt(unit, nav.floor[nav.Index(x, z)]), target.cellX, target.cellZ, targetEye,
                   &solid);
      if (solid) continue;
      found = true;
      best = walk;
      *outX = x;
      *outZ = z;
    }
  }
  return found;
}

}  // namespace

bool Scene::AiOrderMove(BaseAiState& s, float x, float z, bool run, const AiCell* orElse) {
  std::vector<AiCell> goals{{x, z}};
  if (orElse) goals.push_back(*orElse);
  return AiOrderGoals(s, goals, run);
}

bool Scene::AiOrderGoals(BaseAiState& s, const std::vector<AiCell>& goals, bool run) {
  const double now = AiNow(*this);
  if (now < s.moveRetryAt) return false;
  if (aiSearchTick != tickCount) {
    aiSearchTick = tickCount;
    aiSearchesThisTick = 0;
  }
  const LiveEntity& e = entities[static_cast<size_t>(s.entity)];
  // The last walk ended short of its goal: no arrival since it was ordered.
  const bool cameShort = s.lastGoalTick >= 0 && e.arrivalTick < s.lastGoalTick;
  // Each goal tried is one search of the tick's budget.
  for (const AiCell& goal : goals) {
    const int gx = TruncToInt(goal.x), gz = TruncToInt(goal.z);
    const bool again = cameShort && gx == s.lastGoalX && gz == s.lastGoalZ;
    // A goal the unit walked for several times over and never got to (a teammate standing in
    // the way that does not move, say) is not asked for again: the next choice is.
    if (again && s.goalRepeats >= kAiGiveUpAfter) continue;
    // Out of searches for this tick: the unit tries again at its next think, with no pause.
    if (aiSearchesThisTick >= kSearchesPerTick) return false;
    ++aiSearchesThisTick;
    ++aiPathSearches;
    if (goal.round ? OrderRouteMove(s.entity, gx, gz, run) : OrderMove(s.entity, gx, gz, run)) {
      s.failedMoves = 0;
      s.moveRetryAt = 0;
      s.goalRepeats = again ? s.goalRepeats + 1 : 1;
      s.lastGoalX = gx;
      s.lastGoalZ = gz;
      s.lastGoalTick = tickCount;
      return true;
    }
  }
  if (s.failedMoves < INT32_MAX) ++s.failedMoves;
  const int doublings = std::min(s.failedMoves - 1, kMaxBackoffDoublings);
  s.moveRetryAt = now + static_cast<double>(1 << doublings);
  return false;
}

bool Scene::MoveToward(BaseAiState& s, float x, float z, bool run) {
  if (!AiValidEntity(*this, s.entity)) return false;
  if (entities[static_cast<size_t>(s.entity)].moving) return true;
  return AiOrderMove(s, x, z, run);
}

float Scene::DemeanourAttack(BaseAiState& s) {
  if (!AiLivingEntity(*this, s.entity)) return 0;
  const int unit = s.entity;
  if (!entities[static_cast<size_t>(unit)].hand1->valid) return 0;
  if (!AiSelectTarget(s)) return 0;
  const int target = s.target;
  HitTerms terms;
  const bool possible = ComputeHitChance(unit, target, &terms);

  float range = 0;
  {
    const LiveEntity& e = entities[static_cast<size_t>(unit)];
    if (const WeaponMode* mode = ModeOf(e.hand1)) {
      range = mode->maxRange;
      if (e.hand1->magazineCapacity > 0 && e.loadedRounds < mode->ammoUsage && ReloadWeapon(unit)) return 1;
    }
  }
  if (possible && terms.chance > 0) {
    std::string error;
    if (OrderAttack(unit, target, &error)) {
      AiBroadcastCombat(unit, target);
      return 1;
    }
  }
  const LiveEntity& e = entities[static_cast<size_t>(unit)];
  if (e.moving) return 1;

  const LiveEntity& t = entities[static_cast<size_t>(target)];
  const float dx = CellDelta(t.cellX, e.cellX);
  const float dz = CellDelta(t.cellZ, e.cellZ);
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length < 0.01f) return 0;
  const float standOff = range > 1 ? 0.8f * range : 1.0f;  // metres
  const bool backAway = s.tactic == "Retreat" && terms.distance < standOff / 2;
  float approach = standOff;
  // Where the weapon cannot hit from the stand-off distance, holding it (or backing off to
  // it) would leave the unit there for good: it closes in by half the gap instead.
  if (!backAway && terms.chance <= 0 && terms.distance <= standOff) approach = std::max(terms.distance * 0.5f, 1.0f);
  const float cells = 4 * approach;
  float goalX = static_cast<float>(t.cellX) - dx / length * cells;
  float goalZ = static_cast<float>(t.cellZ) - dz / length * cells;
  bool goRound = false;
  if (backAway) {
    goalX = static_cast<float>(e.cellX) - dx / length * cells;
    goalZ = static_cast<float>(e.cellZ) - dz / length * cells;
  } else if (length <= cells && (terms.noLineOfFire || terms.outOfRange)) {
    // Within the stand-off distance that point lies behind the unit; backing off to it when
    // it cannot fire from here could take it where it never fires again: it closes in to a
    // cell it can fire from, or, when none is near, goes round toward the target (across a
    // wall, or past the bodies that close the way).
    int64_t fireX = t.cellX, fireZ = t.cellZ;
    BlockersFor(e);
    const ReachCells reached = CellsReached(nav, e, e.cellX, e.cellZ, kFiringReach, kNoBox);
    goRound = !FiringCellNear(*this, e, t, range, reached, &fireX, &fireZ);
    goalX = static_cast<float>(fireX);
    goalZ = static_cast<float>(fireZ);
  } else if (s.tactic == "Flank") {
    const float a = std::atan2(dx / length, dz / length) + 1.0471976f;
    goalX = static_cast<float>(t.cellX) - std::sin(a) * cells;
    goalZ = static_cast<float>(t.cellZ) - std::cos(a) * cells;
  }

  if (s.useCover && DemeanourCover(s) > 0) return 1;
  if (turnBased && entities[static_cast<size_t>(unit)].actionPoints < 1) {
    EndTurn();
    return 1;
  }
  if (entities[static_cast<size_t>(unit)].moving) return 1;
  // A goal the unit cannot walk any nearer to (its body does not pass where the way leads) is
  // given up for a run round toward the target: asking for it again would leave the unit
  // standing there for good. Backing away has no such second choice.
  const AiCell atTarget{static_cast<float>(t.cellX), static_cast<float>(t.cellZ), true};
  std::vector<AiCell> goals;
  if (!goRound) goals.push_back({goalX, goalZ});
  if (goRound || !backAway) goals.push_back(atTarget);
  return AiOrderGoals(s, goals, true) ? 1.0f : 0.0f;
}

float Scene::DemeanourCover(BaseAiState& s) {
  if (!AiLivingEntity(*this, s.entity)) return 0;
  const int unit = s.entity;
  if (entities[static_cast<size_t>(unit)].moving) return 1;
  // A target that died or left play since it was chosen is chosen afresh.
  if (s.target != -1 && !AiLivingEntity(*this, s.target)) s.target = -1;
  if (s.target == -1 && !AiSelectTarget(s)) return 0;
  const LiveEntity& e = entities[static_cast<size_t>(unit)];
  const LiveEntity& t = entities[static_cast<size_t>(s.target)];
  const float reach = 4 * std::max(BoxGapDistance(unit, s.target), 0.001f) + 4;

  bool found = false;
  int64_t bestX = 0, bestZ = 0;
  float bestValue = 0;
  for (int64_t z = int64_t{e.cellZ} - kCoverReach; z <= int64_t{e.cellZ} + kCoverReach; ++z) {
    for (int64_t x = int64_t{e.cellX} - kCoverReach; x <= int64_t{e.cellX} + kCoverReach; ++x) {
      if (!nav.Inside(x, z)) continue;
      const size_t cell = nav.Index(x, z);
      if (nav.floor[cell] == kNoFloor || nav.staticBlocked[cell] != 0 || !BesideCover(nav, x, z)) continue;
      const float cx = static_cast<float>(x - t.cellX), cz = static_cast<float>(z - t.cellZ);
      const float c = std::sqrt(cx * cx + cz * cz);
      if (!(c <= reach)) continue;
      const float value = 100 - c;
      if (!found || value > bestValue) {
        found = true;
        bestValue = value;
        bestX = x;
        bestZ = z;
      }
    }
  }
  if (!found || bestValue < 0 || (bestX == e.cellX && bestZ == e.cellZ)) return 0;
  if (!e.moving && !AiOrderMove(s, static_cast<float>(bestX), static_cast<float>(bestZ), true)) return 0;
  if (!s.announced) {
    s.announced = true;
    Logf("%s takes cover (Use Cover)", entities[static_cast<size_t>(unit)].name);
  }
  return 1;
}

float Scene::DemeanourFlee(BaseAiState& s) {
  if (!AiLivingEntity(*this, s.entity)) return 0;
  const int unit = s.entity;
  if (entities[static_cast<size_t>(unit)].moving) return 1;
  float goalX = 0, goalZ = 0;
  if (const ControllerState* controller = AiControllerOf(*this, s); controller && controller->hasFleePoint) {
    goalX = controller->fleePoint[0];
    goalZ = controller->fleePoint[2];
  } else {
    if (!AiSelectTarget(s)) return 0;
    const LiveEntity& e = entities[static_cast<size_t>(unit)];
    const LiveEntity& t = entities[static_cast<size_t>(s.target)];
    const float dx = CellDelta(e.cellX, t.cellX);
    const float dz = CellDelta(e.cellZ, t.cellZ);
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 0.01f) return 0;
    goalX = static_cast<float>(e.cellX) + dx / length * kFleeDistance;
    goalZ = static_cast<float>(e.cellZ) + dz / length * kFleeDistance;
  }
  if (!AiOrderMove(s, goalX, goalZ, true)) return 0;
  if (!(s.demeanour == 1 && s.announced)) {
    s.announced = true;
    Logf("%s flees (%s nature)", entities[static_cast<size_t>(unit)].name, s.nature);
  }
  return 1;
}

float Scene::DemeanourWander(BaseAiState& s) {
  if (!AiLivingEntity(*this, s.entity)) return 0;
  const LiveEntity& e = entities[static_cast<size_t>(s.entity)];
  if (e.moving) return 1;
  const float u1 = AiDraw(*this);
  const float u2 = AiDraw(*this);
  float goalX = static_cast<float>(e.cellX) + 32 * u1 - 16;
  float goalZ = static_cast<float>(e.cellZ) + 32 * u2 - 16;
  const ControllerState* controller = AiControllerOf(*this, s);
  if (controller && controller->zone != "Anywhere") {
    if (const WorldZone* zone = AiZone(*this, controller->zone)) {
      const float u3 = AiDraw(*this);
      const float u4 = AiDraw(*this);
      goalX = (u3 * (zone->boxMax[0] - zone->boxMin[0]) + zone->boxMin[0]) * 4;
      goalZ = (u4 * (zone->boxMax[2] - zone->boxMin[2]) + zone->boxMin[2]) * 4;
    }
  }
  return AiOrderMove(s, goalX, goalZ, false) ? 1.0f : 0.0f;
}

float Scene::DemeanourInvestigate(BaseAiState& s) {
  if (!AiLivingEntity(*this, s.entity)) return 0;
  LiveEntity& e = entities[static_cast<size_t>(s.entity)];
  // Nothing (left) to look into spends the urge to: kept, it would outweigh an attack on a
  // foe the unit knows of for good, and the unit would stand idle while the fight goes on.
  if (e.disturbance[1] < 0) {
    s.desire[kInvestigate] = 0;
    return 0;
  }
  if (e.moving) return 1;
  const double dx = static_cast<double>(e.disturbance[0]) - e.cellX;
  const double dz = static_cast<double>(e.disturbance[2]) - e.cellZ;
  if (dx * dx + dz * dz < 36) {
    e.disturbance[1] = -1;
    s.desire[kInvestigate] = 0;
    return 0;
  }
  if (AiOrderMove(s, static_cast<float>(e.disturbance[0]), static_cast<float>(e.disturbance[2]), false)) return 1;
  // A place the unit cannot reach is given up after a few tries.
  if (s.failedMoves >= kAiGiveUpAfter) {
    e.disturbance[1] = -1;
    s.desire[kInvestigate] = 0;
  }
  return 0;
}

}  // namespace game
