/*
 * Trims a sprite by copying everything before the collection table byte for byte, writing a fresh
 * record for each collection, then appending the raw image blocks that are kept. The decision of
 * what to keep and the extent of each block are computed first, so the size and range checks
 * finish before the output is touched. Block offsets are unknown while records are written, so
 * they are filled in as blocks land. Verification parses both files separately and compares them
 * collection by collection, decoding pictures and releasing them before moving on.
 */
#include "resource/sprite_trim.h"

#include <algorithm>
#include <climits>

#include "resource/reader.h"
#include "resource/util.h"

namespace qs {

namespace {

// A collection record without its rectangles: "<spranim>" and "1" tokens, offset, name
// length, frame count.
constexpr uint64_t kRecordFixedBytes = 10 + 2 + 4 + 4 + 4;
// Image-block offsets are signed 32-bit, so no sprite can grow beyond this.
constexpr uint64_t kMaxSpriteBytes = INT32_MAX;

// Which collections keep their image blocks.
std::vector<char> KeptCollections(const Sprite& sprite, const TrimOptions& options) {
  size_t count = sprite.collections.size();
  std::vector<char> referenced(count, 0), kept(count, 0);
  for (const Sequence& seq : sprite.sequences) {
    // Sequence indices come unchecked from the file, so one outside the table is skipped instead
    // of used as a subscript.
    if (seq.collectionId < 0 || static_cast<size_t>(seq.collectionId) >= count) continue;
    referenced[seq.collectionId] = 1;
    // One matching sequence is enough to keep a collection that several share. The name is lowered
    // before the lookup, so entries in `keep` must already be lower-case.
    if (options.keep.empty() || options.keep.count(Lower(seq.name)) != 0) kept[seq.collectionId] = 1;
  }
  for (size_t k = 0; k < count; ++k) {
    const Collection& col = sprite.collections[k];
    // A collection without a frame has no pictures to keep (a negative frame count stores none).
    if (col.frames <= 0 || col.directions == 0) {
      kept[k] = 0;
    } else if (!referenced[k] && options.keepUnreferenced) {
      // Applies only when no sequence uses the collection. One used solely by sequences missing
      // from `keep` stays dropped, even with `keepUnreferenced` set.
      kept[k] = 1;
    }
  }
  return kept;
}

// A negative offset counts as the start of the file, so the result can be used as an unsigned
// position.
uint64_t BlockStart(const Collection& col) {
  return static_cast<uint64_t>(std::max<int32_t>(col.imageBlockOffset, 0));
}

bool BlockOutOfRange(size_t k, const Collection& col, std::string* error) {
  return Fail(error, "collection " + std::to_string(k) + " (" + Visible(col.name) + "): image block out of range");
}

// The whole output size, checking every kept block on the way; false with the first error.
bool OutputSize(const Sprite& sprite, const std::vector<char>& kept,
                const std::vector<uint64_t>& ends, uint64_t inputSize, uint64_t* total,
                std::string* error) {
  uint64_t size = sprite.tablePos;
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    const Collection& col = sprite.collections[k];
    size += kRecordFixedBytes + col.name.size();
    if (!kept[k]) continue;
    // A kept record adds the direction count and its rectangles. With a 5-byte name, 2 frames and
    // 3 directions, the record takes 24 + 5 + 4 + 6 * 16 = 129 bytes; dropped, it takes 29.
    size += 4 + col.rects.size() * kRectBytes;
    uint64_t start = BlockStart(col);
    if (start >= inputSize) return BlockOutOfRange(k, col, error);
    // Collections that share one block are each charged for it, because the copy loop writes it
    // once per collection.
    size += ends[k] > start ? ends[k] - start : 0;
  }
  // Offsets are later narrowed to 32 bits when written into the records; this limit keeps that
  // lossless.
  if (size > kMaxSpriteBytes) return Fail(error, "trimmed sprite too large");
  *total = size;
  return true;
}

// Overwrites four bytes that must already exist, lowest byte first: 0x01020304 becomes 04 03 02
// 01.
void PutU32At(std::vector<uint8_t>* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Appends the collection record; returns where its offset field is.
size_t AppendRecord(std::vector<uint8_t>* out, const Collection& col, bool kept) {
  AppendFormatToken(out, "<spranim>", 1);
  size_t offsetAt = out->size();
  // Placeholder, patched once the position of this collection's block is known.
  AppendU32(out, 0);
  AppendU32(out, static_cast<uint32_t>(col.name.size()));
  AppendBytes(out, col.name.data(), col.name.size());
  // A frame count of 0 ends the record: no direction count or rectangles follow, which is the size
  // `OutputSize` counted for it.
  if (!kept) {
    AppendU32(out, 0);
    return offsetAt;
  }
  AppendU32(out, static_cast<uint32_t>(col.frames));
  AppendU32(out, static_cast<uint32_t>(col.directions));
  for (const Rect& rect : col.rects) {
    AppendU32(out, static_cast<uint32_t>(rect.x0));
    AppendU32(out, static_cast<uint32_t>(rect.y0));
    AppendU32(out, static_cast<uint32_t>(rect.x1));
    AppendU32(out, static_cast<uint32_t>(rect.y1));
  }
  return offsetAt;
}

bool SameHeader(const Sprite& a, const Sprite& b) {
  return a.version == b.version && std::equal(a.headerBytes, a.headerBytes + 6, b.headerBytes) &&
         a.headerValues[0] == b.headerValues[0] && a.headerValues[1] == b.headerValues[1];
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

bool CompareSequences(const Sprite& in, const Sprite& out, std::string* error) {
  if (in.sequences.size() != out.sequences.size()) return Fail(error, "sequence count changed");
  for (size_t i = 0; i < in.sequences.size(); ++i) {
    const Sequence& a = in.sequences[i];
    const Sequence& b = out.sequences[i];
    if (a.name != b.name || a.collectionId != b.collectionId ||
        a.script.size() != b.script.size()) {
      return Fail(error, "sequence " + std::to_string(i) + " (" + Visible(a.name) + ") changed");
    }
  }
  return true;
}

// The layer whose palette an image slot uses, by the block type's slot order.
int SlotLayer(const Collection& col, size_t slot) {
  // Layers vary fastest in this order, so slot 5 is layer 1 of the second cell.
  if (col.blockType == '1') return static_cast<int>(slot % 4);
  // Here a layer's cells are stored together. With 2 frames and 3 directions there are 6 cells per
  // layer, so slot 13 gives 13 / 6 = layer 2. The count is not zero when a slot exists.
  uint64_t cells = uint64_t(col.frames) * uint64_t(col.directions);
  return static_cast<int>((slot / cells) % 4);
}

// Both collections are loaded and have the same geometry.
bool ComparePictures(Collection& a, Collection& b, std::string* error) {
  const std::string prefix = "collection " + a.name + ": ";
  for (int layer = 0; layer < 4; ++layer) {
    if (a.palettes[layer] != b.palettes[layer]) {
      return Fail(error, prefix + "layer " + std::to_string(layer) + " palette differs");
    }
  }
  if (a.images.size() != b.images.size()) return Fail(error, prefix + "image count differs");
  std::vector<uint8_t> pixelsA, pixelsB;
  for (size_t j = 0; j < a.images.size(); ++j) {
    LayerImage& x = a.images[j];
    LayerImage& y = b.images[j];
    std::string slot = prefix + "image " + std::to_string(j);
    // Empty slots must match too: a picture present on one side only is a difference.
    if (x.present != y.present || x.x != y.x || x.y != y.y) {
      return Fail(error, slot + " placement differs");
    }
    if (!x.present) continue;
    // Both images are released after this collection, so they are decoded in place.
    const std::vector<uint32_t>& palette = a.palettes[SlotLayer(a, j)];
    std::string errorA, errorB;
    bool decoded = x.image.DecodeToRGBA(palette, &pixelsA, &errorA) &&
                   y.image.DecodeToRGBA(palette, &pixelsB, &errorB);
    if (!decoded) return Fail(error, slot + " will not decode (" + errorA + errorB + ")");
    if (pixelsA != pixelsB) return Fail(error, slot + " pixels differ");
  }
  return true;
}

bool CompareCollection(const std::vector<uint8_t>& inBytes, Sprite& in,
                       const std::vector<uint8_t>& outBytes, Sprite& out, size_t k,
                       std::string* error) {
  Collection& a = in.collections[k];
  Collection& b = out.collections[k];
  if (a.name != b.name) return Fail(error, "collection " + std::to_string(k) + ": name changed");
  // Must come before the geometry test, since a dropped record carries no directions or rectangles
  // to compare. Its name has been checked by now.
  if (b.frames == 0) return true;  // dropped by the trim
  const std::string prefix = "collection " + a.name + ": ";
  if (a.frames != b.frames || a.directions != b.directions || a.rects.size() != b.rects.size()) {
    return Fail(error, prefix + "geometry changed");
  }
  for (size_t r = 0; r < a.rects.size(); ++r) {
    if (!SameRect(a.rects[r], b.rects[r])) {
      return Fail(error, prefix + "rect " + std::to_string(r) + " differs");
    }
  }
  int index = static_cast<int>(k);
  // Each sprite is paired with the bytes it was parsed from, as its offsets are only valid there.
  // Both loads run before either result is tested.
  bool loadedA = in.LoadCollectionImages(inBytes, index);
  bool loadedB = out.LoadCollectionImages(outBytes, index);
  bool same = false;
  if (!loadedA || !loadedB) {
    // The result is not returned here, so the releases below still run; `same` is already false.
    Fail(error, prefix + "images would not decode (" + (a.error.empty() ? b.error : a.error) + ")");
  } else {
    same = ComparePictures(a, b, error);
  }
  a.ReleaseImages();
  b.ReleaseImages();
  return same;
}

}  // namespace

std::vector<uint64_t> ImageBlockEnds(const Sprite& sprite, uint64_t fileSize) {
  std::vector<int32_t> offsets;
  offsets.reserve(sprite.collections.size());
  for (const Collection& col : sprite.collections) offsets.push_back(col.imageBlockOffset);
  std::sort(offsets.begin(), offsets.end());
  std::vector<uint64_t> ends;
  ends.reserve(offsets.size());
  for (const Collection& col : sprite.collections) {
    // The search skips equal offsets, so collections sharing a block get the same end. Offsets
    // 100, 400, 100 in a 900-byte file give ends 400, 900, 400.
    auto next = std::upper_bound(offsets.begin(), offsets.end(), col.imageBlockOffset);
    uint64_t end = fileSize;
    // A next offset beyond the file cannot stretch a block past its end.
    if (next != offsets.end()) end = *next < 0 ? 0 : std::min<uint64_t>(end, uint64_t(*next));
    ends.push_back(end);
  }
  return ends;
}

bool ImageBlocksInside(const Sprite& sprite, uint64_t fileSize, std::string* error) {
  // Default options have an empty `keep` and keep unreferenced collections, which selects every
  // collection that has pictures.
  const std::vector<char> kept = KeptCollections(sprite, TrimOptions{});
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    if (kept[k] && BlockStart(sprite.collections[k]) >= fileSize) {
      return BlockOutOfRange(k, sprite.collections[k], error);
    }
  }
  return true;
}

bool TrimSprite(const std::vector<uint8_t>& input, const TrimOptions& options,
                std::vector<uint8_t>* output, TrimStats* stats, std::string* error) {
  Sprite sprite;
  if (!sprite.Load(input, false, error)) return false;
  uint64_t tablePos = sprite.tablePos;
  // The prefix copy below takes this many bytes from the input, so the position must lie within
  // it.
  if (tablePos == 0 || tablePos > input.size()) {
    return Fail(error, "collection table offset not recorded");
  }
  std::vector<char> kept = KeptCollections(sprite, options);
  std::vector<uint64_t> ends = ImageBlockEnds(sprite, input.size());
  uint64_t total = 0;
  // Also guarantees that each kept block starts inside the input, which the iterator arithmetic in
  // the copy loop relies on.
  if (!OutputSize(sprite, kept, ends, input.size(), &total, error)) return false;

  output->clear();
  output->reserve(std::max<uint64_t>(total, input.size() / 4 + 1024));
  output->insert(output->end(), input.begin(), input.begin() + tablePos);
  std::vector<size_t> offsetFields;
  offsetFields.reserve(sprite.collections.size());
  // All records go first, because the table is contiguous and the blocks follow it.
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    offsetFields.push_back(AppendRecord(output, sprite.collections[k], kept[k]));
  }
  uint64_t copied = 0;
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    // Dropped collections get an offset too: the place where the next block will start, or the end
    // of the file. If the records end at 500 and a kept 300-byte block is followed by a dropped
    // collection, both later offsets are 800, so `ImageBlockEnds` on the result still finds the
    // right extents.
    PutU32At(output, offsetFields[k], static_cast<uint32_t>(output->size()));
    if (!kept[k]) continue;
    uint64_t start = BlockStart(sprite.collections[k]);
    if (ends[k] > start) output->insert(output->end(), input.begin() + start, input.begin() + ends[k]);
    // Counts kept collections, so a shared block counts once for each of them.
    ++copied;
  }
  if (stats) {
    stats->collections = sprite.collections.size();
    stats->copied = copied;
    stats->inputBytes = input.size();
    stats->outputBytes = output->size();
  }
  return true;
}

bool VerifyTrim(const std::vector<uint8_t>& input, const std::vector<uint8_t>& trimmed,
                std::string* error) {
  Sprite in, out;
  std::string parseError;
  if (!in.Load(input, false, &parseError)) return Fail(error, "original: " + parseError);
  if (!out.Load(trimmed, false, &parseError)) return Fail(error, "trimmed: " + parseError);
  // The cheap table comparisons come before any image is loaded.
  if (!SameHeader(in, out)) return Fail(error, "sprite header changed");
  if (!CompareSequences(in, out, error)) return false;
  if (in.collections.size() != out.collections.size()) {
    return Fail(error,
                "collection count changed -- every Sequence::collectionId after the first drop "
                "would now point at the wrong animation");
  }
  // Equal counts were established above, so one index is valid in both sprites. The first
  // difference ends the check.
  for (size_t k = 0; k < in.collections.size(); ++k) {
    if (!CompareCollection(input, in, trimmed, out, k, error)) return false;
  }
  return true;
}

}  // namespace qs
