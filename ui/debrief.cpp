// The end-of-mission debriefing: a title, the script's debrief lines and the experience and
// reputation the mission gave.
#include <algorithm>
#include <cstdio>

#include "scene/scene.h"
#include "ui/ui.h"

namespace game {

void Ui::DrawDebrief(Scene* scene, Canvas& canvas) {
  const int W = viewportWidth, H = viewportHeight;
  const int m = std::min(W, 800);
  // The box is at most 760 wide and centred: a window 1024 wide gives 132 to 892.
  const int x0 = (W - (m - 40)) / 2, x1 = x0 + m - 40;
  // The lowest 118 rows of the window stay outside the box.
  const int top = 30, bottom = H - 118;
  canvas.Fill(x0, top, x1, bottom, 0x000000, 240);
  canvas.Fill(x0, top, x1, top + 2, style.buttonText, 255);
  canvas.Fill(x0, bottom - 2, x1, bottom, style.buttonText, 255);
  canvas.Fill(x0, top, x0 + 2, bottom, style.buttonText, 255);
  canvas.Fill(x1 - 2, top, x1, bottom, style.buttonText, 255);
  // Long texts are cut at the box from here on instead of running over the rest of the frame.
  canvas.SetClip(x0, top, x1, bottom);

  // An empty list stands in for a missing scene, so the title and footer are still drawn.
  static const std::vector<std::pair<int32_t, std::string>> kNoLines;
  const auto& lines = scene ? scene->script.debriefLines : kNoLines;
  // The first line may name the mission's own title through its "title_" text.
  std::string title = "MISSION DEBRIEFING";
  if (!lines.empty()) {
    // A lookup that gives back the key itself counts as no text, and the default title stays.
    const std::string key = "title_" + lines.front().second;
    const std::string& text = locale.Get(key);
    if (text != key) title = text;
  }
  style.large.DrawAligned(canvas, x0, 42, x1, 42 + style.large.height, title, style.buttonText, 2);
  frameTrace += "debrief title \"" + title + "\"\n";

  const int h = style.medium.height + 3;
  int y = style.large.height + 52;
  for (const auto& [position, key] : lines) {
    // The box is m - 40 wide; taking 24 off each side leaves m - 88 for the text.
    for (const std::string& line : Wrap(style.medium, locale.Get(key), m - 88)) {
      style.medium.Draw(canvas, x0 + 24, y, line, style.textGreen);
      y += h;
    }
    // Half a step more separates one entry from the next.
    y += h / 2;
    frameTrace += "debrief line " + std::to_string(position) + " " + key + "\n";
  }

  char footer[160];
  // The plus flag shows the sign of a gain as well: 5 prints as +5, and 0 as +0.
  std::snprintf(footer, sizeof footer, "EXPERIENCE  %d          REPUTATION  %+d", scene ? scene->script.experience : 0,
                scene ? scene->script.reputation : 0);
  style.medium.DrawAligned(canvas, x0, y + h, x1, y + 2 * h, footer, style.buttonText, 2);
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

}  // namespace game
