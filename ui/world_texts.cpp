// The texts laid over the world view: speech and status texts over units, the world-text box,
// the objective popup; and the tooltip box drawn by the pointer.
#include <algorithm>
#include <cstdint>

#include "scene/scene.h"
#include "ui/bar_layout.h"
#include "ui/ui.h"

namespace game {

namespace {

constexpr uint32_t kSpeechColour = 0xffffff;
constexpr int64_t kPopupMs = 6000;
constexpr int kTooltipWidth = 280;

// An entity a text can hang over: a real index of an entity still in the world.
bool Present(const Scene& scene, int index) {
  return index >= 0 && static_cast<size_t>(index) < scene.entities.size() && !scene.entities[index].removed;
}

}  // namespace

void Ui::DrawSpeech(Scene* scene, Canvas& canvas) {
  if (!scene || (scene->script.floatingTexts.empty() && scene->statusFloats.empty())) return;
  // A status text outlives nothing it names: texts of entities that are gone are dropped.
  std::erase_if(scene->statusFloats, [scene](const Scene::StatusFloat& f) { return !Present(*scene, f.entity); });
  canvas.SetClip(0, 0, viewportWidth, viewportHeight - kBarHeight);
  for (const FloatingText& text : scene->script.floatingTexts) {
    if (Present(*scene, text.entity))
      DrawFloatingText(canvas, scene->entities[text.entity], locale.Get(text.text), kSpeechColour, "speech");
  }
  for (const Scene::StatusFloat& status : scene->statusFloats)
    DrawFloatingText(canvas, scene->entities[status.entity], locale.Get(status.text), kSpeechColour, "status");
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

void Ui::DrawWorldText(Scene* scene, Canvas& canvas) {
  if (!scene || scene->script.worldText.empty()) return;
  const std::string key = scene->script.worldText;
  const std::string title = HelpText("title_" + key);
  const std::string body = HelpText(key);

  const Art& panel = root->Image("gui/back/Tutor.zar");
  const int w = panel.valid ? panel.width : 400, h = panel.valid ? panel.height : 472;
  const int W = viewportWidth, H = viewportHeight;
  const int x = (W - w) / 2, y = H - h - kBarHeight < -1 ? 0 : (H - h - kBarHeight) / 2;
  if (panel.valid)
    canvas.Blit(panel, x, y);
  else
    canvas.Fill(x, y, x + w, y + h, 0x000000, 230);

  const Font& font = style.normal;
  canvas.SetClip(x + 38, y + 38, x + 385, y + 332);
  int top = y + 48;
  if (title != "title_" + key) {
    font.Draw(canvas, x + 48, y + 48, title, style.textGreen);
    top = y + font.height + 55;
  }
  const std::vector<std::string> lines = Wrap(font, body, 307);
  const int step = font.height + 3;
  for (const std::string& line : lines) {
    font.Draw(canvas, x + 48, top, line, style.textGreen);
    top += step;
  }
  canvas.SetClip(0, 0, canvas.width, canvas.height);

  // Nothing scrolls; the gauge only tells that the body runs past the box.
  const int64_t bodyHeight = static_cast<int64_t>(lines.size()) * step;
  if (bodyHeight > 282) {
    canvas.Fill(x + 360, y + 45, x + 369, y + 325, 0x000000, 255);
    const int64_t knob = std::max<int64_t>(82320 / (bodyHeight + 12), 12);
    canvas.Fill(x + 360, y + 45, x + 369, static_cast<int>(y + 45 + knob), style.textGreen, 255);
  }

  canvas.Fill(x + 232, y + 440, x + 242, y + 450, 0x8a1410, 255);
  canvas.Fill(x + 234, y + 442, x + 240, y + 448, 0xd02018, 255);
  style.medium.DrawAligned(canvas, x + 248, y + 437, x + 330, y + 455, locale.Get("genericGui_done"), style.textGold,
                           0);
  worldTextRect = Rect{x + 228, y + 435, x + 335, y + 457};
  frameTrace += "worldtext \"" + body + "\"\n";
}

bool Ui::WorldTextPress(Scene* scene, int x, int y) {
  if (!scene || scene->script.worldText.empty() || worldTextRect.x1 <= worldTextRect.x0 ||
      !Inside(worldTextRect, x, y))
    return false;
  scene->script.worldText.clear();
  scene->script.worldTextUntil = 0;
  return true;
}

void Ui::DrawObjectivePopup(Scene* scene, Canvas& canvas) {
  if (!scene) return;
  MissionScript& script = scene->script;
  if (script.objectivePopup) {
    popupUntil = scene->clockMs > INT64_MAX - kPopupMs ? INT64_MAX : scene->clockMs + kPopupMs;
    script.objectivePopup = false;
  }
  // A popup never asked for shows nothing, even at the clock's very start.
  if (popupUntil <= 0 || scene->clockMs > popupUntil) return;

  const int step = style.medium.height + 3;
  int64_t height = style.large.height + 24;
  for (const Objective& objective : script.objectives) {
    const size_t lines = Wrap(style.medium, locale.Get(objective.name), 372).size();
    height += int64_t{step} * static_cast<int64_t>(std::max<size_t>(lines, 1));
  }
  const int a = static_cast<int>(std::min<int64_t>(height, 1 << 24));
  const int x = (viewportWidth - 420) / 2;
  canvas.Fill(x, 200, x + 420, 200 + a, 0x000000, 225);
  canvas.Fill(x, 200, x + 420, 201, style.textGreen, 255);
  canvas.Fill(x, 199 + a, x + 420, 200 + a, style.textGreen, 255);
  canvas.Fill(x, 200, x + 1, 200 + a, style.textGreen, 255);
  canvas.Fill(x + 419, 200, x + 420, 200 + a, style.textGreen, 255);
  style.large.DrawAligned(canvas, x, 206, x + 420, 206 + style.large.height, locale.Get("objective_complete"),
                          style.buttonText, 2);
  DrawObjectiveList(scene, canvas, x + 16, style.large.height + 212, 388);
}

void Ui::DrawTooltip(Canvas& canvas) {
  if (tooltip.empty() || pointerX < 0) return;
  const Font& font = style.lite;
  // Widths add up glyph by glyph, so a line's width grows by the space and the word alone.
  // Every space counts: an empty word between two spaces keeps both ("Name  x3"), so the text
  // and its box come out as given.
  const int space = font.Measure(" ");
  std::vector<std::string> lines;
  std::string line;
  bool started = false;  // a word (perhaps an empty one) is on the line
  int lineWidth = 0, widest = 0;
  size_t start = 0;
  while (start <= tooltip.size()) {
    size_t end = tooltip.find(' ', start);
    if (end == std::string::npos) end = tooltip.size();
    const std::string word = tooltip.substr(start, end - start);
    start = end + 1;
    const int wordWidth = font.Measure(word);
    if (!line.empty() && lineWidth + space + wordWidth > kTooltipWidth) {
      lines.push_back(line);
      widest = std::max(widest, lineWidth);
      line = word;
      lineWidth = wordWidth;
    } else {
      lineWidth = started ? lineWidth + space + wordWidth : wordWidth;
      if (started) line += ' ';
      line += word;
    }
    started = true;
  }
  if (!line.empty()) {
    lines.push_back(line);
    widest = std::max(widest, lineWidth);
  }

  const int c = widest + 8;
  const int lh = font.height + 1;
  const int t = lh * static_cast<int>(lines.size());
  const int W = viewportWidth;
  const int m = pointerY - t - 9 >= 0 ? pointerY - t - 9 : pointerY + 18;
  const int bottom = m + t + 5;
  int left = W < pointerX + c + 14 ? W - c : pointerX + 14;
  if (left < 0) left = 0;

  canvas.Fill(left, m, left + c, bottom, style.windowFill, 220);
  canvas.Fill(left, m, left + c, m + 1, style.panelLight, 255);
  canvas.Fill(left, m, left + 1, bottom, style.panelLight, 255);
  canvas.Fill(left, bottom - 1, left + c, bottom, style.panelDkShadow, 255);
  canvas.Fill(left + c - 1, m, left + c, bottom, style.panelDkShadow, 255);
  int y = m + 3;
  for (const std::string& l : lines) {
    font.Draw(canvas, left + 4, y, l, style.windowText);
    y += lh;
  }
}

}  // namespace game
