// The scheduled input and orders lists and the mouse road of the frame loop, on a loaded
// mission in this process: what runs in which frame, in what order, and what it prints.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame_loop.h"
#include "app/scheduled.h"
#include "app/squad_mission.h"
#include "scene/mission_fixture.h"
#include "support/files.h"
#include "support/gui_tree.h"

namespace {

struct ScheduledTest : ::testing::Test {
  void SetUp() override {
    loaded = game::LoadMission(game::SquadMission());
    ASSERT_TRUE(loaded->ok) << loaded->error;
    scene = loaded->scene.get();
    g.scene = scene;
    g.width = 1024;
    g.height = 768;
    g.frame.assign(static_cast<size_t>(g.width) * g.height * 4, 0);
    g.mapMinX = scene->screenMinX;
    g.mapMinY = scene->screenMinY;
    g.mapMaxX = scene->screenMaxX;
    g.mapMaxY = scene->screenMaxY;
    g.camFX = 0 - g.width / 2;
    g.camFY = -144 - g.height / 2;
    game::ClampCamera();
    g.runMode = 0;
    g.shiftHeld = false;
    g.dragging = false;
    g.frameCount = 0;
    scene->Render(g.camX, g.camY, g.width, g.height, g.frame.data(), nullptr);
  }
  void TearDown() override {
    g.scene = nullptr;
    g.orders.clear();
    g.inputEvents.clear();
    g.frameCount = 0;
  }

  // Runs both lists for the frames 0 .. frames - 1 and returns what they printed.
  std::string RunFrames(int frames) {
    testing::internal::CaptureStdout();
    for (g.frameCount = 0; g.frameCount < frames; ++g.frameCount) {
      game::RunInputEvents(g.frameCount);
      game::RunOrders(g.frameCount);
    }
    return testing::internal::GetCapturedStdout();
  }

  std::string Mouse(uint8_t button, int x0, int y0, int x1, int y1) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = button;
    press.button.x = x0;
    press.button.y = y0;
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.x = x1;
    release.button.y = y1;
    testing::internal::CaptureStdout();
    game::HandleEvent(press);
    game::HandleEvent(release);
    return testing::internal::GetCapturedStdout();
  }

  std::string GiveMessage(int entity, const std::string& path, int count) {
    std::string message;
    scene->GiveItemByPath(entity, path, -1, count, &message);
    return message;
  }

  game::App& g = game::g;
  std::unique_ptr<game::LoadedMission> loaded;
  game::Scene* scene = nullptr;
};

TEST_F(ScheduledTest, EntriesRunInTheirFrameInListOrder) {
  const std::string m1 = scene->entities[1].name, m2 = scene->entities[2].name;
  g.orders = {"1:select:2", "0:select:1", "1:select:-1", "1:bogus:3", "2:mount:0,1", "3:select:99", "x:select:4"};
  EXPECT_EQ(RunFrames(4), "frame 0: select 1 " + m1 + "\nframe 0: select 4 " + scene->entities[4].name +
                              "\nframe 1: select 2 " + m2 + "\nframe 1: select -1\nframe 2: vehicle mount 0,1: not a vehicle"
                              "\nframe 3: select 99\n");
  // A number that names no entity leaves nobody selected.
  EXPECT_EQ(scene->focus, -1);
  EXPECT_TRUE(scene->selection.empty());
}

TEST_F(ScheduledTest, AnOrderWithoutArgumentsReadsTheWholeEntry) {
  g.orders = {"5:seed", "6:seed:77"};
  RunFrames(6);
  EXPECT_EQ(scene->rng.state, 5u);
  RunFrames(7);
  EXPECT_EQ(scene->rng.state, 77u);
  g.orders = {"2:select"};  // the number of the whole entry
  EXPECT_EQ(RunFrames(3), "frame 2: select 2 " + scene->entities[2].name + "\n");
}

TEST_F(ScheduledTest, GiveReadsEntityPathAndCount) {
  g.orders = {"0:give:1,entities/none.ent,0", "0:give:99999999999,entities/none.ent", "0:give:1"};
  EXPECT_EQ(RunFrames(1),
            "frame 0: give 1 entities/none.ent x0: bad count\n"
            "frame 0: give 99999999999 entities/none.ent x1: no actor\n"  // names no entity, never a cut one
            "frame 0: give 1  x1: " + GiveMessage(1, "", 1) + "\n");
}

TEST_F(ScheduledTest, MoveOffTheGridWithoutAPath) {
  g.orders = {"0:move:999,-5", "0:move:1,x", "0:run:40,40"};
  EXPECT_EQ(RunFrames(1),
            "frame 0: move -1 -> world (999,-5) [goal cell OFF GRID surface 0 free]: NO PATH(0 nodes expanded) \n"
            "frame 0: run -1 -> world (40,40) [goal cell in grid surface 0 BLOCKED]: NO PATH(0 nodes expanded) \n");
}

// A search that ran and found nothing reports what it expanded. Fault mended: the line said
// "0 nodes expanded" after any search that found no path, however long it ran.
TEST_F(ScheduledTest, NoPathAfterASearchGivesTheNodesItExpanded) {
  int actor = -1;
  for (size_t i = 0; i < scene->entities.size() && actor < 0; ++i) {
    if (scene->entities[i].isActor && !scene->entities[i].dead) actor = static_cast<int>(i);
  }
  ASSERT_GE(actor, 0);
  const game::LiveEntity& e = scene->entities[static_cast<size_t>(actor)];
  // A wall right in front of the body toward the goal, longer than the map is deep: every cell
  // the walk reaches is farther from the goal than where it stands.
  const int wallX = e.cellX + e.footprintW / 2 + 1;
  for (int z = scene->nav.minZ; z < scene->nav.minZ + scene->nav.depth; ++z) {
    scene->nav.staticBlocked[scene->nav.Index(wallX, z)] = 1;
  }
  // A goal beyond the wall that no body holds.
  int goalX = wallX + 8, goalZ = e.cellZ;
  int floor = 0;
  bool blocked = true;
  while (scene->CellState(goalX, goalZ, &floor, &blocked) && blocked) ++goalX;
  ASSERT_FALSE(blocked);
  g.orders = {"0:select:" + std::to_string(actor), "0:move:" + std::to_string(goalX) + "," + std::to_string(goalZ)};
  const std::string out = RunFrames(1);
  const std::string head = "]: NO PATH(";
  const size_t at = out.find(head);
  ASSERT_NE(at, std::string::npos) << out;
  const long expanded = std::atol(out.c_str() + at + head.size());
  EXPECT_GT(expanded, 100) << out;
  EXPECT_EQ(expanded, scene->lastPathSearched);
  EXPECT_EQ(scene->lastPathExpansions, 0);  // the search's own count stays 0 without a path
}

TEST_F(ScheduledTest, InputClicksBandsAndScrolls) {
  scene->selection = {0};
  scene->focus = 0;
  g.inputEvents = {"0:click:512,384,right", "0:scroll:10,4", "1:band:0,0,1023,767", "1:band:1,2,3",
                   "1:click:5", "2:click:2,2,,shift"};
  const double fx = g.camFX, fy = g.camFY;
  const std::string out = RunFrames(3);
  EXPECT_DOUBLE_EQ(g.camFX, fx + 10);
  EXPECT_DOUBLE_EQ(g.camFY, fy + 4);
  const std::string camera = "cam (" + std::to_string(g.camX) + "," + std::to_string(g.camY) + ")";
  // The right click on the ground leaves its prefix alone on the line.
  EXPECT_EQ(out, "frame 0: frame 0: scroll by (10,4) -> " + camera +
                              "\nframe 1: band (0,0)-(1023,767) -> 9 selected\n"
                              "frame 2: click (2,2) -> no walkable ground\n");

  // Clamped like keyboard scrolling, then rounded to even.
  g.inputEvents = {"0:scroll:-3,-100000"};
  EXPECT_EQ(RunFrames(1), "frame 0: scroll by (-3,-100000) -> cam (" + std::to_string(std::lround(fx + 7) & ~int64_t{1}) +
                              "," + std::to_string(g.mapMinY - 64) + ")\n");
}

TEST_F(ScheduledTest, MouseReleaseIsAClickUpTo15PixelsAndABandBeyond) {
  struct Case {
    int dx, dy;
    const char* starts;
  };
  // From a spot on the ground far from everybody.
  const int x = 560, y = 300;
  const Case cases[] = {{15, 0, "click (575,300) -> "}, {16, 0, "band (560,300)-(576,300) -> 0 selected"},
                        {11, 11, "band (560,300)-(571,311) -> 0 selected"}, {10, 10, "click (570,310) -> "},
                        {0, -15, "click (560,285) -> "}};
  for (const Case& c : cases) {
    const std::string out = Mouse(SDL_BUTTON_LEFT, x, y, x + c.dx, y + c.dy);
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << c.dx << "," << c.dy << ": " << out;
    EXPECT_FALSE(g.dragging);
  }
  EXPECT_EQ(Mouse(SDL_BUTTON_RIGHT, x, y, x, y), "");   // an order on the press; on the ground none
  EXPECT_EQ(Mouse(SDL_BUTTON_MIDDLE, x, y, x, y), "");
}

// Every press goes to the interface first, any button but the right one as a plain press: the
// middle button works the game bar's buttons, and over the world it still does nothing.
TEST_F(ScheduledTest, TheMiddleButtonReachesTheInterface) {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir.path);
  std::string error;
  ASSERT_TRUE(g.ui.Init(dir.path, &error)) << error;
  g.uiOn = true;
  g.ui.Draw(scene, g.frame.data(), g.width, g.height);  // lays the bar out
  const int invX = 112 + 744 + 4, invY = 768 - 98 + 4;  // the bar's INV button
  EXPECT_EQ(Mouse(SDL_BUTTON_MIDDLE, invX, invY, invX, invY), "");
  EXPECT_EQ(g.ui.screen, 1);
  EXPECT_EQ(Mouse(SDL_BUTTON_MIDDLE, invX, invY, invX, invY), "");
  EXPECT_EQ(g.ui.screen, 0);
  EXPECT_EQ(Mouse(SDL_BUTTON_MIDDLE, 560, 300, 600, 340), "");
  EXPECT_FALSE(g.dragging);
  g.ui.ready = false;
}

}  // namespace
