// korvane in a real window: a private X server (Xvfb) shows the mission, an X screenshot of
// the window matches the headless screenshot of the same frame, and Alt+X ends the run with
// code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/png_check.h"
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
using fixture::Big32;

// An XWD dump (true colour, four bytes a pixel); empty (width 0) when the dump is not of
// that kind.
struct XwdImage {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows from the top

  explicit XwdImage(const std::string& xwd) {
    if (xwd.size() < 100) return;
    const uint32_t headerSize = Big32(xwd, 0), w = Big32(xwd, 16), h = Big32(xwd, 20);
    const uint32_t byteOrder = Big32(xwd, 28), bitsPerPixel = Big32(xwd, 44), bytesPerLine = Big32(xwd, 48);
    const uint32_t masks[3] = {Big32(xwd, 56), Big32(xwd, 60), Big32(xwd, 64)};
    const uint32_t colours = Big32(xwd, 76);
    // Servers differ in what they state as bits per pixel for depth 24; the row length tells
    // the stride.
    const uint32_t stride = w == 0 ? 0 : bytesPerLine / w;
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || stride != 4) return;
    const size_t start = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12;
    if (start + static_cast<size_t>(bytesPerLine) * h > xwd.size()) return;
    for (uint32_t mask : masks) {
      if (mask == 0) return;
    }
    width = w;
    height = h;
    pixels.reserve(static_cast<size_t>(w) * h);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(xwd.data() + start + static_cast<size_t>(y) * bytesPerLine +
                                                         static_cast<size_t>(x) * stride);
        const uint32_t pixel = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                              : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        uint32_t rgb = 0;
        for (uint32_t mask : masks) {
          // Each channel's eight bits, wherever its mask puts them.
          uint32_t value = pixel & mask, m = mask;
          while ((m & 1) == 0) value >>= 1, m >>= 1;
          rgb = rgb << 8 | (value & 0xFF);
        }
        pixels.push_back(rgb);
      }
    }
  }
  int64_t Lit() const {
    int64_t lit = 0;
    for (uint32_t p : pixels) lit += p != 0;
    return lit;
  }
};

TEST(FrameWindow, ShowsTheMissionAndQuitsWithAltX) {
  const std::string xvfb = FindTool("Xvfb"), xdotool = FindTool("xdotool"), xwd = FindTool("xwd");
  if (xvfb.empty() || xdotool.empty() || xwd.empty()) {
    GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (scripts/deps installs them)";
  }
  fixture::TempDir dir;
  fixture::XServer server;
  ASSERT_TRUE(server.Start(xvfb, xdotool, dir.path)) << fixture::ReadText(dir / "xvfb.log");
  const std::map<std::string, std::string> env = {{"DISPLAY", server.display}};

  fixture::MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  m.FloorArea(floor, 0, 0, 48, 48, 0);
  m.Write(dir.path);
  // The same frame drawn headless, for the window to show: nothing in the mission moves, and
  // white light keeps the colours from following the clock.
  const std::vector<std::string> common = {"--assets", dir.path, "--no-sound", "--no-ui", "--light-base", "white"};
  std::vector<std::string> headless = common;
  headless.insert(headless.end(), {"--frames", "1", "--screenshot", dir / "headless.png", dir / m.missionPath});
  const fixture::RunResult shot = fixture::Run(KORVANE_BIN, headless);
  ASSERT_EQ(shot.exit_code, 0) << shot.err;
  fixture::PngFile png;
  std::string pngError;
  ASSERT_TRUE(fixture::ParsePng(fixture::ReadFile(dir / "headless.png"), &png, &pngError)) << pngError;
  std::vector<std::string> windowed = common;
  windowed.push_back(dir / m.missionPath);
  // The system libraries that SDL's X11 video loads (D-Bus, Xlib, unloaded again at SDL_Quit)
  // keep memory to the end of the process; a sanitizer build would count it as ours. Leaks of
  // our own code are checked by the headless runs.
  pid_t game = Spawn(KORVANE_BIN, windowed, server.display, dir / "korvane.log", {{"ASAN_OPTIONS", "detect_leaks=0"}});

  std::string window = fixture::WaitForWindow(xdotool, server.display, "Quelmar Sarnic KZ", game);
  if (window.empty()) {
    Stop(game);
    FAIL() << "no window appeared\n" << fixture::ReadText(dir / "korvane.log");
  }
  // The first frames can take a while in a sanitizer build on a busy machine: look again
  // until the mission shows.
  int64_t lit = 0;
  size_t dumpBytes = 0;
  const bool drawn = fixture::WaitUntil([&] {
    const std::string dump = fixture::DumpWindow(xwd, server.display, "-root");
    dumpBytes = dump.size();
    lit = XwdImage(dump).Lit();
    return lit > 10000;
  });
  EXPECT_TRUE(drawn) << "the screen stayed black (" << lit << " lit pixels, " << dumpBytes << " bytes of XWD)";

  // The window shows the headless frame: the same size, and the same colours at a few points
  // of the floor (the middle of its run on several rows) and in the black corner.
  const XwdImage inWindow(fixture::DumpNamedWindow(xwd, xdotool, server.display, "Quelmar Sarnic KZ", &window));
  EXPECT_EQ(inWindow.width, static_cast<uint32_t>(png.width));
  EXPECT_EQ(inWindow.height, static_cast<uint32_t>(png.height));
  if (inWindow.width == static_cast<uint32_t>(png.width) && inWindow.height == static_cast<uint32_t>(png.height)) {
    const uint32_t w = inWindow.width, h = inWindow.height;
    auto headlessAt = [&](uint32_t x, uint32_t y) {
      const uint8_t* p = png.rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    };
    std::vector<std::pair<uint32_t, uint32_t>> points = {{2, 2}};
    for (uint32_t y : {h / 4, h / 3, h / 2, 2 * h / 3, 3 * h / 4}) {
      uint32_t first = w, last = 0;
      for (uint32_t x = 0; x < w; ++x) {
        if (headlessAt(x, y) != 0) first = std::min(first, x), last = x;
      }
      if (first < w) points.push_back({(first + last) / 2, y});
    }
    EXPECT_GE(points.size(), 3u) << "the floor should cross several of the rows";
    for (const auto& [x, y] : points) {
      EXPECT_EQ(inWindow.pixels[static_cast<size_t>(y) * w + x], headlessAt(x, y)) << "pixel " << x << "," << y;
    }
  }

  fixture::Run(xdotool, {"windowfocus", "--sync", window}, env);
  fixture::Run(xdotool, {"key", "alt+x"}, env);
  const int code = WaitFor(game, fixture::kWindowWaitSeconds * 1000);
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
