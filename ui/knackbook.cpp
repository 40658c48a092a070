// The knackbook: a narrow panel at the right edge above the game bar with eight skill buttons,
// each showing the focus entity's skill value in three digits, and a close button. A button
// performs the action of its skill: sneaking toggles at once, the others arm the skill cursor.
#include <algorithm>

#include "rules/attributes.h"
#include "scene/scene.h"
#include "ui/bar_layout.h"
#include "ui/ui.h"

namespace game {

namespace {

// Both an action name and a skill key, in button order.
constexpr const char* kKnackbook[] = {"sneak", "lockpick", "steal", "traps", "firstAid", "doctor", "science", "repair"};
constexpr int kButtons = 8;

struct Panel {
  const Art* art = nullptr;  // null when the image did not load
  int w = 200;
  int h = 472;
  int left = 0;
  int top = 0;
};

Panel KnackbookPanel(ResourceRoot* root, int W, int H) {
  Panel p;
  const Art* art = root ? &root->Image("gui/back/Knackbook.zar") : nullptr;
  if (art && art->valid) {
    p.art = art;
    p.w = art->width;
    p.h = art->height;
  }
  p.left = W - p.w;
  p.top = std::max(H - p.h - kBarHeight, 8);
  return p;
}

// The buttons lie 38 1/7 pixels apart, rounded to the nearest pixel.
int ButtonOffset(int i) { return static_cast<int>(i * 38.142857 + 0.5); }

Ui::Rect CloseRect(const Panel& p) { return MakeRect(p.left + 16, p.top + 430, p.left + 142, p.top + 452); }

}  // namespace

bool Ui::KnackbookButtonRect(int i, int* x0, int* y0, int* x1, int* y1) {
  if (i < 0 || i >= kButtons) return false;
  const Panel p = KnackbookPanel(root.get(), viewportWidth, viewportHeight);
  *x0 = p.left + 14;
  *y0 = p.top + 80 + ButtonOffset(i);
  *x1 = p.left + 96;
  *y1 = *y0 + 24;
  return true;
}

void Ui::DrawKnackbook(Scene* scene, Canvas& canvas) {
  const int W = viewportWidth;
  const Panel p = KnackbookPanel(root.get(), W, viewportHeight);
  const int L = p.left, T = p.top;
  canvas.SetClip(L - 8, T - 8, W - 8, T + p.h - 8);
  if (p.art) canvas.Blit(*p.art, L - 8, T - 8);
  style.medium.DrawAligned(canvas, L - 8, T + 22, W - 8, T + 48, locale.Get("knackbook"), style.buttonYellow, 2);

  const LiveEntity* focus = nullptr;
  if (scene && scene->focus >= 0 && static_cast<size_t>(scene->focus) < scene->entities.size())
    focus = &scene->entities[static_cast<size_t>(scene->focus)];
  for (int i = 0; i < kButtons; ++i) {
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    KnackbookButtonRect(i, &bx0, &by0, &bx1, &by1);
    const int y = by0 + 1;
    const std::string skill = kKnackbook[i];
    const bool over = pointerX >= bx0 && pointerX < bx1 && pointerY >= y - 1 && pointerY < y + 24;
    canvas.Fill(bx0, y - 1, bx1, y + 24, over ? 0x7e6430 : 0x614e25, 255);
    canvas.Fill(bx0, y - 1, bx1, y, 0x9c7f3c, 255);
    canvas.Fill(bx0, y + 23, bx1, y + 24, 0x2a2216, 255);
    style.lite.DrawAligned(canvas, L + 18, y - 1, L + 92, y + 24, locale.Get("name_" + skill), style.textGold, 2);
    if (focus) {
      const int index = SkillIndexFromName(skill);
      const int value = std::clamp(index >= 0 ? focus->attributes->skills[index] : 0, 0, 999);
      const int digits[3] = {value / 100, value / 10 % 10, value % 10};
      for (int d = 0; d < 3; ++d) {
        const int dx = L + 106 + 14 * d;
        canvas.Fill(dx, y, dx + 13, y + 23, 0x000000, 255);
        style.medium.DrawAligned(canvas, dx, y, dx + 13, y + 23, std::string(1, static_cast<char>('0' + digits[d])),
                                 0xf0f0f0, 2);
      }
    }
    if (over) tooltip = locale.Get("desc_" + skill);
  }

  canvas.Fill(L + 20, T + 436, L + 28, T + 444, 0x8a1410, 255);
  canvas.Fill(L + 22, T + 438, L + 26, T + 442, 0xd02018, 255);
  style.medium.DrawAligned(canvas, L + 34, T + 433, L + 142, T + 449, locale.Get("genericGui_close"), style.textGold, 0);
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

bool Ui::KnackbookPress(Scene* scene, int x, int y) {
  for (int i = 0; i < kButtons; ++i) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (KnackbookButtonRect(i, &x0, &y0, &x1, &y1) && Inside(MakeRect(x0, y0, x1, y1), x, y)) {
      Action(scene, kKnackbook[i]);
      return true;
    }
  }
  if (!Inside(CloseRect(KnackbookPanel(root.get(), viewportWidth, viewportHeight)), x, y)) return false;
  screen = 0;
  return true;
}

}  // namespace game
