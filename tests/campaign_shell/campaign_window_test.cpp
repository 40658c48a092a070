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

namespace {

using game::g;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string FindTool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& display,
            const std::string& log) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // SDL's X11 libraries keep memory to the end
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

int WaitFor(pid_t pid, int ms) {
  for (int waited = 0; waited <= ms; waited += 50) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitFor(pid, 3000) == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

struct Process {
  pid_t pid = -1;
  ~Process() { Stop(pid); }
};

uint32_t Big32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
         static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}

// The colour 0xRRGGBB of a pixel of an XWD dump (true colour, four bytes a pixel, masks
// 0xff0000, 0xff00, 0xff); 0xffffffff when the dump is not of that kind or the pixel outside.
uint32_t XwdPixel(const std::string& xwd, uint32_t x, uint32_t y) {
  if (xwd.size() < 100) return 0xffffffffu;
  const uint32_t headerSize = Big32(xwd, 0), width = Big32(xwd, 16), height = Big32(xwd, 20);
  const uint32_t byteOrder = Big32(xwd, 28), bytesPerLine = Big32(xwd, 48), colours = Big32(xwd, 76);
  if (width == 0 || bytesPerLine / width != 4 || x >= width || y >= height) return 0xffffffffu;
  const size_t at = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12 +
                    static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
  if (at + 4 > xwd.size()) return 0xffffffffu;
  const auto* p = reinterpret_cast<const uint8_t*>(xwd.data() + at);
  const uint32_t pixel = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                        : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  return pixel & 0xffffff;
}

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

  Process server;
  std::string display;
  for (int n = 190; n < 240 && display.empty(); ++n) {
    const std::string num = std::to_string(n);
    if (Exists("/tmp/.X" + num + "-lock") || Exists("/tmp/.X11-unix/X" + num)) continue;
    server.pid =
        Spawn(xvfb, {":" + num, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, "", dir / "xvfb.log");
    for (int waited = 0; waited < 10000 && display.empty(); waited += 50) {
      if (Exists("/tmp/.X11-unix/X" + num)) display = ":" + num;
      if (WaitFor(server.pid, 0) != -1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (display.empty()) Stop(server.pid);
  }
  ASSERT_FALSE(display.empty()) << fixture::ReadText(dir / "xvfb.log");
  const std::map<std::string, std::string> env = {{"DISPLAY", display}};
  const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fixture::Run(xdotool, {"getdisplaygeometry"}, env).exit_code != 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), ready) << "the X server never took a client";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  const std::string log = dir / "korvane.log";
  Process run;
  run.pid =
      Spawn(KORVANE_BIN, {"--campaign", "--assets", core, "--no-sound", "--save-dir", dir / "saves"}, display, log);
  std::string window;
  const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (window.empty() && std::chrono::steady_clock::now() < shown && WaitFor(run.pid, 0) == -1) {
    fixture::RunResult found = fixture::Run(xdotool, {"search", "--name", "Quelmar Sarnic KZ"}, env);
    if (found.exit_code == 0 && !found.out.empty()) window = fixture::Lines(found.out)[0];
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << fixture::ReadText(log);
  auto dump = [&] { return fixture::Run(xwd, {"-id", window, "-display", display, "-silent"}).out; };

  // Each click waits until the window shows the screen it is meant for (a click that comes
  // before the screen was drawn finds none of its buttons), then until the click took effect.
  auto waitUntil = [](const std::function<bool()>& done) {
    for (int waited = 0; waited < 20000; waited += 200) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(waitUntil([&] { return XwdPixel(dump(), step.shownX, step.shownY) == step.shownColour; }))
        << "the screen for the click at " << step.x << "," << step.y << " never showed\n"
        << fixture::ReadText(log);
    fixture::Run(xdotool, {"mousemove", "--window", window, std::to_string(step.x), std::to_string(step.y)}, env);
    fixture::Run(xdotool, {"click", "1"}, env);
    const bool done = waitUntil([&] {
      const bool logged = step.logLine.empty() || fixture::ReadText(log).find(step.logLine) != std::string::npos;
      return logged && (step.px < 0 || XwdPixel(dump(), step.px, step.py) == step.colour);
    });
    ASSERT_TRUE(done) << "the click at " << step.x << "," << step.y << " did not lead on (" << step.logLine << ")\n"
                      << fixture::ReadText(log);
  }

  // The window now shows the mission: far more than the black of an empty frame.
  const std::string shot = dump();
  fixture::WriteFile(dir / "mission.xwd", shot);
  int64_t lit = 0;
  for (uint32_t y = 0; y < 768; y += 4) {
    for (uint32_t x = 0; x < 1024; x += 4) lit += XwdPixel(shot, x, y) != 0 && XwdPixel(shot, x, y) != 0xffffffffu;
  }
  EXPECT_GT(lit, 1000) << fixture::ReadText(log);

  fixture::Run(xdotool, {"windowfocus", "--sync", window}, env);
  fixture::Run(xdotool, {"key", "alt+x"}, env);
  const int code = WaitFor(run.pid, 15000);
  if (code != -1) run.pid = -1;
  EXPECT_EQ(code, 0) << fixture::ReadText(log);
}

}  // namespace
