/*
 * Turns the bytes of a PNG file into an RGBA picture. ReadPng drives the stages in a fixed order:
 * ScanChunks gathers the header, the palette and the compressed data, zlib inflates that data,
 * Unfilter restores the rows and ToRgba widens each pixel to four bytes. PngChunks carries the raw
 * header values between the stages, and ReadPng checks them before any buffer is sized from them.
 * The later stages do no size checks of their own and rely on the exact length demanded after
 * inflating.
 */
#include "ui/png_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "resource/inflate.h"

namespace game {

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t Be32(const uint8_t* p) {
  // PNG numbers are stored with the highest byte first, so 00 00 01 00 reads as 256. Each byte is
  // widened before the shift, as shifting a promoted int by 24 could reach its sign bit.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// What the scan found, unchecked. Without a header chunk the sizes stay 0 and haveHeader stays
// false.
struct PngChunks {
  bool haveHeader = false;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t depth = 0;
  uint8_t colourType = 0;
  uint8_t interlace = 0;
  std::vector<uint8_t> palette;
  std::vector<uint8_t> transparency;
  std::vector<uint8_t> compressed;
};

// One pass over the chunks; a length that runs past the buffer ends the scan quietly.
void ScanChunks(const std::vector<uint8_t>& bytes, PngChunks* out) {
  const uint64_t size = bytes.size();
  if (size < 16) return;
  uint64_t h = 8;
  for (;;) {
    const uint8_t* head = bytes.data() + h;
    uint64_t length = Be32(head);
    // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. The sum is in 64
    // bits, so even the largest 32-bit length cannot wrap round and pass.
    if (h + 12 + length > size) return;
    const uint8_t* type = head + 4;
    const uint8_t* data = head + 8;
    if (std::memcmp(type, "IEND", 4) == 0) return;
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      out->haveHeader = true;
      // A size of 2^31 or more turns negative here and is then refused by ReadPng's <= 0 test.
      out->width = static_cast<int32_t>(Be32(data));
      out->height = static_cast<int32_t>(Be32(data + 4));
      out->depth = data[8];
      out->colourType = data[9];
      out->interlace = data[12];
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      out->palette.assign(data, data + length);
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      out->transparency.assign(data, data + length);
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
      // joined in file order before inflating.
      out->compressed.insert(out->compressed.end(), data, data + length);
    }
    h += 12 + length;
    // The next round reads a length and a type, so 8 more bytes must exist.
    if (h + 8 > size) return;
  }
}

// Bytes per pixel at 8 bits a sample: grey 1, RGB 3, palette index 1, grey with alpha 2, and 4 for
// the rest. Unfilter also uses it as the distance to the pixel on the left.
int BytesPerPixel(uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
  }
}

// Picks whichever of left, above and upper left is nearest to a + b - c. For 10, 20 and 15 the
// estimate is 15, so c is returned. Ties must go to a, then b, as the PNG standard sets; another
// order would decode wrong bytes.
uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Undoes the row filters of `raw` (a filter byte before every row) into `out`.
void Unfilter(const std::vector<uint8_t>& raw, uint64_t rowBytes, uint64_t height, int bpp,
              std::vector<uint8_t>* out) {
  out->assign(rowBytes * height, 0);
  for (uint64_t y = 0; y < height; ++y) {
    const uint8_t* in = raw.data() + y * (rowBytes + 1);
    uint8_t filter = in[0];
    ++in;
    uint8_t* row = out->data() + y * rowBytes;
    // The row above is read from the output, because the filters refer to restored bytes. For the
    // first row, and left of the first pixel, the neighbours count as 0.
    const uint8_t* prev = y > 0 ? row - rowBytes : nullptr;
    for (uint64_t j = 0; j < rowBytes; ++j) {
      int a = j >= static_cast<uint64_t>(bpp) ? row[j - bpp] : 0;
      int b = prev ? prev[j] : 0;
      int c = prev && j >= static_cast<uint64_t>(bpp) ? prev[j - bpp] : 0;
      int x = in[j];
      switch (filter) {
        case 1: x += a; break;
        case 2: x += b; break;
        case 3: x += (a + b) / 2; break;
        case 4: x += Paeth(a, b, c); break;
        default: break;
      }
      // The sum is kept modulo 256, as the filters require: 250 + 10 is stored as 4.
      row[j] = static_cast<uint8_t>(x);
    }
  }
}

void ToRgba(const PngChunks& png, const std::vector<uint8_t>& pixels, uint64_t count, int bpp,
            std::vector<uint8_t>* rgba) {
  rgba->assign(count * 4, 0);
  const uint64_t paletteSize = png.palette.size();
  const uint64_t alphaSize = png.transparency.size();
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* s = pixels.data() + i * bpp;
    uint8_t* d = rgba->data() + i * 4;
    switch (png.colourType) {
      case 0:
        d[0] = d[1] = d[2] = s[0];
        d[3] = 255;
        break;
      case 2:
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
        d[3] = 255;
        break;
      case 3: {
        uint64_t index = s[0];
        // A palette of 6 bytes holds entries 0 and 1. Index 2 would need byte 8, so that pixel
        // keeps the black set by assign.
        if (3 * index + 2 < paletteSize) {
          d[0] = png.palette[3 * index];
          d[1] = png.palette[3 * index + 1];
          d[2] = png.palette[3 * index + 2];
        }
        // The transparency list may be shorter than the palette; entries past its end are opaque.
        d[3] = index < alphaSize ? png.transparency[index] : 255;
        break;
      }
      case 4:
        d[0] = d[1] = d[2] = s[0];
        d[3] = s[1];
        break;
      default:
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
        break;
    }
  }
}

}  // namespace

bool ReadPng(const std::vector<uint8_t>& bytes, Art* art, std::string* error) {
  auto fail = [error](const char* text) {
    if (error) *error = text;
    return false;
  };
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return fail("not a png");
  PngChunks png;
  ScanChunks(bytes, &png);
  const char* unsupported = "unsupported png (8-bit non-interlaced only)";
  if (!png.haveHeader || png.width <= 0 || png.height <= 0 || png.depth != 8 || png.interlace != 0)
    return fail(unsupported);
  const int64_t width = png.width, height = png.height;
  if (width > kPngMaxSide || height > kPngMaxSide || width * height > kPngMaxPixels) return fail(unsupported);

  const int bpp = BytesPerPixel(png.colourType);
  const uint64_t rowBytes = static_cast<uint64_t>(width) * bpp;
  // Each row carries one filter byte before its pixels: 100 x 50 in RGB needs (300 + 1) * 50 =
  // 15050 bytes.
  const uint64_t expected = (rowBytes + 1) * static_cast<uint64_t>(height);
  // Data that cannot inflate to the rows the header claims fails anyway; refusing it here
  // keeps a few bytes from reserving the whole pixel budget.
  if (expected > png.compressed.size() * qs::kMaxInflateRatio + 64) return fail("png inflate failed");
  std::vector<uint8_t> raw(expected, 0);
  uLongf produced = static_cast<uLongf>(expected);
  int status = uncompress(raw.data(), &produced, png.compressed.data(), static_cast<uLong>(png.compressed.size()));
  // A stream that ends early can still report Z_OK, so the length is compared too; Unfilter reads
  // exactly that many bytes.
  if (status != Z_OK || produced != expected) return fail("png inflate failed");

  std::vector<uint8_t> pixels;
  Unfilter(raw, rowBytes, static_cast<uint64_t>(height), bpp, &pixels);
  // Assigning an empty vector frees the inflated rows before the RGBA buffer is allocated, which
  // lowers the peak memory use.
  raw = std::vector<uint8_t>();
  std::vector<uint8_t> rgba;
  ToRgba(png, pixels, static_cast<uint64_t>(width * height), bpp, &rgba);
  art->rgba = std::move(rgba);
  art->width = png.width;
  art->height = png.height;
  art->valid = true;
  return true;
}

}  // namespace game
