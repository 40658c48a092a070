/*
 * Sets up the view, opens the window, runs the loop and shuts everything down, working on the
 * shared g. The order matters: PrepareView fixes the frame size and may switch the run to
 * headless, and OpenVideo reads both. RunFrames then calls Tick until the running flag drops, and
 * FinishRun reports before it releases the audio and SDL.
 */
#include "app/run_loop.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/frame_loop.h"
#include "app/reports.h"
#include "app/run.h"
#include "audio/offline.h"

namespace game {
namespace {

// Splits the comma-separated list into numbers and skips empty pieces: "12,,7" gives 12 and 7.
void ParseTraceScreen() {
  size_t start = 0;
  while (start <= gTraceScreen.size()) {
    size_t comma = gTraceScreen.find(',', start);
    if (comma == std::string::npos) comma = gTraceScreen.size();
    if (comma > start) gTraceScreenIds.push_back(std::atoi(gTraceScreen.substr(start, comma - start).c_str()));
    start = comma + 1;
  }
}

}  // namespace

void PrepareView(const RunSettings& run, bool missionLoaded) {
  // A scene must exist by now, even when no mission was loaded.
  Scene& scene = *g.scene;
  // The loot dump follows one frame unless a frame limit was given.
  if (run.lootDump && g.frameLimit < 0) {
    g.frameLimit = 1;
    g.headless = true;
  }
  if (run.farthest && scene.hasSpawn) PrintReachableArea(scene);
  ParseTraceScreen();
  for (const std::string& player : run.randMovePlayers) {
    // The word "all" is passed on as team -1; anything else is read as a team number.
    const int team = player == "all" ? -1 : static_cast<int>(std::atoll(player.c_str()));
    const size_t count = static_cast<size_t>(scene.SetControllerRandMove(team, true));
    std::printf("rand move: %zu controller(s) for player %s\n", count, player.c_str());
  }
  if (!run.gridImagePath.empty()) WriteNavPicture(scene, run.gridImagePath);

  g.width = static_cast<int>(run.windowWidth);
  g.height = static_cast<int>(run.windowHeight);
  // Four zeroed bytes per pixel. The sizes are widened before they are multiplied, so the product
  // is not worked out in int.
  g.frame.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 4, 0);
  g.mapMinX = scene.screenMinX;
  g.mapMinY = scene.screenMinY;
  g.mapMaxX = scene.screenMaxX;
  g.mapMaxY = scene.screenMaxY;

  if (run.hasCentre) {
    CameraOnCell(run.centreX, run.centreY, run.centreZ, g.width, g.height, &g.camFX, &g.camFY);
  } else {
    // The middle of the map less half the frame: bounds 0 to 2000 with a width of 800 put the left
    // edge at 600. The bounds become doubles before the sum, which therefore cannot overflow an
    // integer.
    g.camFX = 0.5 * (static_cast<double>(g.mapMinX) + static_cast<double>(g.mapMaxX)) - 0.5 * g.width;
    g.camFY = 0.5 * (static_cast<double>(g.mapMinY) + static_cast<double>(g.mapMaxY)) - 0.5 * g.height;
  }
  if (missionLoaded) ClampCamera();
}

// The caller treats a result of 0 or more as the exit code and goes on only with -1.
int OpenVideo() {
  // The hint has to be set before SDL_Init, which is where SDL chooses its video driver.
  if (g.headless) SDL_SetHint("SDL_VIDEODRIVER", "dummy");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  if (g.headless) return -1;
  // With no reachable display SDL quietly falls back to an invisible offscreen driver; a run
  // nobody can see or quit is worse than an error. An explicit SDL_VIDEODRIVER still wins.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as not asking for a driver.
  if ((asked == nullptr || *asked == '\0') && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "SDL_Init: no display to open a window on (use --headless to run without one)\n");
    SDL_Quit();
    return 1;
  }
  g.window = SDL_CreateWindow("Quelmar Sarnic KZ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, g.width, g.height,
                              SDL_WINDOW_RESIZABLE);
  if (g.window == nullptr) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return 1;
  }
  g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
  // Falls back to software rendering where no accelerated renderer can be made.
  if (g.renderer == nullptr) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
  SDL_SetWindowSize(g.window, g.width, g.height);
  SDL_ShowCursor(SDL_DISABLE);
  // This packed format lies in memory as R, G, B, A on a little-endian machine. The texture is
  // streaming because PresentFrame uploads new pixels for each frame.
  g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, g.width, g.height);
  return -1;
}

void RunFrames() {
  // Taken right before the loop, so lastTicks does not date from before the loading.
  g.lastTicks = SDL_GetTicks();
  while (g.running) Tick();
}

int FinishRun() {
  if (g.traceAi && g.scene) {
    std::printf("--- ai, end of run (tick %lld) ---\n%s", static_cast<long long>(g.scene->tickCount),
                g.scene->TraceAI().c_str());
  }
  PrintRenderReport();
  // Must come before the audio shutdown below, since it still reads g.audio.
  qs::ReportOfflineMix(&g.audio, g.audioDumpPath);
  WriteManifests();
  g.audio.Shutdown();
  // Destroying the renderer also frees its textures, which is why g.texture is only cleared below.
  // The renderer goes before the window it draws to.
  if (g.renderer != nullptr) SDL_DestroyRenderer(g.renderer);
  if (g.window != nullptr) SDL_DestroyWindow(g.window);
  g.renderer = nullptr;
  g.texture = nullptr;
  g.window = nullptr;
  SDL_Quit();
  return g.shotFailed ? 1 : 0;
}

}  // namespace game
