/*
 * Builds small sprites in memory, trims them with qs::TrimSprite and parses the output again to
 * check it; qs::VerifyTrim is used on those results and also tested on its own. Most tests start
 * from UnitSprite(), change the spec where needed and turn it into bytes with
 * fixture::SpriteBytes. The main rule under test is that the collection table keeps its length,
 * because sequences refer to collections by index: a dropped collection keeps its record, with
 * frames set to 0.
 */
#include "resource/sprite_trim.h"

#include <gtest/gtest.h>

#include <functional>

#include "kelvrun/unit_sprite.h"
#include "resource/spr.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::SpriteSpec;
using kelvrun_test::UnitSprite;

struct Trimmed {
  bool ok = false;
  Bytes bytes;
  qs::TrimStats stats;
  std::string error;
};

// An empty keep set means no choice by name, not "keep nothing": with keepUnreferenced false it
// still keeps the collections that sequences use.
Trimmed Trim(const Bytes& input, std::set<std::string> keep, bool keepUnreferenced) {
  qs::TrimOptions options;
  options.keep = std::move(keep);
  options.keepUnreferenced = keepUnreferenced;
  Trimmed t;
  t.ok = qs::TrimSprite(input, options, &t.bytes, &t.stats, &t.error);
  return t;
}

qs::Sprite Parse(const Bytes& bytes) {
  qs::Sprite sprite;
  std::string error;
  EXPECT_TRUE(sprite.Load(bytes, false, &error)) << error;
  return sprite;
}

// Indices of the collections whose records still carry frames.
std::vector<size_t> SpriteTrimKeptCollections(const qs::Sprite& sprite) {
  std::vector<size_t> kept;
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    if (sprite.collections[k].frames != 0) kept.push_back(k);
  }
  return kept;
}

// A dropped collection owns no bytes: it points where the next copied block (or the file's
// end) begins.
void ExpectDroppedOffsetsPointAhead(const qs::Sprite& sprite, size_t fileSize) {
  const auto& cols = sprite.collections;
  for (size_t k = 0; k < cols.size(); ++k) {
    if (cols[k].frames != 0) continue;
    // With only collection 1 of six kept, collection 0 must hold collection 1's offset, while 2 to
    // 5 find no kept block after them and must hold the file size.
    int64_t next = static_cast<int64_t>(fileSize);
    for (size_t j = k + 1; j < cols.size(); ++j) {
      if (cols[j].frames != 0) {
        next = cols[j].imageBlockOffset;
        break;
      }
    }
    EXPECT_EQ(cols[k].imageBlockOffset, next) << "collection " << k;
  }
}

TEST(TrimSprite, RepackKeepsEveryCollectionWithFramesAndIsStable) {
  Bytes input = fixture::SpriteBytes(UnitSprite());
  Trimmed repack = Trim(input, {}, true);
  ASSERT_TRUE(repack.ok) << repack.error;
  EXPECT_EQ(repack.stats.collections, 6u);
  EXPECT_EQ(repack.stats.copied, 5u);  // all but the one without frames
  EXPECT_EQ(repack.stats.inputBytes, input.size());
  EXPECT_EQ(repack.stats.outputBytes, repack.bytes.size());
  qs::Sprite out = Parse(repack.bytes);
  EXPECT_EQ(SpriteTrimKeptCollections(out), (std::vector<size_t>{0, 1, 2, 3, 4}));
  ExpectDroppedOffsetsPointAhead(out, repack.bytes.size());
  std::string error;
  EXPECT_TRUE(qs::VerifyTrim(input, repack.bytes, &error)) << error;

  // Trimming the result again must change nothing: its blocks and offsets are already where the
  // trimmer would put them.
  Trimmed again = Trim(repack.bytes, {}, true);
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.bytes, repack.bytes);
}

TEST(TrimSprite, KeepSetChoosesCollectionsBySequenceName) {
  struct Case {
    std::set<std::string> keep;
    bool keepUnreferenced;
    std::vector<size_t> kept;
  };
  // kept lists collection indices. "stand" and "death2" bring in 0 and 4, and keepUnreferenced
  // adds 3, which no sequence uses. "nothing" matches no sequence, so just 3 is left. With an
  // empty set the sequences pick 0, 1, 2 and 4; 3 is unreferenced and 5 has no frames.
  const Case cases[] = {
      {{"walk"}, false, {1}},
      {{"sneak"}, false, {1}},  // the second user of a shared collection is enough
      {{"run"}, false, {2}},    // sequence names compare lower-cased
      {{"stand", "death2"}, true, {0, 3, 4}},
      {{"idle"}, false, {}},  // a collection without frames is never kept
      {{"nothing"}, true, {3}},
      {{}, false, {0, 1, 2, 4}},
  };
  Bytes input = fixture::SpriteBytes(UnitSprite());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keep) + (c.keepUnreferenced ? " +unreferenced" : ""));
    Trimmed t = Trim(input, c.keep, c.keepUnreferenced);
    ASSERT_TRUE(t.ok) << t.error;
    // A shared collection is copied once: in the last row six sequences lead to four copies, as
    // walk and sneak both use collection 1 and idle's has no frames.
    EXPECT_EQ(t.stats.copied, c.kept.size());
    qs::Sprite out = Parse(t.bytes);
    EXPECT_EQ(SpriteTrimKeptCollections(out), c.kept);
    ExpectDroppedOffsetsPointAhead(out, t.bytes.size());
    std::string error;
    EXPECT_TRUE(qs::VerifyTrim(input, t.bytes, &error)) << error;
    // Every sequence still points at the collection of the same name.
    ASSERT_EQ(out.collections.size(), 6u);
    EXPECT_EQ(out.collections[4].name, "death_c");
  }
}

TEST(TrimSprite, WantedCollectionWithoutDirectionsIsDropped) {
  SpriteSpec spec = UnitSprite();
  // No directions means no figures, so rects and slots are emptied to match. frames stays 2, which
  // the ASSERT below confirms, so the drop cannot come from a frame count of 0.
  spec.collections[1].directions = 0;
  spec.collections[1].rects.clear();
  spec.collections[1].slots.clear();
  Bytes input = fixture::SpriteBytes(spec);
  ASSERT_EQ(Parse(input).collections[1].frames, 2);
  Trimmed t = Trim(input, {"walk"}, false);
  ASSERT_TRUE(t.ok) << t.error;
  EXPECT_EQ(t.stats.copied, 0u);
  EXPECT_TRUE(SpriteTrimKeptCollections(Parse(t.bytes)).empty());
}

TEST(TrimSprite, WithoutCollectionsCopiesTheTablesOnly) {
  SpriteSpec spec = UnitSprite();
  // The sequences stay, with ids that now match no collection; trimming must accept this and
  // return the input byte for byte.
  spec.collections.clear();
  Bytes input = fixture::SpriteBytes(spec);
  Trimmed t = Trim(input, {}, true);
  ASSERT_TRUE(t.ok) << t.error;
  EXPECT_EQ(t.bytes, input);
}

TEST(TrimSprite, KeptBlockOutsideTheFileFails) {
  Bytes plain = fixture::SpriteBytes(UnitSprite());
  // The first offset is the file's length, one past its last byte; the second lies just under the
  // int32_t maximum, where adding a block length could overflow.
  for (int64_t offset : {static_cast<int64_t>(plain.size()), int64_t{0x7FFFFFF0}}) {
    SpriteSpec spec = UnitSprite();
    spec.collections[1].offset = static_cast<int32_t>(offset);
    Bytes input = fixture::SpriteBytes(spec);
    Trimmed kept = Trim(input, {"walk"}, false);
    EXPECT_FALSE(kept.ok);
    EXPECT_EQ(kept.error, "collection 1 (walk_c): image block out of range");
    // Not kept, its offset does not matter.
    Trimmed dropped = Trim(input, {"stand"}, false);
    EXPECT_TRUE(dropped.ok) << dropped.error;
  }
}

TEST(TrimSprite, OffsetBeyondTheFileDoesNotStretchTheLastBlock) {
  // The last real block would otherwise run up to the stray offset, far past the file.
  SpriteSpec spec = UnitSprite();
  // Removing "empty", together with its sequence "idle", makes death_c at index 4 the last
  // collection.
  spec.collections.pop_back();
  spec.sequences.pop_back();
  spec.collections[3].offset = 0x7FFFFFF0;
  Bytes input = fixture::SpriteBytes(spec);
  Trimmed t = Trim(input, {"death2"}, false);
  ASSERT_TRUE(t.ok) << t.error;
  EXPECT_EQ(SpriteTrimKeptCollections(Parse(t.bytes)), (std::vector<size_t>{4}));
  std::string error;
  // This passes although collection 3 still has its stray offset in the input, since a collection
  // dropped from the output has no images to compare.
  EXPECT_TRUE(qs::VerifyTrim(input, t.bytes, &error)) << error;
}

TEST(TrimSprite, SharedBlocksThatWouldOverflowTheOffsetsFailWithoutAllocating) {
  // Thousands of collections all claiming the same megabyte: the copies would need more
  // than a 32-bit offset can address.
  SpriteSpec spec;
  // One frame and one direction make each record count as holding images. Each copy needs about 1
  // MiB, and 2100 * 1,048,576 is 2,202,009,600, above the int32_t maximum of 2,147,483,647.
  for (int k = 0; k < 2100; ++k) {
    fixture::SpriteCollectionSpec col;
    col.name = "c";
    col.frames = 1;
    col.directions = 1;
    col.imageBlock = Bytes{};
    col.offset = 64;
    spec.collections.push_back(col);
  }
  spec.collections.back().imageBlock = Bytes(1 << 20, 0);
  // No sequence refers to these collections, so keepUnreferenced has to be true for them to be
  // wanted.
  Trimmed t = Trim(fixture::SpriteBytes(spec), {}, true);
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(t.error, "trimmed sprite too large");
}

TEST(TrimSprite, UnparsableInputFailsWithTheParserError) {
  Trimmed t = Trim(Bytes{'n', 'o', 'p', 'e'}, {}, true);
  EXPECT_FALSE(t.ok);
  EXPECT_NE(t.error.find("not a <sprite> v4 stream"), std::string::npos) << t.error;
}

// Changes the first palette index of the first opaque run of an image.
void ChangeFirstOpaqueIndex(fixture::ZarSpec* image) {
  std::vector<uint8_t>& runs = image->runs;
  size_t pos = 0;
  while (pos < runs.size()) {
    // A run starts with a byte holding its kind in the low 2 bits and its count in the upper 6.
    // 0x0D is kind 1, count 3: an opaque run with its palette indices right behind it.
    uint8_t kind = runs[pos] & 3, count = runs[pos] >> 2;
    if (kind == 1) {
      // Index 0 becomes 1 and any other becomes 0, so the byte differs whatever it was, and the
      // run structure stays intact.
      runs[pos + 1] = runs[pos + 1] == 0 ? 1 : 0;
      return;
    }
    // Steps over the run byte and its payload: nothing for kind 0, two bytes per count for kind 2,
    // one otherwise. 0x0E is kind 2, count 3, so pos moves by 7.
    pos += 1 + (kind == 0 ? 0 : kind == 2 ? 2 * count : count);
  }
  FAIL() << "no opaque run";
}

TEST(VerifyTrim, FirstDifferenceIsReported) {
  struct Case {
    const char* what;
    std::function<void(SpriteSpec&)> change;
    std::string message;
    // Null in most rows, so only the trimmed side is altered. When set, both sides are damaged in
    // different ways and the message shows which one was reported.
    std::function<void(SpriteSpec&)> changeOriginal = nullptr;
  };
  const std::string countMessage =
      "collection count changed -- every Sequence::collectionId after the first drop would "
      "now point at the wrong animation";
  // Messages take names from the original: the "name" row still says RUN. That row also shows that
  // names are compared case-sensitively here, unlike in the keep set.
  const Case cases[] = {
      {"header", [](SpriteSpec& s) { s.headerBytes[4] = 8; }, "sprite header changed"},
      {"sequences", [](SpriteSpec& s) { s.sequences.pop_back(); }, "sequence count changed"},
      {"index", [](SpriteSpec& s) { s.sequences[2].collectionId = 0; }, "sequence 2 (sneak) changed"},
      {"script", [](SpriteSpec& s) { s.sequences[1].words.push_back(1); }, "sequence 1 (walk) changed"},
      {"name", [](SpriteSpec& s) { s.sequences[3].name = "run"; }, "sequence 3 (RUN) changed"},
      {"table", [](SpriteSpec& s) { s.collections.pop_back(); }, countMessage},
      {"collection", [](SpriteSpec& s) { s.collections[3].name = "extra2"; }, "collection 3: name changed"},
      {"geometry",
       [](SpriteSpec& s) {
         s.collections[3] = kelvrun_test::Figures("extra", 0x999999, 2, 1, fixture::Packing::kPlain);
       },
       "collection extra: geometry changed"},
      {"rect", [](SpriteSpec& s) { s.collections[1].rects[2].x0 += 1; }, "collection walk_c: rect 2 differs"},
      {"block",
       [](SpriteSpec& s) { s.collections[3].imageBlock = Bytes{'<', 'x', '>', 0, '1', 0}; },
       "collection extra: images would not decode (bad <spranim_img> tag '<x>')"},
      {"palette",
       [](SpriteSpec& s) { s.collections[0].palettes[1].push_back(0x123456); },
       "collection stand_c: layer 1 palette differs"},
      {"placement", [](SpriteSpec& s) { s.collections[1].slots[5].y += 1; },
       "collection walk_c: image 5 placement differs"},
      {"pixels", [](SpriteSpec& s) { ChangeFirstOpaqueIndex(&s.collections[1].slots[4].image); },
       "collection walk_c: image 4 pixels differ"},
      {"packed pixels", [](SpriteSpec& s) { ChangeFirstOpaqueIndex(&s.collections[2].slots[1].image); },
       "collection run_c: image 1 pixels differ"},
      {"decode", [](SpriteSpec& s) { s.collections[1].slots[0].image.runs.resize(3); },
       "collection walk_c: image 0 will not decode (ZAR run payload past end of data)"},
      // When the original fails, the trimmed image is not tried.
      {"original decode", [](SpriteSpec& s) { s.collections[1].slots[0].image.runs.resize(3); },
       "collection walk_c: image 0 will not decode (ZAR run data exhausted before the last row)",
       [](SpriteSpec& s) { s.collections[1].slots[0].image.runs.clear(); }},
  };
  SpriteSpec base = UnitSprite();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteSpec original = base;
    if (c.changeOriginal) c.changeOriginal(original);
    SpriteSpec changed = base;
    c.change(changed);
    std::string error;
    EXPECT_FALSE(qs::VerifyTrim(fixture::SpriteBytes(original), fixture::SpriteBytes(changed), &error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(VerifyTrim, UnparsableFilesNameTheirSide) {
  Bytes good = fixture::SpriteBytes(UnitSprite());
  Bytes junk = {'j', 'u', 'n', 'k'};
  std::string error;
  EXPECT_FALSE(qs::VerifyTrim(junk, good, &error));
  // rfind with position 0 matches only at the very start, so this tests for a prefix.
  EXPECT_EQ(error.rfind("original: not a <sprite> v4 stream", 0), 0u) << error;
  EXPECT_FALSE(qs::VerifyTrim(good, junk, &error));
  EXPECT_EQ(error.rfind("trimmed: not a <sprite> v4 stream", 0), 0u) << error;
}

}  // namespace
