// The game's configuration file, iwk.cfg: one "{key} {value}" pair a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs {

struct ConfigEntry {
  std::string key;
  std::string value;
};

// Each line (cut at "\n") gives the text between its first "{" and the next "}" as the key and
// the text of the brace pair that follows as the value; lines without both pairs are skipped.
std::vector<ConfigEntry> ParseConfigEntries(const std::string& text);

// Reads the file whole (host file first, then the resource layer); false when it cannot be read.
bool ReadConfigFile(const std::string& path, std::vector<ConfigEntry>* entries);

// A value read like atoi (blanks, a sign, the leading digits; 0 without any), held at the ends
// of the 32-bit range instead of overflowing.
int32_t ConfigInt(const std::string& value);

}  // namespace qs
