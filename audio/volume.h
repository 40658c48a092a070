// Volume arithmetic of the mixer. Volumes come from the configuration file and the command line
// without a range check, so every product is taken in 64 bits and the result kept in range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qs {

inline int32_t ClampVolume(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// a × b / 100, truncating toward zero: a bus volume scaled by the master volume.
inline int32_t ScaleVolume(int32_t a, int32_t b) {
  return ClampVolume(static_cast<int64_t>(a) * b / 100);
}

// A request's volume: negative takes the bus volume, otherwise a percentage of it.
inline int32_t RequestVolume(int32_t requested, int32_t bus) {
  return requested < 0 ? bus : ScaleVolume(requested, bus);
}

// Rounds to nearest, halves away from zero, into the int32 range (NaN gives 0).
inline int32_t RoundVolume(float value) {
  if (value != value) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::round(value));
}

}  // namespace qs
