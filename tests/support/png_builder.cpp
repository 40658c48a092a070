/*
 * Assembles PNG files from a PngSpec. BuildPng writes the signature and the chunks in file order;
 * the pixel data goes through FilterRows, then Compress, and is split over IDAT chunks.
 * PngRowBytes and PngFilterStride supply the row geometry the filtering depends on, and the write
 * flags let a caller leave out individual chunks.
 */
#include "support/png_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace fixture {

namespace {

void PutBe32(Bytes* out, uint32_t v) {
  // Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

int Channels(uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    // A palette image stores one index per pixel, so it counts as one channel.
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 4;
  }
}

int Predict(uint8_t filter, int a, int b, int c) {
  switch (filter) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: {
      int p = a + b - c;
      int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // Paeth picks the neighbour nearest to a + b - c, and ties go to left, then above, then
      // upper left, the order a decoder must share. With a = 10, b = 20, c = 15 the estimate is
      // 15, so c is chosen.
      if (pa <= pb && pa <= pc) return a;
      return pb <= pc ? b : c;
    }
    default: return 0;
  }
}

Bytes FilterRows(const PngSpec& spec) {
  const uint64_t rowBytes = PngRowBytes(spec);
  const uint64_t stride = static_cast<uint64_t>(PngFilterStride(spec));
  // The row pointers below index straight into the samples, so the count must match exactly.
  if (spec.samples.size() != rowBytes * static_cast<uint64_t>(spec.height))
    throw std::runtime_error("png fixture: sample count does not match the size");
  Bytes raw;
  for (int64_t y = 0; y < spec.height; ++y) {
    // The filter list repeats down the image: filters 0 and 4 give rows 0, 4, 0, 4. An empty list
    // means no filtering.
    uint8_t filter = spec.filters.empty() ? 0 : spec.filters[static_cast<size_t>(y) % spec.filters.size()];
    raw.push_back(filter);
    const uint8_t* row = spec.samples.data() + y * rowBytes;
    const uint8_t* prev = y > 0 ? row - rowBytes : nullptr;
    for (uint64_t j = 0; j < rowBytes; ++j) {
      // Neighbours come from the unfiltered samples, which is what a decoder has rebuilt by then;
      // those outside the image count as 0.
      int a = j >= stride ? row[j - stride] : 0;
      int b = prev ? prev[j] : 0;
      int c = prev && j >= stride ? prev[j - stride] : 0;
      // The difference wraps modulo 256: 5 minus a prediction of 10 is stored as 251.
      raw.push_back(static_cast<uint8_t>(row[j] - Predict(filter, a, b, c)));
    }
  }
  return raw;
}

Bytes Compress(const Bytes& raw) {
  // compressBound gives the worst case; compress2 then overwrites `size` with the real length, and
  // the buffer is trimmed to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("png fixture: compress2 failed");
  out.resize(size);
  return out;
}

void Append(Bytes* out, const Bytes& more) { out->insert(out->end(), more.begin(), more.end()); }

}  // namespace

uint64_t PngRowBytes(const PngSpec& spec) {
  uint64_t bits = static_cast<uint64_t>(spec.width) * Channels(spec.colourType) * spec.bitDepth;
  // Rows are padded to whole bytes: 10 pixels of 1 bit take 2 bytes.
  return (bits + 7) / 8;
}

int PngFilterStride(const PngSpec& spec) {
  int bytes = Channels(spec.colourType) * spec.bitDepth / 8;
  // Pixels smaller than a byte are filtered against the previous byte, so the stride is at least
  // 1.
  return bytes < 1 ? 1 : bytes;
}

Bytes PngChunkBytes(const std::string& type, const Bytes& data) {
  Bytes out;
  PutBe32(&out, static_cast<uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  Append(&body, data);
  Append(&out, body);
  // The checksum covers the type and the data but not the length field.
  PutBe32(&out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return out;
}

Bytes BuildPng(const PngSpec& spec) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (spec.writeHeader) {
    Bytes header;
    PutBe32(&header, static_cast<uint32_t>(spec.width));
    PutBe32(&header, static_cast<uint32_t>(spec.height));
    header.insert(header.end(), {spec.bitDepth, spec.colourType, 0, 0, spec.interlace});
    Append(&out, PngChunkBytes("IHDR", header));
  }
  for (const PngChunk& chunk : spec.beforeData) Append(&out, PngChunkBytes(chunk.type, chunk.data));
  if (spec.writePalette) Append(&out, PngChunkBytes("PLTE", spec.palette));
  if (spec.writeTransparency) Append(&out, PngChunkBytes("tRNS", spec.transparency));
  Bytes stream = Compress(FilterRows(spec));
  const size_t parts = spec.dataChunks < 1 ? 1 : static_cast<size_t>(spec.dataChunks);
  // Rounding up keeps the chunk count within `parts`: 10 bytes in 4 parts give chunks of 3, 3, 3
  // and 1. A short stream can give fewer chunks than asked for.
  const size_t step = (stream.size() + parts - 1) / parts;
  for (size_t start = 0; start < stream.size(); start += step) {
    size_t end = std::min(stream.size(), start + step);
    Append(&out, PngChunkBytes("IDAT", Bytes(stream.begin() + start, stream.begin() + end)));
  }
  if (spec.writeEnd) Append(&out, PngChunkBytes("IEND", {}));
  for (const PngChunk& chunk : spec.afterEnd) Append(&out, PngChunkBytes(chunk.type, chunk.data));
  return out;
}

Bytes PngRgba(int32_t width, int32_t height, const Bytes& rgba) {
  // Fields other than the size and samples keep PngSpec's defaults, and FilterRows throws if
  // `rgba` does not fit them.
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.samples = rgba;
  return BuildPng(spec);
}

}  // namespace fixture
