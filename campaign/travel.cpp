// World-map travel: the squad walks toward its target, the clock and the fog follow it, and
// random encounters are rolled against the chances of the tile it stands on.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "campaign/campaign_state.h"
#include "resource/util.h"

namespace game {

namespace {

constexpr double kDrawScale = 1.0 / 32767.0;
constexpr float kSlowestTerrain = 0.003921569f;  // one grey step of the speed map

// Truncates toward zero into the 32-bit range; not-a-number gives 0. Positions read from a
// save can hold any float.
int32_t TruncInt(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// The tile under a map position, or null outside the grid.
CampaignTile* TileAt(CampaignFile& file, double x, double y) {
  if (file.tilePixels <= 0 || file.tiles.empty()) return nullptr;
  int64_t c = TruncInt(x) / file.tilePixels, r = TruncInt(y) / file.tilePixels;
  if (c < 0 || r < 0 || c >= file.columns || r >= file.rows) return nullptr;
  size_t index = static_cast<size_t>(c) * static_cast<size_t>(file.rows) + static_cast<size_t>(r);
  return index < file.tiles.size() ? &file.tiles[index] : nullptr;
}

// Walks positive weights from a draw: the index at which the draw falls below 0. `weights`
// must sum (over its positive entries) to more than 0.
template <typename Weight>
size_t PickWeighted(int draw, int64_t total, size_t count, Weight weight) {
  int64_t w = static_cast<int64_t>(static_cast<uint32_t>(draw) % static_cast<uint64_t>(total));
  for (size_t i = 0; i < count; ++i) {
    int64_t v = weight(i);
    if (v <= 0) continue;
    w -= v;
    if (w < 0) return i;
  }
  return count;  // unreachable while the weights sum to `total`
}

}  // namespace

int CampaignState::Rand() {
  seed = seed * 214013u + 2531011u;
  return static_cast<int>((seed >> 16) & 0x7fff);
}

void CampaignState::SetDestination(double x, double y) {
  const double maxX = static_cast<double>(static_cast<int64_t>(file.columns) * file.tilePixels - 1);
  const double maxY = static_cast<double>(static_cast<int64_t>(file.rows) * file.tilePixels - 1);
  targetX = std::isnan(x) ? 0.0 : std::max(std::min(x, maxX), 0.0);
  targetY = std::isnan(y) ? 0.0 : std::max(std::min(y, maxY), 0.0);
  travelling = true;
  // The state's own core list, the one the player sees and the save keeps, both finds the
  // mission and names it.
  targetMission = CoreIndexAt(cores, TruncInt(targetX), TruncInt(targetY));
  std::string suffix;
  if (targetMission >= 0) suffix = " [" + cores[static_cast<size_t>(targetMission)].name + "]";
  Logf("travel: (%.0f,%.0f) -> (%.0f,%.0f)%s", posX, posY, targetX, targetY, suffix);
}

void CampaignState::RevealFog(double x, double y) {
  if (file.tilePixels <= 0) return;
  const int64_t c = TruncInt(x) / file.tilePixels, r = TruncInt(y) / file.tilePixels;
  for (int64_t cc = c - 1; cc <= c + 1; ++cc) {
    for (int64_t rr = r - 1; rr <= r + 1; ++rr) {
      if (cc < 0 || rr < 0 || cc >= file.columns || rr >= file.rows) continue;
      size_t index = static_cast<size_t>(cc) * static_cast<size_t>(file.rows) + static_cast<size_t>(rr);
      if (index < file.tiles.size() && file.tiles[index].revealState == 0) file.tiles[index].revealState = 1;
    }
  }
}

EncounterRoll CampaignState::Step(double frameMs) {
  EncounterRoll roll;
  if (!travelling) return roll;
  const double dx = targetX - posX, dy = targetY - posY;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0 || std::isnan(length2)) {
    travelling = false;
    return roll;
  }
  // A squad that stands on impassable ground (a location placed there, or a save) walks at
  // full speed toward any target, every step of the way until it stands on passable ground
  // again; from passable ground a step that would end on impassable ground is not taken, so
  // the squad never strands itself.
  float factor = file.terrain.Speed(posX, posY);
  const bool stranded = factor < kSlowestTerrain;
  if (stranded) factor = 1.0f;
  const double dt = frameMs > 0 ? frameMs : 0.0;
  const double step = factor * (travelSpeed * (std::min(0.1, 0.001 * dt) * 30));
  const double length = std::sqrt(length2);
  const double nx = posX + step * dx / length, ny = posY + step * dy / length;
  const bool arrives = step > std::fabs(targetX - nx) && step > std::fabs(targetY - ny);
  if (!stranded && file.terrain.Speed(arrives ? targetX : nx, arrives ? targetY : ny) < kSlowestTerrain) {
    travelling = false;
    Logf("travel stopped: impassable terrain at (%.0f,%.0f)", posX, posY);
    return roll;
  }
  if (arrives) {
    posX = targetX;
    posY = targetY;
    travelling = false;
  } else {
    posX = nx;
    posY = ny;
  }
  clock += static_cast<int64_t>(60000 * step);
  RevealFog(posX, posY);

  if (!encountersOn) return roll;
  encounterTimer += static_cast<int64_t>(dt);
  if (encounterTimer < 10) return roll;
  encounterTimer = 0;

  CampaignTile* tile = TileAt(file, posX, posY);
  if (!tile) return roll;

  // Special missions first; a used one keeps its share, which passes to the next unused one.
  const std::vector<int32_t>& chances = tile->specialChances;
  int64_t chanceSum = 0;
  for (int32_t c : chances) chanceSum += c;
  if (!chances.empty() && chanceSum > 0) {
    const double r = Rand() * kDrawScale;
    const double scale = 0.00015 * step;
    double total = 0;
    for (size_t i = 0; i < chances.size() && i < file.specials.size(); ++i) {
      total += chances[i] / 100.0 * scale;
      SpecialMission& special = file.specials[i];
      if (total > r && !special.used) {
        roll.happened = true;
        roll.specialIndex = static_cast<int32_t>(i);
        roll.name = special.name;
        roll.mapPath = special.missionFile;
        roll.roll = TruncInt(r * 32767);
        roll.threshold = TruncInt(total * 32767);
        special.used = special.onceOnly;
        travelling = false;
        Logf("special encounter: %s", roll.mapPath);
        return roll;
      }
    }
  }

  // Random forces: up to five rolls, the first against the strongest force's chance, the
  // others against all chances together.
  const std::vector<int32_t>& weights = tile->forceWeights;
  const size_t forceCount = std::min(weights.size(), file.forces.size());
  auto chanceOf = [&](size_t i) -> int64_t { return file.forces[i].enabled && weights[i] > 0 ? weights[i] : 0; };
  int64_t sum = 0, top = 0;
  for (size_t i = 0; i < forceCount; ++i) {
    sum += chanceOf(i);
    top = std::max(top, chanceOf(i));
  }
  if (sum <= 0) return roll;
  const double s = step * 0.00015;
  const double pFirst = std::clamp<int64_t>(top, 5, 50) / 100.0 * s * 100;
  const double pMore = std::clamp<int64_t>(sum, 5, 50) * s;
  for (int k = 0; k < 5; ++k) {
    const double p = k == 0 ? pFirst : pMore;
    roll.threshold = TruncInt(p * 32767);
    const int d = Rand();
    roll.roll = d;
    if (!(d * kDrawScale < p)) break;
    const ForceDef& force = file.forces[PickWeighted(Rand(), sum, forceCount, chanceOf)];
    roll.happened = true;
    roll.name = roll.name.empty() ? force.name : roll.name + "+" + force.name;

    const int64_t lo = std::max<int64_t>(force.minCount, 0);
    const int64_t hi = force.maxCount < 2 ? 1 : force.maxCount;
    int64_t count = lo;
    if (force.minCount < hi) count = lo + static_cast<int64_t>(static_cast<uint64_t>(Rand()) % static_cast<uint64_t>(hi - lo + 1));
    count = std::min<int64_t>(count, kMaxForceUnits);

    int64_t memberWeights = 0;
    for (const ForceMember& m : force.members) memberWeights += std::max(m.weight, 0);
    if (force.members.empty() || count <= 0 || memberWeights <= 0) continue;
    for (int64_t u = 0; u < count; ++u) {
      const ForceMember& m = force.members[PickWeighted(Rand(), memberWeights, force.members.size(),
                                                        [&](size_t i) -> int64_t { return force.members[i].weight; })];
      roll.units.push_back(m.unit);
      roll.unitCounts.push_back(m.count < 2 ? 1 : m.count);
    }
  }
  if (!roll.happened) return roll;

  const std::vector<int32_t>& maps = tile->landscapeWeights;
  const size_t mapCount = std::min(maps.size(), file.landscapes.size());
  int64_t mapTotal = 0;
  for (size_t i = 0; i < mapCount; ++i) mapTotal += std::max(maps[i], 0);
  if (mapTotal > 0) {
    size_t chosen = PickWeighted(Rand(), mapTotal, mapCount, [&](size_t i) -> int64_t { return maps[i]; });
    if (chosen < mapCount) roll.mapPath = file.landscapes[chosen];
  }
  travelling = false;
  Logf("encounter: %s on %s (%zu units)", roll.name, roll.mapPath, roll.units.size());
  return roll;
}

}  // namespace game
