// The campaign screens object: buttons, hot areas and the simple screens (title, menus, lists,
// loading and end screens).
#include "campaign/campaign_ui.h"

#include <algorithm>

#include "campaign/screen_kit.h"
#include "ui/ui.h"

namespace game {

namespace {

constexpr int kBigStep = 46;         // rows of big menu buttons
constexpr int kMaxListItems = 10;    // list entries that fit above the back button
// List entry i reports id 6000 + i, which keeps the ten possible entries, 6000 to 6009, apart from
// the fixed menu ids.
constexpr int kListIdBase = 6000;
constexpr int kBackId = 8;
constexpr uint32_t kBarEdge = 0x5AB73C;
constexpr uint32_t kBarFill = 0x258E05;

// DrawTitleMenu gives entry i the id 20 + i and draws exactly six, so reordering these keys also
// changes which id each button reports.
const char* const kTitleKeys[] = {"mainMenu_intro",   "mainMenu_singlePlayer", "mainMenu_multiplayer",
                                  "mainMenu_options", "mainMenu_credits",      "mainMenu_exit"};

struct MenuEntry {
  const char* key;
  int id;
  int row;
};
// Row 4 stays empty: it parts the campaign entries from the custom ones.
const MenuEntry kSingleMenu[] = {{"demoMenu_tutorials", 26, 0},        {"mainMenu_new", 1, 1},
                                 {"mainMenu_load", 2, 2},              {"singleMenu_back", kBackId, 3},
                                 {"singleMenu_customCampaign", 27, 5}, {"singleMenu_customMission", 28, 6}};

// The picture number of a big button: it varies with the row and the button so that a menu
// does not repeat one picture.
int BigButtonPicture(int y, int id) {
  // With y = 96 and id = 21 this is (2 + 147) % 11 = 6; the next title button, y = 142 and id =
  // 22, gives (3 + 154) % 11 = 3. A negative y can make the remainder negative, so 11 is added to
  // keep the number within 0 to 10.
  int64_t n = (int64_t{y} / kBigStep + int64_t{id} * 7) % 11;
  return static_cast<int>(n < 0 ? n + 11 : n);
}

// The status line of the menus, drawn only when there is one.
void MenuStatus(CampaignUi& screens, Canvas& canvas, int ox, int oy) {
  // `ui` is used below without a test, so callers must have seen BeginCampaignScreen return true.
  if (screens.status.empty()) return;
  Style& style = screens.ui->style;
  style.lite.Draw(canvas, ox + 10, oy + 578, screens.status, style.windowText);
}

void BlitIfLoaded(Canvas& canvas, const Art& art, int x, int y) {
  if (art.valid) canvas.Blit(art, x, y);
}

}  // namespace

// Hot areas live for one drawing: each screen starts by dropping the former ones and adds its own
// as it draws. The clip is reset before the fill so that a smaller one left behind cannot keep old
// pixels on the screen. Without a `ui` the result is false, but the areas are already cleared and
// the canvas is black.
bool BeginCampaignScreen(CampaignUi& screens, Canvas& canvas, int width, int height) {
  screens.hots.clear();
  canvas.SetClip(0, 0, canvas.width, canvas.height);
  canvas.Fill(0, 0, width, height, 0x000000, 255);
  return screens.ui != nullptr;
}

const Art& CampaignImage(const CampaignUi& screens, const std::string& name) {
  // Static because the function returns a reference, which must outlive the call.
  static const Art kMissing;
  if (!screens.ui || !screens.ui->root) return kMissing;
  return screens.ui->root->Image(name);
}

std::string CampaignText(const CampaignUi& screens, const std::string& key) {
  // Without a `ui` the key itself stands in for the text.
  if (!screens.ui) return key;
  return screens.ui->locale.Get(key);
}

void AddHot(CampaignUi& screens, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t id) {
  CampaignUi::Hot hot;
  hot.x0 = x0;
  hot.y0 = y0;
  hot.x1 = x1;
  hot.y1 = y1;
  hot.id = id;
  screens.hots.push_back(hot);
}

bool PointerIn(const CampaignUi& screens, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // The right and bottom edges are outside, as in HitTest: a span from 10 to 20 covers 10 to 19. A
  // button is therefore lit exactly where its own area reacts, and two that touch are never lit
  // together.
  return screens.pointerX >= x0 && screens.pointerX < x1 && screens.pointerY >= y0 && screens.pointerY < y1;
}

CampaignUi::CampaignUi(Ui* interface) : ui(interface) {}

void CampaignUi::Button(Canvas& canvas, int x, int y, int w, int h, const std::string& text, int id) {
  if (!ui) {
    // The area is registered even with nothing to draw on, so HitTest still finds the button.
    AddHot(*this, x, y, x + w, y + h, id);
    return;
  }
  Style& style = ui->style;
  // The widest picture that fits the button; none leaves a bevelled plain face.
  const Art& medium = CampaignImage(*this, "gui/btn/med/0.zar");
  const Art& small = CampaignImage(*this, "gui/btn/small/0.zar");
  const Art* picture = nullptr;
  std::string part;
  int textRight = 0;
  // The picture may be narrower than the button. The text limits below follow the picture, while
  // the hot area keeps the full w by h.
  if (medium.valid && medium.width <= w) {
    picture = &medium;
    part = "med";
    textRight = x + 146;
  } else if (small.valid && small.width <= w) {
    picture = &small;
    part = "small";
    textRight = x + 122;
  }
  const bool hot = PointerIn(*this, x, y, x + w, y + h);
  const uint32_t colour = hot ? style.selectionFill : style.textGold;
  if (picture) {
    canvas.Blit(*picture, x, y);
    // The state picture goes over the base picture and under the text, so this order of drawing
    // matters.
    BlitIfLoaded(canvas, CampaignImage(*this, "gui/btn/" + part + (hot ? "/dn.zar" : "/up.zar")), x, y);
    style.medium.DrawAligned(canvas, x + 32, y + 1, textRight, y + 21, text, colour, 0);
  } else {
    canvas.Fill(x, y, x + w, y + h, style.panelFace, 255);
    canvas.Fill(x, y, x + w, y + 1, style.panelLight, 255);
    canvas.Fill(x, y, x + 1, y + h, style.panelLight, 255);
    // The dark edges come after the light ones and so own the two corners they share, top right
    // and bottom left.
    canvas.Fill(x + w - 1, y, x + w, y + h, style.panelDkShadow, 255);
    canvas.Fill(x, y + h - 1, x + w, y + h, style.panelDkShadow, 255);
    style.medium.DrawAligned(canvas, x, y, x + w, y + h, text, colour, 2);
  }
  AddHot(*this, x, y, x + w, y + h, id);
}

void CampaignUi::BigButton(Canvas& canvas, int x, int y, const std::string& text, int id) {
  const Art& picture = CampaignImage(*this, "gui/btn/big/" + std::to_string(BigButtonPicture(y, id)) + ".zar");
  // The size is settled before the test of `ui`, because the hot area needs it even when nothing
  // is drawn.
  const int w = picture.valid ? picture.width : 240;
  const int h = picture.valid ? picture.height : 40;
  if (!ui) {
    AddHot(*this, x, y, x + w, y + h, id);
    return;
  }
  Style& style = ui->style;
  if (picture.valid)
    canvas.Blit(picture, x, y);
  else
    canvas.Fill(x, y, x + w, y + h, style.panelFace, 255);
  const bool hot = PointerIn(*this, x, y, x + w, y + h);
  BlitIfLoaded(canvas, CampaignImage(*this, hot ? "gui/btn/big/Dn.zar" : "gui/btn/big/Up.zar"), x, y);
  style.large.DrawAligned(canvas, x + 57, y + 2, x + 227, y + 39, text, hot ? style.selectionFill : style.textGold,
                          0);
  AddHot(*this, x, y, x + w, y + h, id);
}

int32_t CampaignUi::HitTest(int32_t x, int32_t y) const {
  // Searched from the newest area back, so where two overlap the one drawn last, on top, gets the
  // click. -1 means no area was hit.
  for (auto it = hots.rbegin(); it != hots.rend(); ++it)
    if (x >= it->x0 && x < it->x1 && y >= it->y0 && y < it->y1) return it->id;
  return -1;
}

// The point is made relative to the view and then moved by the scroll: with the view's left edge
// at 20 and a scroll of 300, x = 50 gives 330. Outside the view the outputs are left as they were,
// and either pointer may be null.
bool CampaignUi::MapPointAt(int32_t x, int32_t y, double* mapX, double* mapY) const {
  if (x < mapViewX0 || x >= mapViewX1 || y < mapViewY0 || y >= mapViewY1) return false;
  // Widened to 64 bits before subtracting, so extreme coordinates do not overflow.
  if (mapX) *mapX = static_cast<double>(int64_t{x} - mapViewX0 + mapScrollX);
  if (mapY) *mapY = static_cast<double>(int64_t{y} - mapViewY0 + mapScrollY);
  return true;
}

void CampaignUi::DrawTitleMenu(Canvas& canvas, int width, int height) {
  if (!BeginCampaignScreen(*this, canvas, width, height)) return;
  const int ox = PageOriginX(width), oy = PageOriginY(height);
  // The helmet picture, which the other menus use as well, stands in when the title picture is not
  // available.
  const Art& title = CampaignImage(*this, "gui/back/title_screen.JPG");
  BlitIfLoaded(canvas, title.valid ? title : CampaignImage(*this, "gui/back/flaminghelmet.zar"), ox, oy);
  for (int i = 0; i < 6; ++i)
    BigButton(canvas, ox + 550, oy + 50 + kBigStep * i, CampaignText(*this, kTitleKeys[i]), 20 + i);
  Style& style = ui->style;
  style.lite.DrawAligned(canvas, ox + 10, oy + 568, ox + 790, oy + 580, "Quelmar Sarnic: Ironwake", style.textGold, 1);
  style.lite.Draw(canvas, ox + 10, oy + 580, status, style.windowText);
}

void CampaignUi::DrawMainMenu(Canvas& canvas, int width, int height) {
  if (!BeginCampaignScreen(*this, canvas, width, height)) return;
  const int ox = PageOriginX(width), oy = PageOriginY(height);
  BlitIfLoaded(canvas, CampaignImage(*this, "gui/back/flaminghelmet.zar"), ox, oy);
  // The position comes from `row` and not from the place in the list, which is how the gap arises:
  // row 3 is drawn at 46 + 138 = 184 and row 5 at 46 + 230 = 276.
  for (const MenuEntry& entry : kSingleMenu)
    BigButton(canvas, ox + 547, oy + 46 + kBigStep * entry.row, CampaignText(*this, entry.key), entry.id);
  MenuStatus(*this, canvas, ox, oy);
}

void CampaignUi::DrawListMenu(Canvas& canvas, int width, int height) {
  if (!BeginCampaignScreen(*this, canvas, width, height)) return;
  const int ox = PageOriginX(width), oy = PageOriginY(height);
  BlitIfLoaded(canvas, CampaignImage(*this, "gui/back/flaminghelmet.zar"), ox, oy);
  // Entries past the tenth are not shown. The limit is applied before the cast, so even a very
  // long list gives a valid int.
  const int n = static_cast<int>(std::min<size_t>(listItems.size(), kMaxListItems));
  // The labels are shown as the shell made them: they are titles, not locale keys.
  for (int i = 0; i < n; ++i)
    BigButton(canvas, ox + 547, oy + 46 + kBigStep * i, listItems[static_cast<size_t>(i)].first, kListIdBase + i);
  // The back button follows the last entry: at 46 with an empty list, and at 46 + 460 = 506 with
  // ten entries.
  BigButton(canvas, ox + 547, oy + 46 + kBigStep * n, CampaignText(*this, "singleMenu_back"), kBackId);
  MenuStatus(*this, canvas, ox, oy);
}

// No hot area is added, so HitTest returns -1 for every point while this screen is up.
void CampaignUi::DrawLoading(Canvas& canvas, int width, int height) {
  if (!BeginCampaignScreen(*this, canvas, width, height)) return;
  const int ox = PageOriginX(width), oy = PageOriginY(height);
  BlitIfLoaded(canvas, CampaignImage(*this, loadingArt), ox, oy);
  canvas.Fill(ox + 20, oy + 524, ox + 780, oy + 526, kBarEdge, 255);
  canvas.Fill(ox + 20, oy + 541, ox + 780, oy + 543, kBarEdge, 255);
  canvas.Fill(ox + 20, oy + 524, ox + 22, oy + 543, kBarEdge, 255);
  canvas.Fill(ox + 778, oy + 524, ox + 780, oy + 543, kBarEdge, 255);
  // A progress that is not a number counts as none.
  float progress = loadingProgress > 0.0f ? loadingProgress : 0.0f;
  if (progress > 1.0f) progress = 1.0f;
  // The frame's inside runs from 22 to 778, which is 756 pixels: 0.25 fills 189 and 1.0 fills it
  // all. Adding 0.5 rounds to the nearest pixel. The limits above must come first, since casting a
  // float too large for int is undefined.
  const int filled = static_cast<int>(progress * 756.0f + 0.5f);
  if (filled > 0) canvas.Fill(ox + 22, oy + 526, ox + 22 + filled, oy + 541, kBarFill, 255);
}

void CampaignUi::DrawEndScreen(Canvas& canvas, int width, int height) {
  // The result is ignored on purpose: nothing below needs `ui` directly, and the way out must be
  // registered even without one.
  BeginCampaignScreen(*this, canvas, width, height);
  const int ox = PageOriginX(width), oy = PageOriginY(height);
  BlitIfLoaded(canvas, CampaignImage(*this, endArt), ox, oy);
  // The whole page acts as one back button, so a click anywhere on it reports the same id as the
  // menus' back entries.
  AddHot(*this, ox, oy, ox + kPageWidth, oy + kPageHeight, kBackId);
}

}  // namespace game
