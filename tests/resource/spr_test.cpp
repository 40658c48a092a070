/*
 * Builds sprite files in memory from editable specs, feeds the bytes to qs::Sprite and checks both
 * what is read and the exact message when reading fails. Loading has two stages: Load reads the
 * header, the sequences and the collection table, then LoadCollectionImages reads one collection's
 * image block out of the same bytes. Load runs the second stage itself when its images flag is
 * set. A broken table makes Load fail, while a broken image block is recorded in that collection's
 * error and leaves the rest of the sprite usable. The helpers at the top wrap these stages, and
 * the error tests damage a spec that would otherwise load.
 */
#include "resource/spr.h"

#include <gtest/gtest.h>

#include <functional>

#include "resource/util.h"
#include "support/sprite_builder.h"

namespace {

using fixture::Packing;
using fixture::SpriteCollectionSpec;
using fixture::SpriteSlotSpec;
using fixture::SpriteSpec;
using Bytes = std::vector<uint8_t>;

// A one-pixel opaque image whose colour is index 0 of whatever palette applies.
fixture::ZarSpec Dot() {
  fixture::ZarSpec z;
  z.width = 1;
  z.height = 1;
  z.runs = fixture::ZarRuns().Opaque({0}).bytes;
  return z;
}

// The position has no effect on the picture, so tests use x and y as a label that tells which
// stored slot ended up where.
SpriteSlotSpec DotSlot(int32_t x, int32_t y = 0) {
  SpriteSlotSpec slot;
  slot.present = true;
  slot.x = x;
  slot.y = y;
  slot.image = Dot();
  return slot;
}

// A collection of frames x directions with every slot holding a dot.
SpriteCollectionSpec DotCollection(const std::string& name, int frames, int directions,
                                   Packing packing = Packing::kPlain) {
  SpriteCollectionSpec col;
  col.name = name;
  col.frames = frames;
  col.directions = directions;
  col.packing = packing;
  // One rectangle for each frame and direction, shared by the four layers. The corners are in
  // order (x0 -1 below x1 1, y0 -2 below y1 0), so loading prints no warning. The cast comes first
  // to make the product a size_t.
  col.rects.assign(static_cast<size_t>(frames) * directions, {-1, -2, 1, 0});
  col.palettes[0] = {0x102030};
  // Four layers for each frame and direction. Here x is the slot's place in the stored list, so 2
  // frames by 2 directions give 16 slots with x from 0 to 15.
  for (int i = 0; i < frames * directions * 4; ++i) col.slots.push_back(DotSlot(i));
  return col;
}

// Keeps the file bytes next to the sprite, because a later LoadCollectionImages call has to be
// given them again.
struct SprLoad {
  Bytes bytes;
  qs::Sprite sprite;
  bool ok = false;
  std::string error;
};

// With images left false the collections come back unloaded. With images true, ok can still be
// true although a collection failed, so a test that cares must look at the collection's own error.
SprLoad LoadSprite(const SpriteSpec& spec, bool images = false) {
  SprLoad l;
  l.bytes = fixture::SpriteBytes(spec);
  l.ok = l.sprite.Load(l.bytes, images, &l.error);
  return l;
}

// Loads collection `index` of a sprite and returns its recorded error ("" when loaded).
std::string CollectionError(const SpriteSpec& spec, int index = 0) {
  SprLoad l = LoadSprite(spec);
  EXPECT_TRUE(l.ok) << l.error;
  // Stops before the collections are indexed, since a failed load may not have filled them. The
  // text differs from the messages the callers expect, so their comparison fails too.
  if (!l.ok) return "not loaded";
  // The return value, the loaded flag and an empty error have to agree. That holds for collections
  // with frames; one without frames returns false with an empty error, so it can't be tested
  // through this helper.
  bool ok = l.sprite.LoadCollectionImages(l.bytes, index);
  const qs::Collection& col = l.sprite.collections[index];
  EXPECT_EQ(ok, col.loaded);
  EXPECT_EQ(ok, col.error.empty());
  return col.error;
}

TEST(Sprite, ParsesHeaderSequencesAndCollections) {
  SpriteSpec spec;
  for (int i = 0; i < 6; ++i) spec.headerBytes[i] = static_cast<uint8_t>(10 + i);
  spec.headerValues[0] = 32;
  spec.headerValues[1] = -70;
  // The script is stored as a flat list and read into commands with their arguments. The four
  // values 5, -5, 7, 2 become three entries: 5 alone, -5 with the argument 7, and 2 alone.
  spec.sequences.push_back({"walk", 1, {5, -5, 7, 2}, {0x3F800000, 1, 2, 3}, {}});
  spec.sequences.push_back({"die", 0, {-43, 1}, {7, 8}, {}});
  // A sequence with nothing in it is valid and has to read back as an empty script.
  spec.sequences.push_back({"idle", 0, {}, {}, {}});
  spec.collections.push_back(DotCollection("stand", 1, 2));
  spec.collections.push_back(DotCollection("run", 2, 3));
  // Changes one rectangle in the middle of the six, so that a wrong start or stride in reading
  // them shows up.
  spec.collections[1].rects[4] = {-5, -6, 7, 8};
  SprLoad l = LoadSprite(spec);
  ASSERT_TRUE(l.ok) << l.error;
  const qs::Sprite& s = l.sprite;
  EXPECT_EQ(s.version, 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.headerBytes[i], 10 + i);
  // The origin is not stored separately: it comes from the first two header values, and the second
  // may be negative.
  EXPECT_EQ(s.OriginX(), 32);
  EXPECT_EQ(s.OriginY(), -70);

  ASSERT_EQ(s.sequences.size(), 3u);
  const qs::Sequence& walk = s.sequences[0];
  EXPECT_EQ(walk.name, "walk");
  EXPECT_EQ(walk.collectionId, 1);
  EXPECT_EQ(walk.wordCount, 4);
  EXPECT_EQ(walk.wordValues, (std::vector<uint32_t>{0x3F800000, 1, 2, 3}));
  ASSERT_EQ(walk.script.size(), 3u);
  EXPECT_EQ(walk.script[0].value, 5);
  EXPECT_EQ(walk.script[1].value, -5);  // low byte 0xFB: one argument
  EXPECT_EQ(walk.script[1].args[0], 7);
  EXPECT_EQ(walk.script[2].value, 2);
  const qs::Sequence& die = s.sequences[1];
  ASSERT_EQ(die.script.size(), 1u);  // low byte 0xD5: three arguments, only one stored
  EXPECT_EQ(die.script[0].value, -43);
  EXPECT_EQ(die.script[0].args[0], 1);
  EXPECT_EQ(die.script[0].args[1], 0);
  EXPECT_EQ(die.script[0].args[2], 0);
  EXPECT_TRUE(s.sequences[2].script.empty());

  ASSERT_EQ(s.collections.size(), 2u);
  const qs::Collection& run = s.collections[1];
  EXPECT_EQ(run.name, "run");
  EXPECT_EQ(run.frames, 2);
  EXPECT_EQ(run.directions, 3);
  ASSERT_EQ(run.rects.size(), 6u);
  EXPECT_EQ(run.rects[4].x0, -5);
  EXPECT_EQ(run.rects[4].y1, 8);
  // Without the images flag the image block is not looked at, so the block type stays 0 until
  // LoadCollectionImages runs.
  EXPECT_FALSE(run.loaded);
  EXPECT_EQ(run.blockType, 0);
  EXPECT_TRUE(run.images.empty());

  // The collection table starts right after the count: the same sprite without collections
  // ends exactly there.
  SpriteSpec bare = spec;
  bare.collections.clear();
  EXPECT_EQ(s.tablePos, fixture::SpriteBytes(bare).size());
}

// A plain block stores its slots by frame, then direction, then layer. A packed block stores them
// by layer, then direction, then frame. Slot and SlotIndex have to hide that difference, so each
// slot carries its own coordinates and is looked up by them.
TEST(Sprite, SlotOrderFollowsTheBlockType) {
  for (Packing packing : {Packing::kPlain, Packing::kGzip, Packing::kZlib}) {
    const int frames = 3, directions = 2;
    SpriteCollectionSpec col = DotCollection("c", frames, directions, packing);
    col.slots.clear();
    for (int f = 0; f < frames; ++f) {
      for (int d = 0; d < directions; ++d) {
        for (int l = 0; l < 4; ++l) {
          // Leaves a third of the slots empty, so that absent entries are tested among present
          // ones. The x value spells out the coordinates: frame 2, direction 1, layer 2 would give
          // 212.
          if ((f + d + l) % 3 != 0) col.SetSlot(f, d, l, DotSlot(100 * f + 10 * d + l, l));
        }
      }
    }
    // The last slot, frame 2, direction 1, layer 3, adds up to 6 and is never set. The list has to
    // cover all 24 slots nevertheless, or reading it would run short.
    col.slots.resize(frames * directions * 4);
    SpriteSpec spec;
    spec.collections.push_back(col);
    SprLoad l = LoadSprite(spec);
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_TRUE(l.sprite.LoadCollectionImages(l.bytes, 0)) << l.sprite.collections[0].error;
    const qs::Collection& c = l.sprite.collections[0];
    // The block type is kept as a character, not a number. Gzip and zlib streams share type '2';
    // the reader tells them apart by the stream itself.
    EXPECT_EQ(c.blockType, packing == Packing::kPlain ? '1' : '2');
    ASSERT_EQ(c.images.size(), 24u);
    for (int f = 0; f < frames; ++f) {
      for (int d = 0; d < directions; ++d) {
        for (int layer = 0; layer < 4; ++layer) {
          // The stored order, written out independently of the reader's helper.
          int64_t stored = packing == Packing::kPlain ? (f * directions + d) * 4 + layer
                                                      : (layer * directions + d) * frames + f;
          // For frame 1, direction 1, layer 2 of this 3 by 2 collection, a plain block gives (1 *
          // 2 + 1) * 4 + 2 = 14 and a packed one (2 * 2 + 1) * 3 + 1 = 16.
          EXPECT_EQ(c.SlotIndex(f, d, layer), stored);
          const qs::LayerImage* slot = c.Slot(f, d, layer);
          if ((f + d + layer) % 3 == 0) {
            EXPECT_EQ(slot, nullptr);
            continue;
          }
          ASSERT_NE(slot, nullptr);
          EXPECT_EQ(slot->x, 100 * f + 10 * d + layer);
          EXPECT_EQ(slot->y, layer);
        }
      }
    }
    // Each coordinate needs its own range check, because a bad one can still produce an index
    // inside the list. In a plain block layer 4 of the first slot would come out as 4, which is
    // direction 1, layer 0. In a packed block frame 3 would come out as 3, which is direction 1,
    // frame 0.
    EXPECT_EQ(c.SlotIndex(frames, 0, 0), -1);
    EXPECT_EQ(c.SlotIndex(0, 0, 4), -1);
  }
}

// Goes the whole way from picture to file and back, comparing pixels rather than indexes, for both
// stored orders.
TEST(Sprite, FigureSpritesDecodeToTheirPictures) {
  for (Packing packing : {Packing::kPlain, Packing::kGzip}) {
    const int frames = 2, directions = 3;
    SpriteSpec spec = fixture::FigureSprite(2, frames, directions, 24, 36, packing);
    SprLoad l = LoadSprite(spec, true);
    ASSERT_TRUE(l.ok) << l.error;
    for (int ci = 0; ci < 2; ++ci) {
      qs::Collection& c = l.sprite.collections[ci];
      ASSERT_TRUE(c.loaded) << c.error;
      // Each collection has its own base colour, so that mixing up two collections is noticed:
      // 0x204080 for the first and 0x5B5F8D for the second. The mask keeps the sum within 24 bits,
      // and the result has to match what the sprite builder used.
      uint32_t colour = (0x204080u + static_cast<uint32_t>(ci) * 0x3B1F0Du) & 0xFFFFFF;
      for (int f = 0; f < frames; ++f) {
        for (int d = 0; d < directions; ++d) {
          // Layer 0 has no palette of its own: it decodes with layer palette 0.
          Bytes rgba;
          int w = 0, h = 0;
          std::string error;
          ASSERT_TRUE(c.DecodeLayer(f, d, 0, &rgba, &w, &h, &error)) << error;
          EXPECT_EQ(w, 24);
          EXPECT_EQ(h, 36);
          EXPECT_EQ(rgba, fixture::FigurePicture(24, 36, colour, f, d, directions).rgba);
          // The output variables are reused from layer 0, so the height has to change from 36 to 9
          // for this check to pass.
          ASSERT_TRUE(c.DecodeLayer(f, d, 1, &rgba, &w, &h, &error)) << error;
          EXPECT_EQ(h, 9);
          EXPECT_EQ(c.Slot(f, d, 2), nullptr);
        }
      }
    }
  }
}

// A frame count of 0 ends the table entry early. Loading its images returns false although nothing
// is wrong, so a caller has to look at the error text to tell an empty collection from a broken
// one.
TEST(Sprite, CollectionWithoutFrames) {
  SpriteSpec spec;
  SpriteCollectionSpec empty;
  empty.name = "none";
  spec.collections.push_back(empty);
  SprLoad l = LoadSprite(spec);
  ASSERT_TRUE(l.ok) << l.error;
  // Token (9 + 1 + 1 + 1), offset, name length and name, frame count: nothing else.
  EXPECT_EQ(l.bytes.size(), l.sprite.tablePos + 12 + 4 + 4 + 4 + 4);
  EXPECT_FALSE(l.sprite.LoadCollectionImages(l.bytes, 0));
  EXPECT_EQ(l.sprite.collections[0].error, "");
  EXPECT_FALSE(l.sprite.collections[0].loaded);
}

// An end marker lets the list stop early. One slot is written, then the marker, and the other 15
// of the 2 * 2 * 4 slots are filled in as absent. The same short list without a marker is a
// truncated one, as the "list short" case of CollectionLoadErrors shows.
TEST(Sprite, ImageListEndMarker) {
  SpriteSpec spec;
  SpriteCollectionSpec col = DotCollection("c", 2, 2);
  col.slots.resize(1);
  col.endMarker = true;
  spec.collections.push_back(col);
  SprLoad l = LoadSprite(spec);
  ASSERT_TRUE(l.sprite.LoadCollectionImages(l.bytes, 0)) << l.sprite.collections[0].error;
  const qs::Collection& c = l.sprite.collections[0];
  ASSERT_EQ(c.images.size(), 16u);
  EXPECT_TRUE(c.images[0].present);
  for (size_t i = 1; i < c.images.size(); ++i) EXPECT_FALSE(c.images[i].present) << i;
}

// An image block has no length of its own in the table: the next collection's offset bounds it,
// and the file's end does so when that offset is of no use.
TEST(Sprite, ImageBlockExtents) {
  // The next collection's offset of 0 lets this block run to the end of the file.
  SpriteSpec spec;
  spec.collections.push_back(DotCollection("a", 1, 1));
  spec.collections.push_back(DotCollection("b", 1, 1));
  spec.collections[1].offset = 0;
  // The first block now has the second collection's bytes behind its own list. They do no harm,
  // because reading stops once the expected number of slots is complete.
  EXPECT_EQ(CollectionError(spec, 0), "");

  // A next offset beyond the file does not let the block reach past its end.
  SpriteSpec beyond;
  beyond.collections.push_back(DotCollection("a", 1, 1));
  beyond.collections.push_back(DotCollection("b", 1, 1));
  beyond.collections[1].offset = 0x7FFFFFF0;
  EXPECT_EQ(CollectionError(beyond, 0), "");
  // The same offset that was harmless as an upper bound is an error once it has to serve as the
  // start of a block. Load itself accepts it, so the message comes from the image stage.
  EXPECT_EQ(CollectionError(beyond, 1), "collection offset out of range");
}

// Each case spoils one part of the image block and runs both plain and packed, expecting the same
// message, since after unpacking both go through the same kind of list. Slot numbers in the
// messages are places in the stored list, counted from 0, not frame or direction numbers.
TEST(Sprite, CollectionLoadErrors) {
  struct Case {
    const char* what;
    std::function<void(SpriteCollectionSpec&)> change;
    std::string message;
  };
  // One case captures this by reference, so it has to outlive the table of cases.
  Bytes badZar = fixture::ZarBytes(Dot());
  badZar[3] = 'X';  // "<zar>" becomes "<zaX>"
  // With three slots kept, the reader fails on the fourth, which is number 3. In "palette short" a
  // count of 0 is followed by a count of 5 with no colours after it, and that gives the same
  // message as a palette of 257 colours.
  std::vector<Case> cases = {
      {"negative offset", [](auto& c) { c.offset = -4; }, "collection offset out of range"},
      {"offset at end", [](auto& c) { c.offset = 1 << 20; }, "collection offset out of range"},
      {"tag", [](auto& c) { c.imageBlock = fixture::ByteWriter().Token("<spranim_imx>", 1).bytes; },
       "bad <spranim_img> tag '<spranim_imx>'"},
      {"type", [](auto& c) { c.blockVersion = 3; }, "unknown spranim_img type 3"},
      {"palette", [](auto& c) { c.palettes[2].assign(257, 0); }, "bad layer palette size"},
      {"palette short", [](auto& c) { c.imageList = fixture::ByteWriter().U32(0).U32(5).bytes; },
       "bad layer palette size"},
      {"list short", [](auto& c) { c.slots.resize(3); }, "truncated image list at 3"},
      {"kind", [](auto& c) { c.slots[6].raw = {7}; }, "unknown image entry type 7 at 6"},
      {"image",
       [&](auto& c) {
         // Writes the entry by hand: type byte 1 for a present image, x, y, and then the image
         // bytes. The builder's own image data can't carry a wrong tag in this way.
         c.slots[5].raw = fixture::ByteWriter().U8(1).I32(0).I32(0).Raw(badZar).bytes;
       },
       "image 5: Unknown zar file type: tag='<zaX>'"},
      {"zar runs", [](auto& c) { c.slots[2].image.runLength = 1000; }, "image 2: zar payload truncated"},
  };
  for (const Case& c : cases) {
    for (Packing packing : {Packing::kPlain, Packing::kGzip}) {
      // A fresh spec for each run, because change edits it in place and the damage would otherwise
      // add up.
      SpriteSpec spec;
      spec.collections.push_back(DotCollection("c", 2, 2, packing));
      c.change(spec.collections[0]);
      EXPECT_EQ(CollectionError(spec), c.message) << c.what;
    }
  }
}

// A failed load must not be taken for a finished one: the second call has to give the same result
// and the same message. The five images read before the bad one stay in the list, so a non-empty
// list does not prove that the collection is loaded.
TEST(Sprite, FailedCollectionKeepsFailing) {
  SpriteSpec spec;
  spec.collections.push_back(DotCollection("c", 2, 2));
  Bytes badZar = fixture::ZarBytes(Dot());
  badZar[3] = 'X';
  spec.collections[0].slots[5].raw = fixture::ByteWriter().U8(1).I32(0).I32(0).Raw(badZar).bytes;
  SprLoad l = LoadSprite(spec);
  for (int call = 0; call < 2; ++call) {
    EXPECT_FALSE(l.sprite.LoadCollectionImages(l.bytes, 0));
    const qs::Collection& c = l.sprite.collections[0];
    EXPECT_FALSE(c.loaded);
    EXPECT_EQ(c.error, "image 5: Unknown zar file type: tag='<zaX>'");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(c.images[i].present) << i;
  }
}

// A packed block is its tag, the unpacked size as 32 bits, and a compressed stream. The errors
// split into two kinds: a stream that unpacks well but to another length than stated, and a stream
// that can't be unpacked, whose message ends in zlib's own code.
TEST(Sprite, PackedBlockErrors) {
  SpriteCollectionSpec base = DotCollection("c", 2, 2, Packing::kGzip);
  // The true unpacked length. The size cases are written relative to it, so they go on working if
  // the builder's layout changes.
  const uint32_t real = static_cast<uint32_t>(fixture::ImageListBytes(base).size());
  struct Case {
    const char* what;
    std::function<void(SpriteCollectionSpec&)> change;
    std::string message;
  };
  // Builds a whole packed block around any stream, good or bad, for the cases that can't be made
  // by changing the stated size alone.
  auto packed = [](const Bytes& stream, uint32_t stated) {
    return fixture::ByteWriter().Token("<spranim_img>", 2).U32(stated).Raw(stream).bytes;
  };
  Bytes list = fixture::ImageListBytes(base);
  Bytes truncated = fixture::GzipBytes(list);
  // Half a stream runs out of input before its end mark, which zlib reports as -5, its buffer
  // error.
  truncated.resize(truncated.size() / 2);
  Bytes corrupt = fixture::ZlibBytes(list);
  // A zlib header read as one 16-bit number has to be a multiple of 31. 0x7800 is 30720, which
  // leaves 30, so zlib refuses it with -3, its data error.
  corrupt[0] = 0x78;
  corrupt[1] = 0x00;  // a zlib header whose check bits are wrong
  // The stated size is never trusted on its own: too small, too large and zero all have to end in
  // a message that names both numbers. In "no size" the block ends right after its tag, which
  // counts as a stream that ran out.
  std::vector<Case> cases = {
      {"one byte more", [&](auto& c) { c.statedSize = real - 1; },
       "gzip size mismatch (" + std::to_string(real) + " vs " + std::to_string(real - 1) + ")"},
      // The message gives the whole unpacked length, however far past the stated size it runs.
      {"ten bytes more", [&](auto& c) { c.statedSize = real - 10; },
       "gzip size mismatch (" + std::to_string(real) + " vs " + std::to_string(real - 10) + ")"},
      {"stated zero", [&](auto& c) { c.statedSize = 0; }, "gzip size mismatch (" + std::to_string(real) + " vs 0)"},
      {"one byte less", [&](auto& c) { c.statedSize = real + 1; },
       "gzip size mismatch (" + std::to_string(real) + " vs " + std::to_string(real + 1) + ")"},
      {"zlib", [&](auto& c) { c.packing = Packing::kZlib, c.statedSize = real + 7; },
       "gzip size mismatch (" + std::to_string(real) + " vs " + std::to_string(real + 7) + ")"},
      // A stated size far beyond what the data could unpack to is not allocated up front.
      {"absurd size", [&](auto& c) { c.statedSize = 0xFFFFFFFFu; },
       "gzip size mismatch (" + std::to_string(real) + " vs 4294967295)"},
      {"truncated", [&](auto& c) { c.imageBlock = packed(truncated, real); }, "gzip: inflate failed: -5"},
      {"corrupt", [&](auto& c) { c.imageBlock = packed(corrupt, real); }, "gzip: inflate failed: -3"},
      {"no size", [&](auto& c) { c.imageBlock = fixture::ByteWriter().Token("<spranim_img>", 2).bytes; },
       "gzip: inflate failed: -5"},
  };
  for (const Case& c : cases) {
    SpriteSpec spec;
    spec.collections.push_back(base);
    // Works on a copy of base, so the cases don't affect each other and real stays correct for all
    // of them.
    c.change(spec.collections[0]);
    EXPECT_EQ(CollectionError(spec), c.message) << c.what;
  }
}

TEST(Sprite, DecompressionBombIsCountedNotKept) {
  // 16 MiB of zeros packs into some 16 KiB; the block claims 100 bytes. The rest is counted
  // for the message (the sanitizer build's allocation limit would catch a buffer of it all).
  Bytes zeros(16u << 20, 0);
  SpriteSpec spec;
  spec.collections.push_back(DotCollection("c", 1, 1, Packing::kGzip));
  spec.collections[0].imageBlock =
      fixture::ByteWriter().Token("<spranim_img>", 2).U32(100).Raw(fixture::GzipBytes(zeros)).bytes;
  // 16 * 1048576 = 16777216 bytes are counted, although only 100 were claimed.
  EXPECT_EQ(CollectionError(spec), "gzip size mismatch (16777216 vs 100)");
  // Cut short past the stated size, the stream is a failed one, as when it is unpacked whole.
  Bytes cut = fixture::GzipBytes(zeros);
  // The missing 100 bytes lie far behind the point where the stated size is reached. The reader
  // therefore has to follow the stream to its end before it may call this a size mismatch.
  cut.resize(cut.size() - 100);
  spec.collections[0].imageBlock = fixture::ByteWriter().Token("<spranim_img>", 2).U32(100).Raw(cut).bytes;
  EXPECT_EQ(CollectionError(spec), "gzip: inflate failed: -5");
}

// A negative frame count stores no frame: no rectangles follow, and the sprite loads with the
// collection holding no images, like one of 0 frames.
TEST(Sprite, NegativeFrameCountStoresNoFrame) {
  SpriteSpec spec;
  spec.sequences.push_back({"odd", 0, {1}, {}, {}});
  spec.sequences.push_back({"walk", 1, {0}, {}, {}});
  SpriteCollectionSpec odd;
  odd.name = "odd";
  // Unlike a count of 0, a negative count is still followed by the direction count, which has to
  // be read to stay in step. The product -3 * 2 = -6 must not reach a size calculation as a huge
  // unsigned number.
  odd.frames = -3;
  odd.directions = 2;
  spec.collections.push_back(odd);
  // Placed after the odd collection to prove that the reader stopped at the right byte: its name
  // and rectangles would come out wrong otherwise.
  spec.collections.push_back(DotCollection("walk_c", 1, 2));
  SprLoad l = LoadSprite(spec, true);
  ASSERT_TRUE(l.ok) << l.error;
  ASSERT_EQ(l.sprite.collections.size(), 2u);
  const qs::Collection& none = l.sprite.collections[0];
  EXPECT_EQ(none.frames, -3);
  EXPECT_EQ(none.directions, 2);
  EXPECT_TRUE(none.rects.empty());
  EXPECT_FALSE(none.loaded);
  EXPECT_EQ(none.error, "");
  EXPECT_EQ(none.Slot(0, 0, 0), nullptr);
  EXPECT_FALSE(l.sprite.LoadCollectionImages(l.bytes, 0));
  EXPECT_EQ(l.sprite.collections[1].name, "walk_c");
  EXPECT_EQ(l.sprite.collections[1].rects.size(), 2u);
  EXPECT_TRUE(l.sprite.collections[1].loaded);
}

// These faults lie in the tables, so Load itself has to fail. Counts are checked before anything
// is sized by them, and a count that passes but is not backed by data is caught while reading.
TEST(Sprite, TableErrors) {
  struct Case {
    const char* what;
    std::function<void(SpriteSpec&)> change;
    std::string message;
  };
  // Counts that claim more rectangles than are written.
  auto claim = [](SpriteSpec& s, int32_t frames, int32_t directions) {
    // Pins the number of written rectangles to 2, so the counts can claim more without the builder
    // having to write them.
    s.collections[0].frames = frames;
    s.collections[0].directions = directions;
    s.collections[0].rectCount = 2;
  };
  // Two negative counts need a check of their own, because -2 * -2 = 4 looks like a sensible
  // product. In "collections short" the reader looks for a second table entry where there is none
  // and runs into the first image block, hence the <spranim_img> tag in the message.
  std::vector<Case> cases = {
      {"tag", [](auto& s) { s.tag = "<sprit>"; }, "not a <sprite> v4 stream (tag='<sprit>', version=4)"},
      {"version", [](auto& s) { s.version = 3; }, "not a <sprite> v4 stream (tag='<sprite>', version=3)"},
      {"negative sequences", [](auto& s) { s.sequenceCount = 0x80000000u; }, "bad sequence count"},
      {"too many sequences", [](auto& s) { s.sequenceCount = 100000; }, "bad sequence count"},
      {"negative words", [](auto& s) { s.sequences[0].wordCount = -1; }, "bad frame count"},
      {"words short", [](auto& s) { s.sequences[0].wordCount = 30000; },
       "truncated sequence table: read past end"},
      {"negative collections", [](auto& s) { s.collectionCount = 0xFFFFFFFFu; }, "bad collection count"},
      {"too many collections", [](auto& s) { s.collectionCount = 1u << 30; }, "bad collection count"},
      {"collections short", [](auto& s) { s.collectionCount = 3; },
       "bad <spranim> block (tag='<spranim_img>')"},
      {"negative directions", [](auto& s) { s.collections[0].directions = -2; }, "bad <spranim> counts"},
      {"negative frames and directions", [&](auto& s) { claim(s, -2, -2); }, "bad <spranim> counts"},
      {"too many rects", [&](auto& s) { claim(s, 1000, 1000); }, "implausible <spranim> rect count"},
      // 65536 x 65536 wraps to 0 in 32 bits.
      {"wrapping product", [&](auto& s) { claim(s, 65536, 65536); }, "implausible <spranim> rect count"},
  };
  for (const Case& c : cases) {
    SpriteSpec spec;
    spec.sequences.push_back({"walk", 0, {1, 2}, {}, {}});
    spec.collections.push_back(DotCollection("c", 1, 2));
    c.change(spec);
    SprLoad l = LoadSprite(spec);
    EXPECT_FALSE(l.ok) << c.what;
    EXPECT_EQ(l.error, c.message) << c.what;
  }
}

TEST(Sprite, TruncatedTables) {
  SpriteSpec spec;
  spec.sequences.push_back({"walk", 0, {1, 2}, {}, {}});
  spec.collections.push_back(DotCollection("coll", 2, 2));
  Bytes full = fixture::SpriteBytes(spec);
  qs::Sprite probe;
  std::string error;
  // This load of the complete file also supplies tablePos, from which the cuts are measured.
  ASSERT_TRUE(probe.Load(full, false, &error));
  // Cut inside the sequence name, the <spranim> name and the rectangles.
  struct Case {
    size_t cut;
    std::string message;
  };
  size_t table = probe.tablePos;
  // Offsets within a table entry are 12 bytes of token, 4 of offset, 4 of name length, the name,
  // then 4 each for frames and directions. The second cut is 22 bytes in and keeps two of the four
  // letters of "coll". The third is 52 bytes in and keeps one 16-byte rectangle and a quarter of
  // the next.
  for (Case c : {Case{table - 4 - 2 - 2, "truncated sequence table: bad string length"},
                 Case{table + 12 + 4 + 4 + 2, "truncated <spranim>: bad string length"},
                 Case{table + 12 + 4 + 8 + 4 + 4 + 20, "truncated <spranim> rects"}}) {
    Bytes bytes(full.begin(), full.begin() + c.cut);
    qs::Sprite sprite;
    EXPECT_FALSE(sprite.Load(bytes, false, &error)) << c.cut;
    EXPECT_EQ(error, c.message) << c.cut;
  }
}

TEST(Sprite, BadScreenExtentsOnlyWarn) {
  SpriteSpec spec;
  spec.collections.push_back(DotCollection("crooked", 1, 2));
  // The left edge 5 lies beyond the right edge 4. Such a rectangle is reported on stderr and kept,
  // since it does not stop the sprite from being read.
  spec.collections[0].rects[1] = {5, 0, 4, 1};
  testing::internal::CaptureStderr();
  SprLoad l = LoadSprite(spec);
  // Fetching the text also ends the capture, so each capture needs exactly one fetch, made before
  // the next one starts.
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(l.ok) << l.error;
  EXPECT_EQ(err, "warning: crooked: sprite with bad screen extents\n");

  // A file cut inside the second rectangle still warns about the whole first one.
  spec.collections[0].rects[0] = {5, 0, 4, 1};
  spec.collections[0].rects[1] = {0, 0, 1, 1};
  Bytes full = fixture::SpriteBytes(spec);
  qs::Sprite probe;
  std::string error;
  ASSERT_TRUE(probe.Load(full, false, &error)) << error;
  // Up to the rectangles the entry takes 12 + 4 + 4 + 7 + 4 + 4 = 35 bytes, the 7 being the
  // letters of "crooked". Adding 16 + 4 keeps the whole first rectangle and 4 bytes of the second.
  size_t cut = probe.tablePos + 12 + 4 + 4 + 7 + 4 + 4 + 16 + 4;
  Bytes bytes(full.begin(), full.begin() + cut);
  testing::internal::CaptureStderr();
  qs::Sprite sprite;
  EXPECT_FALSE(sprite.Load(bytes, false, &error));
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, "truncated <spranim> rects");
  EXPECT_EQ(err, "warning: crooked: sprite with bad screen extents\n");
}

// Bad indexes at both ends are refused by the return value alone, as there is no collection to
// hold a message. A valid index still works afterwards.
TEST(Sprite, CollectionIndexOutOfRange) {
  SpriteSpec spec;
  spec.collections.push_back(DotCollection("c", 1, 1));
  SprLoad l = LoadSprite(spec);
  EXPECT_FALSE(l.sprite.LoadCollectionImages(l.bytes, 1));
  EXPECT_FALSE(l.sprite.LoadCollectionImages(l.bytes, -1));
  EXPECT_TRUE(l.sprite.LoadCollectionImages(l.bytes, 0));
}

TEST(Sprite, LoadImagesFlagAndRelease) {
  SpriteSpec spec;
  spec.collections.push_back(DotCollection("good", 1, 1));
  spec.collections.push_back(DotCollection("bad", 1, 1));
  // Spoils the second collection only. The load as a whole still has to succeed with the first one
  // ready for use.
  spec.collections[1].blockVersion = 9;
  SprLoad l = LoadSprite(spec, true);
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_TRUE(l.sprite.collections[0].loaded);
  EXPECT_EQ(l.sprite.collections[1].error, "unknown spranim_img type 9");

  // Releasing gives up the images but keeps the table entry, so the collection can be loaded again
  // from the same bytes. The reference stays usable throughout, because loading images does not
  // move the collections.
  qs::Collection& good = l.sprite.collections[0];
  good.ReleaseImages();
  EXPECT_FALSE(good.loaded);
  EXPECT_TRUE(good.images.empty());
  EXPECT_TRUE(l.sprite.LoadCollectionImages(l.bytes, 0));
  EXPECT_EQ(good.images.size(), 4u);
}

// The log lives outside any sprite and is shared by all of them. Loading a collection records the
// names of the sequences that use it, here "walk" and "run" for collection 2.
TEST(Sprite, UsageLog) {
  SpriteSpec spec;
  for (int i = 0; i < 3; ++i) spec.collections.push_back(DotCollection("c" + std::to_string(i), 1, 1));
  spec.sequences.push_back({"walk", 2, {0}, {}, {}});
  spec.sequences.push_back({"idle", 0, {0}, {}, {}});
  spec.sequences.push_back({"run", 2, {0}, {}, {}});
  SprLoad l = LoadSprite(spec);
  qs::SprSetUsageLog(true);
  l.sprite.LoadCollectionImages(l.bytes, 2);
  l.sprite.LoadCollectionImages(l.bytes, 2);
  l.sprite.LoadCollectionImages(l.bytes, 7);  // out of range: nothing recorded
  // Names come back sorted and without repeats: "walk" was added first and collection 2 was loaded
  // twice. Taking the log also empties it.
  EXPECT_EQ(qs::SprTakeUsageLog(), (std::vector<std::string>{"run", "walk"}));
  EXPECT_TRUE(qs::SprTakeUsageLog().empty());
  l.sprite.LoadCollectionImages(l.bytes, 0);
  // Switching the log off stops new entries but keeps those already made, so "idle" is still there
  // to take. It also leaves the log off for the tests that follow.
  qs::SprSetUsageLog(false);
  l.sprite.LoadCollectionImages(l.bytes, 2);
  EXPECT_EQ(qs::SprTakeUsageLog(), (std::vector<std::string>{"idle"}));
}

// Damages a good file 4000 times and accepts two outcomes: a refusal with a message, or a complete
// read. Even rounds cut the file, odd rounds overwrite bytes.
TEST(Sprite, DamagedBytesAreRefusedWithAMessageOrReadWhole) {
  SpriteSpec spec = fixture::FigureSprite(3, 2, 2, 8, 10);
  // Swaps in a packed collection so that damage also reaches the unpacking code.
  spec.collections[1] =
      fixture::CollectionFromPictures("gz", 1, 1, {fixture::FigurePicture(8, 10, 0x808080, 0, 0, 1)},
                                      Packing::kGzip);
  Bytes good = fixture::SpriteBytes(spec);
  qs::Lcg rng;
  for (int round = 0; round < 4000; ++round) {
    Bytes bytes = good;
    if (round % 2 == 0) {
      // The remainder is always smaller than the full size, so at least one byte is lost, and the
      // new size may be 0.
      bytes.resize(rng.Next() % good.size());
    } else {
      // Overwrites one to four bytes. A byte may get its old value or change only a colour or
      // position, so these rounds are allowed to succeed.
      for (int flips = 1 + rng.Next() % 4; flips > 0; --flips) {
        bytes[rng.Next() % bytes.size()] = static_cast<uint8_t>(rng.Next());
      }
    }
    // Refused with a message, or read whole: every collection with frames loads and every
    // present layer decodes to its size. A cut sprite is refused somewhere.
    const std::string what = "round " + std::to_string(round) + " of " + std::to_string(bytes.size()) + " bytes";
    qs::Sprite sprite;
    std::string error;
    testing::internal::CaptureStderr();  // damaged rectangles warn
    bool ok = sprite.Load(bytes, true, &error);
    testing::internal::GetCapturedStderr();
    // Once ok turns false all the loops end, so error keeps the message of the first failure.
    for (size_t k = 0; ok && k < sprite.collections.size(); ++k) {
      qs::Collection& c = sprite.collections[k];
      if (c.frames <= 0 || c.directions == 0) continue;  // no frame stored: no images
      ok = c.loaded;
      // Load succeeded here, so its error says nothing about this collection; the message has to
      // be copied from the collection.
      if (!ok) error = c.error;
      for (int f = 0; ok && f < c.frames; ++f) {
        for (int d = 0; ok && d < c.directions; ++d) {
          for (int layer = 0; ok && layer < 4; ++layer) {
            if (!c.Slot(f, d, layer)) continue;
            Bytes rgba;
            int w = 0, h = 0;
            ok = c.DecodeLayer(f, d, layer, &rgba, &w, &h, &error);
            if (ok) {
              // Four bytes per pixel, so an 8 by 10 picture has 320. The sizes are widened before
              // multiplying, because damaged ones could overflow an int.
              EXPECT_EQ(rgba.size(), size_t(w) * size_t(h) * 4) << what;
            }
          }
        }
      }
    }
    if (round % 2 == 0) {
      EXPECT_FALSE(ok) << what;
    }
    if (!ok) {
      EXPECT_FALSE(error.empty()) << what;
    }
  }
}

}  // namespace
