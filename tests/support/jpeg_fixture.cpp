#include "support/jpeg_fixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>  // the support library builds without the stb include folder

namespace fixture {

namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Segments are big-endian: the marker, a length that counts itself, the body.
void Segment(std::vector<uint8_t>* out, uint8_t marker, const std::vector<uint8_t>& body) {
  const size_t length = body.size() + 2;
  out->insert(out->end(), {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
  out->insert(out->end(), body.begin(), body.end());
}

void Put16(std::vector<uint8_t>* out, unsigned value) {
  out->push_back(static_cast<uint8_t>(value >> 8));
  out->push_back(static_cast<uint8_t>(value));
}

// Entropy-coded bits, most significant first; a 0xFF byte is followed by a stuffed 0, and the
// last byte is padded with 1 bits.
struct BitWriter {
  std::vector<uint8_t> bytes;
  unsigned current = 0;
  int used = 0;
  void Bits(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      current = current << 1 | ((value >> i) & 1);
      if (++used == 8) Flush();
    }
  }
  void Flush() {
    bytes.push_back(static_cast<uint8_t>(current));
    if (current == 0xFF) bytes.push_back(0);
    current = 0;
    used = 0;
  }
  std::vector<uint8_t> Finish() {
    while (used != 0) Bits(1, 1);
    return bytes;
  }
};

}  // namespace

std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality) {
  std::vector<uint8_t> out;
  if (!stbi_write_jpg_to_func(Append, &out, width, height, 3, rgb.data(), quality)) out.clear();
  return out;
}

size_t JpegSegment(const std::vector<uint8_t>& jpeg, uint8_t marker) {
  size_t pos = 2;
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
    if (jpeg[pos + 1] == marker) return pos;
    if (jpeg[pos + 1] == 0xDA) break;
    pos += 2 + (size_t{jpeg[pos + 2]} << 8 | jpeg[pos + 3]);
  }
  return 0;
}

std::vector<uint8_t> BuildRawJpeg(const RawJpeg& spec) {
  std::vector<uint8_t> out = {0xFF, 0xD8};
  const bool wide = spec.quantValue > 255;
  for (int table : spec.definedTables) {
    std::vector<uint8_t> body = {static_cast<uint8_t>((wide ? 0x10 : 0x00) | table)};
    for (int i = 0; i < 64; ++i) {
      if (wide) Put16(&body, spec.quantValue);
      else body.push_back(static_cast<uint8_t>(spec.quantValue));
    }
    Segment(&out, 0xDB, body);
  }
  // Precision 8, height 8, width, one component (id 1, sampling 1x1, its table).
  std::vector<uint8_t> frame = {8};
  Put16(&frame, 8);
  Put16(&frame, static_cast<unsigned>(spec.blocks) * 8);
  frame.insert(frame.end(), {1, 1, 0x11, static_cast<uint8_t>(spec.frameTable)});
  Segment(&out, spec.progressive ? 0xC2 : 0xC0, frame);
  // Class and number, sixteen code counts by length (one code of length 1), the values.
  std::vector<uint8_t> tables;
  for (uint8_t classValue : {0x00, 0x10}) {
    tables.push_back(classValue);
    tables.push_back(1);
    tables.insert(tables.end(), 15, 0);
    tables.push_back(classValue == 0x00 ? 15 : 0x00);  // DC: category 15; AC: end of block
  }
  Segment(&out, 0xC4, tables);
  if (spec.scan && !spec.progressive) {
    // One component (id 1, tables 0 and 0), spectral range 0..63, no successive approximation.
    Segment(&out, 0xDA, {1, 1, 0x00, 0, 63, 0});
    BitWriter bits;
    for (int b = 0; b < spec.blocks; ++b) {
      bits.Bits(0, 1);   // the DC code: a difference of category 15 follows
      bits.Bits(0, 15);  // all zeros: -(2^15 - 1)
      bits.Bits(0, 1);   // the AC code: end of block
    }
    const std::vector<uint8_t> data = bits.Finish();
    out.insert(out.end(), data.begin(), data.end());
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace fixture
