// korvane in a real window: a private X server (Xvfb) shows the mission, an X screenshot of
// the screen is not black, and Alt+X ends the run with code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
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

// Starts a program in the background with its output sent to a file.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& display,
            const std::string& log, const std::map<std::string, std::string>& env = {}) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Waits up to `ms` for the child to exit; its exit code, or -1 when it is still running.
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

struct XServer {
  pid_t pid = -1;
  std::string display;
  ~XServer() { Stop(pid); }

  // A display number that no other server on this machine holds.
  bool Start(const std::string& xvfb, const std::string& logDir) {
    for (int n = 90; n < 140; ++n) {
      const std::string num = std::to_string(n);
      if (Exists("/tmp/.X" + num + "-lock") || Exists("/tmp/.X11-unix/X" + num)) continue;
      // -noreset: without it the server resets whenever its last client leaves, and a game
      // connecting during a reset (the probes below come and go) is refused.
      pid = Spawn(xvfb, {":" + num, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, "",
                  logDir + "/xvfb.log");
      for (int waited = 0; waited < 10000; waited += 50) {
        if (Exists("/tmp/.X11-unix/X" + num)) {
          display = ":" + num;
          return true;
        }
        if (WaitFor(pid, 0) != -1) break;  // lost the race for this number
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Stop(pid);
      pid = -1;
    }
    return false;
  }
};

uint32_t Big32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
         static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}

// Pixels of an XWD screen dump (true colour, four bytes a pixel) that are not black; -1 when
// the dump is not of that kind.
int64_t LitPixels(const std::string& xwd) {
  if (xwd.size() < 100) return -1;
  const uint32_t headerSize = Big32(xwd, 0), width = Big32(xwd, 16), height = Big32(xwd, 20);
  const uint32_t byteOrder = Big32(xwd, 28), bitsPerPixel = Big32(xwd, 44), bytesPerLine = Big32(xwd, 48);
  const uint32_t mask = Big32(xwd, 56) | Big32(xwd, 60) | Big32(xwd, 64);
  const uint32_t colours = Big32(xwd, 76);
  // Servers differ in what they state as bits per pixel for depth 24; the row length tells
  // the stride.
  const uint32_t stride = width == 0 ? 0 : bytesPerLine / width;
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || stride != 4) return -1;
  const size_t start = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12;
  if (start + static_cast<size_t>(bytesPerLine) * height > xwd.size()) return -1;
  int64_t lit = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(xwd.data() + start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * stride);
      const uint32_t pixel = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                            : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
      if (pixel & mask) ++lit;
    }
  }
  return lit;
}

TEST(FrameWindow, ShowsTheMissionAndQuitsWithAltX) {
  const std::string xvfb = FindTool("Xvfb"), xdotool = FindTool("xdotool"), xwd = FindTool("xwd");
  if (xvfb.empty() || xdotool.empty() || xwd.empty()) {
    GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (scripts/deps installs them)";
  }
  fixture::TempDir dir;
  XServer server;
  ASSERT_TRUE(server.Start(xvfb, dir.path)) << fixture::ReadText(dir / "xvfb.log");
  const std::map<std::string, std::string> env = {{"DISPLAY", server.display}};
  // The socket appears before the server takes clients: wait until one is served.
  const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fixture::Run(xdotool, {"getdisplaygeometry"}, env).exit_code != 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), ready) << "the X server never took a client";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  fixture::MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  m.FloorArea(floor, 0, 0, 48, 48, 0);
  m.Write(dir.path);
  // The system libraries that SDL's X11 video loads (D-Bus, Xlib, unloaded again at SDL_Quit)
  // keep memory to the end of the process; a sanitizer build would count it as ours. Leaks of
  // our own code are checked by the headless runs.
  pid_t game = Spawn(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", dir / m.missionPath},
                     server.display, dir / "korvane.log", {{"ASAN_OPTIONS", "detect_leaks=0"}});

  std::string window;
  const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (window.empty() && std::chrono::steady_clock::now() < shown) {
    fixture::RunResult found = fixture::Run(xdotool, {"search", "--name", "Quelmar Sarnic KZ"}, env);
    if (found.exit_code == 0 && !found.out.empty()) window = fixture::Lines(found.out)[0];
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (WaitFor(game, 0) != -1) break;
  }
  if (window.empty()) {
    Stop(game);
    FAIL() << "no window appeared\n" << fixture::ReadText(dir / "korvane.log");
  }
  // The first frames can take a while in a sanitizer build on a busy machine: look again
  // until the mission shows or ten seconds have passed.
  int64_t lit = 0;
  size_t dumpBytes = 0;
  for (int waited = 0; waited < 10000 && lit <= 10000; waited += 250) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    fixture::RunResult dump = fixture::Run(xwd, {"-root", "-display", server.display, "-silent"});
    dumpBytes = dump.out.size();
    lit = LitPixels(dump.out);
  }
  EXPECT_GT(lit, 10000) << "the screen stayed black (" << dumpBytes << " bytes of XWD)";

  fixture::Run(xdotool, {"windowfocus", "--sync", window}, env);
  fixture::Run(xdotool, {"key", "alt+x"}, env);
  const int code = WaitFor(game, 15000);
  if (code == -1) Stop(game);
  EXPECT_EQ(code, 0) << fixture::ReadText(dir / "korvane.log");
  EXPECT_NE(fixture::ReadText(dir / "korvane.log").find("render: "), std::string::npos);
}

// Without a display SDL would fall back to an invisible offscreen window; the run stops instead.
TEST(FrameWindow, WithoutADisplayTheRunStops) {
  fixture::TempDir dir;
  fixture::MissionBuilder m;
  m.FloorArea(m.FloorProto("tiles/ground/dirt.til"), 0, 0, 8, 8, 0);
  m.Write(dir.path);
  fixture::RunResult run =
      fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", dir / m.missionPath},
                   {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("SDL_Init: no display to open a window on (use --headless to run without one)\n"),
            std::string::npos)
      << run.err;
}

#endif

}  // namespace
