// The inventory and loot screens in real korvane runs on the sample game: opened by a
// scheduled screen switch or a use order, items dragged and taken, and the screenshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png_check.h"
#include "support/shot_run.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

// The inventory panel (800 x 600) above the bar of a 1024 x 768 window, and the loot panel.
constexpr int kInvX = 112, kInvY = 20;
constexpr int kLootX = 112, kLootY = 84;
constexpr int kFootlocker = 6;  // the sample game's entity beside the first ranger

std::unique_ptr<fixture::ShotRun> InventoryRunSample(const std::vector<std::string>& extra, int frames) {
  std::vector<std::string> args = {"--select", "0:0"};
  args.insert(args.end(), extra.begin(), extra.end());
  return fixture::RunSampleShot(KORVANE_BIN, args, frames);
}

std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

TEST(InventoryE2E, TheScreenOpensAndAWeaponIsDraggedIntoThePack) {
  const int wellX = kInvX + 90, wellY = kInvY + 200;   // the right-hand well
  const int rowX = kInvX + 300, row1Y = kInvY + 35 + 28 + 14;  // the second pack row
  auto r = InventoryRunSample({"--ui-screen", "1:inventory", "--ui-drag", "2:" + Xy(wellX, wellY) + "," + Xy(rowX, row1Y),
                      "--ui-hover", "3:" + Xy(rowX, row1Y)},
                     4);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("frame 1: ui screen -> inventory\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("ranger1: Sarn Rifle -> pack")) << r->run.out;
  EXPECT_TRUE(r->Printed("ui: screen=1 ")) << r->run.out;
  EXPECT_TRUE(r->Printed(" tooltip='Sarn Rifle'\n")) << r->run.out;
  ASSERT_EQ(r->png.width, 1024);
  // The panel over the world, the no-portrait picture twice its size, the hovered second row
  // lit and the first not, and the bar below the panel.
  EXPECT_EQ(r->At(kInvX + 700, kInvY + 560), 0x3a3428u);
  EXPECT_EQ(r->At(kInvX + 421 + 29 + 60, kInvY + 40 + 80), 0x806050u);
  EXPECT_NE(r->At(kInvX + 228, kInvY + 35 + 28 + 2), 0x3a3428u);
  EXPECT_EQ(r->At(kInvX + 228, kInvY + 35 + 2), 0x3a3428u);
  EXPECT_EQ(r->At(kInvX + 120, 768 - 4), 0x283c50u);
}

TEST(InventoryE2E, LootScreenTakesPastTheWeightLimitAndCloses) {
  const int leftX = kLootX + 300, rightX = kLootX + 700;
  const int row3Y = kLootY + 20 + 28 * 3 + 14, row0Y = kLootY + 20 + 14;
  auto r = InventoryRunSample({"--use", "1:" + std::to_string(kFootlocker), "--ui-drag",
                      "2:" + Xy(leftX, row3Y) + "," + Xy(rightX, row0Y), "--ui-click", "3:" + Xy(kLootX + 60, kLootY + 440),
                      "--ui-hover", "4:" + Xy(500, 700)},
                     5);
  ASSERT_EQ(r->run.exit_code, 0) << r->run.out << r->run.err;
  EXPECT_TRUE(r->Printed("frame 1: use 0 -> 6: ok (loot window open)\n")) << r->run.out;
  EXPECT_TRUE(r->Printed("Footlocker -> ranger1: Iron Ingot x7")) << r->run.out;
  EXPECT_TRUE(r->Printed("ranger1 is encumbered.")) << r->run.out;
  EXPECT_TRUE(r->Printed("ui: screen=9 ")) << r->run.out;
  EXPECT_TRUE(r->Printed("loot target=6 actor=0 left=0 right=5 takeAll=(154,516,274,540)\n")) << r->run.out;
  // The two halves, the empty left one saying so in grey, the take-all button, and the red
  // warning under the ranger's weight.
  EXPECT_EQ(r->At(kLootX + 5, kLootY + 400), 0x2c3440u);
  EXPECT_EQ(r->At(kLootX + 405, kLootY + 400), 0x403428u);
  EXPECT_TRUE(r->Any(kLootX + 211, kLootY + 24, kLootX + 391, kLootY + 40, 0x606060));
  EXPECT_EQ(r->At(kLootX + 43, kLootY + 433), 0x705838u);
  EXPECT_TRUE(r->Any(kLootX + 432, kLootY + 80, kLootX + 580, kLootY + 96, 0xc04040));

  // The done button ends the looting: the screen is closed in the last frame.
  auto done = InventoryRunSample({"--use", "1:" + std::to_string(kFootlocker), "--ui-click", "2:" + Xy(kLootX + 460, kLootY + 440)},
                        3);
  ASSERT_EQ(done->run.exit_code, 0) << done->run.out << done->run.err;
  EXPECT_TRUE(done->Printed("ui: screen=0 ")) << done->run.out;
  EXPECT_FALSE(done->Printed("loot target=")) << done->run.out;
  EXPECT_NE(done->At(kLootX + 5, kLootY + 400), 0x2c3440u);
}

#endif

}  // namespace
