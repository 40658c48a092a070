// ZAR images: the game's run-length encoded, palettised picture format. Sprite frame layers,
// tile frames and many interface images are ZAR images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resource/reader.h"

namespace qs {

// One `<zar>` block, kept in its compact run form and decoded to RGBA on demand.
//
// Run data: each row is a sequence of runs covering exactly `width` pixels. A run header byte
// h holds the pixel count in h >> 2 and the kind in h & 3: 0 transparent (no bytes),
// 1 opaque (count palette indices), 2 translucent (count index/alpha pairs), 3 shadow
// (count alpha bytes, colour of palette entry `shadowIndex`).
struct ZarImage {
  int32_t version = 0;  // 2, 3 or 4
  int32_t width = 0;    // 0 to 32768
  int32_t height = 0;   // 0 to 32768
  uint8_t shadowIndex = 0;
  std::vector<uint32_t> palette;     // 0x00RRGGBB; empty when the image has none
  std::vector<uint8_t> runs;         // undecoded run data
  std::vector<uint32_t> rowOffsets;  // height + 1 entries once built; empty before

  // Reads one `<zar>` block at the reader's position. Token, dimension and palette-size
  // errors also mark the reader failed so that a caller reading a list stops here.
  bool Read(Reader& reader, std::string* error);

  // Builds the start offset of every row (plus the end of the last) once.
  bool EnsureRowOffsets(std::string* error);

  // Decodes the whole image into width * height RGBA pixels (bytes R, G, B, A, rows from the
  // top), transparent black where nothing is drawn. The image's own palette wins; without
  // one `fallback` is used. Indices outside the palette give black.
  bool DecodeToRGBA(const std::vector<uint32_t>& fallback, std::vector<uint8_t>* rgba,
                    std::string* error);
};

// The largest RGBA output an image may decode to; larger images are refused when read.
constexpr uint64_t kZarMaxRgbaBytes = 256ull << 20;

}  // namespace qs
