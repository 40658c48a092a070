// The interface in real korvane runs: scheduled clicks on the game bar and the menu, actions,
// cursor reports, the layout trace and the drawn bar in a screenshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/mission_builder.h"
#include "support/png_check.h"
#include "support/shot_run.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

constexpr int kBarX = 112;  // (1024 - 800) / 2
constexpr int kUiH = 768;

std::unique_ptr<fixture::ShotRun> RunWithInterface(const std::vector<std::string>& extra, int frames) {
  auto r = std::make_unique<fixture::ShotRun>();
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Actor("entities/units/soldier.ent", {34, 0, 30}, 0, fixture::EshBuilder().String("Tag Name", "mate"));
  m.Write(r->dir.path);
  fixture::WriteGuiTree(r->dir.path);
  fixture::WriteInterfaceArt(r->dir.path);
  fixture::WriteFile(r->dir / "iwk.cfg", "{game.runMode} {1}\n{sound.masterVolume} {80}\n");
  std::vector<std::string> args = {"--assets", r->dir.path, "--no-sound", "--frames", std::to_string(frames)};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(r->dir / m.missionPath);
  fixture::RunForShot(*r, KORVANE_BIN, args);
  return r;
}

std::string UiAt(int frame, int x, int y) {
  return std::to_string(frame) + ":" + std::to_string(x) + "," + std::to_string(y);
}

// Screen button i of the bar: its top-left pixel plus (4, 4).
int ButtonX() { return kBarX + 748; }
int ButtonY(int i) { return kUiH - 121 + 23 * i + 4; }

TEST(UiE2E, BarButtonsActionsAndTheDrawnBar) {
  auto r = RunWithInterface({"--ui-click", UiAt(1, ButtonX(), ButtonY(1)),      // INV
                             "--ui-action", "2:selectAll", "--ui-action", "2:endTurn",
                             "--ui-click", UiAt(3, kBarX + 236 + 81 + 10, kUiH - 110),  // the second tab
                             "--cursor", "0:0,0", "--cursor", "0:500,700"},
                            4);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("frame 0: cursor at (0,0) over '0,0' -> scroll7\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("frame 0: cursor at (500,700) over '500,700' -> hand\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("frame 1: ui click (860,674)\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("frame 2: ui action selectAll: ok\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("frame 2: ui action endTurn: unhandled\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("ui: screen=1 bar=(112,640,800x128) viewport=1024x640 mouse=(")) << r->run.out;
  ASSERT_EQ(r->png.width, 1024);
  // The bar, the pressed INV button, an unpressed one, a selected and an unselected tab.
  EXPECT_EQ(r->At(kBarX + 120, kUiH - 4), 0x283c50u);
  EXPECT_EQ(r->At(ButtonX(), ButtonY(1) + 15), 0xa08030u);
  EXPECT_EQ(r->At(ButtonX(), ButtonY(3) + 15), 0x606878u);
  EXPECT_EQ(r->At(kBarX + 236 + 81 + 2, kUiH - 126 + 20), 0x708040u);  // the clicked tab alone
  EXPECT_EQ(r->At(kBarX + 236 + 2, kUiH - 126 + 20), 0x404858u);
  // Above the bar the world shows, not the bar's colour.
  EXPECT_NE(r->At(kBarX + 120, kUiH - 129), 0x283c50u);
}

TEST(UiE2E, MenuSoundOptionsWriteTheConfiguration) {
  // Menu, then options, then the music track at 40, then done, then the menu's done.
  auto r = RunWithInterface({"--ui-click", UiAt(1, ButtonX(), ButtonY(4)), "--ui-click", UiAt(2, 500, 172 + 36 * 3 + 5),
                             "--ui-click", UiAt(3, 472 + 80, 146 + 26 - 4), "--ui-action", "4:menu"},
                            5);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("frame 3: ui click (552,168)\n")) << r->run.out;
  const fixture::Bytes cfg = fixture::ReadFile(r->dir / "iwk.cfg");
  EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "{game.runMode} {1}\n{sound.masterVolume} {80}\n{sound.musicVolume} {40}\n");
  EXPECT_TRUE(r->Printed("ui: screen=5 ")) << r->run.out;  // from the options page the menu key opens the menu
}

TEST(UiE2E, ClicksTheInterfaceTakesNeverReachTheWorld) {
  // An input-list click on the bar is the interface's; a key arms a skill and a right click
  // on the world cancels it.
  auto r = RunWithInterface({"--click", UiAt(1, ButtonX(), ButtonY(1)), "--ui-action", "1:repair", "--click",
                             UiAt(2, 500, 300) + ",right"},
                            3);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("frame 1: interface took click (860,674)\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("frame 2: click (500,300) -> repair cancelled\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("skill=''")) << r->run.out;
}

TEST(UiE2E, NoUiDrawsNoBar) {
  auto r = RunWithInterface({"--no-ui", "--ui-click", UiAt(1, ButtonX(), ButtonY(1))}, 2);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_FALSE(r->Printed("ui click")) << r->run.out;
  EXPECT_FALSE(r->Printed("ui: screen=")) << r->run.out;
  EXPECT_NE(r->At(kBarX + 120, kUiH - 4), 0x283c50u);
}

#endif

}  // namespace
