#include "resource/jpeg_check.h"

namespace qs {

namespace {

// Walks the segments in the order and with the resynchronisation rules of the decoder, so
// that every table it would build is seen here first. Like it, reads past the end as 0.
struct MarkerWalk {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 2;  // after SOI
  bool progressive = false;
  bool defined[2][4] = {};  // [DC, AC][table]
  std::string problem;

  uint8_t At(size_t offset) const { return offset < size ? data[offset] : 0; }
  bool Fail(const char* text) {
    problem = text;
    return false;
  }
  // Skips entropy-coded data up to the next marker that is not a restart marker.
  void SkipScanData() {
    while (pos + 1 < size) {
      uint8_t next = data[pos + 1];
      if (data[pos] != 0xFF || next == 0xFF) {
        ++pos;
      } else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        pos += 2;
      } else {
        return;
      }
    }
    pos = size;
  }
  bool Huffman(size_t at, size_t length) {
    while (length > 0) {
      if (length < 17) return Fail("bad DHT header");
      int tc = At(at) >> 4, th = At(at) & 15;
      if (tc > 1 || th > 3) return Fail("bad DHT header");
      size_t n = 0;
      for (size_t i = 1; i <= 16; ++i) n += At(at + i);
      if (n > 256 || n > length - 17) return Fail("bad DHT header");
      defined[tc][th] = true;
      at += 17 + n;
      length -= 17 + n;
    }
    return true;
  }
  bool Scan(size_t at, size_t length) {
    size_t count = At(at);
    if (length < 1 + count * 2 + 3) return Fail("bad SOS len");
    size_t spectral = at + 1 + count * 2;
    bool needDc = !progressive || (At(spectral) == 0 && (At(spectral + 2) >> 4) == 0);
    bool needAc = !progressive || At(spectral) != 0;
    for (size_t i = 0; i < count; ++i) {
      int dc = At(at + 2 + i * 2) >> 4, ac = At(at + 2 + i * 2) & 15;
      if (dc > 3 || ac > 3) return Fail("bad SOS");
      if ((needDc && !defined[0][dc]) || (needAc && !defined[1][ac])) {
        return Fail("undefined huffman table");
      }
    }
    return true;
  }
  bool Run() {
    bool frame = false;
    while (pos < size) {
      if (data[pos] != 0xFF) {
        if (frame) return true;  // the decoder refuses this itself
        ++pos;                   // before the frame header it skips padding byte by byte
        continue;
      }
      while (pos < size && data[pos] == 0xFF) ++pos;
      if (pos >= size) return true;
      uint8_t marker = data[pos++];
      if (marker == 0xD9) return true;
      if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
      size_t length = size_t{At(pos)} << 8 | At(pos + 1);
      if (length < 2) return true;  // refused by the decoder
      size_t body = pos + 2;
      pos += length;
      if (marker >= 0xC0 && marker <= 0xC2) frame = true;
      if (marker == 0xC2) progressive = true;
      if (marker == 0xC4 && !Huffman(body, length - 2)) return false;
      if (marker == 0xDA) {
        if (!Scan(body, length - 2)) return false;
        SkipScanData();
      }
    }
    return true;
  }
};

}  // namespace

bool CheckJpegHuffmanTables(const uint8_t* bytes, size_t size, std::string* problem) {
  MarkerWalk walk;
  walk.data = bytes;
  walk.size = size;
  if (walk.Run()) return true;
  *problem = walk.problem;
  return false;
}

}  // namespace qs
