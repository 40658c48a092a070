// The game bar: squad tabs, the focus member's portrait, numbers, action points and hand
// slots, the sentry and stance columns, the screen buttons, the message panel and the
// end-turn panel; and the ghost of a dragged item.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "rules/weapons.h"
#include "scene/scene.h"
#include "ui/bar_layout.h"
#include "ui/draw_util.h"
#include "ui/ui.h"

namespace game {

namespace {

// Paints the bar along the bottom of the viewport afresh on each call, taking its contents from
// the scene's squad, selection and focus member. DrawGameBar clips to the bar, lays the background
// first and everything else over it, and hands the left panel to DrawMessages or DrawMinimap and
// the two weapon slots to DrawHandSlot. Hover is tested while drawing and writes the shared
// tooltip, so a later hit replaces an earlier one. DrawMessages narrows the clip and must give it
// back, because the bar goes on drawing afterwards.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An icon whose pixels cover its size (a failed decode is cached as 0 x 0).
bool IconUsable(const Bitmap& icon) {
  return icon.width > 0 && icon.height > 0 &&
         icon.pixels.size() >= static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height) * 4;
}

}  // namespace

void Ui::DrawGameBar(Scene* scene, Canvas& canvas) {
  const int W = viewportWidth, H = viewportHeight;
  const int barX = BarX(W), barTop = H - kBarHeight;
  // Keeps every part of the bar below barTop; the end-turn panel has to widen this clip before it
  // can draw higher up.
  canvas.SetClip(0, barTop, W, H);

  const Art& back = root->Image("gui/back/game_bar_long.zar");
  // Art wider or narrower than the bar is centred on it, and without art a plain fill stops the
  // scene from showing through.
  if (back.valid)
    canvas.Blit(back, barX + (kBarWidth - back.width) / 2, barTop);
  else
    canvas.Fill(barX, barTop, barX + kBarWidth, H, style.panelFace, 255);

  const std::vector<int> squad = SquadList(scene);

  canvas.Blit(root->Image("gui/btn/Map_Up.zar"), barX + 233, H - 79);
  canvas.Blit(root->Image("gui/btn/Text_Up.zar"), barX + 233, H - 49);
  // The pressed image goes over the raised one drawn just before, so exactly one of the two
  // buttons looks held down.
  if (barShowsMessages)
    canvas.Blit(root->Image("gui/btn/Text_Dn.zar"), barX + 233, H - 49);
  else
    canvas.Blit(root->Image("gui/btn/Map_Dn.zar"), barX + 233, H - 79);

  if (barShowsMessages)
    DrawMessages(canvas, barX, barTop);
  else
    DrawMinimap(scene, canvas, barX, barTop);

  // At most six tabs are shown. A tab's place follows its index in the squad list, so an invalid
  // member leaves a gap and the others do not shift.
  for (int i = 0; i < 6 && i < static_cast<int>(squad.size()); ++i) {
    const int m = squad[i];
    if (!ValidEntity(scene, m)) continue;
    const LiveEntity& e = scene->entities[m];
    const int tabX = barX + 236 + 81 * i;
    const bool selected = std::find(scene->selection.begin(), scene->selection.end(), m) != scene->selection.end();
    canvas.Blit(root->Image(selected ? "gui/btn/squad_Dn.zar" : "gui/btn/squad_Up.zar"), tabX, barTop);
    if (hoveredTab == i && !selected) canvas.Fill(tabX + 2, H - 126, tabX + 78, H - 125, style.textGold, 90);
    std::string label = e.ShownName();
    while (!label.empty() && style.lite.Measure(label) >= 73) label.pop_back();
    const bool alive = e.hitPoints > 0 && !e.dead;
    // Halving the whole colour moves the low bit of one channel into the top of the next, and the
    // mask removes it: 0xff8040 shifts to 0x7fc020 and becomes 0x7f4020.
    style.lite.DrawAligned(canvas, tabX, H - 124, tabX + 80, H - 109, label,
                           alive ? style.textGold : (style.textGold >> 1) & 0x7f7f7f, 2);
    int w = 0;
    // The bar is 64 pixels wide: 30 of 50 points give 1920 / 50 = 38. The product is taken in 64
    // bits so that large values cannot overflow, and the clamp covers points below zero or above
    // the maximum. A maximum of zero leaves the bar empty.
    if (e.maxHitPoints > 0) w = std::clamp<int64_t>(int64_t{e.hitPoints} * 64 / e.maxHitPoints, 0, 64);
    canvas.Fill(tabX + 8, H - 107, tabX + 72, H - 104, style.panelDkShadow, 255);
    // Low means strictly under half: 24 of 50 is low, 25 of 50 is not.
    const bool low = int64_t{e.hitPoints} * 2 < e.maxHitPoints;
    canvas.Fill(tabX + 8, H - 107, tabX + 8 + w, H - 104, low ? 0xb0631e : 0x2a9a28, 255);
  }

  const int focus = scene ? scene->focus : -1;
  // Without a scene the focus is -1; every later read of the focus entity depends on this flag.
  const bool hasFocus = ValidEntity(scene, focus);
  if (hasFocus) {
    const LiveEntity& f = scene->entities[focus];
    const Art* portrait = &root->Image("gui/char/" + (f.persona->portrait.empty() ? std::string("no_char") : f.persona->portrait) + ".zar");
    if (!portrait->valid) portrait = &root->Image("gui/char/no_char.zar");
    if (portrait->valid) {
      // The size is cut to whole pixels and centred in a 68 x 72 box: a width of 70 becomes 59 and
      // starts (68 - 59) / 2 = 4 pixels in.
      const int w = static_cast<int>(portrait->width * 0.85), h = static_cast<int>(portrait->height * 0.85);
      const int x = barX + 270 + (68 - w) / 2, y = H + (72 - h) / 2 - 81;
      BlitScaled(canvas, *portrait, x, y, w, h, 0.68f, 0.5f);
      // Darkens every second row slightly, starting with the portrait's second one, for a
      // scan-line look.
      if (h >= 2)
        for (int row = y + 1; row < y + h; row += 2) canvas.Fill(x, row, x + w, row + 1, 0x000000, 16);
    }
    if (!f.persona->rank.empty()) canvas.Blit(root->Image("gui/rank/" + f.persona->rank + ".zar"), barX + 308, H - 81);
    style.normal.DrawAligned(canvas, barX + 273, H - 26, barX + 346, H - 16,
                             qs::Format("%d%s", f.hitPoints, locale.Get("bar_hitPoints")), style.buttonText, 0);
    style.normal.DrawAligned(canvas, barX + 273, H - 16, barX + 346, H - 6,
                             qs::Format("%d%s", f.attributes->armorClass, locale.Get("bar_armorClass")),
                             style.buttonText, 0);
    const Art& dotBack = root->Image("gui/misc/ap_dot_back.zar");
    const Art& dotFront = root->Image("gui/misc/ap_dot_front.zar");
    const int dots = std::min(f.maxActionPoints, 14);
    // Fractions do not light a dot: 5.5 points light five. Converting a float outside the
    // integer's range is undefined, so infinities and NaN become 0 and the rest is clamped first.
    // The bounds -1 and 15 change nothing visible, as there are at most 14 dots.
    const int64_t lit = std::isfinite(f.actionPoints) ? static_cast<int64_t>(std::clamp(f.actionPoints, -1.0f, 15.0f)) : 0;
    // Splits the 0xRRGGBB text colour into factors from 0 to 1, so the lit dots take the colour of
    // the numbers.
    const float tr = ((style.buttonText >> 16) & 255) / 255.0f, tg = ((style.buttonText >> 8) & 255) / 255.0f,
                tb = (style.buttonText & 255) / 255.0f;
    for (int i = 0; i < dots; ++i) {
      if (i < lit)
        canvas.BlitTinted(dotFront, barX + 367 + 8 * i, H - 95, tr, tg, tb);
      else
        canvas.Blit(dotBack, barX + 367 + 8 * i, H - 95);
    }
    DrawHandSlot(scene, canvas, focus, barX + 346, H - 78, 0);
    DrawHandSlot(scene, canvas, focus, barX + 500, H - 78, 1);
  }

  for (int i = 0; i < 3; ++i) {
    const SentryButton& b = kSentryButtons[i];
    const int y = barTop + kColY[i];
    const bool down = hasFocus && scene->entities[focus].sentryMode == b.mode;
    canvas.Blit(root->Image(std::string("gui/btn/") + b.art + (down ? "_Dn.zar" : "_Up.zar")), barX + 651, y);
    if (pointerX >= barX + 651 && pointerX < barX + 680 && pointerY >= y && pointerY < y + 22) tooltip = HelpText(b.helpKey);
  }
  for (int i = 0; i < 3; ++i) {
    const StanceButton& b = kStanceButtons[i];
    const int y = barTop + kColY[i];
    // The table's art name serves both as the image name and as the posture text, so the two
    // spellings must stay equal.
    const bool down = hasFocus && scene->entities[focus].posture == b.art;
    canvas.Blit(root->Image(std::string("gui/btn/") + b.art + (down ? "_Dn.zar" : "_Up.zar")), barX + 689, y);
    if (pointerX >= barX + 689 && pointerX < barX + 719 && pointerY >= y && pointerY < y + 24) tooltip = HelpText(b.helpKey);
  }
  for (int i = 0; i < 5; ++i) {
    const BarButton& b = kBarButtons[i];
    // The buttons are 22 pixels high at a pitch of 23, so the one-pixel gap between two of them
    // belongs to neither.
    const int y = H - 121 + 23 * i;
    canvas.Blit(root->Image(screen == b.screen ? "gui/btn/gbar_std_dn.zar" : "gui/btn/gbar_std_up.zar"), barX + 744, y);
    style.normal.DrawAligned(canvas, barX + 744, y, barX + 793, y + 22, b.label, 0xffffff, 2);
    if (pointerX >= barX + 744 && pointerX < barX + 793 && pointerY >= y && pointerY < y + 22) tooltip = HelpText(b.action);
  }

  if (scene && scene->turnBased) {
    const Art& panel = root->Image("gui/back/end_turn.zar");
    // These defaults match a panel 119 pixels wide and 52 high, placed by the same formulas as
    // below.
    int L = W - 127, R = W - 119, h = 52;
    if (panel.valid) {
      L = W - panel.width - 8;
      R = W - panel.width;
      h = panel.height;
    }
    // The panel ends 8 pixels above the bar, where the bar's own clip would hide it entirely.
    canvas.SetClip(0, 0, W, H);
    canvas.Blit(panel, L, barTop - h - 8);
    canvas.Blit(root->Image("gui/btn/endtrn_up.zar"), R + 35, barTop - h + 7);
    // Only the focus member's own turn counts as yours; while another squad member acts, the other
    // text is shown.
    const bool yours = hasFocus && scene->ActiveTurnEntity() == focus;
    style.lite.DrawAligned(canvas, L, barTop - h - 20, R + 111, barTop - h - 8,
                           locale.Get(yours ? "misc_yourturn" : "misc_otherturn"), style.buttonText, 2);
  }
  canvas.SetClip(0, 0, W, H);
}

// Draws one hand's slot from the back forward: button image, mode label, icon or name, ammunition,
// cost and gauge. An empty hand gets only the button image and leaves the tooltip alone.
void Ui::DrawHandSlot(Scene* scene, Canvas& canvas, int entity, int x, int y, int hand) {
  if (!ValidEntity(scene, entity)) return;
  const LiveEntity& e = scene->entities[entity];
  const WeaponDef& weapon = hand == 0 ? e.hand1 : e.hand2;
  const bool active = e.activeHand == hand;
  canvas.Blit(root->Image(hand == 0 ? "gui/btn/lhand_up.zar" : "gui/btn/rhand_up.zar"), x, y);
  if (!weapon.valid) return;
  // The mode can be null; the label is then empty, and the cost and the called-shot mark are left
  // out.
  const WeaponMode* mode = ModeOf(weapon);
  const std::string modeLabel = mode ? Upper(locale.Get("mode_" + mode->name)) : std::string();
  const Font& modeFont = style.medium.Measure(modeLabel) >= 131 ? style.lite : style.medium;
  modeFont.DrawAligned(canvas, x + 6, y + 6, x + 126, y + 22, modeLabel, active ? style.buttonYellow : style.windowText, 1);
  const Bitmap* icon = nullptr;
  // The blit gets a bare pixel pointer, so the buffer must first be known to hold width x height x
  // 4 bytes. If any of these tests fails, the weapon's name takes the icon's place.
  if (!weapon.sprite.empty() && scene->ItemIcon(weapon.sprite, true, &icon) && icon && IconUsable(*icon)) {
    canvas.BlitRGBA(icon->pixels.data(), icon->width, icon->height, x + (140 - icon->width) / 2,
                    y + (69 - icon->height) / 2);
  } else {
    style.lite.DrawAligned(canvas, x + 4, y + 22, x + 134, y + 40, weapon.displayName,
                           active ? style.windowText : 0x808080, 2);
  }
  const int capacity = weapon.magazineCapacity;
  // A capacity of zero means the weapon has no magazine, so it never gets the warning.
  if (capacity > 0 && e.loadedRounds <= 0)
    style.medium.DrawAligned(canvas, x + 4, y + 27, x + 134, y + 43, locale.Get("desc_noammo"), 0xc00000, 2);
  if (mode) {
    const int cost = ActionTypeCost(mode->actionType);
    if (cost >= 1)
      style.medium.DrawAligned(canvas, x + 7, y + 52, x + 137, y + 68, qs::Format("%d%s", cost, locale.Get("mode_AP")),
                               active ? style.buttonText : style.windowText, 0);
  }
  if (capacity > 0) {
    // Rounds far above the capacity (the other hand's, or a damaged save's) fill the gauge and
    // no more: the ratio is held where it still converts to an int.
    const float share = std::clamp(static_cast<float>(e.loadedRounds) / static_cast<float>(capacity), -1.0f, 2.0f);
    // With 7 rounds of 12 the share is 0.583, which rounds to 23 and lights the ticks for i = 0 to
    // 22, twelve of twenty. A full magazine gives 39, just enough to light the last tick at 38.
    // One round of 100 rounds to 0 and lights none.
    const int filled = static_cast<int>(std::round(share * 39.0f));
    for (int i = 0; i <= 38; i += 2) {
      const uint32_t colour = i < filled ? style.buttonText : style.panelShadow;
      canvas.Pixel(x + 134, y + 44 - i, colour, 255);
      canvas.Pixel(x + 135, y + 44 - i, colour, 255);
    }
  } else if (e.spareRounds > 0) {
    // Weapons without a magazine show their spare count in place of the gauge; for the others it
    // appears only in the tooltip.
    style.lite.DrawAligned(canvas, x + 7, y + 6, x + 77, y + 22, qs::Format("x%d", e.spareRounds), style.windowText, 0);
  }
  if (mode && mode->canCallShot) canvas.Blit(root->Image("gui/btn/check_up.zar"), x + 117, y + 47);
  if (pointerX >= x && pointerX < x + 140 && pointerY >= y && pointerY < y + 69) {
    tooltip = weapon.displayName;
    if (capacity > 0) tooltip += qs::Format("  %d/%d", e.loadedRounds, capacity);
    if (e.spareRounds > 0) tooltip += qs::Format(" x%d", e.spareRounds);
  }
}

// Centres the icon in the given box and returns false when nothing was drawn. It sets no clip, so
// an icon larger than the box spills over unless the caller has clipped.
bool Ui::DrawItemIcon(Scene* scene, Canvas& canvas, const std::string& spritePath, bool big, int x, int y, int w,
                      int h) {
  if (!scene || spritePath.empty()) return false;
  const Bitmap* icon = nullptr;
  if (!scene->ItemIcon(spritePath, big, &icon) || !icon || !IconUsable(*icon)) return false;
  canvas.BlitRGBA(icon->pixels.data(), icon->width, icon->height, x + (w - icon->width) / 2, y + (h - icon->height) / 2);
  return true;
}

void Ui::DrawMessages(Canvas& canvas, int x, int y) {
  canvas.Fill(x + 10, y + 15, x + 224, y + 115, style.windowFill, 200);
  const int oldX0 = canvas.clipX0, oldY0 = canvas.clipY0, oldX1 = canvas.clipX1, oldY1 = canvas.clipY1;
  // Intersects with the clip in force instead of replacing it, so long messages stay in the panel
  // and the panel stays in the bar.
  canvas.SetClip(std::max(oldX0, x + 10), std::max(oldY0, y + 15), std::min(oldX1, x + 224), std::min(oldY1, y + 115));
  const int step = style.lite.height + 1;
  // Only whole lines count: a font height of 10 gives a step of 11 and room for 9. Since count
  // never exceeds the number of messages, the subtraction below cannot wrap.
  const size_t count = std::min(messages.size(), static_cast<size_t>(100 / step));
  int lineY = y + 15;
  for (size_t i = messages.size() - count; i < messages.size(); ++i, lineY += step)
    style.lite.Draw(canvas, x + 13, lineY, messages[i], style.textGreen);
  canvas.SetClip(oldX0, oldY0, oldX1, oldY1);
}

void Ui::DrawDragGhost(Canvas& canvas) {
  if (!dragging) return;
  // The ghost is 140 x 69, the size of a hand slot, and is centred on the drag position.
  const int a = dragX, b = dragY;
  canvas.Fill(a - 70, b - 34, a + 70, b + 35, style.panelFace, 160);
  canvas.Fill(a - 70, b - 34, a + 70, b - 33, style.panelLight, 255);
  canvas.Fill(a - 70, b + 34, a + 70, b + 35, style.panelDkShadow, 255);
  style.medium.DrawAligned(canvas, a - 66, b - 14, a + 66, b + 10, dragLabel, style.buttonText, 2);
}

}  // namespace game
