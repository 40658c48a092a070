/*
 * Decodes single layers of an entity's sprite through game::Scene and checks both the picture that
 * comes back and what the scene's frameCache holds afterwards. NumberedSprite builds a sprite
 * whose pictures carry their own number, LoadSprite writes it to bytes and reads it back, and
 * Showing points an entity at it with a frame and a facing. The entity holds a plain pointer, so
 * the loaded sprite has to outlive each request made with it. Cache entries are keyed by load
 * number, collection and slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/scene.h"
#include "support/sprite_builder.h"

namespace {

// A 1 x 1 picture per slot whose red byte names it: base + (frame * directions + direction) * 4
// + layer, so a picture that comes back shows which slot was decoded.
fixture::SpriteSpec NumberedSprite(int frames, int directions, fixture::Packing packing,
                                   uint32_t base = 100) {
  std::vector<fixture::Picture> pictures;
  // Pictures are pushed by frame, then direction, then layer, whichever packing is asked for, so a
  // picture's place in the vector is its red value less base.
  for (int f = 0; f < frames; ++f) {
    for (int d = 0; d < directions; ++d) {
      for (int l = 0; l < 4; ++l) {
        fixture::Picture p = fixture::BlankPicture(1, 1);
        // The value has to fit in one byte: 5 frames and 3 directions end at 100 + 59 = 159. Above
        // 255 it would run out of the red byte and no longer name its slot.
        uint32_t red = base + (f * directions + d) * 4 + l;
        fixture::FillRect(&p, 0, 0, 1, 1, red << 16 | 0x0000FF, 255);
        pictures.push_back(p);
      }
    }
  }
  fixture::SpriteSpec spec;
  spec.collections.push_back(
      fixture::CollectionFromPictures("walk", frames, directions, pictures, packing));
  spec.sequences.push_back({"walk", 0, {0}, {}, std::nullopt});
  return spec;
}

// The load number is set by hand here and becomes the first part of the cache key, so two sprites
// used in one scene need different numbers.
std::unique_ptr<qs::LoadedSprite> LoadSprite(const fixture::SpriteSpec& spec, int32_t loadNumber) {
  auto loaded = std::make_unique<qs::LoadedSprite>();
  loaded->bytes = fixture::SpriteBytes(spec);
  std::string error;
  EXPECT_TRUE(loaded->sprite.Load(loaded->bytes, false, &error)) << error;
  // Images are a second step: Load has to come first, because it fills the collections that this
  // call and its error text refer to.
  EXPECT_TRUE(loaded->sprite.LoadCollectionImages(loaded->bytes, 0)) << loaded->sprite.collections[0].error;
  loaded->ok = true;
  loaded->loadNumber = loadNumber;
  return loaded;
}

game::LiveEntity Showing(qs::LoadedSprite* sprite, int frame, int facing) {
  game::LiveEntity e;
  e.sprite = sprite;
  e.collection = 0;
  e.frame = frame;
  e.facing = facing;
  return e;
}

TEST(DecodeImage, BothSlotOrders) {
  struct Case {
    const char* label;
    fixture::Packing packing;
    uint32_t slot;
  };
  // Plain stores frame by frame: (1 * 3 + 2) * 4 + 3 = 23. Packed stores layer by layer,
  // then direction, then frame: (3 * 3 + 2) * 5 + 1 = 56.
  const Case cases[] = {{"plain", fixture::Packing::kPlain, 23},
                        {"gzip", fixture::Packing::kGzip, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto sprite = LoadSprite(NumberedSprite(5, 3, c.packing), 1);
    game::Scene scene;
    game::LiveEntity e = Showing(sprite.get(), 1, 2);
    // Frame 1, facing 2, layer 3 is picture 23 in both packings, so red is 123 both times; only
    // the slot in the cache key changes, 23 or 56.
    const game::Bitmap* bitmap = scene.DecodeImage(e, sprite->sprite.collections[0], 3);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 1);
    EXPECT_EQ(bitmap->height, 1);
    EXPECT_EQ(bitmap->pixels, (std::vector<uint8_t>{100 + 23, 0, 255, 255}));
    EXPECT_EQ(scene.frameCache.count(game::FrameKey{1, 0, c.slot}), 1u);
    // The second request is the cached bitmap.
    EXPECT_EQ(scene.DecodeImage(e, sprite->sprite.collections[0], 3), bitmap);
    EXPECT_EQ(scene.frameCache.size(), 1u);
  }
}

TEST(DecodeImage, AbsentSlotsAreNotCachedAndBadOnesAreCachedAsFailed) {
  fixture::SpriteSpec spec = NumberedSprite(1, 1, fixture::Packing::kPlain);
  fixture::SpriteCollectionSpec& walk = spec.collections[0];
  // With one frame and one direction the slot index equals the layer.
  walk.slots[1] = fixture::SpriteSlotSpec{};  // layer 1 absent
  fixture::SpriteSlotSpec bad;
  bad.present = true;
  bad.image.width = 4;
  bad.image.height = 1;
  bad.image.hasPalette = true;
  bad.image.palette = {0xFF0000};
  // The sprite still loads with this image in it; the overlong row only shows when the layer is
  // decoded.
  bad.image.runs = fixture::ZarRuns().Opaque({0, 0, 0, 0, 0, 0, 0, 0}).bytes;  // 8 > width
  walk.slots[2] = bad;
  auto sprite = LoadSprite(spec, 1);
  qs::Collection& collection = sprite->sprite.collections[0];
  game::Scene scene;
  game::LiveEntity e = Showing(sprite.get(), 0, 0);

  EXPECT_EQ(scene.DecodeImage(e, collection, 1), nullptr);
  EXPECT_TRUE(scene.frameCache.empty());

  // A failed decode returns null like an absent slot, but leaves an entry of width 0 without
  // pixels, and asking again adds no second one.
  EXPECT_EQ(scene.DecodeImage(e, collection, 2), nullptr);
  ASSERT_EQ(scene.frameCache.size(), 1u);
  EXPECT_EQ(scene.frameCache.begin()->second.width, 0);
  EXPECT_TRUE(scene.frameCache.begin()->second.pixels.empty());
  EXPECT_EQ(scene.DecodeImage(e, collection, 2), nullptr);
  EXPECT_EQ(scene.frameCache.size(), 1u);

  // Frames and facings outside the collection, layers outside 0-3, no sprite: nothing.
  for (auto [frame, facing, layer] : {std::tuple{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 4}}) {
    // The collection has one frame and one facing, so each case is just one step outside a limit.
    game::LiveEntity off = Showing(sprite.get(), frame, facing);
    EXPECT_EQ(scene.DecodeImage(off, collection, layer), nullptr);
  }
  game::LiveEntity none = Showing(nullptr, 0, 0);
  EXPECT_EQ(scene.DecodeImage(none, collection, 0), nullptr);
  EXPECT_EQ(scene.frameCache.size(), 1u);
}

TEST(DecodeImage, SpritesNeverShareFrames) {
  // Load 1's collection 65536 and load 2's collection 0 met on one key when the load number
  // was shifted by 40 and the collection by 24: the second entity showed the first's picture.
  auto first = LoadSprite(NumberedSprite(1, 1, fixture::Packing::kPlain), 1);
  auto second = LoadSprite(NumberedSprite(1, 1, fixture::Packing::kPlain, 200), 2);
  game::Scene scene;
  game::LiveEntity a = Showing(first.get(), 0, 0);
  // The key takes the number from the entity, not from the collection passed in. 65536 is 2^16,
  // and shifted by 24 it gives 2^40, the same as one step of a load number shifted by 40.
  a.collection = 65536;
  game::LiveEntity b = Showing(second.get(), 0, 0);
  const game::Bitmap* pa = scene.DecodeImage(a, first->sprite.collections[0], 0);
  const game::Bitmap* pb = scene.DecodeImage(b, second->sprite.collections[0], 0);
  ASSERT_NE(pa, nullptr);
  ASSERT_NE(pb, nullptr);
  EXPECT_NE(pa, pb);
  // The first bitmap is read after the second was decoded, so a new cache entry must not move or
  // drop an earlier one.
  EXPECT_EQ(pa->pixels[0], 100);
  EXPECT_EQ(pb->pixels[0], 200);
}

}  // namespace
