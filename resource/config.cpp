#include "resource/config.h"

#include <algorithm>
#include <cstdlib>

#include "resource/vfs.h"

namespace qs {

std::vector<ConfigEntry> ParseConfigEntries(const std::string& text) {
  std::vector<ConfigEntry> entries;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t a = line.find('{');
    const size_t b = a == std::string::npos ? a : line.find('}', a);
    const size_t c = b == std::string::npos ? b : line.find('{', b);
    const size_t d = c == std::string::npos ? c : line.find('}', c);
    if (d == std::string::npos) continue;
    entries.push_back({line.substr(a + 1, b - a - 1), line.substr(c + 1, d - c - 1)});
  }
  return entries;
}

bool ReadConfigFile(const std::string& path, std::vector<ConfigEntry>* entries) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, &bytes, &error)) return false;
  *entries = ParseConfigEntries(std::string(bytes.begin(), bytes.end()));
  return true;
}

int32_t ConfigInt(const std::string& value) {
  long long number = std::strtoll(value.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

}  // namespace qs
