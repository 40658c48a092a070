#include "resource/config.h"

#include <algorithm>
#include <cstdlib>

#include "resource/file_write.h"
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

std::string SetConfigValues(const std::string& text, const std::vector<ConfigEntry>& values) {
  std::vector<bool> done(values.size(), false);
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t a = line.find('{');
    const size_t b = a == std::string::npos ? a : line.find('}', a);
    if (b != std::string::npos) {
      const std::string key = line.substr(a + 1, b - a - 1);
      for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].key != key) continue;
        const bool cr = !line.empty() && line.back() == '\r';
        line = "{" + key + "} {" + values[i].value + "}" + (cr ? "\r" : "");
        done[i] = true;
        break;
      }
    }
    out += line;
    if (!lastLine) out += '\n';
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  for (size_t i = 0; i < values.size(); ++i)
    if (!done[i]) out += "{" + values[i].key + "} {" + values[i].value + "}\n";
  return out;
}

bool WriteConfigValues(const std::string& path, const std::vector<ConfigEntry>& values, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  std::string text;
  if (ReadWholeFile(path, &bytes, &readError)) text.assign(bytes.begin(), bytes.end());
  const std::string updated = SetConfigValues(text, values);
  return WriteFileAtomic(path, reinterpret_cast<const uint8_t*>(updated.data()), updated.size(), error);
}

int32_t ConfigInt(const std::string& value) {
  long long number = std::strtoll(value.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

}  // namespace qs
