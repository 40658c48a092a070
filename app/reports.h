// Reports that accompany a normal run: the mission analyses printed before the first frame
// and the reports printed after the frame loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// "render: ..." with the time spent in scene rendering; nothing when no frame was rendered.
void PrintRenderReport();

// Writes one name per line through a temporary file; prints "<label>: <count> <noun> -> <path>"
// or, on any failure of the write, "<label>: cannot write <path>" on standard error.
bool WriteNameList(const std::string& path, const std::vector<std::string>& names, const char* label,
                   const char* noun);
// The resource and sprite manifests asked for on the command line.
void WriteManifests();

}  // namespace game
