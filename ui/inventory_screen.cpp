// The inventory screen: the focus member's three equipment wells, its pack, its portrait and
// its numbers. Drawing registers the wells and pack rows that item presses and drags hit.
#include <algorithm>

#include "scene/scene.h"
#include "ui/draw_util.h"
#include "ui/item_rows.h"
#include "ui/ui.h"

namespace game {

namespace {

// Draws the inventory panel and, in the same pass, records where its parts lie. Each draw empties
// and refills wellRects, packRowRects and packAreaRect, so they describe the latest picture, and a
// position in either list is the well's or pack entry's own index. ItemOfWell reduces a weapon or
// an armour to the same few strings, which lets one loop draw all three wells. Hovering highlights
// a well or row and sets the shared tooltip.
struct Well {
  int x;
  int y;
  const char* emptyKey;
};

// Hand 1, hand 2 and armour, inside the panel; each well is 139 x 68.
constexpr Well kWell[3] = {{33, 172, "equipMenu_hand1"}, {32, 275, "equipMenu_hand2"}, {33, 378, "equipMenu_armor"}};
constexpr int kWellW = 139;
constexpr int kWellH = 68;
// Row 14 starts at 35 + 28 * 14 = 427 and passes; row 15 would start at 455 and is refused. Change
// this together with kPackRows, which sizes the pack area.
constexpr int kPackLastRowTop = 434;  // below the panel top: rows 0 to 14
constexpr int kPackRows = 15;

// Accepts null. The pixel count is computed as size_t, so large dimensions do not overflow an int,
// and four bytes per pixel must really be there before the blit reads them.
bool IconDrawable(const Bitmap* icon) {
  return icon && icon->width > 0 && icon->height > 0 &&
         icon->pixels.size() >= static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height) * 4;
}

// What a well shows: its item's name, type and sprite, or nothing.
struct WellItem {
  // Kept apart from the strings, so an item whose name is empty still counts as an item.
  bool present = false;
  std::string name;
  std::string type;
  std::string sprite;
};

WellItem ItemOfWell(const LiveEntity& e, int well) {
  WellItem item;
  if (well < 2) {
    const WeaponDef& hand = well == 0 ? e.hand1 : e.hand2;
    // The values follow the field order of WellItem; the last three are all strings, so a swap
    // would still compile.
    if (hand.valid) item = {true, hand.displayName, hand.itemType, hand.sprite};
  } else if (e.armour->valid) {
    item = {true, e.armour->displayName, e.armour->itemType, e.armour->sprite};
  }
  return item;
}

}  // namespace

void Ui::DrawInventory(Scene* scene, Canvas& canvas) {
  const Art& panel = root->Image("gui/back/equip.zar");
  // Without the panel image an 800 x 600 box keeps every offset below usable.
  const Rect box = Modal(panel.valid ? panel.width : 800, panel.valid ? panel.height : 600);
  const int x0 = box.x0, y0 = box.y0;
  canvas.SetClip(box.x0, box.y0, box.x1, box.y1);
  if (panel.valid) canvas.Blit(panel, x0, y0);

  // Cleared before the early return, so that with no valid focus no rectangle from an earlier draw
  // can still be hit.
  packRowRects.clear();
  wellRects.clear();
  packAreaRect = Rect();
  const int focus = scene ? scene->focus : -1;
  if (!scene || focus < 0 || static_cast<size_t>(focus) >= scene->entities.size()) {
    canvas.SetClip(0, 0, canvas.width, canvas.height);
    return;
  }
  const LiveEntity& f = scene->entities[focus];

  for (int i = 0; i < 3; ++i) {
    const Rect well{x0 + kWell[i].x, y0 + kWell[i].y, x0 + kWell[i].x + kWellW, y0 + kWell[i].y + kWellH};
    // Recorded before the empty check, so an empty well has its rectangle too and the list index
    // stays equal to the well number.
    wellRects.push_back(well);
    const bool hovered = Inside(well, pointerX, pointerY);
    if (hovered) canvas.Fill(well.x0, well.y0, well.x1, well.y1, style.selectionFill, 30);
    const WellItem item = ItemOfWell(f, i);
    if (!item.present) {
      style.lite.DrawAligned(canvas, well.x0, well.y0, well.x1, well.y1, locale.Get(kWell[i].emptyKey), kGrey, 2);
      continue;
    }
    const Bitmap* icon = nullptr;
    // If there is no sprite, or its icon cannot be drawn, the item's name is written in the well
    // instead.
    if (!item.sprite.empty() && scene->ItemIcon(item.sprite, true, &icon) && IconDrawable(icon)) {
      canvas.BlitRGBA(icon->pixels.data(), icon->width, icon->height, well.x0 + (kWellW - icon->width) / 2,
                      well.y0 + (kWellH - icon->height) / 2);
    } else {
      style.medium.DrawAligned(canvas, well.x0 + 4, well.y0 + 8, well.x1 - 4, well.y0 + 30, item.name, style.buttonText,
                               2);
    }
    style.lite.DrawAligned(canvas, well.x0 + 4, well.y1 - 16, well.x1 - 4, well.y1 - 2, item.type, style.windowText, 2);
    // Reached only for a filled well; an empty one is highlighted but sets no tooltip.
    if (hovered) tooltip = item.name;
  }

  const Art* portrait = &root->Image("gui/char/" + (f.persona->portrait.empty() ? std::string("no_char") : f.persona->portrait) + ".zar");
  if (!portrait->valid) portrait = &root->Image("gui/char/no_char.zar");
  if (portrait->valid) {
    // The portrait is doubled and centred in the 179-pixel column: a width of 80 becomes 160 and
    // starts (179 - 160) / 2 = 9 pixels in.
    BlitScaled(canvas, *portrait, x0 + 421 + (179 - 2 * portrait->width) / 2, y0 + 40, 2 * portrait->width,
               2 * portrait->height, 1.0f, 1.0f);
  }

  const int colX0 = x0 + 421, colX1 = x0 + 600;
  style.medium.DrawAligned(canvas, colX0, y0 + 290, colX1, y0 + 312, f.ShownName(), style.buttonText, 2);
  style.lite.DrawAligned(canvas, colX0, y0 + 314, colX1, y0 + 328,
                         locale.Get("equipMenu_HP") + qs::Format(" %d/%d", f.hitPoints, f.maxHitPoints), style.windowText, 2);
  style.lite.DrawAligned(canvas, colX0, y0 + 328, colX1, y0 + 342,
                         locale.Get("equipMenu_AC") + qs::Format(" %d", f.attributes->armorClass), style.windowText, 2);
  // A strength of 60 gives a limit of 1500. The number is only displayed; a heavier load changes
  // nothing in the drawing.
  const int64_t limit = int64_t{f.attributes->strength} * 25;
  style.lite.DrawAligned(canvas, colX0, y0 + 342, colX1, y0 + 356,
                         locale.Get("equipMenu_weight") +
                             qs::Format(" %.0f/%lld", static_cast<double>(scene->CarriedWeight(f)), static_cast<long long>(limit)),
                         style.windowText, 2);

  style.lite.DrawAligned(canvas, x0 + 226, y0 + 12, x0 + 387, y0 + 33, locale.Get("equipMenu_inventory"),
                         style.buttonText, 2);

  // Spans all fifteen rows, 420 pixels, however few entries the pack holds, so the space below the
  // last entry still belongs to it.
  packAreaRect = Rect{x0 + 225, y0 + 35, x0 + 393, y0 + 35 + kRowH * kPackRows};
  for (size_t i = 0; i < f.inventory.size(); ++i) {
    const int top = y0 + 35 + kRowH * static_cast<int>(i);
    // Entries from the sixteenth on get neither a row nor a rectangle, so they cannot be hit here.
    if (top > y0 + kPackLastRowTop) break;
    const LiveEntity::InvItem& item = f.inventory[i];
    const Rect row{x0 + 225, top, x0 + 393, top + kRowH};
    packRowRects.push_back(row);
    const bool hovered = Inside(row, pointerX, pointerY);
    if (hovered) {
      canvas.Fill(row.x0, row.y0, row.x1, row.y1, style.selectionFill, 40);
      tooltip = PackRowTooltip(item);
    }
    // Kept for its clip fields alone, which are put back after the icon.
    const Canvas clipped = canvas;
    // Cuts the icon off at x0 + 291, so a wide one cannot run under the name that starts at x0 +
    // 295.
    canvas.SetClip(std::max(clipped.clipX0, row.x0), std::max(clipped.clipY0, row.y0),
                   std::min(clipped.clipX1, row.x0 + 66), std::min(clipped.clipY1, row.y1));
    // The result is ignored because the name is drawn in any case, so a row without an icon is
    // still readable.
    DrawItemIcon(scene, canvas, item.sprite, false, x0 + 227, top, 64, kRowH);
    canvas.SetClip(clipped.clipX0, clipped.clipY0, clipped.clipX1, clipped.clipY1);
    style.lite.Draw(canvas, x0 + 295, top + 8, item.displayName, hovered ? style.buttonText : style.windowText);
    // Same threshold as PackRowTooltip: a single item shows no count.
    if (item.count >= 2)
      style.lite.DrawAligned(canvas, x0 + 225, top + 6, x0 + 387, top + 18, qs::Format("x%d", item.count), style.windowText, 1);
  }

  style.lite.DrawAligned(canvas, x0 + 625, y0 + 12, x0 + 787, y0 + 33, locale.Get("equipMenu_barter"), kGrey, 2);
  canvas.SetClip(0, 0, canvas.width, canvas.height);
}

}  // namespace game
