#include "resource/util.h"

#include <cctype>
#include <cstdlib>

namespace qs {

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

}  // namespace qs
