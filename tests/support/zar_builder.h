// Writes `<zar>` image blocks from the format description, for tests and the sample game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"

namespace fixture {

// Run data written run by run. Counts above 63 are split into several runs.
struct ZarRuns {
  std::vector<uint8_t> bytes;

  ZarRuns& Transparent(int count);
  ZarRuns& Opaque(const std::vector<uint8_t>& indices);
  ZarRuns& Translucent(const std::vector<std::pair<uint8_t, uint8_t>>& indexAlpha);
  ZarRuns& Shadow(const std::vector<uint8_t>& alphas);
  // Any header byte followed by any bytes, for damaged data.
  ZarRuns& Raw(const std::vector<uint8_t>& raw);
};

struct ZarSpec {
  std::string tag = "<zar>";
  std::string versionText;  // when not empty, written in place of `version`
  int version = 4;
  int32_t width = 0;
  int32_t height = 0;
  bool hasPalette = false;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::optional<uint32_t> paletteCount;  // written in place of palette.size()
  uint8_t shadowIndex = 0;        // written only for version 4 with a palette
  std::vector<uint8_t> runs;
  std::optional<uint32_t> runLength;     // written in place of runs.size()
};

void WriteZar(ByteWriter& out, const ZarSpec& zar);
std::vector<uint8_t> ZarBytes(const ZarSpec& zar);

// A picture as RGBA bytes (R, G, B, A per pixel, rows from the top).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  uint8_t* At(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

Picture BlankPicture(int width, int height);
// Fills a rectangle with one colour (0x00RRGGBB) and alpha.
void FillRect(Picture* picture, int x0, int y0, int x1, int y1, uint32_t colour, uint8_t alpha);

// Encodes a picture: alpha 0 becomes transparent runs, alpha 255 opaque runs, anything else
// translucent runs. Without `shared` the image carries its own palette of the picture's
// colours in order of first use; with it the image carries none and new colours are added
// to `*shared` (a sprite layer palette or a tile's trailing palette). At most 256 colours.
ZarSpec ZarFromPicture(const Picture& picture, std::vector<uint32_t>* shared = nullptr);

}  // namespace fixture
