/*
 * Fills a Style from gui/def_style.cfg, colours first and then fonts. Two tables tie each file key
 * to a Style field through a member pointer, so one loop serves the colours and another the fonts;
 * a new key needs a field and a row. ReadKeyTable gathers the known keys and Load applies them: an
 * absent key leaves a colour as it was and a font on its default file. Only fonts marked required
 * decide whether Load succeeds.
 */
#include "ui/style.h"

#include <cctype>
#include <map>
#include <string_view>
#include <vector>

#include "resource/text_lines.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "ui/resource_root.h"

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

// The default file is used when the style file lacks the key, while the spacing comes from this
// table in either case. A font that is not required may fail to load without failing Style::Load.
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

// The cast matters: std::isspace is undefined for negative values other than EOF, which bytes of
// 128 and up become where char is signed.
bool IsSpaceChar(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// White space at the front, white space and ";" at the end, removed.
std::string_view TrimStyleText(std::string_view text) {
  while (!text.empty() && IsSpaceChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsSpaceChar(text.back()) || text.back() == ';')) text.remove_suffix(1);
  return text;
}

bool IsStyleKey(std::string_view key) {
  for (const ColourKey& entry : kColourKeys)
    if (key == entry.key) return true;
  for (const FontKey& entry : kFontKeys)
    if (key == entry.key) return true;
  return false;
}

// Key and value of each "key = value" line the style reads, as views into `bytes`; a later line
// wins. Keys the style does not read are not kept.
std::map<std::string_view, std::string_view> ReadKeyTable(const ResourceRoot& root, std::vector<uint8_t>* bytes) {
  // The views share the storage of `bytes`, so the caller must keep that buffer alive and
  // unchanged while it uses the table.
  std::map<std::string_view, std::string_view> table;
  std::string location = root.Resolve("gui/def_style.cfg");
  std::string error;
  if (location.empty() || !qs::ReadWholeFile(location, bytes, &error)) return table;
  qs::LineCursor lines(qs::AsText(*bytes));
  std::string_view line;
  while (lines.Next(&line)) {
    line = qs::WithoutComment(line);
    // Only the first "=" splits the line, so a value may contain more of them.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = TrimStyleText(line.substr(0, eq));
    if (IsStyleKey(key)) table[key] = TrimStyleText(line.substr(eq + 1));
  }
  return table;
}

// "{Color(r,g,b)": each part keeps its low byte. The numbers are read in 64 bits, so a part far
// out of range is still a defined number.
bool ParseColour(const std::string& value, uint32_t* colour) {
  static const char kHead[] = "{Color(";
  if (value.compare(0, sizeof kHead - 1, kHead) != 0) return false;
  // "{Color(196,160,40)" gives 0xC4A028, and a part of 300 becomes 300 & 255 = 44. The colour is
  // written only after all three numbers have parsed.
  int64_t parts[3] = {};
  if (!qs::ParseInts(value.c_str() + sizeof kHead - 1, 3, parts)) return false;
  *colour = ((static_cast<uint32_t>(parts[0]) & 255) << 16) | ((static_cast<uint32_t>(parts[1]) & 255) << 8) |
            (static_cast<uint32_t>(parts[2]) & 255);
  return true;
}

std::string Unquote(std::string path) {
  // Each end is handled alone: a path with a quote on one side only loses that one.
  if (!path.empty() && path.front() == '"') path.erase(0, 1);
  if (!path.empty() && path.back() == '"') path.pop_back();
  return path;
}

}  // namespace

bool Style::Load(const ResourceRoot& root, std::string* error) {
  std::vector<uint8_t> bytes;
  const std::map<std::string_view, std::string_view> table = ReadKeyTable(root, &bytes);
  for (const ColourKey& entry : kColourKeys) {
    auto it = table.find(entry.key);
    // A malformed value makes ParseColour return false, and the field keeps the colour it had.
    if (it != table.end()) ParseColour(std::string(it->second), &(this->*entry.colour));
  }
  bool requiredLoaded = true;
  std::string lastError;
  for (const FontKey& entry : kFontKeys) {
    auto it = table.find(entry.key);
    std::string path = Unquote(std::string(it != table.end() ? it->second : std::string_view(entry.defaultFile)));
    std::string location = root.Resolve(path);
    std::string fontError;
    bool ok = false;
    if (location.empty())
      fontError = "cannot open " + path;
    else
      ok = (this->*entry.font).Load(location, entry.spacing, &fontError);
    // One failing font does not end the loop: the remaining fonts are still tried, whether or not
    // this one was required.
    if (ok) continue;
    lastError = fontError;
    if (entry.required) requiredLoaded = false;
  }
  if (requiredLoaded) return true;
  if (error) *error = "font: " + lastError;
  return false;
}

}  // namespace game
