// The interface in real korvane runs: scheduled clicks on the game bar and the menu, actions,
// cursor reports, the layout trace and the drawn bar in a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

constexpr const char* kConfig = "{game.runMode} {1}\n{sound.masterVolume} {80}\n";

// The interface's test mission: the plain mission with a second squad member.
fixture::MissionBuilder UiMission() {
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Actor("entities/units/soldier.ent", {34, 0, 30}, 0, fixture::EshBuilder().String("Tag Name", "mate"));
  return m;
}

// Writes the mission with the interface's art and a configuration file; returns its path.
std::string WriteUiGame(const std::string& root, const fixture::MissionBuilder& m = UiMission()) {
  m.Write(root);
  fixture::WriteGuiTree(root);
  fixture::WriteInterfaceArt(root);
  fixture::WriteFile(root + "/iwk.cfg", kConfig);
  return root + "/" + m.missionPath;
}

// `sound` mixes offline instead of running without a mixer.
std::unique_ptr<fixture::ShotRun> RunWithInterface(const std::vector<std::string>& extra, int frames,
                                                   bool sound = false) {
  auto r = std::make_unique<fixture::ShotRun>();
  const std::string mission = WriteUiGame(r->dir.path);
  std::vector<std::string> args = {"--assets", r->dir.path, "--frames", std::to_string(frames)};
  args.push_back(sound ? "--headless" : "--no-sound");
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(mission);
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

// The files under a folder, by relative path.
std::vector<std::string> FilesUnder(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    names.push_back(std::filesystem::relative(entry.path(), root).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UiE2E, SoundOptionsShowTheMixerAndClicksChangeNothing) {
  // Menu, then options; the pointer rests below the page at frame 4, where the page is
  // photographed; the menu key then leads back to the menu.
  fixture::TempDir shots;
  auto opened = [&](const std::string& shot) {
    return std::vector<std::string>{"--ui-click",  UiAt(1, ButtonX(), ButtonY(4)), "--ui-click",
                                    UiAt(2, 500, 172 + 36 * 3 + 5), "--ui-hover", UiAt(4, 300, 600),
                                    "--shot-at",   "4:" + (shots / shot),  "--ui-action", "5:menu"};
  };
  auto base = RunWithInterface(opened("base.png"), 6, true);
  std::vector<std::string> clicked = opened("clicked.png");
  // Every row (bottoms at 146 + 26 i): its label, the track's ends and middle, past the end, the value.
  for (int row = 0; row < 4; ++row)
    for (int x : {240, 472, 552, 671, 672, 673, 695})
      for (int y : {146 + 26 * row - 10, 146 + 26 * row - 4}) clicked.insert(clicked.end(), {"--click", UiAt(3, x, y)});
  auto r = RunWithInterface(clicked, 6, true);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("audio: offline (headless)  master 80 music 60 sfx 100 speech 100")) << r->run.out;
  EXPECT_TRUE(r->Printed("frame 3: interface took click (673,168)\n")) << r->run.out;
  EXPECT_FALSE(r->Printed(") -> ")) << r->run.out;  // no click reached the world
  EXPECT_TRUE(r->Printed("ui: screen=8 ")) << r->run.out;
  EXPECT_TRUE(r->Printed("ui: screen=5 ")) << r->run.out;  // from the options page the menu key opens the menu
  // The page shows the mixer's buses as before the clicks: master 80 fills 160 of the track's
  // 200 pixels.
  const fixture::PngFile page = fixture::ReadPng(shots / "clicked.png");
  ASSERT_EQ(page.width, 1024);
  EXPECT_TRUE(page.rgba == fixture::ReadPng(shots / "base.png").rgba);
  auto rgb = [&](int x, int y) {
    const uint8_t* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  };
  EXPECT_NE(rgb(472 + 159, 142), rgb(472 + 160, 142));
  EXPECT_EQ(rgb(472 + 160, 142), rgb(472 + 199, 142));
  // The player's configuration file is only read, and nothing new appears in the game folder.
  const fixture::Bytes cfg = fixture::ReadFile(r->dir / "iwk.cfg");
  EXPECT_EQ(std::string(cfg.begin(), cfg.end()), kConfig);
  EXPECT_EQ(FilesUnder(r->dir.path), FilesUnder(base->dir.path));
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

// The index korvane gives the combatant with a tag, from its combatant dump; -1 when none.
int CombatantIndex(const std::string& assets, const std::string& mission, const std::string& tag) {
  const fixture::RunResult dump = fixture::Run(KORVANE_BIN, {"--assets", assets, "--entities", mission});
  int index = -1;
  for (const std::string& line : fixture::Lines(dump.out)) {
    if (line.find(" tag=" + tag + " ") != std::string::npos) std::sscanf(line.c_str(), "ENT index=%d", &index);
  }
  return index;
}

TEST(UiE2E, TheCursorOverSomeoneToTalkToIsSpeech) {
  fixture::TempDir game;
  fixture::MissionBuilder m = UiMission();
  m.Actor("entities/units/soldier.ent", {28, 0, 26}, 2,
          fixture::EshBuilder().String("Tag Name", "villager").String("Click Speech", "villager_hail"));
  const std::string mission = WriteUiGame(game.path, m);
  const int villager = CombatantIndex(game.path, mission, "villager");
  const int guard = CombatantIndex(game.path, mission, "guard1");
  ASSERT_GE(villager, 0);
  ASSERT_GE(guard, 0);
  // With a squad member in focus the stranger is a foe to attack; with nobody in focus he is
  // someone to talk to, and the guard, who has nothing to say, is used.
  const std::string v = std::to_string(villager), gd = std::to_string(guard);
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", game.path, "--no-sound", "--headless", "--frames", "4", "--cursor", "1:" + v, "--select",
                    "2:-1", "--cursor", "3:" + v, "--cursor", "3:" + gd, mission});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  auto cursor = [&](int frame, const std::string& entity) {
    const std::string head = "frame " + std::to_string(frame) + ": cursor at (";
    for (const std::string& line : fixture::Lines(r.out)) {
      const size_t over = line.find(") over '" + entity + "' -> ");
      if (line.rfind(head, 0) == 0 && over != std::string::npos) return line.substr(line.find("-> ", over) + 3);
    }
    return std::string("<none>");
  };
  EXPECT_EQ(cursor(1, v), "attack") << r.out;
  EXPECT_EQ(cursor(3, v), "speech") << r.out;
  EXPECT_EQ(cursor(3, gd), "use") << r.out;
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
