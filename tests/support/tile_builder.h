// Writes ".til" tile files and the tokenless version 10 header from the format description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/zar_builder.h"

namespace fixture {

struct TileFrameSpec {
  ZarSpec image;
  int32_t x = 0;
  int32_t y = 0;
};

struct TileSpec {
  std::string tag = "<tile>";
  int version = 10;
  uint8_t headerBytes[5] = {0, 0, 0, 0, 0};  // bytes 1-3, then 4-5 after the values
  int32_t headerValues[4] = {0, 0, 0, 0};
  // Written in the version's layout: 10 a u16; 9 a byte; 8 a padding byte and a byte;
  // 7 a padding byte, bit 0 and bit 1 in a byte each; 6 padding, bit 0, padding, bit 1.
  uint16_t flags = 0;
  uint8_t padding = 0;                        // value of the padding bytes
  std::optional<std::vector<uint8_t>> flagBytes;  // replaces the flag bytes entirely
  std::string dataTag = "<tiledata>";
  int dataVersion = 1;
  std::vector<TileFrameSpec> frames;
  std::optional<uint32_t> frameCount;    // written in place of frames.size()
  std::vector<uint32_t> palette;         // trailing palette, written when there are frames
  std::optional<uint32_t> paletteCount;  // written in place of palette.size()
};

// The header fields that follow the token (version 10 layout without a token is what the
// map manager stores).
void WriteTileHeaderFields(ByteWriter& out, const TileSpec& tile);
std::vector<uint8_t> TileBytes(const TileSpec& tile);

// A tile of one frame made from a picture, the frame without a palette of its own so that it
// decodes with the trailing palette.
TileSpec TileFromPicture(const Picture& picture, int32_t x, int32_t y);

}  // namespace fixture
