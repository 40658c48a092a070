// Reading the numbers of option values. A value is read the C library way (leading white space,
// a sign), but it must be wholly a number of its kind: nothing but white space may follow it, and
// it must fit its range. Nothing is stored on failure.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace game {

// One decimal integer within [low, high].
bool ReadOptionInt(const char* text, int64_t low, int64_t high, int64_t* value);
inline bool ReadOptionInt(const char* text, int64_t* value) {
  return ReadOptionInt(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), value);
}

// From one to `most` comma-separated integers, each within [low, high]; `count` tells how many
// were given. The values read before a failure may already be stored.
bool ReadOptionInts(const char* text, int most, int64_t low, int64_t high, int64_t* values, int* count);
// Exactly `count` comma-separated integers within [low, high].
bool ReadOptionInts(const char* text, int count, int64_t low, int64_t high, int64_t* values);

// A finite floating-point number.
bool ReadOptionReal(const char* text, double* value);

// A frame number of a scheduled command: frames count from 0.
bool IsFrameNumber(const std::string& text);

}  // namespace game
