/*
 * Decodes a PNG held in memory down to RGBA pixels and stops with a message at the first thing it
 * does not accept. The chunk walk comes first: it checks each CRC, keeps the header values and
 * joins the image data into one buffer. Only after the end chunk are the format and size judged,
 * since they fix how many bytes inflating must give. The inflated rows then have their filters
 * undone, top to bottom, because a row may need the one above it.
 */
#include "support/png_check.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "support/files.h"

namespace fixture {

namespace {

uint32_t BE32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

// Succeeds only when the stream ends properly, uses up all its input and yields exactly `expected`
// bytes, so Unfilter can index the rows without checking bounds.
bool Inflate(const std::vector<uint8_t>& packed, size_t expected, std::vector<uint8_t>* out,
             std::string* error) {
  out->assign(expected + 1, 0);  // one spare byte reveals surplus data
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Fail(error, "inflateInit failed");
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(out->size());
  int rc = inflate(&z, Z_FINISH);
  size_t produced = out->size() - z.avail_out;
  bool consumedAll = z.avail_in == 0;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return Fail(error, "zlib stream incomplete or damaged");
  if (!consumedAll) return Fail(error, "bytes after the zlib stream");
  if (produced != expected) return Fail(error, "inflated size " + std::to_string(produced) +
                                                   ", expected " + std::to_string(expected));
  out->resize(produced);
  return true;
}

// Returns whichever neighbour lies nearest to a + b - c, with ties going to a, then b. For a = 10,
// b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b wins.
int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

bool Unfilter(PngFile* png, int channels, std::string* error) {
  size_t stride = static_cast<size_t>(png->width) * channels;
  // The row above the first one counts as zeros.
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  png->rgba.clear();
  for (int y = 0; y < png->height; ++y) {
    const uint8_t* line = png->raw.data() + y * (stride + 1);
    int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, taken from `cur` because filters
      // refer to bytes already restored.
      int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      int b = prev[i];
      int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int x = line[1 + i];
      switch (filter) {
        case 0: break;
        case 1: x += a; break;
        case 2: x += b; break;
        case 3: x += (a + b) / 2; break;
        case 4: x += Paeth(a, b, c); break;
        default: return Fail(error, "bad filter type " + std::to_string(filter));
      }
      // Sums wrap modulo 256: 200 + 100 is stored as 44.
      cur[i] = static_cast<uint8_t>(x);
    }
    for (int px = 0; px < png->width; ++px) {
      const uint8_t* p = cur.data() + px * channels;
      png->rgba.insert(png->rgba.end(), p, p + 3);
      png->rgba.push_back(channels == 4 ? p[3] : 255);
    }
    prev.swap(cur);
  }
  return true;
}

}  // namespace

bool ParsePng(const std::vector<uint8_t>& file, PngFile* out, std::string* error) {
  static const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  *out = PngFile{};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return Fail(error, "bad signature");
  std::vector<uint8_t> packed;
  size_t pos = 8;
  bool ended = false;
  while (!ended) {
    // Length, type and CRC take 12 bytes even in an empty chunk. `pos` never passes the file's
    // end, so the subtraction cannot wrap.
    if (file.size() - pos < 12) return Fail(error, "truncated chunk");
    uint32_t length = BE32(&file[pos]);
    if (length > file.size() - pos - 12) return Fail(error, "chunk runs past the end");
    std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    const uint8_t* data = &file[pos + 8];
    uint32_t crc = static_cast<uint32_t>(crc32(0L, &file[pos + 4], length + 4));
    if (crc != BE32(data + length)) return Fail(error, "bad CRC in " + type);
    if (out->chunkTypes.empty() && type != "IHDR") return Fail(error, "first chunk is " + type);
    out->chunkTypes.push_back(type);
    // Types not handled below are still CRC-checked and listed, then skipped.
    if (type == "IHDR") {
      if (length != 13) return Fail(error, "IHDR length " + std::to_string(length));
      out->headerData.assign(data, data + 13);
      out->width = static_cast<int>(BE32(data));
      out->height = static_cast<int>(BE32(data + 4));
      out->bitDepth = data[8];
      out->colourType = data[9];
      out->interlace = data[12];
      if (data[10] != 0 || data[11] != 0) return Fail(error, "bad compression or filter method");
    } else if (type == "IDAT") {
      // One zlib stream may be split at any byte, so the pieces are joined before inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      if (length != 0) return Fail(error, "IEND with data");
      ended = true;
    }
    pos += 12 + length;
  }
  if (pos != file.size()) return Fail(error, "bytes after IEND");
  if (out->bitDepth != 8 || out->interlace != 0) return Fail(error, "unsupported depth or interlace");
  int channels = out->colourType == 6 ? 4 : out->colourType == 2 ? 3 : 0;
  if (channels == 0) return Fail(error, "unsupported colour type");
  // The product is taken in 64 bits: 65536 x 65536 would not fit in an int. The limit equals 8192
  // x 8192 pixels.
  if (out->width <= 0 || out->height <= 0 || int64_t{out->width} * out->height > (int64_t{1} << 26)) {
    return Fail(error, "implausible size");
  }
  // Each row carries one filter byte: 2 x 3 RGB pixels need (2 x 3 + 1) x 3 = 21 bytes.
  size_t expected = (static_cast<size_t>(out->width) * channels + 1) * out->height;
  if (!Inflate(packed, expected, &out->raw, error)) return false;
  return Unfilter(out, channels, error);
}

PngFile ReadPng(const std::string& path) {
  PngFile png;
  std::string error;
  // EXPECT does not stop the test, so after a failure the caller gets whatever had been parsed by
  // then.
  EXPECT_TRUE(ParsePng(ReadFile(path), &png, &error)) << path << ": " << error;
  return png;
}

}  // namespace fixture
