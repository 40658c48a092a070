// The save and load screens drawn headless: the rows and the highlighted one, the details, the
// status line, the buttons and the hot areas, and slot texts too long for their columns.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/campaign_builder.h"
#include "campaign/page_origin.h"

namespace {

using campaign_test::kFrameH;
using campaign_test::kFrameW;
using campaign_test::kWindowFill;
using campaign_test::RGB;
using campaign_test::ScreenUi;
using campaign_test::ShowsText;

constexpr uint32_t kDetail = 0x201808;

game::SaveSlot Slot(int i, const std::string& title = "", const std::string& location = "Depot") {
  game::SaveSlot slot;
  slot.path = "saves/slot" + std::to_string(i) + ".sav";
  slot.label = "slot" + std::to_string(i) + ".sav";
  slot.header.saveName = "save " + std::to_string(i);
  slot.header.title = title.empty() ? "Title " + std::to_string(i) : title;
  slot.header.location = location;
  slot.header.dateLine = "Jan 1 2197.  06:29";
  return slot;
}

uint32_t Blend(uint32_t src, uint32_t dst, uint32_t a) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t s = (src >> shift) & 255, d = (dst >> shift) & 255;
    out |= ((s * a + d * (255 - a)) / 255) << shift;
  }
  return out;
}

// Pixels in the rectangle that are not the colour `background`.
int Marked(const fixture::Frame& f, int x0, int y0, int x1, int y1, uint32_t background) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += RGB(f, x, y) != background;
  return n;
}

TEST(SaveLoadScreen, TwentyRowsShownAndDetailsOfAFileBeyondThem) {
  ScreenUi s;
  for (int i = 0; i < 25; ++i) s.screens.saveSlots.push_back(Slot(i));
  s.screens.selectedSlot = 22;
  s.screens.DrawSaveLoad(s.frame.canvas, kFrameW, kFrameH, true);
  const auto& f = s.frame;
  const game::Style& st = s.style();

  std::vector<int32_t> want;
  for (int i = 0; i < 20; ++i) want.push_back(4000 + i);
  want.insert(want.end(), {9, 8});
  EXPECT_EQ(s.HotIds(), want);
  const game::CampaignUi::Hot* last = s.FindHot(4019);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::vector<int32_t>({last->x0, last->y0, last->x1, last->y1}),
            (std::vector<int32_t>{kOx + 30, kOy + 84 + 24 * 19 - 22, kOx + 386, kOy + 84 + 24 * 19}));
  EXPECT_EQ(s.screens.HitTest(kOx + 578, kOy + 554), 9);
  EXPECT_EQ(s.screens.HitTest(kOx + 686 + 99, kOy + 554 + 21), 8);

  // No row is highlighted; each shows its label and save name.
  for (int r = 0; r < 20; ++r) EXPECT_EQ(RGB(f, kOx + 31, kOy + 84 + 24 * r - 21), kWindowFill) << r;
  EXPECT_TRUE(
      ShowsText(f, st.lite, kOx + 38, kOy + 84 + 24 * 3 - 19, kOx + 236, "slot3.sav", st.windowText, kWindowFill));
  EXPECT_TRUE(
      ShowsText(f, st.lite, kOx + 240, kOy + 84 + 24 * 3 - 19, kOx + 382, "save 3", st.buttonText, kWindowFill));
  // Details of the 23rd file.
  EXPECT_TRUE(ShowsText(f, st.medium, kOx + 448, kOy + 84, kOx + 784, "Title 22", kDetail, kWindowFill));
  EXPECT_TRUE(ShowsText(f, st.lite, kOx + 448, kOy + 112, kOx + 784, "Depot", kDetail, kWindowFill));
  EXPECT_TRUE(ShowsText(f, st.lite, kOx + 448, kOy + 134, kOx + 784, "Jan 1 2197.  06:29", kDetail, kWindowFill));
  EXPECT_TRUE(ShowsText(f, st.large, kOx + (800 - st.large.Measure("SAVE GAME")) / 2, kOy + 16 + (28 - 16) / 2,
                        kOx + 500, "SAVE GAME", st.textGold, kWindowFill));
}

TEST(SaveLoadScreen, EmptyListShowsTitleStatusAndButtonsOnly) {
  ScreenUi s;
  s.screens.selectedSlot = 0;
  s.screens.status = std::string(44, 'x') + "yyyyyy";  // 50 characters
  s.screens.DrawSaveLoad(s.frame.canvas, kFrameW, kFrameH, false);
  const auto& f = s.frame;
  const game::Style& st = s.style();
  EXPECT_EQ(s.HotIds(), (std::vector<int32_t>{10, 8}));
  EXPECT_EQ(Marked(f, kOx + 30, kOy + 60, kOx + 790, kOy + 540, kWindowFill), 0);  // no rows, no details
  EXPECT_TRUE(ShowsText(f, st.large, kOx + (800 - st.large.Measure("LOAD GAME")) / 2, kOy + 16 + (28 - 16) / 2,
                        kOx + 500, "LOAD GAME", st.textGold, kWindowFill));
  EXPECT_TRUE(
      ShowsText(f, st.lite, kOx + 30, kOy + 600 - 42, kOx + 570, std::string(44, 'x'), st.selectionFill, kWindowFill));
}

TEST(SaveLoadScreen, HighlightedRowAndDetailFallbacks) {
  ScreenUi s;
  s.screens.saveSlots = {Slot(0), Slot(1, "", ""), Slot(2)};
  s.screens.saveSlots[1].header.title.clear();  // a save made on the world map, without a title
  s.screens.selectedSlot = 1;
  s.screens.DrawSaveLoad(s.frame.canvas, kFrameW, kFrameH, true);
  const auto& f = s.frame;
  const game::Style& st = s.style();
  const uint32_t lit = Blend(st.selectionFill, kWindowFill, 90);
  const int y = kOy + 84 + 24;  // row 1's bottom
  EXPECT_EQ(RGB(f, kOx + 30, y - 22), lit);
  EXPECT_EQ(RGB(f, kOx + 385, y - 1), lit);
  EXPECT_EQ(RGB(f, kOx + 386, y - 1), kWindowFill);
  EXPECT_EQ(RGB(f, kOx + 30, y), kWindowFill);  // row 2 is not lit
  EXPECT_TRUE(ShowsText(f, st.lite, kOx + 38, y - 19, kOx + 236, "slot1.sav", st.selectionText, lit));
  EXPECT_TRUE(ShowsText(f, st.lite, kOx + 240, y - 19, kOx + 382, "save 1", st.selectionText, lit));
  EXPECT_TRUE(ShowsText(f, st.medium, kOx + 448, kOy + 84, kOx + 784, "save 1", kDetail, kWindowFill));
  EXPECT_TRUE(ShowsText(f, st.lite, kOx + 448, kOy + 112, kOx + 784, "world map", kDetail, kWindowFill));

  // A selection below zero shows no details.
  s.screens.selectedSlot = -1;
  s.screens.DrawSaveLoad(s.frame.canvas, kFrameW, kFrameH, true);
  EXPECT_EQ(Marked(f, kOx + 440, kOy + 60, kOx + 790, kOy + 160, kWindowFill), 0);
}

// Slot texts come from save files: however long or odd, each stays inside its own column and
// the rest of the page is untouched.
TEST(SaveLoadScreen, LongAndHostileSlotTextsStayInTheirColumns) {
  ScreenUi s;
  game::SaveSlot slot = Slot(0);
  slot.label = std::string(200000, 'W');
  slot.header.saveName = std::string("\x01\x02\xff\x80", 4) + std::string(300000, 'M') + "\n\t%s%n";
  slot.header.title = std::string(1000000, '#');
  slot.header.location = std::string(1000, '\xfe') + std::string(5000, 'L');
  slot.header.dateLine = "%s%s%s%n" + std::string(4000, '9');
  s.screens.saveSlots = {slot, slot};
  s.screens.selectedSlot = 1;
  s.screens.status = std::string(100000, 'S');
  s.screens.DrawSaveLoad(s.frame.canvas, kFrameW, kFrameH, true);
  const auto& f = s.frame;
  const game::Style& st = s.style();
  EXPECT_EQ(s.HotIds(), (std::vector<int32_t>{4000, 4001, 9, 8}));

  // Row 0 (not selected): label pixels only in [38, 236), save name only in [240, 382).
  const int top = kOy + 84 - 19, bottom = top + st.lite.height;
  EXPECT_GT(Marked(f, kOx + 38, top, kOx + 236, bottom, kWindowFill), 0);
  EXPECT_EQ(Marked(f, kOx + 236, top, kOx + 240, bottom, kWindowFill), 0);
  EXPECT_GT(Marked(f, kOx + 240, top, kOx + 382, bottom, kWindowFill), 0);
  EXPECT_EQ(Marked(f, kOx + 382, top, kOx + 800, bottom, kWindowFill), 0);
  // Row 1 (selected) keeps to its lit rectangle the same way.
  const uint32_t lit = Blend(st.selectionFill, kWindowFill, 90);
  EXPECT_EQ(Marked(f, kOx + 236, top + 24, kOx + 240, bottom + 24, lit), 0);
  EXPECT_EQ(Marked(f, kOx + 382, top + 24, kOx + 386, bottom + 24, lit), 0);
  // Details end inside the page.
  EXPECT_GT(Marked(f, kOx + 448, kOy + 84, kOx + 784, kOy + 96, kWindowFill), 0);
  EXPECT_GT(Marked(f, kOx + 448, kOy + 112, kOx + 784, kOy + 120, kWindowFill), 0);
  EXPECT_GT(Marked(f, kOx + 448, kOy + 134, kOx + 784, kOy + 142, kWindowFill), 0);
  EXPECT_EQ(Marked(f, kOx + 784, kOy + 60, kOx + 800, kOy + 160, kWindowFill), 0);
  EXPECT_EQ(Marked(f, kOx + 800, kOy + 60, kFrameW, kOy + 160, 0), 0);
  // The status line shows its first 44 characters only.
  EXPECT_TRUE(
      ShowsText(f, st.lite, kOx + 30, kOy + 558, kOx + 570, std::string(44, 'S'), st.selectionFill, kWindowFill));
}

// A header read from a real save file, with 16-bit characters and very long texts.
TEST(SaveLoadScreen, HeaderReadFromAFileDraws) {
  fixture::TempDir dir;
  fixture::SaveGameBuilder save;
  save.header->saveName = "slot07";
  save.header->title = std::string(20000, 'T');
  save.header->location = "";
  save.header->dateLine = "Mar 3 2197.  10:00";
  fixture::WriteFile(dir / "slot07.sav", save.Build());
  game::SaveSlot slot;
  slot.path = dir / "slot07.sav";
  slot.label = "slot07.sav";
  std::string error;
  ASSERT_TRUE(game::CampaignState::ReadHeaderOnly(slot.path, &slot.header, &error)) << error;

  ScreenUi s;
  s.screens.saveSlots = {slot};
  s.screens.selectedSlot = 0;
  s.screens.DrawSaveLoad(s.frame.canvas, kFrameW, kFrameH, false);
  const game::Style& st = s.style();
  EXPECT_EQ(s.HotIds(), (std::vector<int32_t>{4000, 10, 8}));
  EXPECT_TRUE(ShowsText(s.frame, st.lite, kOx + 448, kOy + 112, kOx + 784, "world map", kDetail, kWindowFill));
  EXPECT_TRUE(ShowsText(s.frame, st.lite, kOx + 448, kOy + 134, kOx + 784, "Mar 3 2197.  10:00", kDetail, kWindowFill));
  EXPECT_GT(Marked(s.frame, kOx + 448, kOy + 84, kOx + 784, kOy + 96, kWindowFill), 0);
  EXPECT_EQ(Marked(s.frame, kOx + 784, kOy + 84, kOx + 800, kOy + 96, kWindowFill), 0);
  EXPECT_EQ(Marked(s.frame, kOx + 800, kOy + 84, kFrameW, kOy + 96, 0), 0);
}

}  // namespace
