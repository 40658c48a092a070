// Tiles (".til"): one tile of the isometric world, a header, ZAR frames and a trailing
// palette for frames without a palette of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resource/reader.h"
#include "resource/zar.h"

namespace qs {

struct TileHeader {
  int32_t version = 0;  // 6 to 10
  // Header bytes 1-5 as read: [0..2] extent in x, height and extent in z (cells);
  // [3] the tile kind, [4] the floor's surface class.
  uint8_t headerBytes[5] = {0, 0, 0, 0, 0};
  // Header values 1-4 as read; values 1 and 2 are the tile's origin x and y in pixels.
  int32_t headerValues[4] = {0, 0, 0, 0};
  uint16_t flags = 0;

  // Reads a `<tile>` token (versions 6 to 10) and the header.
  bool Read(Reader& reader, std::string* error);
  // Reads the version 10 header fields without a token (the map manager's tile prototypes).
  bool ReadV10Payload(Reader& reader);
};

struct TileFrame {
  ZarImage image;
  int32_t x = 0;  // offset in pixels, before the tile's origin is subtracted
  int32_t y = 0;
};

constexpr uint32_t kTileMaxFrames = 4096;

struct Tile {
  TileHeader header;
  std::vector<TileFrame> frames;
  std::vector<uint32_t> palette;  // trailing palette, 0x00RRGGBB

  bool Load(const uint8_t* bytes, size_t size, std::string* error);
  bool Load(const std::vector<uint8_t>& bytes, std::string* error) {
    return Load(bytes.data(), bytes.size(), error);
  }

  // Decodes one frame to RGBA with the trailing palette as fallback. Width and height
  // receive the frame's size also when the decode then fails.
  bool DecodeFrame(int index, std::vector<uint8_t>* rgba, int* width, int* height,
                   std::string* error);
};

}  // namespace qs
