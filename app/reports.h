// Reports that accompany a normal run: the mission analyses printed before the first frame
// and the reports printed after the frame loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/scene.h"

namespace game {

// "reachable from spawn: ..." from a breadth-first walk over the grid from the spawn cell.
void PrintReachableArea(const Scene& scene);
// One RGBA pixel per grid cell, rows in z order: black without floor, red where scenery
// blocks, otherwise green banded by the floor height.
std::vector<uint8_t> NavPicture(const NavGrid& nav);
// Writes the grid picture as a PNG; a failure is reported on standard error.
void WriteNavPicture(const Scene& scene, const std::string& path);

// "render: ..." with the time spent in scene rendering; nothing when no frame was rendered.
void PrintRenderReport();

// Writes one name per line through a temporary file; prints "<label>: <count> <noun> -> <path>"
// or, on any failure of the write, "<label>: cannot write <path>" on standard error.
bool WriteNameList(const std::string& path, const std::vector<std::string>& names, const char* label,
                   const char* noun);
// The resource and sprite manifests asked for on the command line.
void WriteManifests();

}  // namespace game
