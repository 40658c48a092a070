// The interface in a real window under a private X server: xdotool moves the pointer and clicks
// on the game bar and over the world, presses Escape, and dumps of the window show the pressed
// button, the cursor drawn by the game and the opened menu.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/mission_builder.h"
#include "support/process.h"
#include "support/x_window.h"

namespace {

#ifdef KORVANE_BIN

using fixture::FindTool;
using fixture::Process;
using fixture::Spawn;
using fixture::Stop;
using fixture::WaitFor;
using fixture::XwdPixel;


TEST(UiWindow, ClicksOnTheBarAndTheWorldAndKeys) {
  const std::string xvfb = FindTool("Xvfb"), xdotool = FindTool("xdotool"), xwd = FindTool("xwd");
  if (xvfb.empty() || xdotool.empty() || xwd.empty()) {
    GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (scripts/deps installs them)";
  }
  fixture::TempDir dir;
  fixture::XServer server;
  ASSERT_TRUE(server.Start(xvfb, xdotool, dir.path)) << fixture::ReadText(dir / "xvfb.log");
  const std::string display = server.display;
  const std::map<std::string, std::string> env = {{"DISPLAY", display}};

  fixture::MissionBuilder m = fixture::SampleMission();
  m.Write(dir.path);
  fixture::WriteGuiTree(dir.path);
  fixture::WriteInterfaceArt(dir.path);
  Process game;
  game.pid = Spawn(KORVANE_BIN, {"--assets", dir.path, "--no-sound", dir / m.missionPath}, display, dir / "korvane.log");

  std::string window = fixture::WaitForWindow(xdotool, display, "Quelmar Sarnic KZ", game.pid);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << fixture::ReadText(dir / "korvane.log");

  // Waits until a window pixel takes a colour.
  auto becomes = [&](int x, int y, uint32_t colour) {
    uint32_t seen = 0;
    const bool took = fixture::WaitUntil([&] {
      seen = XwdPixel(fixture::DumpNamedWindow(xwd, xdotool, display, "Quelmar Sarnic KZ", &window), x, y);
      return seen == colour;
    });
    if (!took) ADD_FAILURE() << "pixel (" << x << "," << y << ") stayed " << std::hex << seen << ", not " << colour;
    return took;
  };
  auto click = [&](int x, int y) {
    EXPECT_EQ(fixture::Run(xdotool, {"mousemove", "--window", window, std::to_string(x), std::to_string(y)}, env)
                  .exit_code,
              0);
    EXPECT_EQ(fixture::Run(xdotool, {"click", "1"}, env).exit_code, 0);
  };

  // The bar is drawn; a click on its INV button presses it.
  EXPECT_TRUE(becomes(112 + 120, 768 - 4, 0x283c50));
  click(860, 674);
  EXPECT_TRUE(becomes(860, 674 + 11, 0xa08030));
  // Over the bar the cursor is the green "hand"; over the world with the inventory open too.
  EXPECT_TRUE(becomes(860 + 1, 674 + 1, 0x00ff00));
  click(860, 674);  // closed again
  EXPECT_TRUE(becomes(860, 674 + 11, 0x606878));
  // Over the world the pointer is the game's red one, hot spot (1, 2); a click there goes to
  // the world and opens nothing.
  click(500, 300);
  EXPECT_TRUE(becomes(500 - 1 + 2, 300 - 2 + 2, 0xff0000));
  // Escape opens the game menu.
  fixture::Run(xdotool, {"key", "--window", window, "Escape"}, env);
  EXPECT_TRUE(becomes(354 + 4, 112 + 4, 0x302820));

  fixture::Run(xdotool, {"windowfocus", "--sync", window}, env);
  fixture::Run(xdotool, {"key", "alt+x"}, env);
  const int code = WaitFor(game.pid, fixture::kWindowWaitSeconds * 1000);
  if (code != -1) game.pid = -1;
  EXPECT_EQ(code, 0) << fixture::ReadText(dir / "korvane.log");
}

#endif

}  // namespace
