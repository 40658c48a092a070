// JPEG test pictures, encoded with stb_image_write (not with anything of ours), and small
// greyscale streams assembled segment by segment from the format description.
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

// A one-component (grey) JPEG, `blocks` 8x8 blocks side by side, built from its segments:
// quantisation tables, the frame, one DC and one AC Huffman table of a single 1-bit code each
// (DC category 15, AC end of block), an optional scan, the end marker.
struct RawJpeg {
  bool progressive = false;        // frame type: SOF2 instead of SOF0
  int blocks = 4;
  int frameTable = 0;              // the quantisation table the component names (0..3)
  std::vector<int> definedTables;  // tables given in the stream, every value `quantValue`
  uint16_t quantValue = 1;         // above 255 the tables are written with 16-bit values
  // One scan (baseline only) in which each block's DC lies 32767 below the one before (the
  // largest step there is) and every AC coefficient is 0.
  bool scan = true;
};
std::vector<uint8_t> BuildRawJpeg(const RawJpeg& spec);

}  // namespace fixture
