// Damaged and hostile sprite files: the tables, the lazily loaded image blocks, the layer
// decode and the trim that copies blocks by their offsets. Every call must return, a refusal
// must say why, and a cut file must fail somewhere before a picture is shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resource/spr.h"
#include "resource/sprite_trim.h"
#include "support/damage.h"
#include "support/sprite_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::Packing;
using fixture::SpriteCollectionSpec;
using fixture::SpriteSpec;

// The error text is read only after a failure, so a step that succeeds need not leave it empty.
struct SpriteOutcome {
  bool ok = false;
  std::string error;
};

// Loads the tables, then every collection's images and every layer picture; the first
// failure ends the attempt.
SpriteOutcome LoadEverything(const Bytes& bytes) {
  SpriteOutcome o;
  qs::Sprite sprite;
  // Only one stderr capture can be open at a time in gtest, so each one is closed straight after
  // the call it wraps, on success and on failure.
  testing::internal::CaptureStderr();  // damaged rectangles only warn
  // With false the image blocks stay unloaded, and the loop below loads them one collection at a
  // time.
  o.ok = sprite.Load(bytes, false, &o.error);
  testing::internal::GetCapturedStderr();
  for (size_t k = 0; o.ok && k < sprite.collections.size(); ++k) {
    qs::Collection& col = sprite.collections[k];
    if (col.frames <= 0 || col.directions == 0) continue;  // no frame stored: no images
    if (!sprite.LoadCollectionImages(bytes, static_cast<int>(k))) {
      o.ok = false;
      // LoadCollectionImages takes no error argument; its reason is left in the collection and has
      // to be copied out.
      o.error = col.error;
      break;
    }
    for (int f = 0; o.ok && f < col.frames; ++f) {
      for (int d = 0; o.ok && d < col.directions; ++d) {
        for (int layer = 0; o.ok && layer < 4; ++layer) {
          // An empty slot is normal here, but DecodeLayer refuses it with "no image in slot", so
          // it is skipped before it can count as damage.
          if (!col.Slot(f, d, layer)) continue;
          std::vector<uint8_t> rgba;
          int width = 0, height = 0;
          // A failure clears o.ok, which every enclosing loop tests, so the first error is the one
          // returned.
          o.ok = col.DecodeLayer(f, d, layer, &rgba, &width, &height, &o.error);
          if (o.ok) {
            EXPECT_EQ(rgba.size(), size_t(width) * size_t(height) * 4);
          }
        }
      }
    }
    // Each collection's images are dropped before the next one loads, which keeps memory down over
    // hundreds of damaged copies.
    col.ReleaseImages();
  }
  return o;
}

// Trims to every used collection and verifies the result against the damaged input.
SpriteOutcome TrimAndVerify(const Bytes& bytes) {
  SpriteOutcome o;
  Bytes out;
  testing::internal::CaptureStderr();
  // Verification runs only if the trim succeeded, since otherwise there is no result to compare
  // and its message would replace the trim's.
  o.ok = qs::TrimSprite(bytes, {}, &out, nullptr, &o.error) && qs::VerifyTrim(bytes, out, &o.error);
  testing::internal::GetCapturedStderr();
  return o;
}

// Three collections, one of each packing, the last block running to the end of the file.
Bytes GoodSprite() {
  // Because the last block reaches the end of the file, even a cut near the end takes image data
  // away, and the cut test can demand a failure.
  SpriteSpec spec = fixture::FigureSprite(3, 2, 2, 8, 10);
  // Pictures are listed four layers to a cell, so entries 0 and 4 are layer 0 of the two
  // directions; the three empty ones between are layers 1 to 3 of the first.
  spec.collections[1] = fixture::CollectionFromPictures(
      "gz", 1, 2, {fixture::FigurePicture(8, 10, 0x808080, 0, 0, 2), {}, {}, {},
                   fixture::FigurePicture(8, 10, 0x808080, 0, 1, 2)},
      Packing::kGzip);
  spec.collections[2].packing = Packing::kPlain;
  spec.collections[0] = fixture::CollectionFromPictures(
      "z", 1, 1, {fixture::FigurePicture(6, 8, 0x40C040, 0, 0, 1)}, Packing::kZlib);
  return fixture::SpriteBytes(spec);
}

// Success passes unchecked, because a changed byte may be only a colour and leave the file
// readable.
void ExpectRefusalsSayWhy(const char* what, size_t size, const SpriteOutcome& o) {
  if (!o.ok) {
    EXPECT_FALSE(o.error.empty()) << what << " of " << size << " bytes";
  }
}

TEST(DamagedSprite, CutCopiesFailBeforeAnyPictureIsShown) {
  const Bytes good = GoodSprite();
  // The undamaged file must pass both paths first, or the refusals below would prove nothing about
  // the damage.
  ASSERT_TRUE(LoadEverything(good).ok) << LoadEverything(good).error;
  ASSERT_TRUE(TrimAndVerify(good).ok) << TrimAndVerify(good).error;
  for (const Bytes& cut : fixture::Truncations(good)) {
    SpriteOutcome o = LoadEverything(cut);
    EXPECT_FALSE(o.ok) << "cut to " << cut.size() << " of " << good.size();
    ExpectRefusalsSayWhy("cut", cut.size(), o);
    // The trim is not required to fail on a cut, only to give a reason if it does.
    ExpectRefusalsSayWhy("trimmed cut", cut.size(), TrimAndVerify(cut));
  }
}

TEST(DamagedSprite, MutatedCopiesLoadTrimOrFailWithAMessage) {
  const Bytes good = GoodSprite();
  for (const Bytes& damaged : fixture::Mutations(good, 400, 5)) {
    ExpectRefusalsSayWhy("mutation", damaged.size(), LoadEverything(damaged));
    ExpectRefusalsSayWhy("trimmed mutation", damaged.size(), TrimAndVerify(damaged));
  }
}

// A one-pixel collection of frames x directions, every layer 0 slot filled.
SpriteCollectionSpec Dots(const std::string& name, int frames, int directions) {
  // For 2 frames and 1 direction this makes 8 entries, of which 0 and 4 are filled and the others
  // stay empty.
  std::vector<fixture::Picture> pictures(static_cast<size_t>(frames) * directions * 4);
  for (size_t i = 0; i < pictures.size(); i += 4) {
    pictures[i] = fixture::BlankPicture(1, 1);
    fixture::FillRect(&pictures[i], 0, 0, 1, 1, 0x102030, 255);
  }
  return fixture::CollectionFromPictures(name, frames, directions, pictures);
}

SpriteSpec OneCollection(const std::function<void(SpriteCollectionSpec&)>& change) {
  SpriteSpec spec;
  spec.sequences.push_back({"walk", 0, {0, 1}, {}, {}});
  spec.collections.push_back(Dots("c", 2, 1));
  // The change comes last so that it can make the stated fields disagree with the data already
  // built, such as a huge frame count over two rectangles.
  change(spec.collections[0]);
  return spec;
}

TEST(DamagedSprite, HostileTablesAreRefused) {
  // Counts whose rectangle bytes wrap past 64 bits, written with only two rectangles.
  auto claim = [](int32_t frames, int32_t directions) {
    // Captured by value, because the returned function outlives the parameters of claim.
    return [=](SpriteCollectionSpec& c) {
      c.frames = frames;
      c.directions = directions;
      c.rectCount = 2;
    };
  };
  struct Case {
    const char* name;
    SpriteSpec spec;
    std::string message;
  };
  // The first product is 2^60 cells, and times 16 it is 2^64, which wraps to 0 and would pass a
  // plain size comparison. The second wraps to 2^64 - 2^36 + 16, which is still huge, so the two
  // cases cover both a small and a large wrapped result.
  const std::vector<Case> cases = {
      {"2^30 x 2^30 cells: 16 bytes each wraps to 0", OneCollection(claim(1 << 30, 1 << 30)),
       "implausible <spranim> rect count"},
      {"2^31-1 x 2^31-1 cells", OneCollection(claim(0x7FFFFFFF, 0x7FFFFFFF)), "implausible <spranim> rect count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = fixture::SpriteBytes(c.spec);
    qs::Sprite sprite;
    SpriteOutcome o;
    o.ok = sprite.Load(bytes, true, &o.error);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
    // The trim reads the same tables, so it must refuse them with the same message as the load.
    SpriteOutcome trimmed = TrimAndVerify(bytes);
    EXPECT_FALSE(trimmed.ok);
    EXPECT_EQ(trimmed.error, c.message);
  }
}

TEST(DamagedSprite, HostileImageBlocksAreRefused) {
  // An unchanged sprite is loaded first to learn where its table lies; the case that points a
  // collection at its own record needs that position.
  qs::Sprite probe;
  std::string error;
  ASSERT_TRUE(probe.Load(fixture::SpriteBytes(OneCollection([](auto&) {})), false, &error)) << error;
  const int32_t table = static_cast<int32_t>(probe.tablePos);
  // This states 8192 x 8192 x 4 bytes, or 256 MiB of RGBA, backed by two run bytes.
  fixture::ZarSpec wide;
  wide.width = 8192;
  wide.height = 8192;
  wide.runs = {0xFC, 0xFC};
  fixture::ZarSpec huge = wide;
  // 32768 x 32768 x 4 is 2^32, which becomes 0 in 32 bits.
  huge.width = huge.height = 32768;
  auto slotImage = [](const fixture::ZarSpec& image) {
    // Slot 0 is frame 0, direction 0, layer 0, the first picture LoadEverything asks for.
    return [=](SpriteCollectionSpec& c) { c.slots[0].image = image; };
  };
  struct Case {
    const char* name;
    SpriteSpec spec;
    std::string message;
  };
  const std::vector<Case> cases = {
      // Offsets that point back into the tables or at the file's own start.
      {"offset of the sprite header", OneCollection([](auto& c) { c.offset = 0; }),
       "bad <spranim_img> tag '<sprite>'"},
      {"offset of its own record", OneCollection([&](auto& c) { c.offset = table; }),
       "bad <spranim_img> tag '<spranim>'"},
      {"offset 0x7FFFFFFF", OneCollection([](auto& c) { c.offset = 0x7FFFFFFF; }), "collection offset out of range"},
      {"layer palette 0xFFFFFFFF",
       OneCollection([](auto& c) { c.imageList = fixture::ByteWriter().U32(0xFFFFFFFFu).bytes; }),
       "bad layer palette size"},
      {"8192 x 8192 from two run bytes", OneCollection(slotImage(wide)), "ZAR run data exhausted before the last row"},
      {"32768 x 32768", OneCollection(slotImage(huge)), "image 0: implausible zar dimensions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteOutcome o = LoadEverything(fixture::SpriteBytes(c.spec));
    EXPECT_FALSE(o.ok);
    // Only the start is compared, so a message may carry further detail after the expected text.
    EXPECT_EQ(o.error.substr(0, c.message.size()), c.message) << o.error;
  }
}

TEST(DamagedSprite, CallersOutOfRangeGetNoPicture) {
  const Bytes bytes = fixture::SpriteBytes(OneCollection([](auto&) {}));
  qs::Sprite sprite;
  std::string error;
  // With true the load also brings in the image blocks, so the collection is ready without a call
  // to LoadCollectionImages.
  ASSERT_TRUE(sprite.Load(bytes, true, &error)) << error;
  qs::Collection& col = sprite.collections[0];
  ASSERT_TRUE(col.loaded) << col.error;
  struct Case {
    int frame, direction, layer;
  };
  // Valid values are frames 0 to 1, direction 0 and layers 0 to 3. Each must be checked by itself:
  // in the four-layers-per-cell order, direction 1 or layer 4 of frame 0 both come to entry 4, the
  // filled slot of frame 1. The largest values would overflow int when multiplied, and the last
  // case is in range but empty.
  for (Case c : {Case{-1, 0, 0}, Case{2, 0, 0}, Case{0, 1, 0}, Case{0, 0, 4}, Case{0, 0, -1},
                 Case{0x7FFFFFFF, 0x7FFFFFFF, 3}, Case{0, 0, 1}}) {
    std::vector<uint8_t> rgba;
    // Cleared so that the message from the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(col.DecodeLayer(c.frame, c.direction, c.layer, &rgba, nullptr, nullptr, &error));
    EXPECT_EQ(error, "no image in slot");
  }
}

}  // namespace
