// The save and load screens: the save files the shell listed, the highlighted one's details,
// the status line and the buttons. Every text of a slot comes from a file and is kept inside
// its own column, however long it is.
#include <algorithm>

#include "campaign/campaign_ui.h"
#include "campaign/screen_draw.h"
#include "campaign/screen_kit.h"
#include "ui/ui.h"

namespace game {

namespace {

constexpr size_t kMaxRows = 20;
constexpr size_t kSlotStatusChars = 44;
constexpr uint32_t kDetailColour = 0x201808;
// Right edges of the row's two columns and of the details, leaving a small gap before the
// next thing on the page.
constexpr int kLabelRight = 236;
constexpr int kNameRight = 382;
constexpr int kDetailsMargin = 16;

}  // namespace

void CampaignUi::DrawSaveLoad(Canvas& canvas, int width, int height, bool saving) {
  const Style& style = screen::StyleOf(ui);
  BeginCampaignScreen(*this, canvas, width, height);
  const screen::Page page = screen::DrawPage(canvas, *this, "gui/back/saveload.zar", width, height, style.windowFill);
  const int ox = page.x, oy = page.y, pw = page.width, ph = page.height;

  screen::DrawCentred(canvas, style.large, ox, oy + 16, ox + pw, oy + 44, saving ? "SAVE GAME" : "LOAD GAME",
                      style.textGold);

  const size_t rows = std::min(saveSlots.size(), kMaxRows);
  for (size_t r = 0; r < rows; ++r) {
    const SaveSlot& slot = saveSlots[r];
    const int y = oy + 84 + 24 * static_cast<int>(r);
    const bool selected = static_cast<int64_t>(r) == selectedSlot;
    if (selected) canvas.Fill(ox + 30, y - 22, ox + 386, y, style.selectionFill, 90);
    screen::DrawIn(canvas, style.lite, ox + 38, y - 19, ox + kLabelRight, slot.label,
                   selected ? style.selectionText : style.windowText);
    screen::DrawIn(canvas, style.lite, ox + 240, y - 19, ox + kNameRight, slot.header.saveName,
                   selected ? style.selectionText : style.buttonText);
    hots.push_back({ox + 30, y - 22, ox + 386, y, 4000 + static_cast<int32_t>(r)});
  }

  // Details of the chosen file, also when its row lies past the shown ones.
  if (selectedSlot >= 0 && static_cast<size_t>(selectedSlot) < saveSlots.size()) {
    const SaveGameHeader& header = saveSlots[static_cast<size_t>(selectedSlot)].header;
    const int right = ox + pw - kDetailsMargin;
    screen::DrawIn(canvas, style.medium, ox + 448, oy + 84, right,
                   header.title.empty() ? header.saveName : header.title, kDetailColour);
    screen::DrawIn(canvas, style.lite, ox + 448, oy + 112, right,
                   header.location.empty() ? std::string("world map") : header.location, kDetailColour);
    screen::DrawIn(canvas, style.lite, ox + 448, oy + 134, right, header.dateLine, kDetailColour);
  }

  screen::DrawIn(canvas, style.lite, ox + 30, oy + ph - 42, width, status.substr(0, kSlotStatusChars), style.selectionFill);

  if (saving) {
    Button(canvas, ox + 578, oy + ph - 46, 100, 22, "Save", 9);
  } else {
    Button(canvas, ox + 578, oy + ph - 46, 100, 22, "Load", 10);
  }
  Button(canvas, ox + 686, oy + ph - 46, 100, 22, "Back", 8);
}

}  // namespace game
