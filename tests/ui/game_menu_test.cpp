// The game menu's buttons and pages, the keys help, the sound options and tooltip texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "audio/audio.h"
#include "resource/config.h"
#include "resource/vfs.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kViewH;
using fixture::kViewW;

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!qs::ReadWholeFile(path, &bytes, &error)) return "<unreadable>";
  return std::string(bytes.begin(), bytes.end());
}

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
  ASSERT_EQ(ui.helpLines.size(), 40u);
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

TEST(SoundOptions, PressesSetTheMixerAndTheConfigurationFile) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Ui& ui = s->ui;
  qs::Audio mixer;
  s->scene().audio = &mixer;
  const std::string cfg = s->guiDir / "iwk.cfg";
  fixture::WriteFile(cfg, "{game.runMode} {1}\r\n{sound.musicVolume} {60}\r\n// kept\n");
  ui.configPath = cfg;
  ui.shownVolumes = {100, 60, 100, 100};
  ui.screen = 8;
  // The page's left edge is 232 and its top 100; row i's bottom is 146 + 26 i, its track
  // starts at x 472.
  EXPECT_TRUE(ui.MouseDown(&s->scene(), 472 + 80, 146 + 26 * 1 - 4, false));  // music 40
  EXPECT_EQ(mixer.musicVolume, 40);
  EXPECT_EQ(ui.shownVolumes[1], 40);
  EXPECT_TRUE(ui.MouseDown(&s->scene(), 472, 146 + 26 * 3 - 4, false));  // speech 0
  EXPECT_TRUE(ui.MouseDown(&s->scene(), 472 + 200, 146 - 4, false));     // master 100
  EXPECT_EQ(mixer.speechVolume, 0);
  EXPECT_EQ(mixer.masterVolume, 100);
  EXPECT_EQ(ReadText(cfg),
            "{game.runMode} {1}\r\n{sound.musicVolume} {40}\r\n// kept\n{sound.speechVolume} {0}\n"
            "{sound.masterVolume} {100}\n");
  // Outside the tracks nothing changes.
  EXPECT_TRUE(ui.MouseDown(&s->scene(), 300, 146, false));
  EXPECT_EQ(ui.shownVolumes, (std::array<int, 4>{100, 40, 100, 0}));
}

TEST(SoundOptions, AFailedWriteKeepsTheOldFileAndSaysSo) {
  game::Ui ui;
  fixture::TempDir dir;
  // The target is a folder: the rename over it fails and the folder stays.
  const std::string cfg = dir / "iwk.cfg";
  ASSERT_EQ(mkdir(cfg.c_str(), 0755), 0);
  ui.configPath = cfg;
  ui.screen = 8;
  EXPECT_TRUE(ui.MouseDown(nullptr, 472 + 100, 146 - 4, false));
  EXPECT_EQ(ui.shownVolumes[0], 50);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().rfind("sound options not saved: cannot write ", 0), 0u) << ui.messages.back();
  struct stat st;
  ASSERT_EQ(stat(cfg.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // A file that cannot be read starts empty.
  EXPECT_EQ(qs::SetConfigValues("", {{"a", "1"}}), "{a} {1}\n");
  EXPECT_EQ(qs::SetConfigValues("{a} {0}", {{"a", "1"}}), "{a} {1}\n");
}

}  // namespace
