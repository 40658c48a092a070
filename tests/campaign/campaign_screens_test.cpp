// The campaign screens' buttons, hot areas, title, menus, lists, loading and end screens, drawn
// headless and checked in pixels and in their hot areas.
#include <gtest/gtest.h>

#include <algorithm>

#include "campaign/screens_fixture.h"
#include "support/sample_game.h"
#include "campaign/page_origin.h"

namespace {

using screens_test::Near;
using screens_test::Screens;

constexpr uint32_t kMedium = 0x484038;  // gui/btn/med/0.zar of the interface art
// The plain face has light on its left and top edges and dark on its right and bottom ones.
constexpr uint32_t kFace = 0x404040, kLight = 0x808080, kDark = 0x000000;
constexpr uint32_t kHighlight = 0x00FF00;

// The medium picture is tried first, then the small one, and a picture is used only if it is no
// wider than the button. At width 100, 146 is too wide and 90 fits; 125 does not fit either and
// leaves the plain face.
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
    // Must follow both writes, so that the button is drawn with this case's pictures and not with
    // those loaded before.
    s.Reload();
    // Button adds to the list without clearing it, and the check below expects exactly one area.
    s.screens.hots.clear();
    s.frame.canvas.Fill(0, 0, 1024, 768, 0x000000, 255);
    s.screens.Button(s.frame.canvas, 100, 200, c.w, 30, "", 31);
    // The point is right of the middle to stay clear of the knob: x 196 for width 152 and x 170
    // for width 100. The label is empty, so no text covers it.
    EXPECT_EQ(s.Rgb(100 + c.w / 2 + 20, 203), c.face);
    if (c.face == kFace) {
      EXPECT_EQ(s.Rgb(100, 210), kLight);
      EXPECT_EQ(s.Rgb(150, 200), kLight);
      // The last column is 100 + w - 1 and the last row is 200 + 30 - 1 = 229.
      EXPECT_EQ(s.Rgb(100 + c.w - 1, 210), kDark);
      EXPECT_EQ(s.Rgb(150, 229), kDark);
    }
    ASSERT_EQ(s.screens.hots.size(), 1u);
    const auto& hot = s.screens.hots[0];
    // The right and bottom edges are one past the last pixel, as the hit test expects.
    EXPECT_EQ(std::vector<int>({hot.x0, hot.y0, hot.x1, hot.y1, hot.id}), std::vector<int>({100, 200, 100 + c.w, 230, 31}));
  }
}

TEST(CampaignButtons, TextTurnsHighlightedUnderThePointer) {
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  for (bool over : {false, true}) {
    s.frame.canvas.Fill(0, 0, 1024, 768, 0x000000, 255);
    // The button starts at x 100, so 100 is its first column and 99 the last one outside. The
    // pointer is read while drawing and must be set before the call.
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
    // The picture is (y / 46 + 7 * id) mod 11, so buttons in a menu differ from one another. For y
    // 460 and id 8 that is 10 + 56 = 66, which gives 0.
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
    // A button at y -30 ends at y 10, so the sample is taken at y 5, in the part that is still on
    // the canvas.
    EXPECT_EQ(s.Rgb(500, std::max(c.y, 0) + 5), fixture::BigButtonColour(c.picture));
    ASSERT_EQ(s.screens.hots.size(), 1u);
    const auto& hot = s.screens.hots[0];
    // The area keeps its real position even when the button starts above the canvas.
    EXPECT_EQ(std::vector<int>({hot.x0, hot.y0, hot.x1, hot.y1, hot.id}),
              std::vector<int>({300, c.y, 530, c.y + 40, c.id}));
  }
  s.screens.hots.clear();
  s.screens.BigButton(s.frame.canvas, 300, 96, "", 21);
  EXPECT_EQ(s.Rgb(500, 100), fixture::BigButtonColour(6));
  EXPECT_EQ(s.Rgb(305, 100), fixture::kBigUpColour);
  // The button spans x 300 to 529 and y 96 to 135, so this is its last pixel. Only the knob
  // changes there, from up to down.
  s.screens.pointerX = 529;
  s.screens.pointerY = 135;
  s.screens.BigButton(s.frame.canvas, 300, 96, "", 21);
  EXPECT_EQ(s.Rgb(305, 100), fixture::kBigDnColour);
}

TEST(CampaignButtons, BigButtonWithoutPicturesIsAPlainFace) {
  // Started without the interface pictures. The fallback face is 240 x 40, ten pixels wider than
  // the button with pictures, and its hot area grows with it.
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
  // The hit test and the map lookup use only the fields set here, so no interface has to be
  // loaded.
  game::CampaignUi screens(nullptr);
  EXPECT_EQ(screens.HitTest(0, 0), -1);
  screens.hots.push_back({10, 10, 50, 50, 1});
  // The two areas share the square from 40 to 49. There the one added later wins, as it would be
  // drawn on top.
  screens.hots.push_back({40, 40, 80, 80, 2});
  struct Case {
    int x, y, id;
  };
  const Case cases[] = {{10, 10, 1}, {45, 45, 2}, {49, 49, 2}, {39, 45, 1}, {50, 20, -1},
                        {20, 50, -1}, {79, 79, 2}, {80, 79, -1}, {79, 80, -1}, {9, 10, -1}};
  for (const Case& c : cases) EXPECT_EQ(screens.HitTest(c.x, c.y), c.id) << c.x << "," << c.y;

  double mx = -1, my = -1;
  // Until a map view is set, no point is on the map, not even (0, 0).
  for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {-1, -1}}) EXPECT_FALSE(screens.MapPointAt(x, y, &mx, &my));
  screens.mapViewX0 = 10;
  screens.mapViewY0 = 20;
  screens.mapViewX1 = 110;
  screens.mapViewY1 = 120;
  screens.mapScrollX = 300;
  screens.mapScrollY = 7;
  // A map position is the screen point minus the view's corner plus the scroll: 109 - 10 + 300 =
  // 399 and 119 - 20 + 7 = 106.
  ASSERT_TRUE(screens.MapPointAt(10, 20, &mx, &my));
  EXPECT_EQ(mx, 300.0);
  EXPECT_EQ(my, 7.0);
  ASSERT_TRUE(screens.MapPointAt(109, 119, &mx, &my));
  EXPECT_EQ(mx, 399.0);
  EXPECT_EQ(my, 106.0);
  // The right and bottom edges of the view are outside, as with the hot areas.
  EXPECT_FALSE(screens.MapPointAt(110, 50, &mx, &my));
  EXPECT_FALSE(screens.MapPointAt(50, 120, &mx, &my));
}

}  // namespace

namespace {

constexpr uint32_t kWindowText = 0x0A141E;  // the tree's style

// A frame size and the corner of the 800 x 600 page centred in it: (1024 - 800) / 2 = 112 and (768
// - 600) / 2 = 84. For a smaller frame the corner is negative.
struct OriginCase {
  int width, height, ox, oy;
};

TEST(CampaignMenus, TitleSitsOnTheCentredPage) {
  // At 640 x 480 the page starts above and left of the frame; its buttons still register.
  const OriginCase cases[] = {{1024, 768, 112, 84}, {640, 480, -80, -60}, {800, 600, 0, 0}};
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  s.screens.status = "Ready";
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.width);
    fixture::Frame frame(c.width, c.height, 7);
    s.screens.DrawTitleMenu(frame.canvas, c.width, c.height);
    // The list is not cleared between sizes, so the menu has to start it anew on each draw;
    // otherwise the second size would find twelve ids.
    ASSERT_EQ(s.Ids(), std::vector<int32_t>({20, 21, 22, 23, 24, 25}));
    for (int i = 0; i < 6; ++i) {
      const auto& hot = s.screens.hots[static_cast<size_t>(i)];
      // Each button is 230 x 40 and the rows are 46 apart, which leaves gaps of 6 pixels.
      EXPECT_EQ(std::vector<int>({hot.x0, hot.y0, hot.x1, hot.y1}),
                std::vector<int>({c.ox + 550, c.oy + 50 + 46 * i, c.ox + 780, c.oy + 90 + 46 * i}));
    }
    // A negative corner is taken as 0 to stay inside the frame; at 640 x 480 the sample is then
    // page point (100, 80). The picture is a JPG, so its colour is compared loosely.
    const uint8_t* p = frame.At(std::max(c.ox, 0) + 20, std::max(c.oy, 0) + 20);
    EXPECT_TRUE(Near((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2], fixture::kTitleColour));
  }
  // The loop drew into frames of its own, so the shared one has to be drawn before its pixels are
  // read.
  s.screens.DrawTitleMenu(s.frame.canvas, 1024, 768);
  EXPECT_EQ(s.Rgb(20, 20), 0x000000u) << "the frame around the page is black";
  EXPECT_EQ(s.Rgb(112, 84 + 600), 0x000000u);
  EXPECT_GT(s.Count(122, 664, 300, 672, kWindowText), 0) << "status line";
  EXPECT_GT(s.Count(800, 652, 902, 664, kGold), 0) << "the caption ends at the right";
  EXPECT_EQ(s.Count(122, 652, 600, 664, kGold), 0);
  // The top row of the sixth button, one pixel in from its left edge. The next check is one pixel
  // left of the first button.
  EXPECT_EQ(s.screens.HitTest(112 + 551, 84 + 50 + 46 * 5), 25);
  EXPECT_EQ(s.screens.HitTest(112 + 549, 84 + 51), -1);

  // Without the title picture the helmet stands in.
  fixture::WriteFile(s.dir / "gui/back/title_screen.JPG", std::string("not a picture"));
  s.Reload();
  s.screens.DrawTitleMenu(s.frame.canvas, 1024, 768);
  EXPECT_EQ(s.Rgb(122, 94), fixture::kHelmetColour);
}

TEST(CampaignMenus, SinglePlayerMenuLeavesRowFourEmpty) {
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  s.screens.DrawMainMenu(s.frame.canvas, 1024, 768);
  ASSERT_EQ(s.Ids(), std::vector<int32_t>({26, 1, 2, 8, 27, 28}));
  // The row of each id in turn; nothing is placed in row 4, and a click there must find no area.
  const int rows[] = {0, 1, 2, 3, 5, 6};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(s.screens.hots[i].x0, 112 + 547);
    EXPECT_EQ(s.screens.hots[i].y0, 84 + 46 + 46 * rows[i]);
  }
  EXPECT_EQ(s.screens.HitTest(700, 84 + 46 + 46 * 4 + 10), -1);
  EXPECT_EQ(s.Rgb(122, 94), fixture::kHelmetColour);
  EXPECT_EQ(s.Count(112, 84 + 578, 912, 84 + 600, kWindowText), 0) << "no status, no line";
  s.screens.status = "Saved";
  s.screens.DrawMainMenu(s.frame.canvas, 1024, 768);
  EXPECT_GT(s.Count(112, 84 + 578, 912, 84 + 600, kWindowText), 0);
}

TEST(CampaignMenus, ListShowsTenItemsAndTheBackButtonBelowThem) {
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  // No items, fewer than fit, and more than the ten that are shown.
  for (size_t count : {size_t{0}, size_t{3}, size_t{12}}) {
    SCOPED_TRACE(count);
    s.screens.listItems.clear();
    for (size_t i = 0; i < count; ++i) s.screens.listItems.push_back({"mainMenu_new", "missions/m.mis"});
    s.screens.DrawListMenu(s.frame.canvas, 1024, 768);
    // Items past the tenth get neither a button nor an id. The back button takes the next row, so
    // with twelve items it is at 84 + 46 + 460 = 590.
    const size_t shown = std::min<size_t>(count, 10);
    ASSERT_EQ(s.screens.hots.size(), shown + 1);
    for (size_t i = 0; i < shown; ++i) {
      EXPECT_EQ(s.screens.hots[i].id, static_cast<int32_t>(6000 + i));
      EXPECT_EQ(s.screens.hots[i].y0, static_cast<int32_t>(84 + 46 + 46 * i));
    }
    EXPECT_EQ(s.screens.hots.back().id, 8);
    EXPECT_EQ(s.screens.hots.back().y0, static_cast<int32_t>(84 + 46 + 46 * shown));
  }
  // Labels are shown as they are, not looked up: "mainMenu_new" is wider than "New game".
  const game::Font& large = s.ui.style.large;
  const int label = large.Measure("mainMenu_new");
  ASSERT_NE(label, large.Measure("New game"));
  // The list still holds twelve items, and this looks at the first one. A single row of pixels is
  // counted, so the number is the width of the text, cut at the 170 pixels between 57 and 227.
  EXPECT_EQ(s.Count(112 + 547 + 57, 84 + 46 + 20, 112 + 547 + 227, 84 + 46 + 21, kGold), std::min(label, 170));
}

TEST(CampaignMenus, LoadingBarFillsWithTheProgress) {
  struct Case {
    float progress;
    int filled;
  };
  // The progress is limited to 0 to 1, multiplied by 756 and rounded to the nearest pixel: 0.001
  // gives 0.756 and so 1, while 0.0004 gives 0.30 and so 0.
  const Case cases[] = {{1.5f, 756}, {1.0f, 756}, {0.5f, 378}, {0.0004f, 0}, {0.0f, 0}, {-1.0f, 0}, {0.001f, 1}};
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    s.screens.loadingProgress = c.progress;
    s.screens.DrawLoading(s.frame.canvas, 1024, 768);
    EXPECT_TRUE(s.screens.hots.empty());
    // The counted strip is one pixel high, so the count is the filled width.
    EXPECT_EQ(s.Count(112, 84 + 530, 912, 84 + 531, 0x258E05), c.filled);
    // The border is 760 wide and 2 thick, which leaves 760 - 4 = 756 for the bar.
    EXPECT_EQ(s.Count(112 + 20, 84 + 524, 112 + 780, 84 + 526, 0x5AB73C), 760 * 2);
    EXPECT_EQ(s.Rgb(112 + 21, 84 + 530), 0x5AB73Cu);
    EXPECT_EQ(s.Rgb(112 + 779, 84 + 542), 0x5AB73Cu);
  }
  // The loading picture sits at the page origin.
  s.screens.loadingArt = "gui/back/flaminghelmet.zar";
  s.screens.DrawLoading(s.frame.canvas, 1024, 768);
  EXPECT_EQ(s.Rgb(112, 84), fixture::kHelmetColour);
  EXPECT_EQ(s.Rgb(111, 84), 0x000000u);
}

TEST(CampaignMenus, EndScreenIsOneHotPage) {
  Screens s;
  ASSERT_TRUE(s.Start()) << s.error;
  s.screens.DrawEndScreen(s.frame.canvas, 1024, 768);
  ASSERT_EQ(s.screens.hots.size(), 1u);
  const auto& hot = s.screens.hots[0];
  // The area is the whole page, 800 x 600 from (112, 84), with the same id as the back button of
  // the lists.
  EXPECT_EQ(std::vector<int>({hot.x0, hot.y0, hot.x1, hot.y1, hot.id}), std::vector<int>({112, 84, 912, 684, 8}));
  EXPECT_TRUE(Near(s.Rgb(500, 400), fixture::kDeathColour));
  // A missing end picture leaves the page black and still clickable.
  s.screens.endArt = "gui/back/none.JPG";
  s.screens.DrawEndScreen(s.frame.canvas, 1024, 768);
  EXPECT_EQ(s.Rgb(500, 400), 0x000000u);
  EXPECT_EQ(s.screens.HitTest(500, 400), 8);
}

}  // namespace

namespace {

// The sample game has every picture and text the screens ask for, so a player trying it sees
// the screens whole rather than fallbacks and raw keys.
TEST(CampaignScreensSample, SampleGameCarriesTheScreensArtAndTexts) {
  fixture::TempDir dir;
  fixture::WriteSampleGame(dir.path);
  const std::string core = dir / "core";
  // Both writers must be done before Init below, which starts the interface from this folder.
  fixture::WriteCampaignScreenArt(core);
  game::Ui ui;
  std::string error;
  ASSERT_TRUE(ui.Init(core, &error)) << error;
  for (const char* picture :
       {"gui/back/title_screen.JPG", "gui/back/flaminghelmet.zar", "gui/back/sel_char.zar", "gui/back/Wristdeck.zar",
        "gui/back/DEATHscreen.JPG", "gui/wait/wait1.jpg", "gui/btn/big/0.zar", "gui/btn/big/10.zar",
        "gui/btn/big/Up.zar", "gui/btn/big/Dn.zar", "gui/btn/med/0.zar", "gui/btn/med/up.zar", "gui/btn/med/dn.zar",
        "gui/btn/small/0.zar", "gui/btn/small/up.zar", "gui/btn/small/dn.zar", "gui/btn/ArrowL_Up.zar",
        "gui/btn/ArrowR_Up.zar", "gui/char/big/Ranger.zar", "gui/char/big/Scout.zar", "gui/char/big/Medic.zar"})
    EXPECT_TRUE(ui.root->Image(picture).valid) << picture;
  for (const char* key :
       {"mainMenu_intro", "mainMenu_singlePlayer", "mainMenu_exit", "demoMenu_tutorials", "mainMenu_new",
        "singleMenu_back", "singleMenu_customMission", "charSelectMenu_select", "charSelectMenu_title",
        "charSelect_story", "name_strength", "name_luck", "stat_rate1", "stat_rate10", "name_hitPoints",
        "name_meleeDamage", "name_smallGuns", "name_outdoorsman", "name_Ranger", "desc_Medic", "wristdeck_briefings",
        "wristdeck_off", "wristdeck_startMission", "genericGui_done", "btn_done", "gameMenu_done", "stat_str"})
    EXPECT_TRUE(ui.locale.Has(key)) << key;
  // The story keeps its paragraph break for the wrapper.
  EXPECT_NE(ui.locale.Get("desc_Scout").find("\\n"), std::string::npos);

  game::CampaignUi screens(&ui);
  fixture::Frame frame(1024, 768);
  screens.DrawTitleMenu(frame.canvas, 1024, 768);
  // Page point (88, 116), well left of the buttons, so only the title picture can show there.
  const uint8_t* p = frame.At(200, 200);
  EXPECT_TRUE(Near((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2], fixture::kTitleColour));
}

}  // namespace
