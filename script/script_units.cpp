// The queries over zones, players and teams that the conditions, the hostility rules and the
// AI share, and the counting of units that most conditions rest on.
#include <cstdint>

#include "rules/text.h"
#include "scene/scene.h"
#include "script/mission_script.h"
#include "script/script_scene.h"

namespace game {

namespace {

// Answers which units belong to a player or team, which entity bears a tag, how two players stand
// to each other, and how many units of a list meet a condition. An entity's team field holds a
// player index; that player's own team field then gives the team. While ticking is set, lookups go
// through unitCache, filled on first use and reused as long as its ready flags stay set; otherwise
// the scene is searched afresh. The unit lists hold entity indices and include dead combatants,
// which Quantity sorts out.
bool Valid(const Scene& scene, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < scene.entities.size();
}

// Dead units count neither in the sum nor in the divisor, and the division drops the fraction:
// living units with 10 and 7 hit points and a dead one give 17 / 2 = 8. An unknown stat name gives
// 0.
int32_t AverageStat(const Scene& scene, const std::vector<int32_t>& list, const std::string& stat) {
  int64_t sum = 0;
  int64_t living = 0;
  const bool hitPoints = stat == "hitPoints";
  const bool actionPoints = stat == "actionPoints";
  for (int32_t i : list) {
    if (!Valid(scene, i)) continue;
    const LiveEntity& e = scene.entities[i];
    if (e.dead) continue;
    ++living;
    if (hitPoints) sum += e.hitPoints;
    if (actionPoints) sum += static_cast<int64_t>(e.actionPoints);
  }
  return living == 0 ? 0 : static_cast<int32_t>(sum / living);
}

}  // namespace

// The faces of the box belong to the zone.
bool WorldZone::Contains(float x, float y, float z) const {
  return x >= boxMin[0] && x <= boxMax[0] && y >= boxMin[1] && y <= boxMax[1] && z >= boxMin[2] && z <= boxMax[2];
}

const WorldZone* MissionScript::Zone(std::string_view name) const {
  for (const WorldZone& zone : zones) {
    if (SameNoCase(zone.name, name)) return &zone;
  }
  return nullptr;
}

int8_t MissionScript::Relation(int32_t a, int32_t b) const {
  const int32_t count = static_cast<int32_t>(players.size());
  // Index 0 is refused like an unknown player, and before the equality test, so Relation(0, 0) is
  // 0 and not 10.
  if (a <= 0 || b <= 0 || a >= count || b >= count) return 0;
  if (a == b) return 10;
  const int32_t teamA = players[a].team;
  const int32_t teamB = players[b].team;
  if (teamA < 1 || teamA > 8 || teamB < 1 || teamB > 8) return -10;
  // One direction only: SetAlignment writes a single cell, so a's view of b can differ from b's
  // view of a.
  return alignment[teamA][teamB];
}

void MissionScript::SetAlignment(int32_t teamA, int32_t teamB, int32_t value) {
  if (teamA == teamB || teamA < 0 || teamA > 8 || teamB < 0 || teamB > 8) return;
  // Only the low byte is kept and read as signed: 246 is stored as -10.
  alignment[teamA][teamB] = static_cast<int8_t>(static_cast<uint8_t>(value & 0xff));
}

namespace {

void BuildLists(const MissionScript& script, const Scene& scene, MissionScript::UnitCache& cache) {
  cache.byPlayer.assign(script.players.size(), {});
  cache.byTeam.assign(script.teams.size(), {});
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    if (!e.isCombatant) continue;
    const bool knownPlayer = e.team >= 0 && static_cast<size_t>(e.team) < script.players.size();
    if (knownPlayer) cache.byPlayer[static_cast<size_t>(e.team)].push_back(static_cast<int32_t>(i));
    // A combatant without a known player goes to team 0, the same rule as in EntitiesOfTeam.
    const int32_t team = knownPlayer ? script.players[static_cast<size_t>(e.team)].team : 0;
    if (team >= 0 && static_cast<size_t>(team) < cache.byTeam.size()) {
      cache.byTeam[static_cast<size_t>(team)].push_back(static_cast<int32_t>(i));
    }
  }
  cache.listsReady = true;
}

void BuildTags(const Scene& scene, MissionScript::UnitCache& cache) {
  cache.byTag.clear();
  cache.byName.clear();
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    // emplace leaves an existing key alone, so with duplicate tags the lowest entity index wins.
    if (!e.tag.empty()) cache.byTag.emplace(e.tag, static_cast<int32_t>(i));
    if (!e.name.empty()) cache.byName.emplace(e.name, static_cast<int32_t>(i));
  }
  cache.tagsReady = true;
}

}  // namespace

const std::vector<int32_t>& MissionScript::PlayerUnits(const Scene& scene, int32_t player,
                                                       std::vector<int32_t>* scratch) {
  // The result is either a cache list or *scratch, so scratch must be non-null and outlive the
  // reference. A player out of range skips the cache and is matched by a scan.
  if (ticking && player >= 0 && static_cast<size_t>(player) < players.size()) {
    if (!unitCache.listsReady) BuildLists(*this, scene, unitCache);
    return unitCache.byPlayer[static_cast<size_t>(player)];
  }
  *scratch = EntitiesOfPlayer(scene, player);
  return *scratch;
}

const std::vector<int32_t>& MissionScript::TeamUnits(const Scene& scene, int32_t team, std::vector<int32_t>* scratch) {
  // Cleared first because a bad team index returns scratch itself, which may hold an earlier
  // result.
  scratch->clear();
  if (team < 0 || static_cast<size_t>(team) >= teams.size()) return *scratch;
  if (ticking) {
    if (!unitCache.listsReady) BuildLists(*this, scene, unitCache);
    return unitCache.byTeam[static_cast<size_t>(team)];
  }
  *scratch = EntitiesOfTeam(scene, teams[static_cast<size_t>(team)].name);
  return *scratch;
}

std::vector<int32_t> MissionScript::EntitiesOfPlayer(const Scene& scene, int32_t player) const {
  std::vector<int32_t> list;
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    if (e.isCombatant && e.team == player) list.push_back(static_cast<int32_t>(i));
  }
  return list;
}

int32_t MissionScript::TeamIndex(std::string_view teamName) const {
  for (size_t i = 0; i < teams.size(); ++i) {
    if (SameNoCase(teams[i].name, teamName)) return static_cast<int32_t>(i);
  }
  return -1;
}

std::vector<int32_t> MissionScript::EntitiesOfTeam(const Scene& scene, std::string_view teamName) const {
  std::vector<int32_t> list;
  const int32_t team = TeamIndex(teamName);
  if (team < 0) return list;
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    if (!e.isCombatant) continue;
    const bool knownPlayer = e.team >= 0 && static_cast<size_t>(e.team) < players.size();
    const int32_t itsTeam = knownPlayer ? players[e.team].team : 0;
    if (itsTeam == team) list.push_back(static_cast<int32_t>(i));
  }
  return list;
}

int32_t MissionScript::EntityByTag(const Scene& scene, const std::string& tag) const {
  return SceneFindByTag(scene, tag);
}

int32_t MissionScript::CachedEntityByTag(const Scene& scene, const std::string& tag) {
  if (!ticking || tag.empty()) return EntityByTag(scene, tag);
  if (!unitCache.tagsReady) BuildTags(scene, unitCache);
  // Tags go before names: a unit whose name equals another's tag is found only when no tag
  // matches.
  auto found = unitCache.byTag.find(tag);
  if (found != unitCache.byTag.end()) return found->second;
  found = unitCache.byName.find(tag);
  return found != unitCache.byName.end() ? found->second : -1;
}

// kind.first picks the measure; kind.second names the stat for the two averaging kinds, which
// ignore the zone. A kind not listed here gives 0.
int32_t MissionScript::Quantity(const Scene& scene, const std::vector<int32_t>& list, const StringPair& kind,
                                const WorldZone* zone, bool inLocation) const {
  const std::string& what = kind.first;
  if (what == "Attribute" || what == "DerivedStat") return AverageStat(scene, list, kind.second);
  const char* posture = what == "Standing" ? "Stand" : what == "Crouching" ? "Crouch" : what == "Prone" ? "Prone" : nullptr;
  const bool alive = what == "Alive";
  const bool deaths = what == "Deaths";
  const bool kills = what == "Kills";
  const bool selected = what == "Selected";
  if (!posture && !alive && !deaths && !kills && !selected) return 0;
  int64_t count = 0;
  for (int32_t i : list) {
    if (!Valid(scene, i)) continue;
    const LiveEntity& e = scene.entities[i];
    if (alive) {
      if (e.dead) continue;
      // With inLocation false this keeps the units outside the zone; a null zone keeps all the
      // living.
      if (zone && zone->Contains(e.worldX, e.worldY, e.worldZ) != inLocation) continue;
      ++count;
    } else if (deaths) {
      count += e.dead ? 1 : 0;
    } else if (kills) {
      count += e.kills;
    } else if (selected) {
      count += i == scene.focus ? 1 : 0;
    } else {
      count += !e.dead && e.posture == posture ? 1 : 0;
    }
  }
  // Kills are summed in 64 bits, so the total is clamped rather than wrapped on the way to 32.
  if (count > INT32_MAX) return INT32_MAX;
  if (count < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(count);
}

}  // namespace game
