// The campaign in a real window under a private X server: xdotool clicks from the title screen
// through the menu, the character choice, the world map and the briefing into the mission. The
// test program draws the same screens itself first, to learn where each button is and how the
// screen after the click looks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "shell_game.h"
#include "support/files.h"
#include "support/process.h"
#include "support/x_window.h"

namespace {

using game::g;

using fixture::FindTool;
using fixture::Process;
using fixture::Spawn;
using fixture::Stop;
using fixture::WaitFor;
using fixture::XwdPixel;


uint32_t FramePixel(const std::vector<uint8_t>& frame, int x, int y) {
  const uint8_t* p = frame.data() + (static_cast<size_t>(y) * g.width + x) * 4;
  return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

// One click of the plan: where, a pixel that shows the next screen (away from the pointer) and
// the log line the click brings.
struct Step {
  int x = 0, y = 0;
  int shownX = -1, shownY = -1;  // a lit pixel of the screen the click is made on
  uint32_t shownColour = 0;
  int px = -1, py = -1;
  uint32_t colour = 0;
  std::string logLine;
};

// Clicks button `id` of the current screen in this process and notes what the window should
// show afterwards.
void Plan(int id, const std::string& logLine, bool clickHere, std::vector<Step>* steps) {
  game::DrawCampaignScreen();
  const std::vector<uint8_t> before = g.frame;
  Step step;
  step.logLine = logLine;
  bool found = false;
  for (const game::CampaignUi::Hot& hot : g.campaignUi->hots) {
    if (hot.id != id) continue;
    step.x = (hot.x0 + hot.x1) / 2;
    step.y = (hot.y0 + hot.y1) / 2;
    found = true;
  }
  ASSERT_TRUE(found) << "no button " << id << " on screen " << g.screen;
  ASSERT_EQ(g.campaignUi->HitTest(step.x, step.y), id);
  for (int y = 0; y < g.height && step.shownX < 0; y += 3) {
    for (int x = 0; x < g.width; x += 3) {
      if (FramePixel(before, x, y) == 0 || (std::abs(x - step.x) < 40 && std::abs(y - step.y) < 40)) continue;
      step.shownX = x;
      step.shownY = y;
      step.shownColour = FramePixel(before, x, y);
      break;
    }
  }
  ASSERT_GE(step.shownX, 0) << "screen " << g.screen << " is black";
  if (clickHere) {
    game::CampaignClick(step.x, step.y);
    game::DrawCampaignScreen();
    for (int y = 0; y < g.height && step.px < 0; y += 3) {
      for (int x = 0; x < g.width; x += 3) {
        if (std::abs(x - step.x) < 40 && std::abs(y - step.y) < 40) continue;
        if (FramePixel(before, x, y) == FramePixel(g.frame, x, y)) continue;
        step.px = x;
        step.py = y;
        step.colour = FramePixel(g.frame, x, y);
        break;
      }
    }
    ASSERT_GE(step.px, 0) << "button " << id << " changed nothing on screen";
  }
  steps->push_back(step);
}

TEST(CampaignWindow, ClicksFromTheTitleIntoAMission) {
  const std::string xvfb = FindTool("Xvfb"), xdotool = FindTool("xdotool"), xwd = FindTool("xwd");
  if (xvfb.empty() || xdotool.empty() || xwd.empty()) {
    GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (scripts/deps installs them)";
  }
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);

  ASSERT_TRUE(shell_fixture::BootInProcess(core, dir / "saves"));
  std::vector<Step> steps;
  Plan(21, "", true, &steps);                                                 // single player
  Plan(1, "campaign: new game", true, &steps);                                // new game
  Plan(31, "campaign: took prefab Ranger", true, &steps);                     // the first pre-made character
  Plan(1000, "campaign: briefing for", true, &steps);                         // the depot, where the squad stands
  Plan(34, "campaign: entered campaigns/missions/depot.mis", false, &steps);  // start mission
  ASSERT_EQ(steps.size(), 5u);

  fixture::XServer server;
  ASSERT_TRUE(server.Start(xvfb, xdotool, dir.path)) << fixture::ReadText(dir / "xvfb.log");
  const std::string display = server.display;
  const std::map<std::string, std::string> env = {{"DISPLAY", display}};

  const std::string log = dir / "korvane.log";
  Process run;
  run.pid =
      Spawn(KORVANE_BIN, {"--campaign", "--assets", core, "--no-sound", "--save-dir", dir / "saves"}, display, log);
  std::string window = fixture::WaitForWindow(xdotool, display, "Quelmar Sarnic KZ", run.pid);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << fixture::ReadText(log);
  auto dump = [&] { return fixture::DumpNamedWindow(xwd, xdotool, display, "Quelmar Sarnic KZ", &window); };

  // Each click waits until the window shows the screen it is meant for (a click that comes
  // before the screen was drawn finds none of its buttons), then until the click took effect:
  // its line printed (looked for first, as reading the log costs less than a dump) and the
  // next screen shown.
  for (const Step& step : steps) {
    ASSERT_TRUE(fixture::WaitUntil([&] { return XwdPixel(dump(), step.shownX, step.shownY) == step.shownColour; }))
        << "the screen for the click at " << step.x << "," << step.y << " never showed\n"
        << fixture::ReadText(log);
    ASSERT_EQ(
        fixture::Run(xdotool, {"mousemove", "--window", window, std::to_string(step.x), std::to_string(step.y)}, env)
            .exit_code,
        0);
    ASSERT_EQ(fixture::Run(xdotool, {"click", "1"}, env).exit_code, 0);
    const bool done = fixture::WaitUntil([&] {
      if (!step.logLine.empty() && fixture::ReadText(log).find(step.logLine) == std::string::npos) return false;
      return step.px < 0 || XwdPixel(dump(), step.px, step.py) == step.colour;
    });
    ASSERT_TRUE(done) << "the click at " << step.x << "," << step.y << " did not lead on (" << step.logLine << ")\n"
                      << fixture::ReadText(log);
  }

  // The window comes to show the mission: far more than the black of an empty frame or the
  // loading screen painted while the mission was entered.
  int64_t lit = 0;
  const bool shown = fixture::WaitUntil([&] {
    const std::string shot = dump();
    lit = 0;
    for (uint32_t y = 0; y < 768; y += 4) {
      for (uint32_t x = 0; x < 1024; x += 4) lit += XwdPixel(shot, x, y) != 0 && XwdPixel(shot, x, y) != 0xffffffffu;
    }
    if (lit > 1000) fixture::WriteFile(dir / "mission.xwd", shot);
    return lit > 1000;
  });
  EXPECT_TRUE(shown) << lit << " lit points\n" << fixture::ReadText(log);

  fixture::Run(xdotool, {"windowfocus", "--sync", window}, env);
  fixture::Run(xdotool, {"key", "alt+x"}, env);
  const int code = WaitFor(run.pid, fixture::kWindowWaitSeconds * 1000);
  if (code != -1) run.pid = -1;
  EXPECT_EQ(code, 0) << fixture::ReadText(log);
}

}  // namespace
