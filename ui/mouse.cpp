// The mouse road through the interface: moves, presses, releases and item drags. Every
// mission-time mouse event reaches these handlers before the world; a true result keeps it.
#include <algorithm>

#include "scene/scene.h"
#include "ui/bar_layout.h"
#include "ui/draw_util.h"
#include "ui/ui.h"

namespace game {

namespace {

// The square of 10 pixels, compared with > in MouseMove. An offset of (6, 8) gives exactly 100 and
// is still a click, while (6, 9) gives 117 and is a drag.
constexpr int kDragRadiusSquared = 100;

// The first rectangle of the list holding the point, or -1.
int FirstHit(const std::vector<Ui::Rect>& rects, int x, int y) {
  for (size_t i = 0; i < rects.size(); ++i)
    if (Inside(rects[i], x, y)) return static_cast<int>(i);
  return -1;
}

// Slots 0 to 2 are worn places. Pack rows are numbered from 3 upwards and share the default label.
const char* SlotLabel(int slot) {
  switch (slot) {
    case 0: return "right hand";
    case 1: return "left hand";
    case 2: return "armour";
    default: return "pack";
  }
}

}  // namespace

// Forgets who and what was pressed but leaves the start point and dragLabel as they are. A caller
// that still needs the press must copy it first, as MouseUp does.
void Ui::DropPress() {
  pressed = false;
  dragging = false;
  pressEntity = -1;
  pressSlot = -1;
  lootSide = -1;
  lootRow = -1;
  pressItem.clear();
  pressScreen = 0;
}

bool Ui::MouseMove(int x, int y) {
  pointerX = x;
  pointerY = y;
  hoveredTab = -1;
  const int W = viewportWidth, H = viewportHeight;
  if (y >= H - kBarHeight && y < H && y < H - 98) {
    for (int i = 0; i < 6; ++i)
      if (Inside(SquadTabRect(W, H, i), x, y)) hoveredTab = i;
  }
  if (pressed) {
    dragX = x;
    dragY = y;
    // The differences are widened before they are squared, so distant points do not overflow an
    // int. Once set, `dragging` stays set until the press is dropped or a new one starts, even if
    // the pointer returns to its start.
    const int64_t dx = int64_t{x} - pressX, dy = int64_t{y} - pressY;
    if (dx * dx + dy * dy > kDragRadiusSquared) dragging = true;
  }
  // An open screen keeps moves over the whole window, not just over its own panel.
  return y >= H - kBarHeight || screen != 0;
}

// Returns 0 or 1 for a hand in the bar, the well's index for a well, 3 + n for pack row n and -2
// for no slot. `entity` receives the focused member even when the result is -2, so callers must
// test both.
int Ui::HitSlot(const Scene* scene, int x, int y, int* entity) const {
  *entity = scene ? scene->focus : -1;
  if (*entity < 0) return -2;
  const int W = viewportWidth, H = viewportHeight;
  if (y >= H - kBarHeight) {
    for (int hand = 0; hand < 2; ++hand)
      if (Inside(HandSlotRect(W, H, hand), x, y)) return hand;
    return -2;
  }
  // The wells and pack rows count only while screen 1 is open, since their rectangles may remain
  // from an earlier frame.
  if (screen != 1) return -2;
  const int well = FirstHit(wellRects, x, y);
  if (well >= 0) return well;
  const int row = FirstHit(packRowRects, x, y);
  if (row >= 0) return 3 + row;
  // A point in the pack area but on no row names the place after the last registered row: with 4
  // rows it gives slot 7.
  return Inside(packAreaRect, x, y) ? 3 + static_cast<int>(packRowRects.size()) : -2;
}

int Ui::HitLootRow(int x, int y, int* side) const {
  int row = FirstHit(lootLeftRects, x, y);
  if (row >= 0) {
    *side = 0;
    return row;
  }
  // The right half is searched only after the left has missed. `side` becomes -1 together with the
  // row, so either tells a miss.
  row = FirstHit(lootRightRects, x, y);
  *side = row >= 0 ? 1 : -1;
  return row;
}

// Tries the bar's buttons and squad tabs in turn, and the first hit ends the search. False means
// that none was hit; MouseDown then goes on to the hand slots, which lie in the same bar.
bool Ui::BarClick(Scene* scene, int x, int y) {
  const int W = viewportWidth, H = viewportHeight;
  for (int i = 0; i < 5; ++i) {
    if (Inside(ScreenButtonRect(W, H, i), x, y)) {
      Action(scene, kBarButtons[i].action);
      return true;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (Inside(SentryButtonRect(W, H, i), x, y)) {
      Action(scene, kSentryButtons[i].action);
      return true;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (Inside(StanceButtonRect(W, H, i), x, y)) {
      Action(scene, kStanceButtons[i].action);
      return true;
    }
  }
  if (Inside(MinimapButtonRect(W, H), x, y)) {
    barShowsMessages = false;
    return true;
  }
  if (Inside(TextButtonRect(W, H), x, y)) {
    barShowsMessages = true;
    return true;
  }
  for (int i = 0; i < 6; ++i) {
    if (!Inside(SquadTabRect(W, H, i), x, y)) continue;
    const std::vector<int> squad = SquadList(scene);
    if (scene && i < static_cast<int>(squad.size())) {
      const int m = squad[i];
      if (shiftHeld)
        scene->SelectToggle(m);
      else
        scene->SelectOnly(m);
      // A second click on the same tab within 399 ms asks for the view to centre on that member:
      // clicks at 1000 and 1399 do so, clicks at 1000 and 1400 do not.
      if (lastTab == i && clockMs - lastTabClickMs <= 399) centreRequest = m;
    }
    lastTab = i;
    lastTabClickMs = clockMs;
    return true;
  }
  return false;
}

bool Ui::MenuClick(int x, int y) {
  for (int i = 0; i < 6; ++i) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!MenuButtonRect(i, &x0, &y0, &x1, &y1) || !Inside(MakeRect(x0, y0, x1, y1), x, y)) continue;
    lastMenuButton = i;
    if (i == 5) screen = 0;
    if (i == 3) screen = 8;
    if (i == 0) {
      LoadHelpLines();
      screen = 7;
    }
    // The request is recorded for every button hit, including those that have just changed the
    // screen themselves.
    menuRequest = i;
    return true;
  }
  // A click beside the buttons is kept too, so it does not fall through the open menu into the
  // world.
  return true;
}

bool Ui::MouseDown(Scene* scene, int x, int y, bool right) {
  pointerX = x;
  pointerY = y;
  const int barTop = viewportHeight - kBarHeight;

  if (!right && MinimapZoomPress(x, y)) return true;
  if (!right && WorldTextPress(scene, x, y)) return true;
  if (!right && screen == 4 && KnackbookPress(scene, x, y)) return true;
  // A right press starts no drag. It is only reported as kept when it falls on the bar or while a
  // screen is open.
  if (right) return y >= barTop || screen != 0;

  // Only points above the bar belong to the loot screen, so the bar's own buttons keep working
  // while looting.
  if (y < barTop && screen == 9) {
    if (Inside(closeRect, x, y)) {
      if (scene) scene->CloseLoot();
      screen = 0;
      DropPress();
      return true;
    }
    if (Inside(takeAllRect, x, y)) {
      if (scene) {
        std::string error;
        const int moved = scene->TakeAll(scene->lootContainer, scene->lootLooter, &error);
        PushMessage(qs::Format("%s: %d items", locale.Get("equipMenu_takeAll"), moved));
        // The reason is shown only when nothing moved; after a partial take the count alone is
        // reported.
        if (moved == 0 && !error.empty()) PushMessage(error);
      }
      return true;
    }
    int side = -1;
    const int row = HitLootRow(x, y, &side);
    if (row >= 0) {
      const int entity = side == 0 ? (scene ? scene->lootContainer : -1) : (scene ? scene->lootLooter : -1);
      pressed = true;
      dragging = false;
      pressX = dragX = x;
      pressY = dragY = y;
      pressEntity = entity;
      pressSlot = -1;
      lootSide = side;
      lootRow = row;
      // The item's key is remembered so that the release can tell whether the row still holds the
      // same item. Pack rows follow the three worn slots, so row 2 is slot 5.
      pressItem = SlotItemKey(scene, entity, 3 + row);
      pressScreen = screen;
      if (ValidEntity(scene, entity) && static_cast<size_t>(row) < scene->entities[entity].inventory.size()) {
        dragLabel = scene->entities[entity].inventory[row].displayName;
      }
    }
    return true;
  }

  // The bar's buttons come before the slots, so a point on both counts as a button press.
  if (y >= barTop && BarClick(scene, x, y)) return true;

  int e = -1;
  const int s = HitSlot(scene, x, y, &e);
  if (s == -2 || e < 0) {
    // The keys-help and sound-options pages answer their Done button only.
    if (screen == 7 || screen == 8) {
      if (Inside(pageDoneRect, x, y)) screen = 5;
      return true;
    }
    if (screen == 5) return MenuClick(x, y);
    return y >= barTop || screen != 0;
  }
  pressed = true;
  dragging = false;
  pressX = dragX = x;
  pressY = dragY = y;
  pressEntity = e;
  pressSlot = s;
  lootSide = lootRow = -1;
  pressItem = SlotItemKey(scene, e, s);
  pressScreen = screen;
  if (ValidEntity(scene, e)) {
    const LiveEntity& ent = scene->entities[e];
    if (s == 0) dragLabel = ent.hand1->displayName;
    if (s == 1) dragLabel = ent.hand2->displayName;
    if (s == 2) dragLabel = ent.armour->displayName;
    if (s >= 3 && static_cast<size_t>(s - 3) < ent.inventory.size()) dragLabel = ent.inventory[s - 3].displayName;
  }
  return true;
}

bool Ui::MouseUp(Scene* scene, int x, int y, bool right) {
  pointerX = x;
  pointerY = y;
  const int barTop = viewportHeight - kBarHeight;
  // A right release also cancels a left press in progress, and nothing is moved.
  if (right || !pressed) {
    DropPress();
    return y >= barTop || screen != 0;
  }
  const bool wasDragging = dragging;
  const int side = lootSide, row = lootRow, entity = pressEntity, slot = pressSlot;
  const std::string label = dragLabel, item = pressItem;
  const int pressedOn = pressScreen;
  // Every release forgets the press, so nothing of it outlives this call.
  DropPress();

  if (side >= 0) {
    // Only the loot screen that took the press may move its rows.
    if (screen != 9 || !scene) return true;
    if (wasDragging) {
      int dropSide = -1;
      HitLootRow(x, y, &dropSide);
      // A drop on no row still picks a half by its x. The left button starts 42 pixels into the
      // panel, so with the panel at x = 112 the border lies at 554, the left edge of the done
      // button.
      if (dropSide < 0) dropSide = x >= takeAllRect.x0 + 400 ? 1 : 0;
      if (dropSide == side) return true;
    }
    // A plain click arrives here as well and sends the row to the other pack, just as a drag
    // across does.
    const int from = side == 0 ? scene->lootContainer : scene->lootLooter;
    const int to = side == 0 ? scene->lootLooter : scene->lootContainer;
    // The pair or its packs may have changed while the button was held: then nothing moves.
    if (from != entity || item.empty() || SlotItemKey(scene, from, 3 + row) != item) return true;
    std::string error;
    if (!scene->TransferItem(from, to, row, 0, &error)) PushMessage(error);
    return true;
  }
  if (!wasDragging) {
    // A click without a drag matters only on the hand that is not active, which it makes the
    // members swap to. Clicks on armour or pack rows do nothing.
    if ((slot == 0 || slot == 1) && ValidEntity(scene, entity) && scene->entities[entity].activeHand != slot) {
      scene->SwapHands(entity);
    }
    return true;
  }
  int e = -1;
  const int target = HitSlot(scene, x, y, &e);
  // A drop on no slot leaves the item where it was; so does a release after the screen or the
  // pressed slot changed under the held button.
  if (target == -2 || e != entity) return true;
  if (screen != pressedOn || item.empty() || SlotItemKey(scene, entity, slot) != item) return true;
  std::string error;
  if (scene->MoveItem(entity, slot, target, &error))
    PushMessage(label + " -> " + SlotLabel(target));
  else
    PushMessage(error);
  return true;
}

// Plays a whole drag through the ordinary handlers. `dragging` is forced because a short distance
// would otherwise count as a click. If the press started nothing, MouseUp finds `pressed` false
// and clears the flag again. The last move refreshes the hover state and supplies the result.
bool Ui::SyntheticDrag(Scene* scene, int x0, int y0, int x1, int y1) {
  MouseMove(x0, y0);
  MouseDown(scene, x0, y0, false);
  MouseMove(x1, y1);
  dragging = true;
  MouseUp(scene, x1, y1, false);
  return MouseMove(x1, y1);
}

}  // namespace game
