// One frame of a mission: events, camera, audio, rendering, overlays, log lines, HUD,
// traces, screenshots and presentation.
#include "app/frame_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "app/hud_text.h"
#include "app/present.h"
#include "app/scheduled.h"
#include "app/ui_input.h"
#include "resource/util.h"

namespace game {
namespace {

constexpr double kPi = 3.14159265358979323846;

void Plot(int64_t x, int64_t y, uint8_t r, uint8_t gr, uint8_t b) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return;
  uint8_t* p = g.frame.data() + (y * g.width + x) * 4;
  p[0] = r;
  p[1] = gr;
  p[2] = b;
  p[3] = 255;
}

// An ellipse of 256 points around a screen-box foot, in map-screen coordinates.
void Ellipse(double cx, double cy, double rx, double ry, uint8_t r, uint8_t gr, uint8_t b) {
  for (int i = 0; i <= 510; i += 2) {
    const double a = i * kPi / 256.0;
    Plot(std::lround(cx + rx * std::cos(a)) - g.camX, std::lround(cy + ry * std::sin(a)) - g.camY, r, gr, b);
  }
}

// Enemies of the first selected unit, ringed in red.
void HostileRings(const Scene& scene) {
  if (scene.selection.empty()) return;
  const int viewer = scene.selection.front();
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    if (!e.isCombatant || e.dead || !scene.IsHostile(viewer, static_cast<int>(i))) continue;
    const double cx = (int64_t{e.screenBox[0]} + e.screenBox[2]) / 2;
    const double cy = int64_t{e.screenBox[3]} - 4;
    Ellipse(cx, cy, 15.5, 7.25, 200, 40, 40);
    Ellipse(cx, cy, 16.5, 7.75, 200, 40, 40);
  }
}

void SelectionRings(const Scene& scene) {
  for (int32_t index : scene.selection) {
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    const auto& box = scene.entities[index].screenBox;
    const double cx = (int64_t{box[0]} + box[2]) / 2;
    const double cy = int64_t{box[3]} - 4;
    Ellipse(cx, cy, 15, 7, 240, 228, 212);
    Ellipse(cx, cy, 16, 7.5, 240, 228, 212);
    Ellipse(cx, cy, 17, 8, 240, 228, 212);
  }
  HostileRings(scene);
}

// A straight run of path pixels from A to B, each with the pixel below it.
void PathSegment(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  const int64_t dx = bx - ax, dy = by - ay;
  const int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) + 1;
  for (int64_t t = 0; t <= n; ++t) {
    const int64_t x = ax + t * dx / n, y = ay + t * dy / n;
    Plot(x, y, 255, 230, 60);
    Plot(x, y + 1, 255, 230, 60);
  }
}

// A dotted diamond on a path point.
void PathMarker(int64_t cx, int64_t cy) {
  for (int64_t a = -3; a <= 3; ++a) {
    const int64_t half = 6 - 2 * (a < 0 ? -a : a);
    for (int64_t x = cx - half; x <= cx + half; x += 2) Plot(x, cy + a, 255, 90, 90);
  }
}

// The focus entity's way ahead: segments from where it stands through the points it has still
// to reach, then a marker on each of those points.
void FocusPath(const Scene& scene) {
  const std::vector<PathPoint>* path = scene.PathOf(scene.focus);
  if (path == nullptr) return;
  const LiveEntity& e = scene.entities[static_cast<size_t>(scene.focus)];
  if (e.pathIndex < 0 || static_cast<uint64_t>(e.pathIndex) >= path->size()) return;
  auto screenX = [](const PathPoint& p) { return 6 * (int64_t{p.x} - p.z) - g.camX; };
  auto screenY = [](const PathPoint& p) { return -7 * int64_t{p.y} - 3 * (int64_t{p.x} + p.z) - g.camY; };
  const auto ahead = path->begin() + static_cast<std::ptrdiff_t>(e.pathIndex);
  PathPoint from{e.cellX, e.cellY, e.cellZ};
  for (auto p = ahead; p != path->end(); ++p) {
    PathSegment(screenX(from), screenY(from), screenX(*p), screenY(*p));
    from = *p;
  }
  for (auto p = ahead; p != path->end(); ++p) PathMarker(screenX(*p), screenY(*p));
}

void BandBox() {
  const int x0 = std::min(g.dragStartX, g.dragX), x1 = std::max(g.dragStartX, g.dragX);
  const int y0 = std::min(g.dragStartY, g.dragY), y1 = std::max(g.dragStartY, g.dragY);
  for (int x = x0; x <= x1; ++x) {
    Plot(x, y0, 60, 255, 90);
    Plot(x, y1, 60, 255, 90);
  }
  for (int y = y0; y <= y1; ++y) {
    Plot(x0, y, 60, 255, 90);
    Plot(x1, y, 60, 255, 90);
  }
}

void RenderScene(Scene& scene) {
  const uint64_t start = SDL_GetPerformanceCounter();
  RenderStats stats;
  scene.Render(g.camX, g.camY, g.width, g.height, g.frame.data(), &stats);
  g.renderCounter += SDL_GetPerformanceCounter() - start;
  g.renderFrames += 1;
  g.lastStats = stats;
}

void TraceScreenPositions(const Scene& scene) {
  for (int index : gTraceScreenIds) {
    if (index < 0 || static_cast<size_t>(index) >= scene.entities.size()) continue;
    const LiveEntity& e = scene.entities[index];
    std::printf("screen frame %lld tick %lld ent %d at %d,%d cam %lld,%lld\n", static_cast<long long>(g.frameCount),
                static_cast<long long>(scene.tickCount), index, e.screenBase[0], e.screenBase[1],
                static_cast<long long>(g.camX), static_cast<long long>(g.camY));
  }
}

void TraceCombat(const Scene& scene) {
  if (g.traceEvery <= 0 || !g.traceCombat || g.frameCount % g.traceEvery != 0) return;
  const std::string text = scene.TraceCombat();
  if (!text.empty()) std::printf("%s", text.c_str());
}

// The first entity asking to open its loot view; one per frame.
void TakeLootRequest(Scene& scene) {
  for (LiveEntity& e : scene.entities) {
    if (!e.lootOpenRequest) continue;
    e.lootOpenRequest = false;
    if (scene.lootContainer != -1 && g.uiOn && g.ui.ready) {
      g.ui.screen = 9;
      g.ui.dragging = false;
    }
    return;
  }
}

void InterfaceView(Scene& scene) {
  if (!(g.uiOn && g.ui.ready)) return;
  const SDL_Keymod mods = SDL_GetModState();
  g.ui.cameraX = g.camX;
  g.ui.cameraY = g.camY;
  g.ui.clockMs = scene.clockMs;
  g.ui.shiftHeld = (mods & KMOD_SHIFT) != 0;
  g.ui.ctrlHeld = (mods & KMOD_CTRL) != 0;
  g.ui.shownVolumes = {g.audio.masterVolume, g.audio.musicVolume, g.audio.sfxVolume, g.audio.speechVolume};
  const int request = g.ui.centreRequest;
  g.ui.centreRequest = -1;
  if (request >= 0 && static_cast<size_t>(request) < scene.entities.size()) {
    CentreCameraOn(scene, request, g.height - 128);
  }
}

// The movement trace every `traceEvery` frames.
void TraceMovementEvery(const Scene& scene) {
  if (g.traceEvery <= 0 || g.frameCount % g.traceEvery != 0) return;
  const std::string trace = scene.TraceMovement();
  if (trace.empty()) return;
  std::printf("--- move, frame %lld (tick %lld) ---\n%s", static_cast<long long>(g.frameCount),
              static_cast<long long>(scene.tickCount), trace.c_str());
}

// The interface events of a frame that left its mission: they run, but the mission's screens
// stay as leaving left them, so that nothing they open goes on over the campaign screens.
void RunUiEventsOfLeftFrame(int64_t firstFrame) {
  const int screen = g.ui.screen;
  const bool dragging = g.ui.dragging;
  RunUiEvents(firstFrame);
  g.ui.screen = screen;
  g.ui.dragging = dragging;
}

// A mission frame that left its mission ends as a campaign-screen frame does: nothing more of
// it touches the scene that was left, but for the scheduled commands of its frames that have not
// run yet: the frame still belongs to that mission, so they run on it, once each.
bool EndFrameIfMissionLeft(bool wasInMission, int64_t step, int64_t firstFrame, bool inputRan) {
  DropStaleMission();
  if (!wasInMission || !g.missionPath.empty()) return false;
  if (!inputRan) {
    RunInputEvents(firstFrame);
    RunOrders(firstFrame);
  }
  RunUiEventsOfLeftFrame(firstFrame);
  FinishCampaignFrame(step);
  return true;
}

void MissionFrame(int64_t step, int64_t firstFrame) {
  // A campaign run's scheduled commands and the interface's save, load and exit requests come
  // first, with the campaign shell and the interface screens. Either may enter another mission,
  // so the scene is looked up after them.
  const bool wasInMission = !g.missionPath.empty();
  if (g.campaignMode) RunCamScript();
  HandleMenuRequest();
  if (EndFrameIfMissionLeft(wasInMission, step, firstFrame, false)) return;
  Scene& scene = *g.scene;
  ScrollCamera(step);
  RunInputEvents(firstFrame);
  RunOrders(firstFrame);
  if (g.bench) {
    g.camFX += 4;
    g.camFY += 2;
    ClampCamera();
  }
  if (g.audio.ready) {
    const int viewHeight = g.uiOn ? g.height - 128 : g.height;
    int cellX = 0, cellZ = 0;
    scene.ScreenToGround(g.camX, g.camY, g.width / 2, viewHeight / 2, &cellX, &cellZ);
    scene.SetListener(cellX, cellZ);
    g.audio.logTick = scene.tickCount;
  }
  scene.Update(step);
  if (g.audio.ready) g.audio.Update(step);
  if (g.follow && scene.focus != -1) CentreCameraOn(scene, scene.focus, g.height);
  InterfaceView(scene);

  RenderScene(scene);
  DrawOverlays(scene);
  PassSceneLog(scene);
  TakeLootRequest(scene);
  if (g.scriptLog) EchoScriptLog(scene);
  CampaignMissionEndCheck();
  if (EndFrameIfMissionLeft(wasInMission, step, firstFrame, true)) return;
  const int request = scene.centreRequest;
  scene.centreRequest = -1;
  if (request >= 0 && static_cast<size_t>(request) < scene.entities.size()) CentreCameraOn(scene, request, g.height);
  TraceCombat(scene);
  if (g.hud) DrawHud(scene);
  RunUiEvents(firstFrame);
  DrawInterface();
  TraceScreenPositions(scene);
  TraceMovementEvery(scene);
  TakePeriodicShot();
  TakeScheduledShots();
  PresentFrame(step);
}

}  // namespace

void DrawOverlays(const Scene& scene) {
  SelectionRings(scene);
  if (g.showPath) FocusPath(scene);
  if (g.dragging) BandBox();
}

// The lines quote names from the game's files: the terminal gets their bytes escaped, the
// interface draws them as they are.
void PassSceneLog(Scene& scene) {
  if (scene.log.empty()) return;
  for (const std::string& line : scene.log) {
    std::printf("[tick %lld] %s\n", static_cast<long long>(scene.tickCount), qs::Visible(line).c_str());
    g.hudLines.push_back(line);
    if (g.uiOn && g.ui.ready) g.ui.PushMessage(line);
  }
  if (g.hudLines.size() > 6) g.hudLines.erase(g.hudLines.begin(), g.hudLines.end() - 6);
  scene.log.clear();
}

// The script keeps only its newest lines, so lines are counted by the script's running total:
// `log` holds lines logWritten - size .. logWritten - 1 of all ever written.
void EchoScriptLog(const Scene& scene) {
  const MissionScript& script = scene.script;
  const std::vector<std::string>& log = script.log;
  const uint64_t total = std::max<uint64_t>(script.logWritten, log.size());
  const uint64_t first = total - log.size();
  const long long tick = static_cast<long long>(scene.tickCount);
  if (g.scriptLogSeen < first) {
    std::printf("[tick %lld] SCRIPT (%llu lines not shown)\n", tick,
                static_cast<unsigned long long>(first - g.scriptLogSeen));
    g.scriptLogSeen = first;
  }
  for (uint64_t i = g.scriptLogSeen; i < total; ++i) {
    std::printf("[tick %lld] SCRIPT %s\n", tick, qs::Visible(log[static_cast<size_t>(i - first)]).c_str());
  }
  g.scriptLogSeen = total;
}

void ReplaceScene(std::unique_ptr<Scene> scene) {
  g.sceneOwner = std::move(scene);
  g.scene = g.sceneOwner.get();
  g.ui.SceneReplaced();
  // Counts that belong to the old scene's log and clock.
  g.scriptLogSeen = 0;
  g.lastShotSlot = -1;
}

void Tick() {
  const uint32_t now = SDL_GetTicks();
  const int64_t step = FrameStep(now, g.lastTicks, g.headless);
  g.lastTicks = now;
  // The frames this pass presents start here: a click or command that enters a mission presents
  // the loading screen's frames within it.
  int64_t firstFrame = g.frameCount;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  if (g.campaignMode && g.screen != kScreenNone) {
    CampaignScreenFrame(step);
    // A pass that entered or loaded a mission from a campaign screen had no mission to run the
    // mission commands of its frames on: they run in the mission's first frame.
    if (g.screen == kScreenNone && g.scheduleCarriedFrom < 0) g.scheduleCarriedFrom = firstFrame;
    return;
  }
  if (g.scheduleCarriedFrom >= 0) firstFrame = std::min(firstFrame, g.scheduleCarriedFrom);
  g.scheduleCarriedFrom = -1;
  MissionFrame(step, firstFrame);
}

}  // namespace game
