/*
 * Builds a complete PNG in memory from a buffer of RGBA bytes, then hands it to the atomic file
 * writer. WritePng checks the sides against the buffer first, because RawRows indexes the pixels
 * with no checks of its own. The filtered rows are compressed as one zlib stream, and PutChunk
 * frames each part. The disk is touched only in the last step, so an earlier failure leaves the
 * target as it was.
 */
#include "resource/png_writer.h"
#include "resource/util.h"

#include "resource/file_write.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace qs {

namespace {


// PNG stores integers with the most significant byte first: a width of 300 becomes 00 00 01 2C.
void PutBE32(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 24));
  out.push_back(static_cast<uint8_t>(value >> 16));
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// Length, type, data, then the CRC-32 of type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  PutBE32(out, static_cast<uint32_t>(size));
  // Kept as an index, not a pointer, because the inserts below may reallocate `out`.
  size_t typeStart = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, out.data() + typeStart, 4 + size);
  PutBE32(out, static_cast<uint32_t>(crc));
}

// Every row prefixed with filter type 0 (None).
std::vector<uint8_t> RawRows(int width, int height, const std::vector<uint8_t>& pixels) {
  size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint8_t* row = pixels.data() + rowBytes * static_cast<size_t>(y);
    raw.insert(raw.end(), row, row + rowBytes);
  }
  return raw;
}

// The target is either the old file or the whole new one, never a truncated picture.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  WriteFailure failure;
  if (WriteFileAtomicAt(path, bytes.data(), bytes.size(), &failure)) return true;
  switch (failure.stage) {
    case WriteStage::kOpen: SetError(error, "cannot open " + path + " for writing"); break;
    case WriteStage::kReplace: SetError(error, "cannot replace " + path + ": " + failure.reason); break;
    default: SetError(error, "short write on " + path); break;
  }
  return false;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
              std::string* error) {
  if (width <= 0 || height <= 0) {
    SetError(error, "zero-sized image");
    return false;
  }
  // Widened before multiplying: two sides near 2^31 times 4 still fit in 64 unsigned bits, where
  // int would overflow.
  if (pixels.size() != static_cast<uint64_t>(width) * 4 * static_cast<uint64_t>(height)) {
    SetError(error, "pixel buffer size mismatch");
    return false;
  }
  std::vector<uint8_t> raw = RawRows(width, height, pixels);
  uLongf packedSize = compressBound(raw.size());
  // packedSize goes into compress2 as the capacity and comes out as the length written. The vector
  // is not shrunk to it, so the IDAT chunk must take packedSize, not packed.size().
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), 6) != Z_OK) {
    SetError(error, "zlib compress2 failed");
    return false;
  }
  std::vector<uint8_t> file(kPngSignature, kPngSignature + 8);
  std::vector<uint8_t> header;
  PutBE32(header, static_cast<uint32_t>(width));
  PutBE32(header, static_cast<uint32_t>(height));
  const uint8_t rest[5] = {8, 6, 0, 0, 0};  // depth 8, RGBA, deflate, adaptive filters, no interlace
  header.insert(header.end(), rest, rest + 5);
  // The format wants IHDR first and IEND last; the IHDR data is 4 + 4 + 5 = 13 bytes.
  PutChunk(file, "IHDR", header.data(), header.size());
  PutChunk(file, "IDAT", packed.data(), packedSize);
  PutChunk(file, "IEND", nullptr, 0);
  return ReplaceFile(path, file, error);
}

}  // namespace qs
