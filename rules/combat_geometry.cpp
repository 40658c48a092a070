// What the combat rules measure: distances, cover on the line of fire, line of sight, sides
// and the lookup of an entity by tag.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rules/combat.h"
#include "rules/rule_checks.h"
#include "scene/scene.h"

namespace game {

namespace {

constexpr float kFarAway = 1e9f;

// Which sides fight each other: the mission script's team relation when the mission defines
// players to relate; else, without a player team any two teams are enemies, with one exactly
// one side must be the player's.
bool TeamsHostile(const MissionScript& script, int teamA, int teamB, int playerTeam) {
  if (teamA < 0 || teamB < 0) return false;
  if (script.loaded && !script.players.empty()) return script.Relation(teamA, teamB) < 0;
  if (playerTeam < 0) return teamA != teamB;
  return (teamA == playerTeam) != (teamB == playerTeam);
}

// Narrows [first, last] to the samples of a line over one axis (starting at `from`, moving
// `delta` cells in `n` samples) whose cell can lie within [lo, hi]; the slack covers the float
// rounding of the samples. False when no sample can. A unit far off the map (a damaged file, a
// teleport) thus costs no walk over billions of cells that all lie outside the grid.
bool SamplesOverGrid(int64_t from, int64_t delta, int64_t n, int64_t lo, int64_t hi, int64_t* first, int64_t* last) {
  const double slack = std::fabs(static_cast<double>(delta)) * 0x1p-20 + 2;
  const double a = static_cast<double>(lo - from) - slack;
  const double b = static_cast<double>(hi - from) + slack;
  if (delta == 0) return a <= 0 && 0 <= b;
  const double scale = static_cast<double>(n) / static_cast<double>(delta);
  const double i0 = std::min(a * scale, b * scale), i1 = std::max(a * scale, b * scale);
  const double top = static_cast<double>(n);
  *first = std::max(*first, static_cast<int64_t>(std::floor(std::clamp(i0, 0.0, top))));
  *last = std::min(*last, static_cast<int64_t>(std::ceil(std::clamp(i1, 0.0, top))));
  return *first <= *last;
}

}  // namespace

float EyeHeight(const LiveEntity& e) { return EyeHeightAt(e, e.cellY); }

float EyeHeightAt(const LiveEntity& e, int64_t floor) {
  return static_cast<float>(e.footprintH) * 0.5f * 0.9f + static_cast<float>(floor);
}

float CentreDistanceOf(const LiveEntity& a, const LiveEntity& b) {
  const float dx = b.worldX - a.worldX;
  const float dy = b.worldY - a.worldY;
  const float dz = b.worldZ - a.worldZ;
  return std::sqrt(dz * dz + (dx * dx + dy * dy));
}

float BoxGapOf(const LiveEntity& a, const LiveEntity& b) {
  const int64_t cells = int64_t{a.footprintW} + a.footprintD + b.footprintW + b.footprintD;
  const float gap = CentreDistanceOf(a, b) - 0.125f * static_cast<float>(cells);
  return gap < 0.001f ? 0.001f : gap;
}

float Scene::BoxGapDistance(int a, int b) const {
  if (!IsIndex(entities, a) || !IsIndex(entities, b)) return kFarAway;
  return BoxGapOf(entities[a], entities[b]);
}

float Scene::CentreDistance(int a, int b) const {
  if (!IsIndex(entities, a) || !IsIndex(entities, b)) return kFarAway;
  return CentreDistanceOf(entities[a], entities[b]);
}

int LineBlockers(const NavGrid& nav, int64_t fromX, int64_t fromZ, float fromEye, int64_t toX, int64_t toZ,
                 float toEye, bool* solid) {
  if (solid) *solid = false;
  const int64_t dx = toX - fromX;
  const int64_t dz = toZ - fromZ;
  const int64_t n = std::max(std::llabs(dx), std::llabs(dz));
  if (n < 2) return 0;
  int64_t first = 1, last = n - 1;
  if (!SamplesOverGrid(fromX, dx, n, nav.minX, int64_t{nav.minX} + nav.width - 1, &first, &last) ||
      !SamplesOverGrid(fromZ, dz, n, nav.minZ, int64_t{nav.minZ} + nav.depth - 1, &first, &last)) {
    return 0;
  }
  int sum = 0;
  for (int64_t i = first; i <= last; ++i) {
    const float step = static_cast<float>(i) / static_cast<float>(n);
    const int64_t x = fromX + static_cast<int64_t>(std::round(step * static_cast<float>(dx)));
    const int64_t z = fromZ + static_cast<int64_t>(std::round(step * static_cast<float>(dz)));
    if (!nav.Inside(x, z)) continue;
    const size_t cell = nav.Index(x, z);
    if (cell >= nav.staticBlocked.size() || cell >= nav.obstacleTop.size() || cell >= nav.cover.size()) continue;
    if (nav.staticBlocked[cell] == 0 || nav.obstacleTop[cell] == kNoFloor) continue;
    if (fromEye + step * (toEye - fromEye) >= static_cast<float>(nav.obstacleTop[cell])) continue;
    const uint8_t kind = nav.cover[cell];
    if (kind == 3) {
      if (solid) *solid = true;
      return sum;
    }
    sum += kind == 2 ? 2 : 1;
  }
  return sum;
}

int Scene::CountLineBlockers(int from, int to, bool* solid) const {
  if (solid) *solid = false;
  if (!IsIndex(entities, from) || !IsIndex(entities, to)) return 0;
  const LiveEntity& f = entities[from];
  const LiveEntity& t = entities[to];
  return LineBlockers(nav, f.cellX, f.cellZ, EyeHeight(f), t.cellX, t.cellZ, EyeHeight(t), solid);
}

bool Scene::LineOfSight(int a, int b) const {
  if (!IsIndex(entities, a) || !IsIndex(entities, b)) return false;
  if (BoxGapOf(entities[a], entities[b]) > 40.0f) return false;
  bool solid = false;
  CountLineBlockers(a, b, &solid);
  return !solid;
}

bool Scene::Hostile(const LiveEntity& a, const LiveEntity& b) const {
  return TeamsHostile(script, a.team, b.team, playerTeam);
}

bool Scene::IsHostile(int a, int b) const {
  if (!IsIndex(entities, a) || !IsIndex(entities, b)) return false;
  return Hostile(entities[a], entities[b]);
}

int Scene::FindByTag(const std::string& text) const {
  if (text.empty()) return -1;
  for (size_t i = 0; i < entities.size(); ++i) {
    if (entities[i].tag == text) return static_cast<int>(i);
  }
  for (size_t i = 0; i < entities.size(); ++i) {
    if (entities[i].name == text) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace game
