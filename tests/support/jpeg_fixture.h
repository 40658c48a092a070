// JPEG test pictures, encoded with stb_image_write (not with anything of ours).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixture {

// Encodes width x height RGB pixels (3 bytes each, rows from the top) as a baseline JPEG.
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality);

// Offset of the frame header's height field (SOF0/SOF2 marker + 5), or 0 when none.
size_t JpegSizeFieldOffset(const std::vector<uint8_t>& jpeg);

}  // namespace fixture
