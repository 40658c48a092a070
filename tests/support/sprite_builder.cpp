/*
 * Turns sprite specs into file bytes in memory, and makes such specs from drawn pictures.
 * SpriteBytes writes the header, the sequences and one table block per collection, then the image
 * blocks, and goes back to fill in each table's offset once the block's position is known.
 * FigureSprite draws pictures, CollectionFromPictures turns them into slots, palettes and
 * rectangles, and the finished spec can go to SpriteBytes. Optional fields in a spec take the
 * place of the computed number or block, so a file can be made to contradict its own contents.
 */
#include "support/sprite_builder.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace fixture {

namespace {

// `windowBits` picks the wrapper as well as the window: 15 gives a zlib stream, 31 (15 + 16) a
// gzip stream. The output buffer is sized for the worst case, so one deflate call with Z_FINISH
// has to reach the end of the stream; any other result throws.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, int windowBits) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::vector<uint8_t> out(deflateBound(&zs, data.size()) + 64);
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  // Runs before the result is checked so that the zlib state is released on the failure path too;
  // `total_out` stays readable in `zs` afterwards.
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(zs.total_out);
  return out;
}

// `wordCount` changes only the stated count; all the words are still written.
void WriteSequence(ByteWriter& out, const SpriteSequenceSpec& seq) {
  out.I16(seq.wordCount.value_or(static_cast<int16_t>(seq.words.size())));
  out.U16(0);
  for (int16_t word : seq.words) out.I16(word);
  // The values form a second run after all the words, not pairs. With 3 words and 1 value the run
  // is that value, 0, 0; values beyond the number of words are dropped.
  for (size_t i = 0; i < seq.words.size(); ++i) out.U32(i < seq.values.size() ? seq.values[i] : 0);
  out.Prefixed(seq.name);
  out.I16(seq.collectionId);
}

// Writes a <spranim> block; returns where its image-block offset goes.
size_t WriteSpranim(ByteWriter& out, const SpriteCollectionSpec& col) {
  out.Token("<spranim>", 1);
  // Remembers where the four placeholder bytes start, since the image block's position is not
  // known until all tables are written.
  size_t offsetAt = out.Size();
  out.I32(0);
  out.Prefixed(col.name);
  out.I32(col.frames);
  // A collection without frames ends here: no direction count and no rectangles follow.
  if (col.frames == 0) return offsetAt;
  out.I32(col.directions);
  // The product is taken in 64 bits so that large test counts do not overflow. 2 frames in 3
  // directions give 6 rectangles; if `rects` holds 4, the last two are zeros.
  int64_t cells = col.rectCount.value_or(int64_t{col.frames} * col.directions);
  for (int64_t i = 0; i < cells; ++i) {
    SpriteRect r = i < static_cast<int64_t>(col.rects.size()) ? col.rects[i] : SpriteRect{};
    out.I32(r.x0).I32(r.y0).I32(r.x1).I32(r.y1);
  }
  return offsetAt;
}

void WriteImageBlock(ByteWriter& out, const SpriteCollectionSpec& col) {
  // A replacement block is copied as it is, without a token or size in front, so it must bring its
  // own.
  if (col.imageBlock) {
    out.Raw(*col.imageBlock);
    return;
  }
  std::vector<uint8_t> list = col.imageList ? *col.imageList : ImageListBytes(col);
  bool packed = col.packing != Packing::kPlain;
  out.Token("<spranim_img>", col.blockVersion.value_or(packed ? 2 : 1));
  if (!packed) {
    out.Raw(list);
    return;
  }
  // Packed blocks state the length of the list before compression, then the stream. Plain blocks
  // have no size field.
  out.U32(col.statedSize.value_or(static_cast<uint32_t>(list.size())));
  out.Raw(col.packing == Packing::kGzip ? GzipBytes(list) : ZlibBytes(list));
}

}  // namespace

// Reads `packing`, `frames` and `directions` to find the index, so these must be set first and not
// changed between calls. With 2 frames and 3 directions, frame 1, direction 2, layer 1 lands at (1
// * 3 + 2) * 4 + 1 = 21 when plain and at (1 * 3 + 2) * 2 + 1 = 11 when packed.
void SpriteCollectionSpec::SetSlot(int frame, int direction, int layer,
                                   const SpriteSlotSpec& slot) {
  size_t index = packing == Packing::kPlain
                     ? (static_cast<size_t>(frame) * directions + direction) * 4 + layer
                     : (static_cast<size_t>(layer) * directions + direction) * frames + frame;
  if (slots.size() <= index) slots.resize(index + 1);
  slots[index] = slot;
}

std::vector<uint8_t> ImageListBytes(const SpriteCollectionSpec& col) {
  ByteWriter out;
  // All four palettes are written, an empty one as a bare zero count.
  for (const auto& palette : col.palettes) {
    out.U32(static_cast<uint32_t>(palette.size()));
    for (uint32_t colour : palette) out.U32(colour);
  }
  for (const SpriteSlotSpec& slot : col.slots) {
    // `raw` wins even over a slot marked present. An absent slot is a single 0 byte. A slot list
    // shorter than the collection needs is not padded here.
    if (!slot.raw.empty()) {
      out.Raw(slot.raw);
    } else if (slot.present) {
      out.U8(1).I32(slot.x).I32(slot.y);
      WriteZar(out, slot.image);
    } else {
      out.U8(0);
    }
  }
  if (col.endMarker) out.U8('<');
  return out.bytes;
}

std::vector<uint8_t> GzipBytes(const std::vector<uint8_t>& data) { return Deflate(data, 31); }
std::vector<uint8_t> ZlibBytes(const std::vector<uint8_t>& data) { return Deflate(data, 15); }

std::vector<uint8_t> SpriteBytes(const SpriteSpec& sprite) {
  ByteWriter out;
  out.Token(sprite.tag, sprite.version);
  for (int i = 0; i < 3; ++i) out.U8(sprite.headerBytes[i]);
  out.I32(sprite.headerValues[0]).I32(sprite.headerValues[1]);
  for (int i = 3; i < 6; ++i) out.U8(sprite.headerBytes[i]);
  out.U32(sprite.sequenceCount.value_or(static_cast<uint32_t>(sprite.sequences.size())));
  for (const auto& seq : sprite.sequences) WriteSequence(out, seq);
  out.U32(sprite.collectionCount.value_or(static_cast<uint32_t>(sprite.collections.size())));
  std::vector<size_t> offsetAt;
  for (const auto& col : sprite.collections) offsetAt.push_back(WriteSpranim(out, col));
  // Image blocks follow the tables in collection order; a collection without frames points
  // where the next block starts so that block extents stay right.
  for (size_t i = 0; i < sprite.collections.size(); ++i) {
    // Same order as the first loop, so `offsetAt[i]` belongs to this collection.
    const SpriteCollectionSpec& col = sprite.collections[i];
    uint32_t offset = static_cast<uint32_t>(out.Size());
    if (col.frames != 0) WriteImageBlock(out, col);
    out.PatchU32(offsetAt[i], col.offset ? static_cast<uint32_t>(*col.offset) : offset);
  }
  return out.bytes;
}

SpriteCollectionSpec CollectionFromPictures(const std::string& name, int frames, int directions,
                                            const std::vector<Picture>& pictures,
                                            Packing packing) {
  SpriteCollectionSpec col;
  col.name = name;
  col.frames = frames;
  col.directions = directions;
  // Has to be set before the first SetSlot call below, which chooses its index by it.
  col.packing = packing;
  col.rects.assign(static_cast<size_t>(frames) * directions, SpriteRect{});
  for (int f = 0; f < frames; ++f) {
    for (int d = 0; d < directions; ++d) {
      SpriteRect& rect = col.rects[static_cast<size_t>(f) * directions + d];
      bool first = true;
      for (int layer = 0; layer < 4; ++layer) {
        size_t index = (static_cast<size_t>(f) * directions + d) * 4 + layer;
        if (index >= pictures.size() || pictures[index].width == 0) continue;
        const Picture& picture = pictures[index];
        SpriteSlotSpec slot;
        slot.present = true;
        // Slot positions are relative to the anchor. A 20 by 40 picture gets x = -10, y = -40 and
        // covers (-10, -40) to (10, 0); at width 21 the division rounds toward zero, giving -10 to
        // 11.
        slot.x = -picture.width / 2;
        slot.y = -picture.height;
        slot.image = ZarFromPicture(picture, &col.palettes[layer]);
        col.SetSlot(f, d, layer, slot);
        SpriteRect r{slot.x, slot.y, slot.x + picture.width, slot.y + picture.height};
        // The first picture sets the cell's rectangle and further layers widen it to the union. A
        // cell without pictures keeps zeros.
        if (first) rect = r;
        rect = {std::min(rect.x0, r.x0), std::min(rect.y0, r.y0), std::max(rect.x1, r.x1),
                std::max(rect.y1, r.y1)};
        first = false;
      }
    }
  }
  // Every slot is written, so the list needs no end marker.
  col.slots.resize(static_cast<size_t>(frames) * directions * 4);
  return col;
}

Picture FigurePicture(int width, int height, uint32_t colour, int frame, int direction,
                      int directions) {
  Picture picture = BlankPicture(width, height);
  // Halves each channel at once; the mask clears the bit that the shift moves down from the
  // neighbouring channel. 0x204080 becomes 0x102040.
  uint32_t dark = (colour >> 1) & 0x7F7F7F;
  int head = std::max(2, height / 5);
  FillRect(&picture, width / 4, height - 3, width * 3 / 4, height, 0x000000, 96);  // shadow
  FillRect(&picture, width / 3, 0, width * 2 / 3, head, colour, 255);             // head
  FillRect(&picture, width / 4, head, width * 3 / 4, height - 3, colour, 255);    // body
  // The stripe moves 3 rows per frame and wraps inside the body. At height 40 the head is 8 rows
  // and the range 27, so frame 10 puts it at 8 + 30 % 27 = 11. The max keeps the modulus above
  // zero for very low pictures.
  int stripe = head + (frame * 3) % std::max(1, height - 3 - head - 2);
  FillRect(&picture, width / 4, stripe, width * 3 / 4, stripe + 2, dark, 255);
  int side = directions > 0 ? direction * width / (2 * directions) : 0;
  FillRect(&picture, width / 4 + side, head + 2, width / 4 + side + 3, head + 5, 0xFFFFFF, 255);
  return picture;
}

SpriteSpec FigureSprite(int collections, int frames, int directions, int width, int height,
                        Packing packing) {
  SpriteSpec sprite;
  // Matches the anchor that CollectionFromPictures gives pictures of this size: half the width
  // across, the full height down.
  sprite.headerValues[0] = width / 2;
  sprite.headerValues[1] = height;
  for (int c = 0; c < collections; ++c) {
    uint32_t colour = 0x204080u + static_cast<uint32_t>(c) * 0x3B1F0Du;
    colour &= 0xFFFFFF;
    // Four entries per cell; layers 2 and 3 are not drawn.
    std::vector<Picture> pictures(static_cast<size_t>(frames) * directions * 4);
    for (int f = 0; f < frames; ++f) {
      for (int d = 0; d < directions; ++d) {
        size_t base = (static_cast<size_t>(f) * directions + d) * 4;
        pictures[base] = FigurePicture(width, height, colour, f, d, directions);
        Picture band = BlankPicture(width, height / 4);
        FillRect(&band, 0, 0, width, height / 4, 0xE0E0E0, 128);
        pictures[base + 1] = band;
      }
    }
    std::string name = "coll" + std::to_string(c);
    sprite.collections.push_back(CollectionFromPictures(name, frames, directions, pictures, packing));
    SpriteSequenceSpec seq;
    seq.name = "anim" + std::to_string(c);
    // Ties the sequence to the collection pushed just above, by its index.
    seq.collectionId = static_cast<int16_t>(c);
    for (int f = 0; f < frames; ++f) {
      seq.words.push_back(static_cast<int16_t>(f));
      seq.values.push_back(0x3E800000u);  // 0.25f: one cell per frame
    }
    sprite.sequences.push_back(seq);
  }
  return sprite;
}

}  // namespace fixture
