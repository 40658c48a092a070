// The campaign screens' buttons, hot areas, title, menus, lists, loading and end screens, drawn
// headless and checked in pixels and in their hot areas.
#include <gtest/gtest.h>

#include <algorithm>

#include "campaign/screens_fixture.h"

namespace {

using screens_test::Near;
using screens_test::Screens;

constexpr uint32_t kMedium = 0x484038;  // gui/btn/med/0.zar of the interface art
constexpr uint32_t kFace = 0x404040, kLight = 0x808080, kDark = 0x000000;
constexpr uint32_t kGold = 0xE0D078, kHighlight = 0x00FF00;

TEST(CampaignButtons, PictureFollowsTheButtonWidth) {
  struct Case {
    int mediumWidth, smallWidth, w;
    uint32_t face;  // what shows in the middle of the button
  };
  const Case cases[] = {
      {152, 125, 152, kMedium},              // the medium picture fits
      {146, 90, 100, 0x383830},              // too wide: the small one
      {146, 125, 100, kFace},                // neither fits: a plain bevelled face
      {146, 100, 100, 0x383830},             // exactly the width fits
  };
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    fixture::WriteFile(s.dir / "gui/btn/med/0.zar", fixture::ZarSolid(c.mediumWidth, 24, kMedium));
    fixture::WriteFile(s.dir / "gui/btn/small/0.zar", fixture::ZarSolid(c.smallWidth, 24, 0x383830));
    s.Reload();
    s.screens.hots.clear();
    s.frame.canvas.Fill(0, 0, 1024, 768, 0x000000, 255);
    s.screens.Button(s.frame.canvas, 100, 200, c.w, 30, "", 31);
    EXPECT_EQ(s.Rgb(100 + c.w / 2 + 20, 203), c.face);
    if (c.face == kFace) {
      EXPECT_EQ(s.Rgb(100, 210), kLight);
      EXPECT_EQ(s.Rgb(150, 200), kLight);
      EXPECT_EQ(s.Rgb(100 + c.w - 1, 210), kDark);
      EXPECT_EQ(s.Rgb(150, 229), kDark);
    }
    ASSERT_EQ(s.screens.hots.size(), 1u);
    const auto& hot = s.screens.hots[0];
    EXPECT_EQ(std::vector<int>({hot.x0, hot.y0, hot.x1, hot.y1, hot.id}), std::vector<int>({100, 200, 100 + c.w, 230, 31}));
  }
}

TEST(CampaignButtons, TextTurnsHighlightedUnderThePointer) {
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  for (bool over : {false, true}) {
    s.frame.canvas.Fill(0, 0, 1024, 768, 0x000000, 255);
    s.screens.pointerX = over ? 100 : 99;
    s.screens.pointerY = 200;
    s.screens.Button(s.frame.canvas, 100, 200, 152, 24, "Select", 31);
    // The text sits in the box right of the knob.
    EXPECT_EQ(s.Count(132, 201, 246, 221, kHighlight) > 0, over);
    EXPECT_EQ(s.Count(132, 201, 246, 221, kGold) > 0, !over);
    // Without any picture the text is centred in the plain face.
    s.frame.canvas.Fill(0, 0, 1024, 768, 0x000000, 255);
    s.screens.Button(s.frame.canvas, 100, 300, 40, 24, "Go", 9);
    EXPECT_EQ(s.Count(100, 300, 140, 324, kHighlight), 0) << "the pointer is not over this one";
    EXPECT_GT(s.Count(100, 300, 140, 324, kGold), 0);
  }
}

TEST(CampaignButtons, BigButtonPictureNumberAndKnob) {
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  struct Case {
    int y, id, picture;
  };
  // 96 / 46 = 2, 2 + 147 = 149, 149 mod 11 = 6. The division truncates toward zero (-30 / 46
  // is 0) and a negative remainder is taken into 0 to 10 (-7 becomes 4).
  const Case cases[] = {{96, 21, 6}, {-30, 0, 0}, {-30, -1, 4}, {460, 8, 0}, {0, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    s.screens.hots.clear();
    s.frame.canvas.Fill(0, 0, 1024, 768, 0x000000, 255);
    s.screens.BigButton(s.frame.canvas, 300, c.y, "", c.id);
    EXPECT_EQ(s.Rgb(500, std::max(c.y, 0) + 5), fixture::BigButtonColour(c.picture));
    ASSERT_EQ(s.screens.hots.size(), 1u);
    const auto& hot = s.screens.hots[0];
    EXPECT_EQ(std::vector<int>({hot.x0, hot.y0, hot.x1, hot.y1, hot.id}),
              std::vector<int>({300, c.y, 530, c.y + 40, c.id}));
  }
  s.screens.hots.clear();
  s.screens.BigButton(s.frame.canvas, 300, 96, "", 21);
  EXPECT_EQ(s.Rgb(500, 100), fixture::BigButtonColour(6));
  EXPECT_EQ(s.Rgb(305, 100), fixture::kBigUpColour);
  s.screens.pointerX = 529;
  s.screens.pointerY = 135;
  s.screens.BigButton(s.frame.canvas, 300, 96, "", 21);
  EXPECT_EQ(s.Rgb(305, 100), fixture::kBigDnColour);
}

TEST(CampaignButtons, BigButtonWithoutPicturesIsAPlainFace) {
  Screens s(false);
  ASSERT_TRUE(s.Start()) << s.error;
  s.screens.BigButton(s.frame.canvas, 10, 10, "Exit", 25);
  EXPECT_EQ(s.Rgb(10, 10), kFace);
  EXPECT_EQ(s.Rgb(249, 49), kFace);
  EXPECT_EQ(s.Rgb(250, 49), 0x000000u);
  EXPECT_GT(s.Count(67, 12, 237, 49, kGold), 0);
  ASSERT_EQ(s.screens.hots.size(), 1u);
  EXPECT_EQ(s.screens.hots[0].x1, 250);
  EXPECT_EQ(s.screens.hots[0].y1, 50);
}

TEST(CampaignHitTest, LaterAreasWinAndEdgesAreOutside) {
  game::CampaignUi screens(nullptr);
  EXPECT_EQ(screens.HitTest(0, 0), -1);
  screens.hots.push_back({10, 10, 50, 50, 1});
  screens.hots.push_back({40, 40, 80, 80, 2});
  struct Case {
    int x, y, id;
  };
  const Case cases[] = {{10, 10, 1}, {45, 45, 2}, {49, 49, 2}, {39, 45, 1}, {50, 20, -1},
                        {20, 50, -1}, {79, 79, 2}, {80, 79, -1}, {79, 80, -1}, {9, 10, -1}};
  for (const Case& c : cases) EXPECT_EQ(screens.HitTest(c.x, c.y), c.id) << c.x << "," << c.y;

  double mx = -1, my = -1;
  for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {-1, -1}}) EXPECT_FALSE(screens.MapPointAt(x, y, &mx, &my));
  screens.mapViewX0 = 10;
  screens.mapViewY0 = 20;
  screens.mapViewX1 = 110;
  screens.mapViewY1 = 120;
  screens.mapScrollX = 300;
  screens.mapScrollY = 7;
  ASSERT_TRUE(screens.MapPointAt(10, 20, &mx, &my));
  EXPECT_EQ(mx, 300.0);
  EXPECT_EQ(my, 7.0);
  ASSERT_TRUE(screens.MapPointAt(109, 119, &mx, &my));
  EXPECT_EQ(mx, 399.0);
  EXPECT_EQ(my, 106.0);
  EXPECT_FALSE(screens.MapPointAt(110, 50, &mx, &my));
  EXPECT_FALSE(screens.MapPointAt(50, 120, &mx, &my));
}

}  // namespace
