// The character screen and the knackbook in real korvane runs on the sample game: each opened
// by a scheduled screen command and checked in its screenshot, and a knackbook skill used on a
// squad member through a world click.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/files.h"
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
