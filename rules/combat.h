// Free helpers of the combat rules: the random float of the combat source, saturating
// conversions, the critical-effect table and the measures between two live entities.
#pragma once

#include <cstdint>
#include <string_view>

#include "resource/util.h"

namespace game {

struct LiveEntity;
struct NavGrid;

// Blood decals a scene keeps; the oldest gives way to a new one beyond this.
constexpr size_t kMaxDecals = 1024;
// Rounds one attack resolves at most: weapon files may ask for billions, which would freeze
// the game in the roll loop.
constexpr int32_t kMaxShotsPerAttack = 1000;

// Critical magnitude bands: per row the widths of the bands of kCritFlags, in that order.
extern const uint8_t kCritEffect[9][9];
extern const int32_t kCritFlags[9];

// One draw r of the combat source as r / 32767 * (max - min) + min, in single precision.
float RandomFloat(qs::Lcg& rng, float min, float max);

// Truncation toward zero, saturated to the int32 range (NaN gives 0): values from files may
// be anything.
int32_t TruncToInt(float value);
int32_t ClampToInt32(int64_t value);

// The effect flag of a critical hit of magnitude `m` on a row of kCritEffect, 0 when none.
int RollCriticalEffect(qs::Lcg* rng, int row, int magnitude);
// The damage multiplier a critical's flags give.
int CriticalDamageMultiplier(qs::Lcg* rng, int flags, bool targetOnPlayerTeam);

// The range-class factor of a fire mode (5, 4 or 2) and whether it counts as long range.
int RangeClassFactor(std::string_view rangeClass, bool* longRange);

// Metres between world positions, and between the two footprints (at least 0.001).
float CentreDistanceOf(const LiveEntity& a, const LiveEntity& b);
float BoxGapOf(const LiveEntity& a, const LiveEntity& b);

// Height of an entity's sight line over its cell (nine tenths of the way to its middle), and
// over a cell whose floor is at `floor`.
float EyeHeight(const LiveEntity& e);
float EyeHeightAt(const LiveEntity& e, int64_t floor);
// Scenery on the sight line between two cells at those eye heights: 1 per partial blocker, 2
// per cover of kind 2; a solid cell (kind 3) sets `solid` and ends the walk.
int LineBlockers(const NavGrid& nav, int64_t fromX, int64_t fromZ, float fromEye, int64_t toX, int64_t toZ,
                 float toEye, bool* solid);

}  // namespace game
