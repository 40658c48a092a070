#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/scene.h"

namespace {

// A 2 x 1 frame: one opaque pixel, one transparent pixel whose colour bytes must survive.
game::Bitmap SampleFrame(uint8_t red = 100) {
  game::Bitmap b;
  b.width = 2;
  b.height = 1;
  b.pixels = {red, 120, 7, 255, 200, 200, 200, 0};
  return b;
}

// Every point of the scene gets exactly this light.
void SetLight(game::Scene& scene, float r, float g, float b) {
  scene.lighting.enabled = false;
  scene.lighting.ambient[0] = r, scene.lighting.ambient[1] = g, scene.lighting.ambient[2] = b;
  for (float& c : scene.lighting.extra) c = 0;
}

game::LiveEntity EntityShowing(const game::Bitmap* frame, int layer = 0) {
  game::LiveEntity e;
  e.layers[layer].on = true;
  e.layers[layer].frame = frame;
  return e;
}

TEST(EntityBake, KnownLightGivesExactBytes) {
  auto scene = std::make_unique<game::Scene>();
  game::Bitmap frame = SampleFrame();
  struct Case {
    float light[3];
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {{1, 1, 1}, {100, 120, 7, 255, 200, 200, 200, 0}},
      {{2, 2, 2}, {200, 240, 14, 255, 200, 200, 200, 0}},
      {{0.5f, 1.5f, 1}, {50, 180, 7, 255, 200, 200, 200, 0}},
      {{0, 2, 0}, {0, 240, 0, 255, 200, 200, 200, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.light[0] << "," << c.light[1] << "," << c.light[2]);
    SetLight(*scene, c.light[0], c.light[1], c.light[2]);
    game::LiveEntity e = EntityShowing(&frame);
    scene->BakeEntity(e);
    ASSERT_NE(e.layers[0].baked, nullptr);
    EXPECT_EQ(e.layers[0].baked->width, 2);
    EXPECT_EQ(e.layers[0].baked->pixels, c.bytes);
    EXPECT_FALSE(e.rebake);
  }
  // The source frame is never changed.
  EXPECT_EQ(frame.pixels, SampleFrame().pixels);
  // Light that doubles saturates at 255.
  game::Bitmap bright = SampleFrame(200);
  SetLight(*scene, 2, 2, 2);
  game::LiveEntity e = EntityShowing(&bright);
  scene->BakeEntity(e);
  EXPECT_EQ(e.layers[0].baked->pixels[0], 255);
}

TEST(EntityBake, BrighterLightAboveUnitIsBakedAgain) {
  // Packing 1.2 and 1.8 to one byte key left the entity with the picture of the first light.
  game::Scene scene;
  game::Bitmap frame = SampleFrame();
  game::LiveEntity e = EntityShowing(&frame);
  SetLight(scene, 1.2f, 1.2f, 1.2f);
  scene.BakeEntity(e);
  EXPECT_EQ(e.layers[0].baked->pixels[0], 120);
  SetLight(scene, 1.8f, 1.8f, 1.8f);
  scene.BakeEntity(e);
  EXPECT_EQ(e.layers[0].baked->pixels[0], 180);
  EXPECT_EQ(scene.bakedLayers.size(), 2u);
}

TEST(EntityBake, CacheSharesOnlyIdenticalFrameLightAndLayer) {
  game::Scene scene;
  SetLight(scene, 0.5f, 0.5f, 0.5f);
  game::Bitmap frameA = SampleFrame(100), frameB = SampleFrame(60);

  game::LiveEntity first = EntityShowing(&frameA);
  game::LiveEntity second = EntityShowing(&frameA);
  scene.BakeEntity(first);
  scene.BakeEntity(second);
  EXPECT_EQ(first.layers[0].baked, second.layers[0].baked) << "same frame, same light: shared";

  game::LiveEntity other = EntityShowing(&frameB);
  scene.BakeEntity(other);
  EXPECT_NE(other.layers[0].baked, first.layers[0].baked);
  EXPECT_EQ(other.layers[0].baked->pixels[0], 30);

  // The same frame on another layer, with its own tint, is its own bake.
  game::LiveEntity tinted = EntityShowing(&frameA, 2);
  tinted.tints.Edit()[2].light[0] = 2.0f;
  scene.BakeEntity(tinted);
  EXPECT_NE(tinted.layers[2].baked, first.layers[0].baked);
  EXPECT_EQ(tinted.layers[2].baked->pixels[0], 100);
  EXPECT_EQ(scene.bakedLayers.size(), 3u);
}

TEST(EntityBake, SkipsWorkUntilTheLightOrFrameChanges) {
  game::Scene scene;
  SetLight(scene, 1, 1, 1);
  game::Bitmap frame = SampleFrame();
  game::LiveEntity e = EntityShowing(&frame);
  e.layers[1].on = false;  // off layers keep their pointers
  game::Bitmap stale;
  e.layers[1].baked = &stale;
  scene.BakeEntity(e);
  const game::Bitmap* baked = e.layers[0].baked;
  EXPECT_EQ(e.bakedLight, qs::PackLight(scene.lighting.ambient));
  EXPECT_EQ(e.layers[1].baked, &stale);

  // Same light, no rebake request: nothing is touched, not even a cleared pointer.
  e.layers[0].baked = nullptr;
  scene.BakeEntity(e);
  EXPECT_EQ(e.layers[0].baked, nullptr);
  // A frame refresh asks for a rebake, which finds the cached bitmap.
  e.rebake = true;
  scene.BakeEntity(e);
  EXPECT_EQ(e.layers[0].baked, baked);
  EXPECT_EQ(scene.bakedLayers.size(), 1u);
}

}  // namespace
