// The campaign screens between missions: each draw call paints one whole screen through the
// interface's canvas, fonts, images, style and locale, and records the clickable rectangles
// (hot areas) of what it drew. The hot areas are the whole contract with the shell, which
// keeps the current screen, turns a click into an id with HitTest and acts on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "campaign/campaign_state.h"
#include "rules/attributes.h"

namespace game {

struct Canvas;
struct Font;
class Ui;

// Breaks a text into lines no wider than `width` pixels in `font`. The two characters backslash
// and n end a paragraph; a word wider than `width` stands alone on its line, unbroken. Leading
// empty lines are dropped and a run of empty lines becomes one.
std::vector<std::string> WrapText(const Font& font, const std::string& text, int width);

// One pre-made character offered on the character selection screen.
struct PrefabChar {
  std::string entityPath;
  std::string key;  // the entity's "Display Name": portrait name and locale key suffix
  std::string localName;
  std::string story;
  Attributes attributes;
  int32_t hitPoints = 0;
  int32_t maxHitPoints = 0;
  // False when the entity could not be read: still listed, but cannot be taken.
  bool selectable = false;
};

// A briefing or debriefing page of the wrist computer.
struct BriefingData {
  bool isDebrief = false;
  std::string title;
  std::string missionStem;
  // Paragraphs separated by the two characters backslash and n.
  std::string text;
  std::vector<std::string> resultLines;
  std::vector<std::string> objectiveLines;
  std::vector<std::string> minimapCaptions;
  std::string missionPath;
  int32_t coreIndex = -1;
};

class CampaignUi {
 public:
  struct Hot {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;  // exclusive
    int32_t y1 = 0;  // exclusive
    int32_t id = 0;
  };

  explicit CampaignUi(Ui* ui);

  // Buttons register their rectangle with `id` as they draw.
  void Button(Canvas& canvas, int x, int y, int w, int h, const std::string& text, int id);
  void BigButton(Canvas& canvas, int x, int y, const std::string& text, int id);

  // One call per frame for the current screen; each empties `hots` and fills the frame black first.
  void DrawTitleMenu(Canvas& canvas, int width, int height);
  void DrawMainMenu(Canvas& canvas, int width, int height);
  void DrawListMenu(Canvas& canvas, int width, int height);
  void DrawLoading(Canvas& canvas, int width, int height);
  void DrawEndScreen(Canvas& canvas, int width, int height);
  void DrawCharSelect(Canvas& canvas, int width, int height);
  void DrawBriefing(Canvas& canvas, int width, int height);
  // Moves the briefing page by `lines` within the last drawn page; returns the new first line.
  int32_t ScrollBriefing(int lines);
  // The lines of a briefing tab wrapped to `width` pixels in the normal font: 0 the text, 1 the
  // results, 2 the map captions, 3 the objectives (an empty line after each entry); none else.
  std::vector<std::string> BriefTabLines(int tab, int width) const;
  void DrawWorldMap(Canvas& canvas, int width, int height, const CampaignState& campaign);
  void DrawRecruit(Canvas& canvas, int width, int height, const CampaignState& campaign);
  void DrawSaveLoad(Canvas& canvas, int width, int height, bool saving);
  // The RGBA art of a world-map tile, decoded once and kept for the object's life; null when
  // the tile has none or it does not decode (a failure is kept too, and not retried).
  const std::vector<uint8_t>* TileArt(const CampaignFile& file, int32_t column, int32_t row);

  // The id of the hot area under a point (the one registered last wins); -1 when none.
  int32_t HitTest(int32_t x, int32_t y) const;
  // The world-map position under a frame point of the last drawn map; false outside its viewport.
  bool MapPointAt(int32_t x, int32_t y, double* mapX, double* mapY) const;
  std::string Trace() const { return trace; }

  std::vector<PrefabChar> premades;
  int32_t premadeIndex = 0;
  std::vector<std::pair<std::string, std::string>> listItems;  // label, mission path
  std::string listTitle;
  BriefingData briefing;
  int32_t briefTab = 0;
  int32_t briefScroll = 0;
  int32_t briefLines = 0;
  int32_t briefVisible = 0;
  std::vector<SaveSlot> saveSlots;
  int32_t selectedSlot = 0;
  std::string status;
  std::string encounterName;
  double encounterX = 0;
  double encounterY = 0;
  Ui* ui = nullptr;  // not owned
  std::string loadingArt = "gui/wait/wait1.jpg";
  float loadingProgress = 0;
  std::string endArt = "gui/back/DEATHscreen.JPG";
  std::vector<Hot> hots;
  int32_t pointerX = -1;
  int32_t pointerY = -1;
  int32_t mapViewX0 = 0;
  int32_t mapViewY0 = 0;
  int32_t mapViewX1 = 0;
  int32_t mapViewY1 = 0;
  int32_t mapScrollX = 0;
  int32_t mapScrollY = 0;
  int32_t squadScreenX = 0;
  int32_t squadScreenY = 0;
  std::map<uint32_t, std::vector<uint8_t>> tileArtCache;
  std::string trace;
};

}  // namespace game
