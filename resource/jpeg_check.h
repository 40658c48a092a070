// A guard in front of the packaged JPEG decoder (stb_image 2.27), which trusts a Huffman
// table's symbol count and writes past its tables when the count exceeds 256, and reads
// uninitialised tables when a scan names one that no segment defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qs {

// False, with the decoder-style reason ("bad DHT header", "undefined huffman table",
// "bad SOS", "bad SOS len") in `problem`, when a file would reach either fault. Other
// damage is left for the decoder to report.
bool CheckJpegHuffmanTables(const uint8_t* bytes, size_t size, std::string* problem);

}  // namespace qs
