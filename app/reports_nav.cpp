// The mission analyses printed before the first frame: the area reachable from the spawn
// point and the picture of the navigation grid.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/reports.h"
#include "resource/png_writer.h"
#include "resource/text_format.h"
#include "scene/scene.h"

namespace game {

// The queue is a plain vector read through a moving head and never popped, so at the end its size
// is the number of cells reached, the spawn cell included.
void PrintReachableArea(const Scene& scene) {
  const NavGrid& nav = scene.nav;
  const int64_t W = nav.width, H = nav.depth;
  // Steps from the spawn for each cell, row by row; -1 marks a cell not reached yet.
  std::vector<int32_t> distance(static_cast<size_t>(W * H), -1);
  std::vector<int64_t> queue;
  const int64_t sx = int64_t{scene.spawnX} - nav.minX, sz = int64_t{scene.spawnZ} - nav.minZ;
  if (sx >= 0 && sz >= 0 && sx < W && sz < H) {
    distance[static_cast<size_t>(sz * W + sx)] = 0;
    queue.push_back(sz * W + sx);
  }
  int64_t farthest = -1;
  int32_t farthestDistance = -1;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int64_t cell = queue[head];
    const int32_t d = distance[static_cast<size_t>(cell)];
    // The strict comparison keeps the first cell found among those equally far away.
    if (d > farthestDistance) {
      farthestDistance = d;
      farthest = cell;
    }
    const int64_t x = cell % W, z = cell / W;
    const int16_t height = nav.floor[static_cast<size_t>(cell)];
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        // All eight neighbours are tried, and a diagonal move counts as one step like a straight
        // one.
        if (dx == 0 && dz == 0) continue;
        const int64_t nx = x + dx, nz = z + dz;
        if (nx < 0 || nz < 0 || nx >= W || nz >= H) continue;
        const size_t n = static_cast<size_t>(nz * W + nx);
        if (nav.floor[n] == kNoFloor || nav.staticBlocked[n] || nav.dynamicBlocked[n]) continue;
        // A step may climb or drop by one height unit at most: from 3 to 4 is walkable, from 3 to
        // 5 is not.
        if (nav.floor[n] - height > 1 || height - nav.floor[n] > 1) continue;
        if (distance[n] != -1) continue;
        // Marked when queued rather than when visited, so a cell enters the queue only once and
        // keeps its shortest distance.
        distance[n] = d + 1;
        queue.push_back(static_cast<int64_t>(n));
      }
    }
  }
  std::printf("reachable from spawn: %zu cells; farthest is %d steps at world (%d, %d)\n", queue.size(),
              farthestDistance, static_cast<int>(farthest % W + nav.minX), static_cast<int>(farthest / W + nav.minZ));
}

std::vector<uint8_t> NavPicture(const NavGrid& nav) {
  const size_t cells = static_cast<size_t>(nav.width) * static_cast<size_t>(nav.depth);
  // Filled with 255 so that the alpha byte, which no branch below writes, stays opaque.
  std::vector<uint8_t> rgba(cells * 4, 255);
  for (size_t i = 0; i < cells; ++i) {
    uint8_t* p = &rgba[i * 4];
    const int height = nav.floor[i];
    if (height == kNoFloor) {
      p[0] = p[1] = p[2] = 0;
    } else if (nav.staticBlocked[i]) {
      p[0] = 200, p[1] = 40, p[2] = 40;
    } else {
      // The remainder keeps the sign of t because integer division truncates toward zero. Height
      // 130 gives t = 60 and green 120; height 150 gives t = 180, remainder 20 and green 80.
      // Height 100 gives -120, which the clamp at -60 turns into green 0. The remainder stays
      // below 160, so green never passes 219 and fits its byte.
      const int t = 6 * height - 720;
      const int r = t - 160 * (t / 160);
      p[0] = 30, p[1] = static_cast<uint8_t>(60 + std::max(r, -60)), p[2] = 30;
    }
  }
  return rgba;
}

void WriteNavPicture(const Scene& scene, const std::string& path) {
  std::string error;
  if (!qs::WritePng(path, scene.nav.width, scene.nav.depth, NavPicture(scene.nav), &error)) {
    qs::PrintVisible(stderr, "%s: %s\n", path, error);
    return;
  }
  std::printf("nav grid %dx%d -> %s\n", scene.nav.width, scene.nav.depth, path.c_str());
}

}  // namespace game
