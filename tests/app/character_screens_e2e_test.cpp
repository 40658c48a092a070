// The character screen and the knackbook in real korvane runs on the sample game: each opened
// by a scheduled screen command and checked in its screenshot, clicks over the character
// screen that change nothing, and a knackbook skill used on a squad member through a world
// click.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/character_art.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/mission_builder.h"
#include "support/png_check.h"
#include "support/shot_run.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

constexpr int kW = 1024;
constexpr int kH = 768;

std::unique_ptr<fixture::ShotRun> RunSample(const std::vector<std::string>& extra, int frames) {
  return fixture::RunSampleShot(KORVANE_BIN, extra, frames);
}

std::string At(int frame, int x, int y) {
  return std::to_string(frame) + ":" + std::to_string(x) + "," + std::to_string(y);
}

TEST(CharacterScreensE2E, CharacterScreenShowsTheFocusSheet) {
  auto r = RunSample({"--select", "0:0", "--ui-screen", "1:character"}, 3);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("frame 1: ui screen -> character\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("ui: screen=2 ")) << r->run.out;
  ASSERT_EQ(r->png.width, kW);
  const int x0 = (kW - 800) / 2, y0 = (kH - 600) / 2;
  EXPECT_EQ(r->At(x0 + 3, y0 + 3), 0x2a3a2au);          // the sheet's background
  EXPECT_EQ(r->At(x0 + 790, y0 + 460), 0x3a2a2au);      // the right-hand fill
  EXPECT_EQ(r->At(x0 + 309, y0 + 69), 0x505a50u);       // an untagged skill's mark
  EXPECT_EQ(r->At(x0 + 662, y0 + 60), 0x576028u);       // the tinted portrait
  EXPECT_NE(r->At(x0 + 40, y0 + 46), 0x2a3a2au);        // the strength value is drawn
  EXPECT_NE(r->At(x0 + 3, y0 + 473), 0x2a3a2au);        // nothing below the panel's clip
}

// A mission with a second squad member, "student", stored at level 5: the skill points of
// four levels are his to spend, and none is spent for him (he has no tagged skill). Written
// with the character screen's art; returns the mission's path.
std::string WriteStudentGame(const std::string& root) {
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Actor("entities/units/soldier.ent", {34, 0, 30}, 0,
          fixture::EshBuilder().String("Tag Name", "student").Int("Level", 5));
  m.Write(root);
  fixture::WriteGuiTree(root);
  fixture::WriteInterfaceArt(root);
  fixture::WriteCharacterScreensArt(root);
  return root + "/" + m.missionPath;
}

// The screen only reads the sheet: a table of left and right clicks over the whole page, where
// raise buttons, tag marks, level lines and the label "Done" are drawn, is taken by the
// interface and leaves the picture as it was with the pointer at the same place.
TEST(CharacterScreensE2E, ClicksOverTheCharacterScreenChangeNothingButTheHover) {
  fixture::TempDir game;
  const std::string mission = WriteStudentGame(game.path);
  const fixture::RunResult probe = fixture::Run(KORVANE_BIN, {"--assets", game.path, "--entities", "--stats", mission});
  int student = -1;
  for (const std::string& line : fixture::Lines(probe.out)) {
    if (line.find(" tag=student ") != std::string::npos) std::sscanf(line.c_str(), "ENT index=%d", &student);
  }
  ASSERT_GE(student, 0) << probe.out << probe.err;

  const int x0 = (kW - 800) / 2, y0 = (kH - 600) / 2;
  std::vector<std::string> open = {"--assets", game.path, "--no-sound", "--frames", "4",
                                   "--select", "0:" + std::to_string(student), "--ui-screen", "1:character",
                                   "--ui-hover", At(3, x0 + 700, y0 + 400)};
  std::vector<std::string> clicked = open;
  int clicks = 0;
  auto click = [&](int x, int y, bool right) {
    clicked.insert(clicked.end(), {"--click", At(2, x, y) + (right ? ",right" : "")});
    ++clicks;
  };
  for (int j = 0; j < 18; ++j) {
    const int b = y0 + 78 + 10 * j;
    for (const bool right : {false, true}) {
      click(x0 + 587, b - 5, right);  // beside the skill value
      click(x0 + 312, b - 5, right);  // the tag mark
    }
  }
  for (int j = 0; j < 4; ++j) click(x0 + 120, y0 + 280 + 11 * j, false);  // the level lines and below
  click(x0 + 340, y0 + 454, false);                                        // "Done"
  for (int y = y0 + 4; y < y0 + 472; y += 24)
    for (int x = x0 + 4; x < x0 + 800; x += 32) click(x, y, false);

  open.push_back(mission);
  clicked.push_back(mission);
  fixture::ShotRun base, r;
  fixture::RunForShot(base, KORVANE_BIN, open);
  fixture::RunForShot(r, KORVANE_BIN, clicked);
  ASSERT_EQ(r.run.exit_code, 0) << r.run.out << r.run.err;
  size_t taken = 0;
  for (const std::string& line : fixture::Lines(r.run.out)) taken += line.find("interface took click") != std::string::npos;
  EXPECT_EQ(taken, static_cast<size_t>(clicks)) << r.run.out;
  EXPECT_TRUE(r.Printed("ui: screen=2 ")) << r.run.out;
  ASSERT_EQ(r.png.width, kW);
  EXPECT_EQ(r.At(x0 + 3, y0 + 3), 0x2a3a2au);
  EXPECT_TRUE(r.png.rgba == base.png.rgba);
}

TEST(CharacterScreensE2E, KnackbookShowsButtonsAndDigits) {
  auto r = RunSample({"--select", "0:0", "--ui-screen", "1:knackbook"}, 3);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("ui: screen=4 ")) << r->run.out;
  ASSERT_EQ(r->png.width, kW);
  const int L = kW - 200, T = kH - 472 - 128;
  EXPECT_EQ(r->At(L + 170, T + 420), 0x2a2a3au);  // the panel
  EXPECT_EQ(r->At(L + 15, T + 80), 0x9c7f3cu);    // the first button's top line
  EXPECT_EQ(r->At(L + 15, T + 90), 0x614e25u);    // and its face
  EXPECT_EQ(r->At(L + 106, T + 81), 0u);          // a digit box
  bool digit = false;
  for (int x = L + 106; x < L + 119; ++x) digit = digit || r->At(x, T + 92) == 0xf0f0f0u;
  EXPECT_TRUE(digit);
  EXPECT_EQ(r->At(L + 24, T + 440), 0xd02018u);  // the close light
}

// Where the pointer must go to point at an entity, as korvane reports it.
bool CursorPoint(const std::string& out, int entity, int* x, int* y) {
  const std::string tail = " over '" + std::to_string(entity) + "'";
  for (const std::string& line : fixture::Lines(out)) {
    if (line.find(tail) == std::string::npos) continue;
    if (std::sscanf(line.c_str(), "frame %*d: cursor at (%d,%d)", x, y) == 2) return true;
  }
  return false;
}

TEST(CharacterScreensE2E, KnackbookSkillIsUsedOnTheClickedTarget) {
  auto probe = RunSample({"--cursor", "0:1"}, 1);
  int x = 0, y = 0;
  ASSERT_TRUE(CursorPoint(probe->run.out, 1, &x, &y)) << probe->run.out;
  const int L = kW - 200, T = kH - 472 - 128;
  // The fifth button is first aid; the second ranger, hurt, is the target.
  auto r = RunSample({"--select", "0:0", "--hurt", "0:1,5", "--ui-screen", "1:knackbook", "--click",
                      At(2, L + 50, T + 80 + 153 + 12), "--click", At(3, x, y)},
                     5);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("frame 2: interface took click (874,413)\n")) << r->run.out;
  // The skill rules answer for the selected ranger, who carries nothing to heal with.
  EXPECT_TRUE(r->Printed("frame 3: click (" + std::to_string(x) + "," + std::to_string(y) +
                         ") -> firstAid on ranger2: ranger1 requires a firstAid item.\n"))
      << r->run.out;
  EXPECT_TRUE(r->Printed("skill=''")) << r->run.out;
}

#endif

}  // namespace
