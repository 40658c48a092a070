#include "resource/spr.h"

#include <algorithm>
#include <cstdio>

#include "resource/inflate.h"
#include "resource/util.h"

namespace qs {

// The usage log (process-wide): which sequences had their collection's images requested.
bool g_usageLog = false;
std::vector<std::string> g_usage;

namespace {

// Smallest sizes of a record in the file, to keep a hostile count from reserving memory.
constexpr uint64_t kMinSequenceBytes = 2 + 2 + 4 + 2;
constexpr uint64_t kMinSpranimBytes = 12 + 4 + 4 + 4;  // token, offset, name length, frames

// Splits the script words into frames: a word with low byte 0xFB, 0xFD or 0xFE takes one
// argument word, 0xD5 takes three; arguments missing at the end stay 0.
std::vector<Frame> BuildScript(const std::vector<int16_t>& words) {
  std::vector<Frame> script;
  size_t i = 0;
  while (i < words.size()) {
    Frame frame;
    frame.value = words[i++];
    uint8_t low = static_cast<uint8_t>(frame.value & 0xFF);
    size_t argc = (low == 0xFB || low == 0xFD || low == 0xFE) ? 1 : (low == 0xD5 ? 3 : 0);
    for (size_t a = 0; a < argc; ++a) {
      if (i + a < words.size()) frame.args[a] = words[i + a];
    }
    i += argc;
    script.push_back(frame);
  }
  return script;
}

bool ReadSequence(Reader& r, Sequence* seq, std::string* error) {
  int16_t count = r.I16();
  r.Skip(2);
  if (r.failed || count < 0) return Fail(error, "bad frame count");
  seq->wordCount = count;
  if (uint64_t(count) * 6 > r.Remaining()) r.Fail("read past end");
  std::vector<int16_t> words;
  if (!r.failed) {
    words.resize(count);
    for (int16_t& w : words) w = r.I16();
    seq->wordValues.resize(count);
    for (uint32_t& v : seq->wordValues) v = r.U32();
  }
  seq->name = r.LengthPrefixedString();
  seq->collectionId = r.I16();
  if (r.failed) return Fail(error, "truncated sequence table: " + r.error);
  seq->script = BuildScript(words);
  return true;
}

bool ReadCollection(Reader& r, Collection* col, std::string* error) {
  std::string tag;
  int version = 0;
  bool tokenOk = r.FormatToken(&tag, &version);
  if (!tokenOk || tag != "<spranim>" || version != 1) {
    return Fail(error, "bad <spranim> block (tag='" + Visible(tag) + "')");
  }
  col->imageBlockOffset = r.I32();
  col->name = r.LengthPrefixedString();
  col->frames = r.I32();
  if (r.failed) return Fail(error, "truncated <spranim>: " + r.error);
  if (col->frames == 0) return true;
  col->directions = r.I32();
  if (r.failed || col->directions < 0) return Fail(error, "bad <spranim> counts");
  // A negative frame count stores no frame: no rectangles follow, and no images will load.
  uint64_t cells = col->frames < 0 ? 0 : uint64_t(col->frames) * uint64_t(col->directions);
  // Compared by division: cells * 16 can pass 64 bits when both counts are near 2^31.
  if (cells > r.size / kRectBytes) return Fail(error, "implausible <spranim> rect count");
  col->rects.resize(cells);
  for (Rect& rect : col->rects) {
    rect.x0 = r.I32();
    rect.y0 = r.I32();
    rect.x1 = r.I32();
    rect.y1 = r.I32();
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0) {
      std::fprintf(stderr, "warning: %s: sprite with bad screen extents\n", Visible(col->name).c_str());
    }
  }
  if (r.failed) return Fail(error, "truncated <spranim> rects");
  return true;
}

// The `<spranim_img>` block of collection `index`: [start, end) within the file.
bool BlockExtent(const std::vector<Collection>& cols, size_t index, size_t fileSize,
                 uint64_t* start, uint64_t* end) {
  int64_t offset = cols[index].imageBlockOffset;
  int64_t stop = static_cast<int64_t>(fileSize);
  if (index + 1 < cols.size() && cols[index + 1].imageBlockOffset > offset) {
    // A next offset beyond the file cannot extend the block past its end.
    stop = std::min<int64_t>(stop, cols[index + 1].imageBlockOffset);
  }
  if (offset < 0 || offset >= stop) return false;
  *start = static_cast<uint64_t>(offset);
  *end = static_cast<uint64_t>(stop);
  return true;
}

bool ReadLayerPalettes(Reader& r, Collection* col) {
  for (auto& palette : col->palettes) {
    uint32_t count = r.U32();
    if (r.failed || count > 256) return false;
    if (uint64_t{count} * 4 > r.Remaining()) return false;
    palette.resize(count);
    for (uint32_t& colour : palette) colour = r.U32();
  }
  return !r.failed;
}

// Reads the image list (palettes and slots) into the collection; false with its error set. On
// success `end`, when given, is where the list ended.
bool ReadImageList(const uint8_t* data, uint64_t size, Collection* col, uint64_t* end = nullptr) {
  Reader r(data, size);
  if (!ReadLayerPalettes(r, col)) return Fail(&col->error, "bad layer palette size");
  // Counts were bounded by the rectangles already held in the file.
  uint64_t slots = uint64_t(col->frames) * uint64_t(col->directions) * 4;
  col->images.assign(slots, LayerImage{});
  for (uint64_t i = 0; i < slots; ++i) {
    uint8_t kind = r.U8();
    if (r.failed) return Fail(&col->error, "truncated image list at " + std::to_string(i));
    if (kind == '<') break;
    if (kind == 0) continue;
    if (kind != 1) {
      return Fail(&col->error, "unknown image entry type " + std::to_string(kind) + " at " +
                                   std::to_string(i));
    }
    LayerImage& slot = col->images[i];
    slot.x = r.I32();
    slot.y = r.I32();
    std::string zarError;
    if (!slot.image.Read(r, &zarError)) {
      return Fail(&col->error, "image " + std::to_string(i) + ": " + zarError);
    }
    slot.present = true;
  }
  if (end) *end = r.position;
  return true;
}

// Parses image block `index` into `col`. On success `used`, when given, is the end within the
// file of the bytes the parse read: the end of the image list, or of the gzip stream.
bool LoadImageBlock(const uint8_t* bytes, size_t size, const std::vector<Collection>& cols,
                    size_t index, Collection* col, uint64_t* used = nullptr) {
  uint64_t start = 0, end = 0;
  if (!BlockExtent(cols, index, size, &start, &end)) {
    return Fail(&col->error, "collection offset out of range");
  }
  Reader r(bytes + start, end - start);
  std::string tag;
  int version = 0;
  r.FormatToken(&tag, &version);
  if (tag != "<spranim_img>") return Fail(&col->error, "bad <spranim_img> tag '" + Visible(tag) + "'");
  col->blockType = static_cast<char>('0' + version);
  if (version == 1) {
    const uint64_t listStart = start + r.position;
    uint64_t listLen = r.Remaining();
    const uint8_t* list = r.Take(listLen);
    if (!list) return Fail(&col->error, "truncated plain image block");
    uint64_t listEnd = 0;
    if (!ReadImageList(list, listLen, col, &listEnd)) return false;
    if (used) *used = listStart + listEnd;
    return true;
  }
  if (version != 2) {
    return Fail(&col->error, "unknown spranim_img type " + std::to_string(version));
  }
  uint32_t stated = r.U32();
  const uint64_t packedStart = start + r.position;
  uint64_t packedLen = r.Remaining();
  const uint8_t* packed = r.Take(packedLen);
  std::vector<uint8_t> unpacked;
  // A stated size far beyond what the input could hold is not trusted for the first buffer.
  uint64_t hint = stated != 0 ? std::min<uint64_t>(stated, packedLen * 64 + 4096) : packedLen * 4;
  // A stream that goes on past the stated size keeps no byte beyond it; the rest is only
  // counted, for the message.
  InflateResult result = InflateGrowing(packed, packedLen, 47, hint, stated, &unpacked, true);
  if (result.status == InflateStatus::kInitFailed) return Fail(&col->error, "gzip: inflateInit2 failed");
  if (result.status == InflateStatus::kTruncated || result.status == InflateStatus::kZlibError) {
    return Fail(&col->error, "gzip: inflate failed: " + std::to_string(result.zlibCode));
  }
  if (!result.ok() || result.produced != stated) {
    return Fail(&col->error, "gzip size mismatch (" + std::to_string(result.produced) + " vs " +
                                 std::to_string(stated) + ")");
  }
  if (!ReadImageList(unpacked.data(), unpacked.size(), col)) return false;
  if (used) *used = packedStart + result.consumed;
  return true;
}

}  // namespace

int64_t Collection::SlotIndex(int frame, int direction, int layer) const {
  if (frame < 0 || frame >= frames || direction < 0 || direction >= directions || layer < 0 ||
      layer > 3) {
    return -1;
  }
  int64_t f = frame, d = direction, l = layer;
  int64_t index = -1;
  if (blockType == '1') index = (f * directions + d) * 4 + l;
  if (blockType == '2') index = (l * directions + d) * frames + f;
  if (index < 0 || index >= static_cast<int64_t>(images.size())) return -1;
  return index;
}

const LayerImage* Collection::Slot(int frame, int direction, int layer) const {
  int64_t index = SlotIndex(frame, direction, layer);
  if (index < 0 || !images[index].present) return nullptr;
  return &images[index];
}

bool Collection::DecodeLayer(int frame, int direction, int layer, std::vector<uint8_t>* rgba,
                             int* width, int* height, std::string* error) {
  int64_t index = SlotIndex(frame, direction, layer);
  if (index < 0 || !images[index].present) return Fail(error, "no image in slot");
  ZarImage& image = images[index].image;
  if (width) *width = image.width;
  if (height) *height = image.height;
  return image.DecodeToRGBA(palettes[layer], rgba, error);
}

void Collection::ReleaseImages() {
  images.clear();
  images.shrink_to_fit();
  loaded = false;
}

bool Sprite::Load(const uint8_t* bytes, size_t size, bool loadImages, std::string* error) {
  Reader r(bytes, size);
  std::string tag;
  int tokenVersion = 0;
  bool tokenOk = r.FormatToken(&tag, &tokenVersion);
  if (!tokenOk || tag != "<sprite>" || tokenVersion != 4) {
    return Fail(error, "not a <sprite> v4 stream (tag='" + Visible(tag) +
                           "', version=" + std::to_string(tokenVersion) + ")");
  }
  version = tokenVersion;
  for (int i = 0; i < 3; ++i) headerBytes[i] = r.U8();
  headerValues[0] = r.I32();
  headerValues[1] = r.I32();
  for (int i = 3; i < 6; ++i) headerBytes[i] = r.U8();

  uint32_t sequenceCount = r.U32();
  if (r.failed || static_cast<int32_t>(sequenceCount) < 0 || sequenceCount > size) {
    return Fail(error, "bad sequence count");
  }
  sequences.clear();
  sequences.reserve(std::min<uint64_t>(sequenceCount, r.Remaining() / kMinSequenceBytes));
  for (uint32_t i = 0; i < sequenceCount; ++i) {
    Sequence seq;
    if (!ReadSequence(r, &seq, error)) return false;
    sequences.push_back(std::move(seq));
  }

  uint32_t collectionCount = r.U32();
  if (r.failed || static_cast<int32_t>(collectionCount) < 0 || collectionCount > size) {
    return Fail(error, "bad collection count");
  }
  tablePos = r.position;
  tableEnd = r.position;
  collections.clear();
  collections.reserve(std::min<uint64_t>(collectionCount, r.Remaining() / kMinSpranimBytes));
  for (uint32_t i = 0; i < collectionCount; ++i) {
    Collection col;
    if (!ReadCollection(r, &col, error)) return false;
    collections.push_back(std::move(col));
  }
  tableEnd = r.position;

  if (loadImages) {
    for (size_t i = 0; i < collections.size(); ++i) {
      LoadCollectionImages(bytes, size, static_cast<int>(i));
    }
  }
  return true;
}

bool Sprite::LoadCollectionImages(const uint8_t* bytes, size_t size, int index) {
  if (index < 0 || static_cast<size_t>(index) >= collections.size()) return false;
  if (g_usageLog) {
    for (const Sequence& seq : sequences) {
      if (seq.collectionId == index) g_usage.push_back(seq.name);
    }
  }
  Collection& col = collections[index];
  if (col.loaded) return true;
  if (col.frames <= 0 || col.directions <= 0) return false;
  col.error.clear();
  col.images.clear();
  for (auto& palette : col.palettes) palette.clear();
  if (!LoadImageBlock(bytes, size, collections, static_cast<size_t>(index), &col)) return false;
  col.loaded = col.error.empty();
  return col.loaded;
}

uint64_t Sprite::BytesUsed(const uint8_t* bytes, size_t size) const {
  // Blocks that end at or before the last block's start lie within what that block keeps, so only
  // the last block and those running past its start need a parse.
  uint64_t lastStart = 0;
  std::vector<std::pair<uint64_t, uint64_t>> extents(collections.size(), {0, 0});
  for (size_t i = 0; i < collections.size(); ++i) {
    const Collection& col = collections[i];
    if (col.frames <= 0 || col.directions <= 0) continue;
    if (!BlockExtent(collections, i, size, &extents[i].first, &extents[i].second)) continue;
    lastStart = std::max(lastStart, extents[i].first);
  }
  uint64_t used = tableEnd;
  for (size_t i = 0; i < collections.size(); ++i) {
    const auto [start, end] = extents[i];
    if (end <= lastStart || end <= used) continue;
    // A block that does not load keeps all of its bytes, so that it fails again as it did.
    Collection scratch;
    scratch.frames = collections[i].frames;
    scratch.directions = collections[i].directions;
    uint64_t blockUsed = end;
    if (!LoadImageBlock(bytes, size, collections, i, &scratch, &blockUsed)) blockUsed = end;
    used = std::max(used, blockUsed);
  }
  return std::min<uint64_t>(used, size);
}

void SprSetUsageLog(bool on) { g_usageLog = on; }

std::vector<std::string> SprTakeUsageLog() { return TakeSortedUnique(&g_usage); }

}  // namespace qs
