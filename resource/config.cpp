/*
 * Splits text into brace pairs for a visitor and reads numbers out of their values. ReadConfigFile
 * loads the bytes and passes them through ForEachConfigEntry. ConfigInt stands apart, for callers
 * that want a value as a number.
 */
#include "resource/config.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "resource/text_lines.h"
#include "resource/vfs.h"

namespace qs {

void ForEachConfigEntry(std::string_view text, const ConfigVisitor& visit) {
  LineCursor lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    const size_t a = line.find('{');
    // A failed search carries npos through the remaining ones, so a single test at the end covers
    // all four braces.
    const size_t b = a == std::string_view::npos ? a : line.find('}', a);
    const size_t c = b == std::string_view::npos ? b : line.find('{', b);
    const size_t d = c == std::string_view::npos ? c : line.find('}', c);
    if (d == std::string_view::npos) continue;
    visit(ConfigEntry{line.substr(a + 1, b - a - 1), line.substr(c + 1, d - c - 1)});
  }
}

bool ReadConfigFile(const std::string& path, const ConfigVisitor& visit) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, &bytes, &error)) return false;
  // The views point into `bytes`, which is freed on return; a visitor must copy what it keeps.
  ForEachConfigEntry(AsText(bytes), visit);
  return true;
}

int32_t ConfigInt(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
  const bool negative = i < value.size() && value[i] == '-';
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) ++i;
  // Past 2^31 the number is held at the end of the range whatever digits follow.
  int64_t magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = std::min<int64_t>(magnitude * 10 + (value[i] - '0'), int64_t{INT32_MAX} + 1);
  }
  // "-9999999999" stops at 2147483648 and gives INT32_MIN.
  if (negative) return static_cast<int32_t>(-magnitude);
  return static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX));
}

}  // namespace qs
