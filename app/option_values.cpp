/*
 * Turns option text into numbers with strtoll and strtod, and adds the strictness they lack: range
 * checks and a check of what follows the number. The integer readers all go through
 * ReadLeadingInt, which hands back where it stopped, so that a list can go on from there.
 */
#include "app/option_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace game {
namespace {

bool OnlySpaceLeft(const char* rest) {
  while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  return *rest == '\0';
}

// One decimal integer at `text`; `end` is left after it.
bool ReadLeadingInt(const char* text, int64_t* value, const char** end) {
  char* stop = nullptr;
  // strtoll reports overflow through errno but never clears it, so an older ERANGE would refuse a
  // good number.
  errno = 0;
  const long long v = std::strtoll(text, &stop, 10);
  if (stop == text || errno == ERANGE) return false;
  *value = v;
  *end = stop;
  return true;
}

}  // namespace

bool ReadOptionInt(const char* text, int64_t low, int64_t high, int64_t* value) {
  const char* end = nullptr;
  int64_t v = 0;
  if (!ReadLeadingInt(text, &v, &end) || !OnlySpaceLeft(end) || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ReadOptionInts(const char* text, int most, int64_t low, int64_t high, int64_t* values, int* count) {
  const char* p = text;
  for (int i = 0; i < most; ++i) {
    int64_t v = 0;
    if (!ReadLeadingInt(p, &v, &p) || v < low || v > high) return false;
    values[i] = v;
    *count = i + 1;
    // White space may follow a comma but not precede one: "5, 6" is read, "5 ,6" is refused.
    if (*p != ',') return OnlySpaceLeft(p);
    ++p;
  }
  return false;  // more values than the option takes
}

bool ReadOptionInts(const char* text, int count, int64_t low, int64_t high, int64_t* values) {
  int read = 0;
  // Too many values fail in the call, too few in the comparison.
  return ReadOptionInts(text, count, low, high, values, &read) && read == count;
}

bool ReadOptionReal(const char* text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // strtod also accepts "inf" and "nan" and overflows to infinity; isfinite refuses all three.
  if (end == text || !OnlySpaceLeft(end) || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool IsFrameNumber(const std::string& text) {
  int64_t frame = 0;
  return ReadOptionInt(text.c_str(), 0, std::numeric_limits<int64_t>::max(), &frame);
}

}  // namespace game
