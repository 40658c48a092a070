// The in-mission interface: owns the resource index, style, locale and cursors, and holds the
// state of the screens and the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/font.h"
#include "ui/locale.h"
#include "ui/resource_root.h"
#include "ui/style.h"

namespace game {

// A cursor image in the resource index's image cache (not owned) and its hot spot.
struct CursorArt {
  const Art* art = nullptr;
  int32_t hotX = 0;
  int32_t hotY = 0;
};

class Ui {
 public:
  struct Rect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
  };

  Ui();
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // Starts the interface over a data root. A failure changes nothing.
  bool Init(const std::string& dataRoot, std::string* error);
  // Loads the text files of a mission (or of the tutorials) into the locale; only when ready.
  void LoadMissionStrings(const std::string& mission);
  void PushMessage(const std::string& line);
  // A w x h panel centred in the area above the game bar.
  Rect Modal(int w, int h) const;
  std::string TraceLayout() const;

  // Fills `cursors` from "gui/cursors.cfg" and then "gui/def_style.cfg".
  void LoadCursors();
  void DrawCursor(Canvas& canvas);
  void DrawPointer(Canvas& canvas, int x, int y);

  // Breaks a text into lines no wider than maxWidth in `font`, where it can; a lone word wider
  // than that stands on its own line. The two characters "\n" end a line and leave a blank one.
  static std::vector<std::string> Wrap(const Font& font, const std::string& text, int maxWidth);

  std::unique_ptr<ResourceRoot> root;
  Style style;
  Locale locale;
  bool ready = false;
  std::string statusLine;
  int viewportWidth = 1024;
  int viewportHeight = 768;
  int pointerX = -1;
  int pointerY = -1;
  int screen = 0;
  bool pressed = false;
  bool dragging = false;
  int pressX = 0;
  int pressY = 0;
  int dragX = 0;
  int dragY = 0;
  int pressEntity = -1;
  int pressSlot = -1;
  std::string dragLabel;
  int lootSide = -1;
  int lootRow = -1;
  std::string tooltip;
  std::vector<std::string> messages;
  std::string frameTrace;
  int hoveredTab = -1;
  int lastMenuButton = -1;
  int menuRequest = -1;
  bool barShowsMessages = false;
  int packScroll = 0;
  std::vector<Rect> packRowRects;
  std::vector<Rect> wellRects;
  std::vector<Rect> lootLeftRects;
  std::vector<Rect> lootRightRects;
  Rect takeAllRect;
  Rect closeRect;
  int lootLeftScroll = 0;
  int lootRightScroll = 0;
  int64_t cameraX = 0;
  int64_t cameraY = 0;
  int minimapZoom = 1;
  Rect minimapRect;
  Rect worldTextRect;
  int64_t popupUntil = 0;
  int64_t clockMs = 0;
  bool shiftHeld = false;
  bool ctrlHeld = false;
  int lastTab = -1;
  int64_t lastTabClickMs = -100000;
  int centreRequest = -1;
  std::array<std::vector<int>, 5> groups;
  std::vector<std::string> helpLines;
  std::array<int, 4> shownVolumes{100, 100, 100, 100};
  Rect pageDoneRect;
  std::map<std::string, CursorArt> cursors;
  std::string cursorName = "normal";
  std::string armedSkill;
  int formationMode = 0;
  bool suppressDebrief = false;
};

}  // namespace game
