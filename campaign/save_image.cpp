// The byte writer of saves and the save header with its pictures.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "campaign/save_format.h"
#include "resource/zar.h"
#include "scene/world_time.h"

namespace game::save {

namespace {

constexpr int kRunPixels = 63;
// A picture whose runs are literal has a byte for every pixel and a run byte for every 63; the
// header pictures of saves are such pictures, or portraits with a transparent edge.
constexpr uint64_t kPicturePixelsPerByte = 4;
// A picture of no more pixels than this (128 x 128, 64 KiB in memory) is decoded whatever its runs.
constexpr uint64_t kSmallPicturePixels = 128 * 128;

uint32_t PaletteEntry(uint32_t i) {
  uint32_t r = (i >> 5) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 85;
  return 0xFF000000u + (r << 16) + (g << 8) + b;
}

uint8_t PaletteIndex(const uint8_t* rgba) {
  return static_cast<uint8_t>((rgba[0] & 0xE0) | ((rgba[1] >> 3) & 0x1C) | (rgba[2] >> 6));
}

// Decodes the <zar> block between `start` and `end` when its size is sane for its bytes and the
// edge limit. A picture in memory takes four bytes a pixel: one of more than kPicturePixelsPerByte
// pixels a byte of runs (transparent runs give 63) would take far more than its bytes, and is
// decoded only while it stays as small as a portrait.
void DecodeImage(const qs::Reader& r, uint64_t start, uint64_t end, uint32_t payload, Image* out) {
  qs::Reader block(r.data + start, end - start);
  qs::ZarImage zar;
  std::string error;
  if (!zar.Read(block, &error)) return;
  out->width = zar.width;
  out->height = zar.height;
  if (zar.width <= 0 || zar.height <= 0 || zar.width > kMaxImageEdge || zar.height > kMaxImageEdge) return;
  const uint64_t pixels = static_cast<uint64_t>(zar.width) * static_cast<uint64_t>(zar.height);
  if (pixels > uint64_t{payload} * kPicturePixelsPerByte && pixels > kSmallPicturePixels) return;
  std::vector<uint8_t> rgba;
  if (zar.DecodeToRGBA({}, &rgba, &error)) out->rgba = std::move(rgba);
}

// One header picture: measured as the header's reader skips it, decoded when asked.
bool ReadImage(qs::Reader& r, Image* out) {
  const uint64_t start = r.position;
  std::string tag;
  int version = 0;
  r.FormatToken(&tag, &version);
  if (tag != "<zar>") return false;
  r.Skip(8);
  if (r.U8() != 0) {
    uint32_t colours = r.U32();
    if (colours > 256) return false;
    r.Skip(uint64_t{colours} * 4);
    if (version >= 4) r.Skip(1);
  }
  uint32_t payload = r.U32();
  r.Skip(payload);
  if (r.failed) return false;
  if (out) DecodeImage(r, start, r.position, payload, out);
  return true;
}

}  // namespace

void Writer::Token(const std::string& tag, int version) { qs::AppendFormatToken(&bytes, tag, version); }
void Writer::Str(const std::string& text) { qs::WriteTaggedString(&bytes, text, true); }
void Writer::StrVec(const std::vector<std::string>& list) {
  U32(static_cast<uint32_t>(list.size()));
  for (const std::string& s : list) Str(s);
}
void Writer::U8(uint8_t value) { bytes.push_back(value); }
void Writer::U32(uint32_t value) { qs::AppendU32(&bytes, value); }
void Writer::F32(float value) { qs::AppendF32(&bytes, value); }
void Writer::Raw(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }

void WriteImage(Writer& w, int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
  w.Token("<zar>", 4);
  w.U32(static_cast<uint32_t>(width));
  w.U32(static_cast<uint32_t>(height));
  const bool empty = width <= 0 || height <= 0 || rgba.empty() ||
                     rgba.size() / 4 / static_cast<uint64_t>(width) < static_cast<uint64_t>(height);
  if (empty) {
    w.U8(0);
    w.U32(0);
    return;
  }
  w.U8(1);
  w.U32(256);
  for (uint32_t i = 0; i < 256; ++i) w.U32(PaletteEntry(i));
  w.U8(0);
  std::vector<uint8_t> payload;
  payload.reserve(static_cast<size_t>(width) * height + static_cast<size_t>(height) * (width / kRunPixels + 1));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int32_t x = 0; x < width; x += kRunPixels) {
      const int32_t count = std::min(kRunPixels, width - x);
      payload.push_back(static_cast<uint8_t>(count * 4 + 1));
      for (int32_t i = 0; i < count; ++i) payload.push_back(PaletteIndex(row + (x + i) * 4));
    }
  }
  w.U32(static_cast<uint32_t>(payload.size()));
  w.Raw(payload);
}

bool ReadSaveHeader(qs::Reader& r, SaveGameHeader* header, HeaderImages* images) {
  const uint64_t start = r.position;
  const bool wasFailed = r.failed;
  std::string tag;
  int version = 0;
  r.FormatToken(&tag, &version);
  if (tag != "<saveh>") {
    if (!wasFailed) {
      r.position = start;
      r.failed = false;
      r.error.clear();
    }
    return false;
  }
  header->version = version;
  r.Skip(1);
  r.TaggedString(nullptr);
  header->saveName = r.TaggedString(nullptr);
  header->title = r.TaggedString(nullptr);
  header->location = r.TaggedString(nullptr);
  header->dateLine = r.TaggedString(nullptr);
  for (int i = 0; i < 8; ++i) {
    Image* out = nullptr;
    // The thumbnail is not kept: the next save makes its own from the screenshot.
    if (images && i != 1) out = i == 0 ? &images->screenshot : &images->portraits[i - 2];
    if (!ReadImage(r, out)) return false;
  }
  for (int i = 0; i < 6; ++i) {
    int32_t id = r.I32();
    if (images) images->portraitIds[i] = id;
  }
  return !r.failed;
}

std::string FormatSaveTimestamp(int64_t clockMs) {
  static const char* const kMon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  qs::WorldTime t = qs::WorldTime::FromMillis(clockMs);
  const char* month = t.month >= 1 && t.month <= 12 ? kMon[t.month - 1] : kMon[0];
  char line[64];
  std::snprintf(line, sizeof line, "%s %lld %d.  %02d:%02d", month, static_cast<long long>(t.day), t.year, t.hour,
                t.minute);
  return line;
}

}  // namespace game::save
