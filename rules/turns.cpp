// Turn-based rounds, putting an entity down on a cell, the player's side, and the status texts
// floating over entities.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "scene/scene.h"

namespace game {
namespace {

// Shown on the "turn-based ON" report.
constexpr size_t kReportedQueueEntries = 6;

// Sorting needs an order even for a damaged action-point value.
float OrderKey(float key) { return std::isnan(key) ? -INFINITY : key; }

}  // namespace

// Whoever has the turn keeps it through the new sort: the entity is read before the queue is
// cleared and found again by index. If it no longer qualifies, the turn falls to the head of the
// queue.
void Scene::RebuildTurnQueue() {
  const int current = ActiveTurnEntity();
  struct Entry {
    int32_t entity;
    float key;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    if (!e.isCombatant || e.dead) continue;
    // The key is perception scaled by the share of points left: perception 8 with 5 of 10 points
    // gives 4 and acts after perception 5 with full points. A maximum of zero gives key 0 instead
    // of a division by zero.
    const float share = e.maxActionPoints > 0 ? e.actionPoints / static_cast<float>(e.maxActionPoints) : 0.0f;
    entries.push_back({static_cast<int32_t>(i), static_cast<float>(e.attributes->perception) * share});
  }
  // Quick and alert units act first; equal keys keep the entity order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return OrderKey(a.key) > OrderKey(b.key); });
  turnQueue.clear();
  turnKeys.clear();
  turnIndex = 0;
  for (const Entry& entry : entries) {
    if (entry.entity == current) turnIndex = static_cast<int64_t>(turnQueue.size());
    turnQueue.push_back(entry.entity);
    turnKeys.push_back(entry.key);
  }
}

void Scene::LeaveTurnQueue(int entity) {
  const bool hadTurn = ActiveTurnEntity() == entity;
  for (size_t k = 0; k < turnQueue.size();) {
    if (turnQueue[k] != entity) {
      ++k;
      continue;
    }
    turnQueue.erase(turnQueue.begin() + static_cast<std::ptrdiff_t>(k));
    if (k < turnKeys.size()) turnKeys.erase(turnKeys.begin() + static_cast<std::ptrdiff_t>(k));
    // An entry removed ahead of the active one shifts it down, so the index follows: 3 becomes 2
    // and still names the same unit.
    if (static_cast<int64_t>(k) < turnIndex) --turnIndex;
  }
  if (!hadTurn) return;
  // Its turn passes on as if it had ended it: the next unit in the queue, or a new round.
  if (turnQueue.empty()) {
    turnIndex = 0;
    return;
  }
  // After the erase the index already points at the successor, and EndTurn starts looking one past
  // it. In the queue 4, 7, 9 with 7 active, its leaving gives 4, 9 and index 1; stepping back to 0
  // lets EndTurn pick 9. For the head of the queue the index becomes -1 for a moment, which
  // EndTurn accepts.
  --turnIndex;
  EndTurn();
}

// Asking for the mode already in force does nothing, so a running round is not restarted. Leaving
// the mode refills living combatants; entering it does not, so the first order depends on the
// points they have at that moment.
void Scene::SetTurnBased(bool on) {
  if (on == turnBased) return;
  if (!on) {
    turnBased = false;
    turnQueue.clear();
    turnKeys.clear();
    turnIndex = 0;
    for (LiveEntity& e : entities) {
      if (e.isCombatant && !e.dead) e.actionPoints = static_cast<float>(e.maxActionPoints);
    }
    Logf("turn-based OFF");
    return;
  }
  turnBased = true;
  round = 1;
  RebuildTurnQueue();
  turnIndex = 0;
  if (!turnQueue.empty()) entities[turnQueue[0]].turnStartTick = tickCount;
  Logf("turn-based ON: round 1, %zu combatants", turnQueue.size());
  for (size_t k = 0; k < turnQueue.size() && k < kReportedQueueEntries; ++k) {
    const LiveEntity& e = entities[turnQueue[k]];
    Logf("  queue[%zu] = %d %s  key %.2f (AP %.0f/%d x PE %d)", k, turnQueue[k], e.name,
         static_cast<double>(turnKeys[k]), static_cast<double>(e.actionPoints), e.maxActionPoints,
         e.attributes->perception);
  }
}

// The dead may stay in the queue during a round and are passed over here; the rebuild at the
// round's end drops them.
void Scene::EndTurn() {
  if (!turnBased || turnQueue.empty()) return;
  for (int64_t k = std::max<int64_t>(turnIndex + 1, 0); k < static_cast<int64_t>(turnQueue.size()); ++k) {
    LiveEntity& next = entities[turnQueue[static_cast<size_t>(k)]];
    if (next.dead) continue;
    turnIndex = k;
    next.turnStartTick = tickCount;
    return;
  }
  // Everyone has acted: a new round, with full action points for those still standing.
  ++round;
  // The refill must come before the rebuild, since the sort keys depend on the points: with full
  // shares the order follows perception. A combatant not yet in the queue is not refilled here and
  // joins in the rebuild with the points it has.
  for (int32_t i : turnQueue) {
    LiveEntity& e = entities[i];
    if (!e.dead) e.actionPoints = static_cast<float>(e.maxActionPoints);
  }
  turnIndex = static_cast<int64_t>(turnQueue.size());  // no current entity to keep
  RebuildTurnQueue();
  turnIndex = 0;
  Logf("--- round %lld ---", static_cast<long long>(round));
  if (!turnQueue.empty()) entities[turnQueue[0]].turnStartTick = tickCount;
}

// One call ends at most one turn. True means the turn was passed on, and the next unit may be
// unattended as well.
bool Scene::EndUnattendedTurn() {
  const int active = ActiveTurnEntity();
  if (active < 0 || static_cast<size_t>(active) >= entities.size()) return false;
  const LiveEntity& e = entities[active];
  if (AiDriven(active) || IsPlayerOwned(active)) return false;
  Logf("%s: nobody controls this unit, its turn ends", e.name);
  EndTurn();
  return true;
}

// Restarts the entity's turn clock without moving the turn to it.
void Scene::BeginTurnFor(int entity) {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return;
  entities[entity].turnStartTick = tickCount;
}

// Whether the cell is free is not checked here; VehicleDismount searches for a suitable one before
// it calls this.
bool Scene::PlaceEntity(int entity, int cellX, int cellZ) {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return false;
  LiveEntity& e = entities[entity];
  // Off the grid or over a cell without floor the entity keeps its present height.
  int y = e.cellY;
  if (nav.Inside(cellX, cellZ) && nav.floor[nav.Index(cellX, cellZ)] != kNoFloor) {
    y = nav.floor[nav.Index(cellX, cellZ)];
  }
  // Cells are a quarter of a world unit wide and high, so cell 10 lies at 2.5.
  const float xyz[3] = {static_cast<float>(cellX) * 0.25f, static_cast<float>(y) * 0.25f,
                        static_cast<float>(cellZ) * 0.25f};
  SetEntityWorldPos(e, xyz);
  HaltWalk(e);
  // Blockers are rebuilt after the move, so that they reflect the new position and not the old
  // one.
  RefreshDynamicBlockers();
  return true;
}

// An explicit player team comes first, then the team of the first squad member, then that of the
// focused entity; -1 means no side is known.
int Scene::PlayerSide() const {
  if (playerTeam >= 0) return playerTeam;
  if (!squad.empty() && squad[0] >= 0 && static_cast<size_t>(squad[0]) < entities.size()) {
    return entities[squad[0]].team;
  }
  if (focus >= 0 && static_cast<size_t>(focus) < entities.size()) return entities[focus].team;
  return -1;
}

bool Scene::AiDriven(int entity) const {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return false;
  const LiveEntity& e = entities[entity];
  return aiEnabled && e.aiState >= 0 && static_cast<size_t>(e.aiState) < aiStates.size();
}

bool Scene::IsPlayerOwned(int entity) const {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return false;
  const int team = entities[entity].team;
  if (team < 0) return false;
  // When the loaded script lists the team, its entry decides alone and PlayerSide is not asked.
  if (script.loaded && static_cast<size_t>(team) < script.players.size()) return script.players[team].side == 2;
  const int side = PlayerSide();
  return side >= 0 && team == side;
}

void Scene::PushStatusFloat(int entity, const std::string& text, int64_t durationMs) {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return;
  for (StatusFloat& f : statusFloats) {
    // The same text on the same entity extends the existing float instead of stacking a second
    // one; a different text gets its own.
    if (f.entity == entity && f.text == text) {
      f.expiryMs = clockMs + durationMs;
      return;
    }
  }
  statusFloats.push_back({entity, text, clockMs + durationMs});
}

}  // namespace game
