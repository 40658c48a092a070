// The world map's terrain speed map, read from the green channel of an uncompressed BMP.
#include <cstdlib>

#include "campaign/campaign_file.h"

namespace game {

namespace {

// Builds the value byte by byte, lowest first, so neither the host's byte order nor the alignment
// of `p` matters.
uint32_t U32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Without a loaded map everything is passable at full speed. With one, each cell covers 2 x 2 map
// pixels, so (101, 7) reads cell (50, 3).
float WorldTerrain::Speed(double x, double y) const {
  if (!loaded) return 1.0f;
  double fx = x * 0.5, fy = y * 0.5;
  // Far outside the map (or not a number): no terrain there.
  if (!(fx > -1.0 && fy > -1.0 && fx < width && fy < height)) return 0.0f;
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  if (ix < 0 || iy < 0 || ix >= width || iy >= height) return 0.0f;
  return static_cast<float>(speed[static_cast<size_t>(iy) * static_cast<size_t>(width) + static_cast<size_t>(ix)]) *
         0.003921569f;
}

// Every rejection returns before `terrain` is touched; it is filled only once all rows are
// decoded.
void DecodeBmpGrey(const uint8_t* bytes, uint64_t length, WorldTerrain* terrain) {
  if (!bytes || length <= 53 || bytes[0] != 'B' || bytes[1] != 'M') return;
  const uint64_t dataOffset = U32At(bytes + 10);
  const uint64_t infoSize = U32At(bytes + 14);
  const int32_t width = static_cast<int32_t>(U32At(bytes + 18));
  const int32_t storedHeight = static_cast<int32_t>(U32At(bytes + 22));
  const uint32_t bits = static_cast<uint32_t>(bytes[28]) | static_cast<uint32_t>(bytes[29]) << 8;
  const uint32_t compression = U32At(bytes + 30);
  const int32_t coloursUsed = static_cast<int32_t>(U32At(bytes + 46));
  if (width <= 0 || storedHeight == 0 || storedHeight == INT32_MIN) return;
  if ((bits != 8 && bits != 24 && bits != 32) || compression != 0) return;
  const uint64_t height = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(storedHeight)));
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits / 8) + 3) / 4 * 4;
  // Dividing keeps the size test from overflowing, and checking the offset first keeps the
  // subtraction from wrapping. It also bounds the allocation below by the file's length.
  if (dataOffset > length || height > (length - dataOffset) / stride) return;

  uint8_t paletteGreen[256] = {};
  if (bits == 8) {
    const uint64_t start = 14 + infoSize;
    const int entries = coloursUsed >= 1 && coloursUsed <= 256 ? coloursUsed : 256;
    for (int i = 0; i < entries; ++i) {
      const uint64_t at = start + static_cast<uint64_t>(i) * 4;
      // A palette cut short leaves the remaining greens at 0, which Speed reports as impassable.
      if (at > length || length - at < 4) break;
      paletteGreen[i] = bytes[at + 1];
    }
  }

  std::vector<uint8_t> speed(static_cast<size_t>(width) * height);
  const uint64_t pixelBytes = bits / 8;
  for (uint64_t row = 0; row < height; ++row) {
    // A positive height means the bottom row is stored first: of 3 rows, output row 0 comes from
    // stored row 2.
    const uint64_t stored = storedHeight < 0 ? row : height - 1 - row;
    const uint8_t* line = bytes + dataOffset + stored * stride;
    uint8_t* out = speed.data() + row * static_cast<uint64_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      out[x] = bits == 8 ? paletteGreen[line[x]] : line[static_cast<uint64_t>(x) * pixelBytes + 1];
    }
  }
  terrain->width = width;
  terrain->height = static_cast<int32_t>(height);
  terrain->speed = std::move(speed);
  terrain->loaded = true;
}

}  // namespace game
