// The combat source's random float, saturating conversions, range classes and criticals.
#include <cmath>
#include <limits>

#include "rules/combat.h"

namespace game {

// Turns a critical's magnitude into an effect flag and the flags into a damage multiplier, beside
// the number conversions the other rules share. RollCriticalEffect walks a row of this table and
// returns the flag at the same position in kCritFlags; CriticalDamageMultiplier then reads the
// bits. Both draw from the caller's generator, so adding, dropping or reordering a draw shifts the
// rolls that follow.
const uint8_t kCritEffect[9][9] = {
    {30, 20, 25, 13, 0, 0, 9, 0, 0},  {25, 25, 30, 13, 0, 0, 5, 0, 0},  {25, 25, 13, 15, 0, 0, 18, 0, 1},
    {20, 30, 5, 28, 0, 0, 15, 0, 1},  {30, 20, 5, 28, 12, 0, 0, 5, 0},  {30, 20, 5, 28, 0, 12, 0, 5, 0},
    {20, 35, 15, 15, 0, 0, 5, 0, 1},  {20, 15, 40, 22, 0, 0, 0, 0, 0},  {20, 15, 40, 22, 0, 0, 0, 0, 0},
};
// The sixth value, 48, sets bits 16 and 32 together, so a test for 16 matches it too.
const int32_t kCritFlags[9] = {1, 2, 4, 8, 16, 48, 64, 128, 256};

float RandomFloat(qs::Lcg& rng, float min, float max) {
  const float r = static_cast<float>(rng.Next());
  const float span = max - min;
  return r / 32767.0f * span + min;
}

int32_t TruncToInt(float value) {
  if (std::isnan(value)) return 0;
  // As a float this limit rounds up to 2147483648, so >= catches the first value the cast below
  // could not represent.
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int RollCriticalEffect(qs::Lcg* rng, int row, int magnitude) {
  if (row < 0 || row > 8) return 0;
  int total = 0;
  for (uint8_t width : kCritEffect[row]) total += width;
  int m = magnitude;
  for (int pass = 0; pass < 8; ++pass) {
    if (m < total) {
      // Row 0 with m = 60 runs 30, 50, 75 and stops at the third band, flag 4. A band of width 0
      // leaves the sum unchanged and cannot be chosen.
      int running = 0;
      for (int band = 0; band < 9; ++band) {
        running += kCritEffect[row][band];
        if (running > m) return kCritFlags[band];
      }
      return 0;
    }
    // An overflowing magnitude: a nested roll whose effect is dropped, then a fresh low one.
    const float top = total < 57 ? 51.0f : static_cast<float>(total - 5);
    RollCriticalEffect(rng, row, TruncToInt(RandomFloat(*rng, 50.0f, top)));
    m = TruncToInt(RandomFloat(*rng, 1.0f, 49.0f));
  }
  return 0;
}

int CriticalDamageMultiplier(qs::Lcg* rng, int flags, bool targetOnPlayerTeam) {
  const int base = (flags & 2) ? 2 : 1;
  if (!(flags & 256)) return base;
  const float heavy = RandomFloat(*rng, 4.0f, 104.0f);
  // Tested after the draw, so the generator advances equally for both sides. A player-team target
  // takes 4 whatever the base.
  if (targetOnPlayerTeam) return 4;
  return TruncToInt(static_cast<float>(base) * heavy);
}

int RangeClassFactor(std::string_view rangeClass, bool* longRange) {
  int factor = 2;
  if (rangeClass == "Scoped" || rangeClass == "OnlyLong") {
    factor = 5;
  } else if (rangeClass == "Long") {
    factor = 4;
  }
  if (longRange) *longRange = factor != 2;
  return factor;
}

}  // namespace game
