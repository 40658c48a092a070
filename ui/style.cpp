#include "ui/style.h"

#include <cctype>
#include <map>
#include <vector>

#include "resource/util.h"
#include "resource/vfs.h"
#include "ui/resource_root.h"
#include "ui/text_lines.h"

namespace game {

namespace {

struct ColourKey {
  const char* key;
  uint32_t Style::*colour;
};

const ColourKey kColourKeys[] = {
    {"color_textTBD", &Style::textTBD},
    {"color_buttonYellow", &Style::buttonYellow},
    {"color_buttonText", &Style::buttonText},
    {"color_panelLight", &Style::panelLight},
    {"color_panelFace", &Style::panelFace},
    {"color_panelShadow", &Style::panelShadow},
    {"color_panelDkShadow", &Style::panelDkShadow},
    {"color_titlebarFill", &Style::titlebarFill},
    {"color_titlebarText", &Style::titlebarText},
    {"color_windowFill", &Style::windowFill},
    {"color_windowText", &Style::windowText},
    {"color_selectionFill", &Style::selectionFill},
    {"color_selectionText", &Style::selectionText},
};

struct FontKey {
  const char* key;
  const char* defaultFile;
  int32_t spacing;
  bool required;
  Font Style::*font;
};

const FontKey kFontKeys[] = {
    {"font_normal", "gui/font/fnt_monitor.png", 0, true, &Style::normal},
    {"font_console", "gui/font/fnt_monitor.png", 0, true, &Style::console},
    {"font_consoleOutline", "gui/font/fnt_monitor_outline.png", -2, false, &Style::consoleOutline},
    {"font_consoleLarge", "gui/font/fnt_monitor.png", 0, false, &Style::consoleLarge},
    {"font_lite", "gui/font/fnt_lite.png", -1, true, &Style::lite},
    {"font_medium", "gui/font/fnt_medium.png", 0, true, &Style::medium},
    {"font_large", "gui/font/fnt_large.png", 0, true, &Style::large},
    {"font_tallThin", "gui/font/fnt_tallthin.png", 0, false, &Style::tallThin},
};

bool IsSpaceChar(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Key and value of each "key = value" line; a later line wins.
std::map<std::string, std::string> ReadKeyTable(const ResourceRoot& root) {
  std::map<std::string, std::string> table;
  std::string location = root.Resolve("gui/def_style.cfg");
  std::vector<uint8_t> bytes;
  std::string error;
  if (location.empty() || !qs::ReadWholeFile(location, &bytes, &error)) return table;
  for (std::string line : SplitLines(std::string(bytes.begin(), bytes.end()))) {
    StripComment(&line);
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    for (std::string* part : {&key, &value}) {
      size_t start = 0;
      while (start < part->size() && IsSpaceChar((*part)[start])) ++start;
      part->erase(0, start);
      while (!part->empty() && (IsSpaceChar(part->back()) || part->back() == ';')) part->pop_back();
    }
    if (!key.empty()) table[key] = value;
  }
  return table;
}

// "{Color(r,g,b)": each part keeps its low byte. The numbers are read in 64 bits, so a part far
// out of range is still a defined number.
bool ParseColour(const std::string& value, uint32_t* colour) {
  static const char kHead[] = "{Color(";
  if (value.compare(0, sizeof kHead - 1, kHead) != 0) return false;
  int64_t parts[3] = {};
  if (!qs::ParseInts(value.c_str() + sizeof kHead - 1, 3, parts)) return false;
  *colour = ((static_cast<uint32_t>(parts[0]) & 255) << 16) | ((static_cast<uint32_t>(parts[1]) & 255) << 8) |
            (static_cast<uint32_t>(parts[2]) & 255);
  return true;
}

std::string Unquote(std::string path) {
  if (!path.empty() && path.front() == '"') path.erase(0, 1);
  if (!path.empty() && path.back() == '"') path.pop_back();
  return path;
}

}  // namespace

bool Style::Load(const ResourceRoot& root, std::string* error) {
  std::map<std::string, std::string> table = ReadKeyTable(root);
  for (const ColourKey& entry : kColourKeys) {
    auto it = table.find(entry.key);
    if (it != table.end()) ParseColour(it->second, &(this->*entry.colour));
  }
  bool requiredLoaded = true;
  std::string lastError;
  for (const FontKey& entry : kFontKeys) {
    auto it = table.find(entry.key);
    std::string path = Unquote(it != table.end() ? it->second : entry.defaultFile);
    std::string location = root.Resolve(path);
    std::string fontError;
    bool ok = false;
    if (location.empty())
      fontError = "cannot open " + path;
    else
      ok = (this->*entry.font).Load(location, entry.spacing, &fontError);
    if (ok) continue;
    lastError = fontError;
    if (entry.required) requiredLoaded = false;
  }
  if (requiredLoaded) return true;
  if (error) *error = "font: " + lastError;
  return false;
}

}  // namespace game
