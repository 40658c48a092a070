// Writes PNG files for tests from the PNG format description: any colour type and bit depth,
// a chosen filter per row, palette and transparency chunks, extra chunks, split image data.
// The interface's reader is never used in reverse here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

namespace fixture {

struct PngChunk {
  std::string type;  // four characters
  Bytes data;
};

struct PngSpec {
  int32_t width = 1;
  int32_t height = 1;
  uint8_t bitDepth = 8;
  uint8_t colourType = 6;
  uint8_t interlace = 0;
  // Unfiltered rows, row bytes each (no filter byte): what a decoder must give back.
  Bytes samples;
  // Filter type of each row, used cyclically; empty means 0 (None) everywhere. A value above 4
  // is written as is and the row left unfiltered.
  std::vector<uint8_t> filters;
  bool writePalette = false;
  Bytes palette;  // PLTE data
  bool writeTransparency = false;
  Bytes transparency;  // tRNS data
  std::vector<PngChunk> beforeData;  // between IHDR and the image data
  std::vector<PngChunk> afterEnd;    // after IEND
  int dataChunks = 1;                // the compressed stream split over this many IDAT chunks
  bool writeHeader = true;
  bool writeEnd = true;
};

// Bytes of one row in the file: ceil(width x channels x depth / 8).
uint64_t PngRowBytes(const PngSpec& spec);
// The filter distance: bytes per complete pixel, at least 1.
int PngFilterStride(const PngSpec& spec);

// One chunk: big-endian length, type, data, CRC-32 of type and data.
Bytes PngChunkBytes(const std::string& type, const Bytes& data);
Bytes BuildPng(const PngSpec& spec);
// The common case: 8-bit R, G, B, A, every row filtered with None.
Bytes PngRgba(int32_t width, int32_t height, const Bytes& rgba);

}  // namespace fixture
