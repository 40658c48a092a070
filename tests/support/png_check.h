// An independent PNG reader for checking the files our writer makes: every chunk's CRC is
// verified and the image data inflated with zlib, so a writer fault cannot hide behind a
// matching reader fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct PngFile {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
  std::vector<std::string> chunkTypes;  // in file order
  std::vector<uint8_t> headerData;      // the 13 IHDR data bytes
  std::vector<uint8_t> raw;             // inflated image data, filter bytes included
  std::vector<uint8_t> rgba;            // unfiltered pixels, 4 bytes each
};

// Reads 8-bit RGB or RGBA, non-interlaced, with any of the five row filters. False with a
// message for anything else or any damage (bad signature, CRC, chunk order, zlib data).
bool ParsePng(const std::vector<uint8_t>& file, PngFile* out, std::string* error);

// The PNG file at `path` read by ParsePng; a file it cannot read fails the test.
PngFile ReadPng(const std::string& path);

}  // namespace fixture
