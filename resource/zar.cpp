/*
 * Parses run-length encoded images, checks them and expands them to RGBA bytes. Read fills the
 * public fields, copies the runs undecoded and empties rowOffsets. The next DecodeToRGBA calls
 * EnsureRowOffsets, which walks the runs once to check that they fill each row exactly and to note
 * where rows start; later decodes reuse that table. Decoding then turns the palette into a table
 * of ready pixels and writes each row through WriteRun. Failures return false and fill `error`
 * when it is not null.
 */
#include "resource/zar.h"

#include <algorithm>
#include <cstring>

#include "resource/util.h"

namespace qs {

namespace {

constexpr int32_t kMaxSide = 32768;
constexpr uint32_t kMaxPalette = 256;

// Fails both the caller and the reader, so that a list of images stops at the bad one.
bool FailBoth(Reader& reader, std::string* error, const std::string& text) {
  reader.Fail(text);
  if (error) *error = text;
  return false;
}

bool SetError(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

// Works in 64 bits: at the side limit the byte count is 4294967296, which would wrap to zero in 32
// bits. 8192 x 8192 needs exactly 256 MiB and passes; zero sides pass too.
bool PlausibleSize(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return false;
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= kZarMaxRgbaBytes;
}

// Bytes a run occupies after its header byte.
uint32_t PayloadBytes(uint8_t header) {
  // Header 22 gives count 5 and kind 2, so ten bytes follow; six bits allow at most 63 pixels a
  // run.
  uint32_t count = header >> 2;
  switch (header & 3) {
    case 0: return 0;
    case 2: return 2 * count;
    default: return count;
  }
}

// The palette as ready-made RGBA pixels (alpha 255); entries past the palette are black.
struct PixelTable {
  // With 256 entries, any byte read from the runs is a valid index, so WriteRun needs no range
  // check.
  uint8_t rgba[256][4];

  explicit PixelTable(const std::vector<uint32_t>& palette) {
    std::memset(rgba, 0, sizeof rgba);
    size_t n = std::min<size_t>(palette.size(), 256);
    for (size_t i = 0; i < n; ++i) {
      uint32_t c = palette[i];
      rgba[i][0] = static_cast<uint8_t>(c >> 16);
      rgba[i][1] = static_cast<uint8_t>(c >> 8);
      rgba[i][2] = static_cast<uint8_t>(c);
    }
    for (auto& p : rgba) p[3] = 255;
  }
};

// Writes `take` pixels of one run starting at `src` (just after the header).
void WriteRun(const PixelTable& table, uint8_t kind, uint8_t shadowIndex, const uint8_t* src,
              uint32_t take, uint8_t* dst) {
  switch (kind) {
    case 1:
      for (uint32_t i = 0; i < take; ++i) std::memcpy(dst + 4 * i, table.rgba[src[i]], 4);
      break;
    case 2:
      for (uint32_t i = 0; i < take; ++i) {
        std::memcpy(dst + 4 * i, table.rgba[src[2 * i]], 3);
        dst[4 * i + 3] = src[2 * i + 1];
      }
      break;
    case 3:
      for (uint32_t i = 0; i < take; ++i) {
        std::memcpy(dst + 4 * i, table.rgba[shadowIndex], 3);
        dst[4 * i + 3] = src[i];
      }
      break;
    default:
      break;  // transparent: the output is already zero
  }
}

}  // namespace

bool ZarImage::Read(Reader& reader, std::string* error) {
  std::string tag;
  int tokenVersion = 0;
  bool tokenOk = reader.FormatToken(&tag, &tokenVersion);
  if (!tokenOk || tag != "<zar>" || tokenVersion < 2 || tokenVersion > 4) {
    return FailBoth(reader, error, "Unknown zar file type: tag='" + Visible(tag) + "'");
  }
  version = tokenVersion;
  palette.clear();
  shadowIndex = 0;

  width = reader.I32();
  height = reader.I32();
  if (!PlausibleSize(width, height)) return FailBoth(reader, error, "implausible zar dimensions");

  if (reader.U8() != 0) {
    uint32_t count = reader.U32();
    if (count > kMaxPalette) return FailBoth(reader, error, "implausible zar palette size");
    // Checked before the resize; the failure is picked up by the payload test below, which fills
    // `error`.
    if (uint64_t{count} * 4 > reader.Remaining()) reader.Fail("read past end");
    if (!reader.failed) {
      palette.resize(count);
      for (uint32_t& colour : palette) colour = reader.U32();
      if (version == 4) shadowIndex = reader.U8();
    }
  }

  uint32_t runLength = reader.U32();
  if (reader.failed || runLength > reader.Remaining()) {
    if (error) *error = "zar payload truncated";
    return false;
  }
  const uint8_t* p = reader.Take(runLength);
  runs.assign(p, p + runLength);
  // Offsets of an earlier image would not fit the new runs; an empty table makes EnsureRowOffsets
  // build again.
  rowOffsets.clear();
  return true;
}

bool ZarImage::EnsureRowOffsets(std::string* error) {
  if (!rowOffsets.empty() || width <= 0 || height <= 0) return true;
  const uint64_t size = runs.size();
  // Built aside and moved in only when all rows check out, so a failure leaves rowOffsets empty.
  std::vector<uint32_t> offsets;
  // Every row takes at least one byte, so the run data bounds the table as well.
  offsets.reserve(static_cast<size_t>(std::min<uint64_t>(uint64_t(height) + 1, size + 1)));
  offsets.push_back(0);
  uint64_t pos = 0;
  for (int32_t row = 0; row < height; ++row) {
    uint64_t sum = 0;
    // A run of zero pixels adds nothing to the sum but still moves pos on, so the loop ends.
    while (sum < static_cast<uint64_t>(width)) {
      if (pos >= size) return SetError(error, "ZAR run data exhausted before the last row");
      uint8_t header = runs[pos];
      pos += 1 + PayloadBytes(header);
      if (pos > size) return SetError(error, "ZAR run payload past end of data");
      sum += header >> 2;
      // Runs may not cross rows: at width 10, runs of 6 and 4 close a row, while 6 and 5 reach 11
      // and fail.
      if (sum > static_cast<uint64_t>(width)) {
        return SetError(error, "ZAR run went past edge of image");
      }
    }
    offsets.push_back(static_cast<uint32_t>(pos));
  }
  rowOffsets = std::move(offsets);
  return true;
}

bool ZarImage::DecodeToRGBA(const std::vector<uint32_t>& fallback, std::vector<uint8_t>* rgba,
                            std::string* error) {
  // The fields are public and may have changed since Read; negative sides count as 0 and give an
  // empty result.
  if (!PlausibleSize(std::max(width, 0), std::max(height, 0))) {
    return SetError(error, "implausible zar dimensions");
  }
  if (!EnsureRowOffsets(error)) return false;
  // The zeroing matters: WriteRun leaves the pixels of transparent runs untouched.
  rgba->assign(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0);
  if (width <= 0 || height <= 0) return true;

  const PixelTable table(palette.empty() ? fallback : palette);
  if (rowOffsets.size() < static_cast<size_t>(height)) {
    return SetError(error, "row offset table short");
  }
  const uint8_t* data = runs.data();
  const uint64_t size = runs.size();
  const uint32_t rowWidth = static_cast<uint32_t>(width);
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* dst = rgba->data() + static_cast<size_t>(row) * rowWidth * 4;
    uint64_t pos = rowOffsets[row];
    uint32_t done = 0;
    while (done < rowWidth) {
      if (pos >= size) return SetError(error, "ZAR row ran out of data");
      uint8_t header = data[pos];
      uint32_t payload = PayloadBytes(header);
      // The offsets were checked when built; this guards runs changed since then.
      if (pos + 1 + payload > size) return SetError(error, "ZAR row ran out of data");
      // Keeps the write inside the row if width changed after the offsets were built; pos still
      // skips the full payload.
      uint32_t take = std::min<uint32_t>(header >> 2, rowWidth - done);
      WriteRun(table, header & 3, shadowIndex, data + pos + 1, take, dst + 4 * done);
      done += take;
      pos += 1 + payload;
    }
  }
  return true;
}

}  // namespace qs
