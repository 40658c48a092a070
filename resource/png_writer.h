// Writes 8-bit RGBA pictures as PNG files (screenshots, image dumps, grid images).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// `pixels` holds width x height x 4 bytes R, G, B, A, rows from the top. The file is written
// beside the target under a temporary name and renamed over it only once complete, so a
// failure never leaves a partial picture nor destroys an older one.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
              std::string* error);

}  // namespace qs
