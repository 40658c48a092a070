// The camera of a mission: clamping, centring and scrolling.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/frame_loop.h"

namespace game {
namespace {

// An integer camera with its lowest bit cleared: odd positions never reach the renderer, and
// a negative odd value goes to the next lower even one.
int64_t EvenCamera(double precise) { return static_cast<int64_t>(std::llround(precise)) & ~int64_t{1}; }

// The bounds of one axis. A minimum beyond the maximum is an empty map whose bounds kept their
// start values: it is held at the origin rather than at the extremes of the 64-bit range.
void AxisRange(int64_t mapMin, int64_t mapMax, int size, double* lo, double* hi) {
  if (mapMin > mapMax) mapMin = mapMax = 0;
  *lo = static_cast<double>(mapMin) - 64.0;
  *hi = static_cast<double>(std::max(static_cast<double>(mapMin), static_cast<double>(mapMax) - size)) + 64.0;
}

}  // namespace

void ClampCamera() {
  double lo = 0, hi = 0;
  AxisRange(g.mapMinX, g.mapMaxX, g.width, &lo, &hi);
  g.camFX = std::min(std::max(g.camFX, lo), hi);
  AxisRange(g.mapMinY, g.mapMaxY, g.height, &lo, &hi);
  g.camFY = std::min(std::max(g.camFY, lo), hi);
  g.camX = EvenCamera(g.camFX);
  g.camY = EvenCamera(g.camFY);
}

void CentreCameraOn(const Scene& scene, int entity, int viewHeight) {
  if (entity < 0 || static_cast<size_t>(entity) >= scene.entities.size()) return;
  const LiveEntity& e = scene.entities[entity];
  const double x = e.cellX, y = e.cellY, z = e.cellZ;
  g.camFX = 6.0 * (x - z) - g.width / 2.0;
  g.camFY = -7.0 * y - 3.0 * (x + z) - viewHeight / 2.0;
  ClampCamera();
}

void ScrollCamera(int64_t stepMs) {
  int dx = (g.keyRight ? 1 : 0) - (g.keyLeft ? 1 : 0);
  int dy = (g.keyDown ? 1 : 0) - (g.keyUp ? 1 : 0);
  if (g.mouseIn && !g.headless) {
    if (g.mouseX >= 0 && g.mouseX < 8) dx -= 1;
    if (g.mouseX >= g.width - 8 && g.mouseX < g.width) dx += 1;
    if (g.mouseY >= 0 && g.mouseY < 8) dy -= 1;
    if (g.mouseY >= g.height - 8 && g.mouseY < g.height) dy += 1;
  }
  if (dx == 0 && dy == 0) return;
  const double speed = static_cast<double>(stepMs) * 640.0 / 1000.0;
  g.camFX += dx * speed;
  g.camFY += dy * speed;
  ClampCamera();
}

}  // namespace game
