#include "ui/locale.h"

#include <cctype>
#include <vector>

#include "resource/vfs.h"
#include "ui/resource_root.h"
#include "ui/text_lines.h"

namespace game {

namespace {

const char* const kGeneralFiles[] = {
    "gui/gui_text.txt",   "gui/help_text.txt", "gui/help.txt",     "game/stat.txt",     "game/skill.txt",
    "game/perk.txt",      "game/trait.txt",    "game/weapon.txt",  "game/items.txt",    "game/misc.txt",
    "game/combat.txt",    "game/ammo.txt",     "game/category.txt", "game/race.txt",    "game/reason.txt",
    "game/chems.txt",     "game/generic_mission.txt", "game/encounters.txt", "game/characters.txt",
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool ReadLines(const std::string& location, std::vector<std::string>* lines) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (location.empty() || !qs::ReadWholeFile(location, &bytes, &error)) return false;
  *lines = SplitLines(std::string(bytes.begin(), bytes.end()));
  for (std::string& line : *lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The text before the first "=", trimmed at its end then its start, without a wrapping
// "{" ... "}" pair.
std::string KeyBefore(const std::string& line, size_t eq) {
  std::string key = line.substr(0, eq);
  while (!key.empty() && IsBlank(key.back())) key.pop_back();
  size_t start = 0;
  while (start < key.size() && IsBlank(key[start])) ++start;
  key.erase(0, start);
  if (key.size() >= 2 && key.front() == '{' && key.back() == '}') key = key.substr(1, key.size() - 2);
  return key;
}

// Runs of white space become one space; none at either end.
std::string Collapse(const std::string& text) {
  std::string out;
  bool pending = false;
  for (char c : text) {
    if (IsBlank(c)) {
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += c;
  }
  return out;
}

void LoadGeneralFile(const std::string& location, std::unordered_map<std::string, std::string>* text) {
  std::vector<std::string> lines;
  if (!ReadLines(location, &lines)) return;
  for (const std::string& line : lines) {
    if (line.compare(0, 2, "//") == 0) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    size_t open = line.find('{', eq + 1);
    size_t close = line.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::string key = KeyBefore(line, eq);
    if (key.empty()) continue;
    text->emplace(key, line.substr(open + 1, close - open - 1));
  }
}

}  // namespace

void Locale::LoadDir(const ResourceRoot& root, const std::string& dir) {
  for (const char* name : kGeneralFiles) LoadGeneralFile(root.Resolve(dir + "/" + name), &text);
}

void Locale::LoadMissionFile(const std::string& location) {
  std::vector<std::string> lines;
  if (!ReadLines(location, &lines)) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, 2, "//") == 0) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    size_t open = line.find('{', eq + 1);
    if (open == std::string::npos) continue;
    std::string key = KeyBefore(line, eq);
    if (key.empty() || key.find(' ') != std::string::npos) continue;
    std::string value = line.substr(open + 1);
    // Only the line just joined can bring the "}": searching the whole value again each time
    // would make a long unclosed value quadratic.
    bool closed = value.find('}') != std::string::npos;
    while (!closed && i + 1 < lines.size()) {
      const std::string& next = lines[++i];
      closed = next.find('}') != std::string::npos;
      value += ' ';
      value += next;
    }
    value = Collapse(value.substr(0, value.find('}')));
    text[key] = value;
  }
}

const std::string& Locale::Get(const std::string& key) {
  auto it = text.find(key);
  if (it != text.end()) return it->second;
  return *unknownKeys.insert(key).first;
}

bool Locale::Has(const std::string& key) const { return text.count(key) != 0; }

}  // namespace game
