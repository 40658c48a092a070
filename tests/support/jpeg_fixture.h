// JPEG test pictures, encoded with stb_image_write (not with anything of ours).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixture {

// Encodes width x height RGB pixels (3 bytes each, rows from the top) as a baseline JPEG.
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality);

// Offset of the first segment with this marker (the offset of its 0xFF byte), walking the
// segments before the first scan; 0 when there is none.
size_t JpegSegment(const std::vector<uint8_t>& jpeg, uint8_t marker);

}  // namespace fixture
