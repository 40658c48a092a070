/*
 * Text helpers that keep no state between calls: each works on its arguments alone, whether it
 * reshapes a string, parses numbers or drains a caller's list.
 */
#include "resource/util.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace qs {

std::string FileStem(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = stem.rfind('.');
  // Only the last dot counts: "art/a.b.til" gives "a.b", and ".til" gives an empty stem.
  if (dot != std::string::npos) stem.resize(dot);
  return stem;
}

std::string Visible(std::string_view bytes) {
  static const char kHexDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      text.push_back(c);
    } else {
      text += "\\x";
      // The high half of the byte comes first: 0xE9 becomes "\xe9".
      text.push_back(kHexDigits[byte >> 4]);
      text.push_back(kHexDigits[byte & 15]);
    }
  }
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool ParseInts(const char* text, int count, int64_t* values) {
  if (count <= 0) return true;
  if (!text) return false;
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    long long value = std::strtoll(p, &end, 10);
    // No digits were taken, as at the second number of "1,,2"; the 1 is already stored by then.
    if (end == p) return false;
    values[i] = value;
    p = end;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return true;
}

std::vector<std::string> TakeSortedUnique(std::vector<std::string>* log) {
  std::vector<std::string> names;
  names.swap(*log);
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring duplicates, hence the sort first: b, a, b becomes a, b.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace qs
