// The loot screen: the open loot target's pack on the left, the looting member's on the right,
// with the take-all and done buttons. Drawing registers the rows and buttons the mouse hits;
// the moves themselves are the scene's looting rules.
#include <algorithm>

#include "scene/scene.h"
#include "ui/draw_util.h"
#include "ui/item_rows.h"
#include "ui/ui.h"

namespace game {

namespace {

// Half the width of the 800 pixel panel. The same value is the x shift of the looter's half, so
// the backdrops, the rows and the clip agree on where the right half begins.
constexpr int kHalfW = 400;
constexpr int kPanelH = 472;
constexpr int kLootLastRowTop = 458;  // below the panel top: rows 0 to 15
constexpr uint32_t kEmptyHalf = 0x201c14;
constexpr uint32_t kWarning = 0xc04040;

// Count x weight over a pack; entries of no pieces or damaged weights add nothing.
double PackWeight(const std::vector<LiveEntity::InvItem>& items) {
  double total = 0;
  for (const LiveEntity::InvItem& item : items) {
    // The cast makes the product a double, so a large count cannot overflow in integer arithmetic.
    // A weight that is not a number fails the > 0 test as well and so cannot spoil the total.
    if (item.count > 0 && item.weight > 0) total += static_cast<double>(item.count) * item.weight;
  }
  return total;
}

// One loot half's rows, x offset xo into the panel at (x0, y0); their rectangles go to `rects`.
void DrawLootRows(Ui& ui, Scene* scene, Canvas& canvas, int x0, int y0, int xo,
                  const std::vector<LiveEntity::InvItem>& items, std::vector<Ui::Rect>* rects) {
  const Style& style = ui.style;
  const int rx0 = x0 + xo + 211, rx1 = x0 + xo + 391;
  for (size_t i = 0; i < items.size(); ++i) {
    // Row i ends at 48 + i * kRowH below the panel top, so row 0 lies just above offset 48 and
    // each later row follows without a gap.
    const int bottom = y0 + 48 + kRowH * static_cast<int>(i);
    // Entries past the last row that fits are neither drawn nor registered, so the mouse cannot
    // reach them.
    if (bottom - kRowH > y0 + kLootLastRowTop) break;
    const LiveEntity::InvItem& item = items[i];
    const Ui::Rect row{rx0, bottom - kRowH, rx1, bottom};
    // One rectangle is added per entry, in pack order, so an index into `rects` is also an index
    // into the pack. HitLootRow and the transfer on release rely on this; skipping an entry here
    // would move the wrong item.
    rects->push_back(row);
    const bool hovered = Inside(row, ui.pointerX, ui.pointerY);
    if (hovered) {
      canvas.Fill(row.x0, row.y0, row.x1, row.y1, style.selectionFill, 40);
      ui.tooltip = PackRowTooltip(item);
    }
    // The icon is confined to the first 66 pixels of the row, cut further by the clip already in
    // force. The old clip must come back before the name is drawn, because the name starts at 70
    // and would be cut away.
    const int cx0 = canvas.clipX0, cy0 = canvas.clipY0, cx1 = canvas.clipX1, cy1 = canvas.clipY1;
    canvas.SetClip(std::max(cx0, rx0), std::max(cy0, row.y0), std::min(cx1, rx0 + 66), std::min(cy1, row.y1));
    ui.DrawItemIcon(scene, canvas, item.sprite, false, rx0 + 2, bottom - kRowH, 64, kRowH);
    canvas.SetClip(cx0, cy0, cx1, cy1);
    style.lite.Draw(canvas, rx0 + 70, bottom - 20, item.displayName, hovered ? style.buttonText : style.windowText);
    if (item.count >= 2)
      style.lite.DrawAligned(canvas, rx0, bottom - 20, rx1 - 6, bottom - 8, qs::Format("x%d", item.count), style.windowText, 1);
  }
  if (items.empty()) style.lite.DrawAligned(canvas, rx0, y0 + 24, rx1, y0 + 40, ui.locale.Get("log_empty"), kGrey, 2);
}

}  // namespace

void Ui::DrawLoot(Scene* scene, Canvas& canvas) {
  // The hit rectangles are emptied before the validity test, so a screen that closes itself below
  // leaves no rows from the previous frame to be clicked.
  lootLeftRects.clear();
  lootRightRects.clear();
  takeAllRect = closeRect = Rect();
  const int t = scene ? scene->lootContainer : -1, a = scene ? scene->lootLooter : -1;
  if (!ValidEntity(scene, t) || !ValidEntity(scene, a)) {
    // The pair is gone (closed by the rules, or never valid): so is the screen, with its press.
    screen = 0;
    DropPress();
    return;
  }
  const LiveEntity& target = scene->entities[t];
  const LiveEntity& actor = scene->entities[a];
  const int W = viewportWidth, H = viewportHeight;
  // The panel is centred across the window, and vertically as if it were 600 high. A 1024 x 768
  // window gives x0 = 112 and y0 = 84. A window lower than 600 puts the panel at the top, while
  // one narrower than 800 gives a negative x0 and cuts both sides equally.
  const int x0 = (W - 2 * kHalfW) / 2, y0 = H - 600 < -1 ? 0 : (H - 600) / 2;
  canvas.SetClip(x0, y0, x0 + 2 * kHalfW, y0 + kPanelH);
  const Art& left = root->Image("gui/back/rloot.zar");
  if (left.valid)
    canvas.Blit(left, x0, y0);
  else
    canvas.Fill(x0, y0, x0 + kHalfW, y0 + kPanelH, kEmptyHalf, 255);
  const Art& right = root->Image("gui/back/lequip.zar");
  if (right.valid)
    canvas.Blit(right, x0 + kHalfW, y0);
  else
    canvas.Fill(x0 + kHalfW, y0, x0 + 2 * kHalfW, y0 + kPanelH, kEmptyHalf, 255);

  DrawLootRows(*this, scene, canvas, x0, y0, 0, target.inventory, &lootLeftRects);
  style.medium.DrawAligned(canvas, x0 + 32, y0 + 36, x0 + 170, y0 + 60, target.ShownName(), style.buttonText, 2);
  // Being a container is tested first, so a target that is also dead is still labelled a
  // container.
  const char* kind = target.isContainer ? "Container" : target.dead ? "Corpse" : "Item";
  style.lite.DrawAligned(canvas, x0 + 32, y0 + 62, x0 + 170, y0 + 78, kind, style.windowText, 2);
  // A container without a positive maximum shows no weight line.
  if (target.isContainer && target.maxWeight > 0) {
    style.lite.DrawAligned(canvas, x0 + 32, y0 + 80, x0 + 170, y0 + 96,
                           locale.Get("equipMenu_weight") +
                               qs::Format(" %.0f/%d", PackWeight(target.inventory), target.maxWeight),
                           style.windowText, 2);
  }

  const Art& button = root->Image("gui/btn/med_up.zar");
  // Without the picture the button keeps a size of 120 x 24, so its label has a box to be centred
  // in and the mouse has a rectangle to hit. Both buttons use this one size.
  const int bw = button.valid ? button.width : 120, bh = button.valid ? button.height : 24;
  canvas.Blit(button, x0 + 42, y0 + 432);
  takeAllRect = Rect{x0 + 42, y0 + 432, x0 + 42 + bw, y0 + 432 + bh};
  style.medium.DrawAligned(canvas, takeAllRect.x0, takeAllRect.y0, takeAllRect.x1, takeAllRect.y1,
                           locale.Get("equipMenu_takeAll"), style.buttonText, 2);

  DrawLootRows(*this, scene, canvas, x0, y0, kHalfW, actor.inventory, &lootRightRects);
  style.medium.DrawAligned(canvas, x0 + 432, y0 + 36, x0 + 580, y0 + 60, actor.ShownName(), style.buttonText, 2);
  const float carried = scene->CarriedWeight(actor);
  // The limit shown is 25 per point of strength, so strength 12 gives 300. The product is taken in
  // 64 bits, so a huge strength cannot overflow it.
  const int64_t limit = int64_t{actor.attributes->strength} * 25;
  style.lite.DrawAligned(canvas, x0 + 432, y0 + 62, x0 + 580, y0 + 78,
                         locale.Get("equipMenu_weight") +
                             qs::Format(" %.0f/%lld", static_cast<double>(carried), static_cast<long long>(limit)),
                         style.windowText, 2);
  if (scene->IsEncumbered(actor))
    style.lite.DrawAligned(canvas, x0 + 432, y0 + 80, x0 + 580, y0 + 96, locale.Get("ent_encumbered"), kWarning, 2);

  canvas.Blit(button, x0 + 442, y0 + 432);
  closeRect = Rect{x0 + 442, y0 + 432, x0 + 442 + bw, y0 + 432 + bh};
  style.medium.DrawAligned(canvas, closeRect.x0, closeRect.y0, closeRect.x1, closeRect.y1, locale.Get("gameMenu_done"),
                           style.buttonText, 2);

  // The trace gives the full pack sizes, which may be larger than the number of rows drawn.
  frameTrace += qs::Format("loot target=%d actor=%d left=%zu right=%zu takeAll=(%d,%d,%d,%d)\n", t, a, target.inventory.size(),
                    actor.inventory.size(), takeAllRect.x0, takeAllRect.y0, takeAllRect.x1, takeAllRect.y1);
  // The clip was narrowed to the panel above. Left that way, it would cut off whatever is drawn on
  // this canvas next.
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

}  // namespace game
