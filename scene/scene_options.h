// How a mission is loaded: the asset roots, the view options, the squad to place and the
// saved world to overlay. The shell keeps a base copy and hands it to every load; the scene
// keeps its own copy.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct SceneOptions {
  std::string tilesRoot;
  std::string spritesRoot;
  std::string entitiesRoot;
  bool hasInside = false;  // a roof-fade inside point is given
  int64_t insideX = 0;     // cells
  int64_t insideY = 0;     // INT64_MIN: the height comes from the tiles
  int64_t insideZ = 0;
  double insideScale = 3.0;
  bool hasClock = false;
  int32_t clockHour = 0;
  int32_t clockMinute = 0;
  bool lightsOn = true;
  int32_t lightBase = 0;  // 0 the clock, 1 the map, 2 white
  bool showMarkers = false;
  bool showInvisible = false;
  std::array<float, 3> renderFactors = {1.0f, 1.0f, 1.0f};
  // Threads that draw a frame; 0: KORVANE_THREADS, else the machine's (see ResolveRenderThreads).
  int32_t renderThreads = 0;
  std::vector<std::string> squadPaths;
  bool campaignStart = false;
  // The bytes of a saved world whose entities replace the map's; not owned, null for a fresh
  // mission. Copies share them.
  const std::vector<uint8_t>* saveWorld = nullptr;
};

}  // namespace game
