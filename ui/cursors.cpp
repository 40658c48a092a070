#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "resource/text_lines.h"
#include "resource/vfs.h"
#include "ui/ui.h"

namespace game {

namespace {

std::string_view TrimSpacesAndTabs(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::string_view();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// The names the pointer can take; a cursor of any other name would never be drawn.
const char* const kCursorNames[] = {
    "normal", "drag",   "hand",       "scroll0",   "scroll1", "scroll2",        "scroll3", "scroll4",
    "scroll5", "scroll6", "scroll7",  "skill",     "cancelUse", "select",       "attack",  "attackFriendly",
    "speech", "use",    "move",       "moveFormation", "moveBad",
};

bool IsCursorName(std::string_view name) {
  for (const char* known : kCursorNames)
    if (name == known) return true;
  return false;
}

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A decimal number at *p (leading white space and a sign allowed), held to 32 bits; *p moves
// past it. False when no number stands there.
bool ReadCoordinate(const char** p, int32_t* value) {
  char* end = nullptr;
  const long long number = std::strtoll(*p, &end, 10);
  if (end == *p) return false;
  *value = Clamp32(number);
  *p = end;
  return true;
}

// One "cursor_<name> = "<image>" ... Point(x, y)" line; false when it names no cursor.
bool ParseCursorLine(std::string_view line, std::string_view* name, std::string* image, int32_t* hotX,
                     int32_t* hotY) {
  line = qs::WithoutComment(line);
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view key = TrimSpacesAndTabs(line.substr(0, eq));
  if (key.substr(0, 7) != "cursor_") return false;
  size_t open = line.find('"', eq);
  if (open == std::string_view::npos) return false;
  size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  *name = key.substr(7);
  *image = line.substr(open + 1, close - open - 1);
  *hotX = 0;
  *hotY = 0;
  size_t point = line.find("Point(", close);
  if (point == std::string_view::npos) return true;
  // "x , y": white space may stand around the comma; a missing y stays 0. The numbers are read
  // from a copy that ends where the line does.
  const std::string numbers(line.substr(point + 6));
  const char* p = numbers.c_str();
  if (!ReadCoordinate(&p, hotX)) return true;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == ',') {
    ++p;
    ReadCoordinate(&p, hotY);
  }
  return true;
}

// The image corner for a pointer position, formed in 64 bits: hot spots come from a file.
int32_t Corner(int pointer, int32_t hot) { return Clamp32(int64_t{pointer} - hot); }

}  // namespace

void Ui::LoadCursors() {
  if (!root) return;
  for (const char* file : {"gui/cursors.cfg", "gui/def_style.cfg"}) {
    std::string location = root->Resolve(file);
    std::vector<uint8_t> bytes;
    std::string error;
    if (location.empty() || !qs::ReadWholeFile(location, &bytes, &error)) continue;
    qs::LineCursor lines(qs::AsText(bytes));
    std::string_view line, name;
    while (lines.Next(&line)) {
      std::string image;
      int32_t hotX = 0, hotY = 0;
      if (!ParseCursorLine(line, &name, &image, &hotX, &hotY) || !IsCursorName(name)) continue;
      if (root->Image(image).valid) cursors[std::string(name)] = CursorArt{image, hotX, hotY};
    }
  }
}

void Ui::DrawCursor(Canvas& canvas) {
  if (!ready || pointerX < 0 || pointerY < 0) return;
  auto it = cursors.find(cursorName);
  if (it == cursors.end()) it = cursors.find("normal");
  if (it == cursors.end() || !root) return;
  const Art& art = root->Image(it->second.image);
  if (!art.valid) return;
  canvas.SetClip(0, 0, viewportWidth, viewportHeight);
  canvas.Blit(art, Corner(pointerX, it->second.hotX), Corner(pointerY, it->second.hotY));
}

void Ui::DrawPointer(Canvas& canvas, int x, int y) {
  if (x < 0 || y < 0 || !ready) return;
  auto it = cursors.find("normal");
  if (it == cursors.end() || !root) return;
  const Art& art = root->Image(it->second.image);
  if (!art.valid) return;
  canvas.SetClip(0, 0, canvas.width, canvas.height);
  canvas.Blit(art, Corner(x, it->second.hotX), Corner(y, it->second.hotY));
}

}  // namespace game
