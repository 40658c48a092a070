// The game menu's buttons and pages, the keys help, the sound options and tooltip texts.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kViewH;
using fixture::kViewW;

struct StartedUi {
  fixture::TempDir dir;
  game::Ui ui;
  std::vector<uint8_t> frame = std::vector<uint8_t>(static_cast<size_t>(kViewW) * kViewH * 4, 0);
  explicit StartedUi(const std::string& help = "") {
    fixture::WriteGuiTree(dir.path);
    if (!help.empty()) fixture::WriteFile(dir / "locale/gui/help.txt", help);
    fixture::WriteFile(dir / "locale/gui/help_text.txt",
                       "{tipTag} = {<b>Bold</b> text~ here} }  \n{tipLong} = {a <long> tag <x}\n"
                       "{tipFive} = {</ab>Five<abc>}\n");
    std::string error;
    ui.Init(dir.path, &error);
  }
  void Draw() { ui.Draw(nullptr, frame.data(), kViewW, kViewH); }
};

TEST(GameMenu, ButtonsOpenPagesAndRequests) {
  StartedUi s;
  game::Ui& ui = s.ui;
  ASSERT_TRUE(ui.ready);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  EXPECT_FALSE(ui.MenuButtonRect(0, &x0, &y0, &x1, &y1));  // only while the menu is open
  ui.screen = 5;
  EXPECT_FALSE(ui.MenuButtonRect(6, &x0, &y0, &x1, &y1));
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(ui.MenuButtonRect(i, &x0, &y0, &x1, &y1));
    EXPECT_EQ(x0, 436);
    EXPECT_EQ(x1, 588);
    EXPECT_EQ(y0, 172 + 36 * i);
    EXPECT_EQ(y1, y0 + 24);
  }
  // Save (1), load (2) and exit (4) only leave a request for the shell.
  for (int i : {1, 2, 4}) {
    ui.screen = 5;
    EXPECT_TRUE(ui.MouseDown(nullptr, 500, 172 + 36 * i + 5, false));
    EXPECT_EQ(ui.menuRequest, i);
    EXPECT_EQ(ui.lastMenuButton, i);
    EXPECT_EQ(ui.screen, 5);
  }
  EXPECT_TRUE(ui.MouseDown(nullptr, 500, 172 + 36 * 3 + 5, false));
  EXPECT_EQ(ui.screen, 8);
  s.Draw();
  EXPECT_EQ(ui.pageDoneRect.x0, 436);
  EXPECT_EQ(ui.pageDoneRect.y1, 100 + 430);
  EXPECT_TRUE(ui.MouseDown(nullptr, 440, ui.pageDoneRect.y0 + 2, false));
  EXPECT_EQ(ui.screen, 5);
  EXPECT_TRUE(ui.MouseDown(nullptr, 500, 172 + 36 * 5 + 5, false));
  EXPECT_EQ(ui.screen, 0);
  EXPECT_EQ(ui.menuRequest, 5);
  // A point on no button is taken and changes nothing.
  ui.screen = 5;
  ui.menuRequest = -1;
  EXPECT_TRUE(ui.MouseDown(nullptr, 10, 10, false));
  EXPECT_EQ(ui.menuRequest, -1);
}

TEST(GameMenu, KeysHelpLoadsOnceAndShowsThirtyFourLines) {
  std::string help;
  for (int i = 0; i < 40; ++i) help += "line " + std::to_string(i) + "  \r\n";
  StartedUi s(help);
  game::Ui& ui = s.ui;
  ui.screen = 5;
  EXPECT_TRUE(ui.MouseDown(nullptr, 500, 175, false));
  EXPECT_EQ(ui.screen, 7);
  ASSERT_EQ(ui.helpLines.size(), 34u);  // only the lines the page shows are kept
  EXPECT_EQ(ui.helpLines[3], "line 3");
  s.Draw();
  // Line 33 is drawn at y0 + 397, line 34 is not (y0 = 100, x0 = 232).
  auto drawnRow = [&](int y) {
    for (int x = 244; x < 700; ++x)
      if (s.frame[(static_cast<size_t>(y) * kViewW + x) * 4 + 0] == 10) return true;  // the style's window text, red 10
    return false;
  };
  EXPECT_TRUE(drawnRow(100 + 397 + 2));
  EXPECT_FALSE(drawnRow(100 + 408 + 2));
}

TEST(GameMenu, MissingHelpFileSaysSo) {
  StartedUi s;
  s.ui.LoadHelpLines();
  s.ui.LoadHelpLines();
  EXPECT_EQ(s.ui.helpLines, std::vector<std::string>{"locale/gui/help.txt not found"});
}

TEST(GameMenu, HelpTextDropsMarkup) {
  StartedUi s;
  EXPECT_EQ(s.ui.HelpText("tipTag"), "Bold text here");
  EXPECT_EQ(s.ui.HelpText("tipLong"), "a <long> tag <x");
  EXPECT_EQ(s.ui.HelpText("tipFive"), "Five");  // five characters from '<' to '>' still make a tag
  EXPECT_EQ(s.ui.HelpText("noSuchKey"), "noSuchKey");
}

// The page only shows the mixer's buses: a click on any row, on its label, track or value, is
// taken and changes neither the mixer nor the page; only the Done button acts.
TEST(SoundOptions, ClicksOnEveryRowChangeNothing) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Ui& ui = s->ui;
  game::Scene& scene = s->scene();
  qs::Audio mixer;
  mixer.masterVolume = 80;
  mixer.musicVolume = 50;
  mixer.sfxVolume = 0;
  mixer.speechVolume = 100;
  scene.audio = &mixer;
  const std::array<int, 4> volumes = {80, 50, 0, 100};
  ui.shownVolumes = volumes;
  ui.screen = 8;
  ui.MouseMove(300, 560);
  s->Render();
  ui.Draw(&scene, s->frame.data(), kViewW, kViewH);
  const std::vector<uint8_t> before = s->frame;
  // The page's left edge is 232 and its top 100; row i's bottom is 146 + 26 i, its track runs
  // from x 472 to 672 and its value is drawn from x 692.
  for (int row = 0; row < 4; ++row) {
    const int b = 146 + 26 * row;
    for (int x : {240, 300, 472, 473, 552, 600, 671, 672, 673, 695}) {
      for (int y : {b - 12, b - 8, b - 4, b - 1, b, b + 1}) {
        EXPECT_TRUE(ui.MouseDown(&scene, x, y, false)) << x << "," << y;
        EXPECT_TRUE(ui.MouseUp(&scene, x, y, false)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ((std::array<int, 4>{mixer.masterVolume, mixer.musicVolume, mixer.sfxVolume, mixer.speechVolume}), volumes);
  EXPECT_EQ(ui.shownVolumes, volumes);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.screen, 8);
  ui.MouseMove(300, 560);
  s->Render();
  ui.Draw(&scene, s->frame.data(), kViewW, kViewH);
  EXPECT_TRUE(s->frame == before);
  // The level fill follows the volume it is shown: master 80 fills 160 of the 200 pixels.
  auto rgb = [&](int x, int y) {
    const uint8_t* p = &s->frame[(static_cast<size_t>(y) * kViewW + x) * 4];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  };
  EXPECT_EQ(rgb(472 + 159, 146 - 4), ui.style.buttonText);
  EXPECT_EQ(rgb(472 + 160, 146 - 4), ui.style.panelDkShadow);
  // Done goes back to the menu.
  EXPECT_TRUE(ui.MouseDown(&scene, ui.pageDoneRect.x0 + 4, ui.pageDoneRect.y0 + 4, false));
  EXPECT_EQ(ui.screen, 5);
}

}  // namespace
