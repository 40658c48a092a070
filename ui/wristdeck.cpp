// The wristdeck screen with the mission's objectives and latest messages, the objective list it
// shares with the objective popup, and the minimap in the game bar's left panel.
#include <algorithm>
#include <cmath>

#include "scene/scene.h"
#include "ui/bar_layout.h"
#include "ui/ui.h"

namespace game {

namespace {

// Minimap pixels per screen pixel at zoom 0, 1 and 2.
constexpr double kMiniZoom[] = {0.0625, 0.1, 1.0 / 6.0};

// Locale keys of the tab labels, from top to bottom. DrawWristdeck indexes this table with a fixed
// loop of five, so the table and that loop must change together.
constexpr const char* kWdkKeys[] = {"wristdeck_briefings", "wristdeck_dialogue", "wristdeck_map",
                                    "wristdeck_archives", "wristdeck_off"};

// The minimap panel inside the bar's left part, relative to the bar's corner.
constexpr int kMiniLeft = 10, kMiniTop = 15, kMiniRight = 224, kMiniBottom = 115;
// The panel's reference point: the view centre lands at (117, 50) for cells, (107, 50) for marks.
constexpr int kMiniCentreX = 117, kMiniMarkCentreX = 107, kMiniCentreY = 50;

// Colours are packed as 0xRRGGBB; the marker code in DrawMinimap relies on this when it shifts out
// the three channels for tinting.
constexpr uint32_t kWallColour = 0x22ff11;
constexpr uint32_t kLowColour = 0x0e9a08;
constexpr uint32_t kSelectedColour = 0xf0f0f0;
constexpr uint32_t kSquadColour = 0x969696;
constexpr uint32_t kHostileColour = 0xe01818;

// Whether the cell's scenery rises at least 6 above its floor (no floor counts as 0).
bool TallObstacle(const NavGrid& nav, size_t index) {
  // Each array is checked against its own size, so a cell without height data counts as low
  // instead of reading out of bounds.
  if (index >= nav.obstacleTop.size() || nav.obstacleTop[index] == kNoFloor) return false;
  const int floor = index < nav.floor.size() && nav.floor[index] != kNoFloor ? nav.floor[index] : 0;
  // With a floor of 4, a top of 10 is tall and a top of 9 is not.
  return nav.obstacleTop[index] >= floor + 6;
}

}  // namespace

void Ui::DrawObjectiveList(Scene* scene, Canvas& canvas, int x, int y, int width) {
  if (!scene || scene->script.objectives.empty()) return;
  const Font& font = style.medium;
  const int step = font.height + 3;
  for (const Objective& objective : scene->script.objectives) {
    const std::string& text = locale.Get(objective.name);
    const std::vector<std::string> lines = Wrap(font, text, width - 24);
    const uint32_t colour = objective.done ? style.buttonText : style.textGreen;
    font.Draw(canvas, x, y, objective.done ? "[X]" : "[ ]", colour);
    for (const std::string& line : lines) {
      font.Draw(canvas, x + 40, y, line, colour);
      y += step;
    }
    // An empty text wraps to no lines but its checkbox is still drawn, so y must move on or the
    // next objective would land on top of it.
    if (lines.empty()) y += step;
    frameTrace += std::string("objective ") + (objective.done ? "[X] " : "[ ] ") + objective.name + " \"" + text + "\"\n";
  }
}

void Ui::DrawWristdeck(Scene* scene, Canvas& canvas) {
  const int W = viewportWidth, H = viewportHeight;
  // Centres an 800 by 600 layout: a 1024 by 768 viewport gives (112, 84). On a smaller viewport y0
  // stays at 0, while x0 goes negative and both sides are cut equally.
  const int x0 = (W - 800) / 2, y0 = H - 600 < -1 ? 0 : (H - 600) / 2;
  canvas.SetClip(x0, y0, x0 + 800, y0 + 472);
  canvas.Blit(root->Image("gui/back/Wristdeck.zar"), x0, y0);

  const Art& tab = root->Image("gui/btn/med/0.zar");
  const int tabWidth = tab.valid ? tab.width : 152;
  for (int i = 0; i < 5; ++i) {
    const int top = y0 + 322 + 30 * i;
    canvas.Blit(tab, x0 + 20, top);
    style.medium.DrawAligned(canvas, x0 + 20, top, x0 + 20 + tabWidth, top + 24, locale.Get(kWdkKeys[i]),
                             style.textGold, 2);
  }

  const std::string& briefings = locale.Get("wristdeck_briefings");
  style.large.Draw(canvas, x0 + 280, y0 + 70, briefings, style.buttonText);
  const int f = style.medium.height + 4;
  const int yb = y0 + style.large.height + f + 78;
  style.medium.Draw(canvas, x0 + 280, yb, briefings, style.buttonText);
  DrawObjectiveList(scene, canvas, x0 + 292, yb + f, 400);

  // Two lines are kept for each objective, however long its text wraps.
  const int64_t objectives = scene ? static_cast<int64_t>(scene->script.objectives.size()) : 0;
  // With f = 20 and two objectives the heading sits 7 * 20 = 140 pixels below yb: one row for the
  // objectives heading, four for the list and two as a gap.
  const int ya = static_cast<int>(yb + (2 * objectives + 3) * f);
  style.medium.Draw(canvas, x0 + 280, ya, locale.Get("wristdeck_archives"), style.buttonText);
  // Shows the last six messages, oldest first: with nine, indices 3 to 8. The size test comes
  // first because the unsigned subtraction would wrap below six.
  const size_t first = messages.size() > 6 ? messages.size() - 6 : 0;
  int y = ya + f;
  for (size_t i = first; i < messages.size(); ++i) {
    style.normal.Draw(canvas, x0 + 292, y, messages[i], style.textGreen);
    y += style.normal.height + 2;
  }

  style.medium.DrawAligned(canvas, x0 + 480, y0 + 415, x0 + 560, y0 + 435, locale.Get("wristdeck_back"),
                           style.textGold, 0);
  // Lifts the clip set at the top, which would otherwise cut off whatever is drawn on this canvas
  // next.
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

// Terrain is mapped backwards, from each panel pixel to a grid cell, and marks forwards, from an
// entity's cell to a pixel. Both must use the same projection: screen x = 6 * (x - z), screen y =
// -7 * height - 3 * (x + z). The rectangle stored at the end is what MinimapZoomPress tests
// against.
void Ui::DrawMinimap(Scene* scene, Canvas& canvas, int x, int y) {
  canvas.Fill(x + kMiniLeft, y + kMiniTop, x + kMiniRight, y + kMiniBottom, style.panelDkShadow, 255);
  if (!scene || scene->nav.width <= 0 || scene->nav.depth <= 0) {
    minimapRect = Rect();
    return;
  }
  const NavGrid& nav = scene->nav;

  const double zoom = kMiniZoom[std::clamp(minimapZoom, 0, 2)];
  const double cx = static_cast<double>(cameraX) + viewportWidth * 0.5;
  const double cy = static_cast<double>(cameraY) + (viewportHeight - kBarHeight) * 0.5;
  // A pixel alone does not determine a height, so the whole terrain is projected at the height of
  // the focused entity, or at 0 without one.
  const double fy = ValidEntity(scene, scene->focus) ? 7.0 * scene->entities[scene->focus].cellY : 0.0;

  // x - z of each column's cells; x + z comes with the row.
  double columnB[kMiniRight];
  // Entries below kMiniLeft are never set, and the pixel loop does not read them.
  for (int j = kMiniLeft; j < kMiniRight; ++j) columnB[j] = ((j - kMiniCentreX) / zoom + cx) / 6.0;
  for (int i = 0; i < kMiniBottom - kMiniTop; ++i) {
    // At zoom 0.1 with cx = 600, cy = -900 and fy = 0, the pixel j = 117, i = 50 gives b = 100 and
    // a = 300, hence cell (200, 100).
    const double a = ((i - kMiniCentreY) / zoom + cy + fy) / -3.0;
    for (int j = kMiniLeft; j < kMiniRight; ++j) {
      const double b = columnB[j];
      const double cellX = std::round((b + a) * 0.5), cellZ = std::round((a - b) * 0.5);
      // Far outside any grid; also keeps the conversion below defined.
      if (std::fabs(cellX) > 1e9 || std::fabs(cellZ) > 1e9) continue;
      const int64_t gx = static_cast<int64_t>(cellX), gz = static_cast<int64_t>(cellZ);
      if (!nav.Inside(gx, gz)) continue;
      const size_t index = nav.Index(gx, gz);
      // Open cells are skipped and keep the panel's background fill.
      if (index >= nav.staticBlocked.size() || nav.staticBlocked[index] == 0) continue;
      canvas.Pixel(x + j, y + kMiniTop + i, TallObstacle(nav, index) ? kWallColour : kLowColour, 255);
    }
  }

  const Art& circle = root->Image("gui/misc/mmap/circle1.zar");
  auto marker = [&](const LiveEntity& e, uint32_t colour) {
    // Widening to 64 bits before the subtraction avoids int overflow. The centre is 107 here
    // because px counts from the panel's left edge, which is added back below: 107 + 10 = 117.
    const double px = std::round((static_cast<double>(int64_t{e.cellX} - e.cellZ) * 6.0 - cx) * zoom + kMiniMarkCentreX);
    const double py = std::round(
        (-7.0 * e.cellY - 3.0 * static_cast<double>(int64_t{e.cellX} + e.cellZ) - cy) * zoom + kMiniCentreY);
    // Tested before the casts to int, so they only see small values. The margin keeps the 5 by 5
    // fallback square inside the panel.
    if (!(px >= 3 && px < 211 && py >= 3 && py < 97)) return;
    const int mx = x + kMiniLeft + static_cast<int>(px), my = y + kMiniTop + static_cast<int>(py);
    if (circle.valid) {
      canvas.BlitTinted(circle, mx - 3, my - 3, ((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f,
                        (colour & 255) / 255.0f);
    } else {
      canvas.Fill(mx - 2, my - 2, mx + 3, my + 3, colour, 255);
    }
  };
  const std::vector<int> squad = SquadList(scene);
  for (size_t index = 0; index < scene->entities.size(); ++index) {
    const LiveEntity& e = scene->entities[index];
    if (!e.isCombatant || e.dead) continue;
    const int id = static_cast<int>(index);
    // Squad membership is decided first. Hostility is judged from the squad's first member, so
    // without a squad no hostile is marked, and other living combatants get no mark.
    if (std::find(squad.begin(), squad.end(), id) != squad.end()) {
      const bool selected = std::find(scene->selection.begin(), scene->selection.end(), id) != scene->selection.end();
      marker(e, selected ? kSelectedColour : kSquadColour);
    } else if (!squad.empty() && scene->IsHostile(squad.front(), id)) {
      marker(e, kHostileColour);
    }
  }

  // Plus and minus signs, placed inside the two areas that MinimapZoomPress accepts.
  canvas.Fill(x + 214, y + 23, x + 219, y + 24, style.textGold, 255);
  canvas.Fill(x + 216, y + 21, x + 217, y + 26, style.textGold, 255);
  canvas.Fill(x + 214, y + 110, x + 219, y + 111, style.textGold, 255);
  minimapRect = Rect{x + kMiniLeft, y + kMiniTop, x + kMiniRight, y + kMiniBottom};
}

// Only the panel's rightmost 18 columns react: the top 18 rows zoom in, the bottom 14 zoom out. A
// press there returns true even when the zoom is already at its limit of 2 or 0; the rows between
// return false.
bool Ui::MinimapZoomPress(int x, int y) {
  const Rect& r = minimapRect;
  if (barShowsMessages || r.x1 <= r.x0 || x < r.x1 - 18 || x >= r.x1 || y < r.y0 || y >= r.y1) return false;
  if (y < r.y0 + 18) {
    if (minimapZoom < 2) ++minimapZoom;
    return true;
  }
  if (y >= r.y1 - 14) {
    if (minimapZoom > 0) --minimapZoom;
    return true;
  }
  return false;
}

}  // namespace game
