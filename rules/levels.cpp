// Experience thresholds, level gains and skill-point spending.
#include <algorithm>
#include <cmath>

#include "rules/attributes.h"
#include "rules/sheet_math.h"

namespace game {

const int32_t kXPLevelValues[15] = {0,     1000,  2000,  4000,  7000,   10000,  15000, 20000,
                                    30000, 45000, 60000, 80000, 100000, 130000, 170000};

int ExperienceForLevel(int level) {
  if (level < 1) return 0;
  if (level <= 15) return kXPLevelValues[level - 1];
  // Higher thresholds no longer fit 32 bits; the last that fits stands for them.
  level = std::min(level, kMaxThresholdLevel);
  const double v = 170000.0 * std::pow(1.25, level - 15);
  const double c = std::pow(10.0, std::floor(std::log10(v)) - 1.0);
  return static_cast<int>(std::floor(v / c) * c);
}

int LevelForExperience(int experience) {
  if (experience < 0) return 0;
  if (experience <= 170000) {
    int level = 1;
    while (level < 15 && kXPLevelValues[level] <= experience) ++level;
    return level;
  }
  const int k = static_cast<int>(std::floor(std::log(experience / 170000.0) / std::log(1.25)));
  if (k + 15 >= kMaxExperienceLevel) return kMaxExperienceLevel;
  const int level = experience >= ExperienceForLevel(k + 16) ? k + 16 : k + 15;
  return std::min(level, kMaxExperienceLevel);
}

int ApplyStoredLevel(Attributes* sheet, int level) {
  if (level <= 0) return 0;
  // A stored level past the last representable threshold counts as that level.
  level = std::min(level, kMaxThresholdLevel);
  const int threshold = ExperienceForLevel(level);
  if (sheet->experience >= threshold) return 0;
  const int before = LevelForExperience(sheet->experience);
  sheet->experience = threshold;
  const int gained = LevelForExperience(threshold) - before;
  if (gained <= 0) return 0;

  // Level gains use the final endurance and level rules, so work them out on a copy.
  Attributes final = *sheet;
  final.Derive();
  for (int i = 0; i < gained; ++i) {
    Add(sheet->levSincePerk, 1);
    if (final.levelsPerPerk > 0 && sheet->levSincePerk >= final.levelsPerPerk) {
      Add(sheet->perksToTake, 1);
      sheet->levSincePerk = 0;
    }
    Add(sheet->maxHitPoints, final.endurance / 2 + 3);
  }
  Add(sheet->skillPoints, static_cast<int64_t>(gained) * final.skillPerLevel);
  return gained;
}

namespace {

// The cost of one point in the band a skill value lies in, and the band's upper bound;
// false from 300 on, where nothing more can be bought.
bool SkillBand(int64_t value, int* cost, int* bound) {
  struct Band {
    int below;
    int cost;
  };
  static const Band kBands[] = {{100, 1}, {125, 2}, {150, 3}, {175, 4}, {200, 5}, {300, 6}};
  for (const Band& band : kBands) {
    if (value < band.below) {
      *cost = band.cost;
      *bound = band.below;
      return true;
    }
  }
  return false;
}

int SpendOnSkill(Attributes* sheet, int skill, int points, bool tagged) {
  int64_t left = points;
  for (int pass = 0; pass < 6; ++pass) {
    int cost = 0;
    int bound = 0;
    const int64_t value = sheet->skills[skill];
    if (!SkillBand(value, &cost, &bound)) break;
    const int64_t affordable = left / cost;
    // Nothing to buy with no points, nor with a debt.
    if (affordable <= 0) break;
    const int64_t needed = tagged ? (bound - value + 1) / 2 : bound - value;
    const int64_t steps = std::min(affordable, needed);
    Add(sheet->skills[skill], steps * (tagged ? 2 : 1));
    Add(sheet->skillPoints, -cost * steps);
    left -= cost * steps;
  }
  return static_cast<int>(left);
}

}  // namespace

int SpendSkillPointsOnSkill(Attributes* sheet, int skill, int points) {
  if (skill < 0 || skill >= kSkillCount) return points;
  return SpendOnSkill(sheet, skill, points, sheet->tagged[skill] != 0);
}

void AutoAllocateLevelUpPoints(Attributes* sheet) {
  if (sheet->skillPoints < 4) return;
  const int budget = static_cast<int>(static_cast<int64_t>(sheet->skillPoints) * 5 / 18);
  for (int i = 0; i < kSkillCount; ++i) {
    if (sheet->tagged[i]) SpendOnSkill(sheet, i, budget, true);
  }
}

}  // namespace game
