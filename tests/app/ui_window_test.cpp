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

namespace {

#ifdef KORVANE_BIN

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

TEST(UiWindow, ClicksOnTheBarAndTheWorldAndKeys) {
  const std::string xvfb = FindTool("Xvfb"), xdotool = FindTool("xdotool"), xwd = FindTool("xwd");
  if (xvfb.empty() || xdotool.empty() || xwd.empty()) {
    GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (scripts/deps installs them)";
  }
  fixture::TempDir dir;
  Process server;
  std::string display;
  for (int n = 140; n < 190 && display.empty(); ++n) {
    const std::string num = std::to_string(n);
    if (Exists("/tmp/.X" + num + "-lock") || Exists("/tmp/.X11-unix/X" + num)) continue;
    server.pid = Spawn(xvfb, {":" + num, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, "",
                       dir / "xvfb.log");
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

  fixture::MissionBuilder m = fixture::SampleMission();
  m.Write(dir.path);
  fixture::WriteGuiTree(dir.path);
  fixture::WriteInterfaceArt(dir.path);
  Process game;
  game.pid = Spawn(KORVANE_BIN, {"--assets", dir.path, "--no-sound", dir / m.missionPath}, display, dir / "korvane.log");

  std::string window;
  const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (window.empty() && std::chrono::steady_clock::now() < shown && WaitFor(game.pid, 0) == -1) {
    fixture::RunResult found = fixture::Run(xdotool, {"search", "--name", "Quelmar Sarnic KZ"}, env);
    if (found.exit_code == 0 && !found.out.empty()) window = fixture::Lines(found.out)[0];
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << fixture::ReadText(dir / "korvane.log");

  // Waits up to ten seconds for a window pixel to take a colour.
  auto becomes = [&](int x, int y, uint32_t colour) {
    uint32_t seen = 0;
    for (int waited = 0; waited < 10000; waited += 200) {
      seen = XwdPixel(fixture::Run(xwd, {"-id", window, "-display", display, "-silent"}).out, x, y);
      if (seen == colour) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << "pixel (" << x << "," << y << ") stayed " << std::hex << seen << ", not " << colour;
    return false;
  };
  auto click = [&](int x, int y) {
    fixture::Run(xdotool, {"mousemove", "--window", window, std::to_string(x), std::to_string(y)}, env);
    fixture::Run(xdotool, {"click", "1"}, env);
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
  const int code = WaitFor(game.pid, 15000);
  if (code != -1) game.pid = -1;
  EXPECT_EQ(code, 0) << fixture::ReadText(dir / "korvane.log");
}

#endif

}  // namespace
