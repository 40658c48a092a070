/*
 * Shows the finished frame buffer, counts frames against the run's limit, and writes frames out as
 * PNG pictures. PresentFrame takes the final picture itself, and the periodic and scheduled shots
 * choose a path and go through the same SaveShot. Pictures are read from g.frame in memory, not
 * from the window, so headless runs can take them too. The timing, the frame count and the last
 * periodic slot live in the shared g.
 */
#include "app/present.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app.h"
#include "resource/png_writer.h"
#include "resource/text_format.h"

namespace game {

void PresentFrame(int64_t stepMs) {
  if (!g.headless && g.texture != nullptr) {
    // The pitch is the length of one row in bytes, at four bytes per pixel.
    SDL_UpdateTexture(g.texture, nullptr, g.frame.data(), g.width * 4);
    SDL_RenderClear(g.renderer);
    SDL_RenderCopy(g.renderer, g.texture, nullptr, nullptr);
    SDL_RenderPresent(g.renderer);
  }

  g.fpsSeconds += static_cast<double>(stepMs) / 1000.0;
  g.fpsFrames += 1;
  // The rate is averaged over a window of at least one second. With steps of 17 ms the window
  // closes at frame 59, after 1.003 s, and gives 58.8 fps.
  if (g.fpsSeconds >= 1.0) {
    g.fps = g.fpsFrames / g.fpsSeconds;
    if (g.printFps) {
      std::printf("fps %.1f  (%zu tiles, %zu entities, %zu sorted)\n", g.fps, static_cast<size_t>(g.lastStats.tiles),
                  static_cast<size_t>(g.lastStats.entities), static_cast<size_t>(g.lastStats.sorted));
    }
    g.fpsSeconds = 0;
    g.fpsFrames = 0;
  }

  g.frameCount += 1;
  // A negative limit means no limit. The count is raised before this test, so a limit of 0 ends
  // the run at frame 1, and the max with 1 lets the final picture be taken there too.
  if (g.frameLimit >= 0 && g.frameCount >= g.frameLimit) {
    // Once, for the frame that reached the limit: a loading screen can present more frames
    // before the run ends.
    if (!g.screenshotPath.empty() && g.frameCount == std::max<int64_t>(g.frameLimit, 1)) SaveShot(g.screenshotPath);
    g.running = false;
  }
}

void SaveShot(const std::string& path) {
  if (g.uiOn && g.ui.ready) std::printf("%s", g.ui.TraceLayout().c_str());
  if (g.scene != nullptr) {
    const Scene& scene = *g.scene;
    if (gTrace) std::printf("--- frame %lld ---\n%s", static_cast<long long>(g.frameCount), scene.TraceAnimation().c_str());
    if (gTraceMove) {
      std::printf("--- move, frame %lld (tick %lld) ---\n%s", static_cast<long long>(g.frameCount),
                  static_cast<long long>(scene.tickCount), scene.TraceMovement().c_str());
    }
    // The AI trace comes with the AI layer.
  }
  if (g.traceAi && g.scene) {
    std::printf("--- ai, frame %lld (tick %lld) ---\n%s", static_cast<long long>(g.frameCount),
                static_cast<long long>(g.scene->tickCount), g.scene->TraceAI().c_str());
  }
  std::string error;
  if (qs::WritePng(path, g.width, g.height, g.frame, &error)) {
    std::printf("wrote %s (%dx%d) at frame %lld\n", path.c_str(), g.width, g.height,
                static_cast<long long>(g.frameCount));
  } else {
    qs::PrintVisible(stderr, "screenshot %s: %s\n", path, error);
    // The run goes on, but its exit code says that a picture asked for is missing.
    g.shotFailed = true;
  }
}

std::string PeriodicShotName(const std::string& prefix, int64_t slot) {
  char name[512];
  std::snprintf(name, sizeof name, "%s%03lld.png", prefix.c_str(), static_cast<long long>(slot));
  return name;
}

void TakePeriodicShot() {
  if (g.shotEvery <= 0 || g.scene == nullptr) return;
  // Integer division gives one slot to a whole period: with a period of 50, ticks 100 to 149 are
  // all slot 2. If the ticks jump over a period, its slot gets no picture.
  int64_t slot = g.scene->tickCount / g.shotEvery;
  if (slot == g.lastShotSlot) return;
  // Recorded before the write, so a failed picture is not tried again on each later frame of the
  // same slot.
  g.lastShotSlot = slot;
  SaveShot(PeriodicShotName(g.shotPrefix, slot));
}

void TakeScheduledShots() {
  for (const std::string& entry : g.shotAt) {
    size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    // atoll stops at the colon, so "120:out.png" is due at frame 120. The path is everything after
    // the first colon and may hold colons itself.
    if (std::atoll(entry.c_str()) != g.frameCount) continue;
    SaveShot(entry.substr(colon + 1));
  }
}

std::string LoadingArtPath(const std::string& missionPath) {
  uint32_t hash = 2166136261u;
  // The product must wrap at 32 bits, which unsigned arithmetic guarantees. Reading the bytes as
  // unsigned keeps those above 127 from being sign-extended into the hash.
  for (unsigned char byte : missionPath) hash = (hash ^ byte) * 16777619u;
  char name[32];
  std::snprintf(name, sizeof name, "gui/wait/wait%u.jpg", hash % 7 + 1);
  return name;
}

}  // namespace game
