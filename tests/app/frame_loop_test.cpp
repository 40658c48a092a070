// The arithmetic of the frame loop: time step, camera clamp and scrolling, key actions, the
// click-or-band rule, and the names of screenshots and loading pictures.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "app/app.h"
#include "app/frame_loop.h"
#include "app/present.h"

namespace {

struct FrameLoopTest : ::testing::Test {
  void SetUp() override {
    g.width = 1024;
    g.height = 768;
    g.mapMinX = -2000;
    g.mapMaxX = 2000;
    g.mapMinY = -1500;
    g.mapMaxY = 1500;
    g.camFX = g.camFY = 0;
    g.keyLeft = g.keyRight = g.keyUp = g.keyDown = false;
    g.mouseIn = false;
    g.headless = true;
  }
  game::App& g = game::g;
};

TEST_F(FrameLoopTest, TimeStepIsCappedAndFixedWhenHeadless) {
  EXPECT_EQ(game::FrameStep(1000, 990, false), 10);
  EXPECT_EQ(game::FrameStep(100000, 0, false), 250);
  EXPECT_EQ(game::FrameStep(5, 0xFFFFFFF0u, false), 21);  // the counter wrapped
  EXPECT_EQ(game::FrameStep(100000, 0, true), 33);
}

TEST_F(FrameLoopTest, ClampKeepsTheCameraInsideAndEven) {
  struct Case {
    double in, outX;
    int64_t drawn;
  };
  // x range: [-2064, 2000 - 1024 + 64 = 1040]
  const Case cases[] = {{101.4, 101.4, 100}, {-0.6, -0.6, -2}, {-3, -3, -4}, {-5000, -2064, -2064}, {5000, 1040, 1040}};
  for (const Case& c : cases) {
    g.camFX = c.in;
    game::ClampCamera();
    EXPECT_DOUBLE_EQ(g.camFX, c.outX) << c.in;
    EXPECT_EQ(g.camX, c.drawn) << c.in;
  }
  // A map narrower than the view keeps its left edge at most 64 pixels inside.
  g.mapMinX = 0, g.mapMaxX = 100;
  g.camFX = 500;
  game::ClampCamera();
  EXPECT_EQ(g.camX, 64);
}

TEST_F(FrameLoopTest, EmptyMapBoundsDoNotOverflow) {
  g.mapMinX = g.mapMinY = std::numeric_limits<int64_t>::max();
  g.mapMaxX = g.mapMaxY = std::numeric_limits<int64_t>::min();
  g.camFX = 1e300;
  g.camFY = -1e300;
  game::ClampCamera();
  EXPECT_EQ(g.camX, 64);
  EXPECT_EQ(g.camY, -64);
}

TEST_F(FrameLoopTest, ScrollingByKeysAndEdges) {
  g.keyRight = true;
  game::ScrollCamera(33);
  EXPECT_DOUBLE_EQ(g.camFX, 21.12);
  EXPECT_EQ(g.camX % 2, 0);
  g.keyLeft = true;  // both: nothing
  game::ScrollCamera(33);
  EXPECT_DOUBLE_EQ(g.camFX, 21.12);

  // The pointer scrolls only in a window.
  g.keyLeft = g.keyRight = false;
  g.keyUp = true;
  g.mouseIn = true;
  g.mouseX = 500, g.mouseY = 3;
  game::ScrollCamera(100);
  EXPECT_DOUBLE_EQ(g.camFY, -64.0);  // headless: the keys alone
  g.headless = false;
  game::ScrollCamera(100);
  EXPECT_DOUBLE_EQ(g.camFY, -64.0 - 128.0);  // twice as fast with the pointer at the top

  g.keyUp = false;
  g.camFX = 0;
  g.mouseY = 300;
  g.mouseX = g.width - 8;
  game::ScrollCamera(100);
  EXPECT_DOUBLE_EQ(g.camFX, 64.0);
  g.mouseX = 8;
  game::ScrollCamera(100);
  EXPECT_DOUBLE_EQ(g.camFX, 64.0);
}

TEST_F(FrameLoopTest, KeyActionsWithModifiers) {
  struct Case {
    int32_t key;
    uint16_t mods;
    const char* action;
  };
  const Case cases[] = {
      {27, 0, "menu"},
      {97, 0, "crouch"},
      {0x4000003C, 0x0001, "modSelect3"},
      {0x40000041, 0x0040, "setGroup2"},
      {0x40000045, 0x0001, "selectAll"},
      {0x4000003B, 0x0041, "modSelect2"},
      {0x4000003B, 0x0080, "select2"},
      {120, 0x0100, ""},
      {98, 0, ""},
      {8, 0, "characterEndTurn/stop"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::KeyAction(c.key, c.mods), c.action) << c.key;
}

TEST_F(FrameLoopTest, ClickOrBand) {
  EXPECT_EQ(game::ClassifyRelease(100, 100, 115, 100), game::ReleaseKind::kClick);
  EXPECT_EQ(game::ClassifyRelease(100, 100, 116, 100), game::ReleaseKind::kBand);
  EXPECT_EQ(game::ClassifyRelease(100, 100, 111, 111), game::ReleaseKind::kBand);
  EXPECT_EQ(game::ClassifyRelease(100, 100, 110, 110), game::ReleaseKind::kClick);
}

TEST(FrameShots, PeriodicNamesAndLoadingPictures) {
  EXPECT_EQ(game::PeriodicShotName("shots/p", 0), "shots/p000.png");
  EXPECT_EQ(game::PeriodicShotName("shots/p", 1000), "shots/p1000.png");
  EXPECT_EQ(game::PeriodicShotName(std::string(600, 'a'), 1).size(), 511u);
  // The picture is FNV-1a of the path mod 7, plus 1, worked out by hand: "" keeps the offset
  // basis 2166136261 (mod 7 = 2); "a" hashes to 0xE40C292C = 3826002220 (mod 7 = 5).
  const std::pair<const char*, const char*> cases[] = {
      {"", "gui/wait/wait3.jpg"},
      {"a", "gui/wait/wait6.jpg"},
      {"y", "gui/wait/wait7.jpg"},          // 4228665076, mod 7 = 6
      {"x.mis", "gui/wait/wait3.jpg"},      // 2797416470, mod 7 = 2
      {"a/b.mis", "gui/wait/wait7.jpg"},    // 1960249976, mod 7 = 6
      {"campaigns/missions/core/m01.mis", "gui/wait/wait5.jpg"},  // 2109291202, mod 7 = 4
  };
  for (const auto& [path, art] : cases) EXPECT_EQ(game::LoadingArtPath(path), art) << path;
}

}  // namespace
