// The game's configuration file, iwk.cfg: one "{key} {value}" pair a line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qs {

// One pair, as views into the text it was read from.
struct ConfigEntry {
  std::string_view key;
  std::string_view value;
};

using ConfigVisitor = std::function<void(const ConfigEntry&)>;

// Each line (cut at "\n") gives the text between its first "{" and the next "}" as the key and
// the text of the brace pair that follows as the value; lines without both pairs are skipped.
// The pairs are handed over in order as they are found: nothing is kept per line.
void ForEachConfigEntry(std::string_view text, const ConfigVisitor& visit);

// Reads the file whole (host file first, then the resource layer) and visits its pairs; false
// when it cannot be read.
bool ReadConfigFile(const std::string& path, const ConfigVisitor& visit);

// A value (of a config entry or a table field) read like atoi (blanks, a sign, the leading
// digits; 0 without any), held at the ends of the 32-bit range instead of overflowing.
int32_t ConfigInt(std::string_view value);

}  // namespace qs
