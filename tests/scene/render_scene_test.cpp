// Rendering a loaded scene in this process: the frame counts, the draw-order list, picking,
// positions between ticks and decals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "mission_fixture.h"

namespace {

using fixture::MissionBuilder;

constexpr int kW = 320, kH = 240;

// Two figures a little apart on a small floor, under plain white light.
MissionBuilder TwoFigures() {
  MissionBuilder m;
  m.map.ExtraColour(0, 0, 0);
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  m.FloorArea(floor, 0, 0, 16, 16, 0);
  m.RaceTables().AiTable();
  m.Sprite("sprites/units/man.spr");
  m.Prototype("entities/units/man.ent", "Actor", fixture::EshBuilder().String("Sprite", "sprites/units/man"));
  m.Actor("entities/units/man.ent", {8, 0, 8}, 1, fixture::EshBuilder().String("Tag Name", "back"));
  m.Actor("entities/units/man.ent", {6, 0, 6}, 1, fixture::EshBuilder().String("Tag Name", "front"));
  return m;
}

std::unique_ptr<game::LoadedMission> RenderSceneLoad(const MissionBuilder& m) {
  auto loaded = game::LoadMission(m, [](game::SceneOptions& o) { o.lightBase = 2; });
  EXPECT_TRUE(loaded->ok) << loaded->error;
  return loaded;
}

// An opaque pixel of the entity's layer 0 as a scene screen point.
bool OpaquePoint(const game::LiveEntity& e, int64_t* X, int64_t* Y) {
  const game::LiveEntity::Layer& layer = e.layers[0];
  if (!layer.on || layer.frame == nullptr) return false;
  const game::Bitmap& b = *layer.frame;
  for (int y = b.height - 1; y >= 0; --y) {
    for (int x = 0; x < b.width; ++x) {
      if (b.pixels[(static_cast<size_t>(y) * b.width + x) * 4 + 3] != 0) {
        *X = e.anchor[0] + layer.offsetX + x;
        *Y = e.anchor[1] + layer.offsetY + y;
        return true;
      }
    }
  }
  return false;
}

struct Frame {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH * 4);
  game::RenderStats stats;
};

// A camera that puts scene screen point (X, Y) at the frame's centre.
void CentreOn(int64_t X, int64_t Y, int64_t* camX, int64_t* camY) {
  *camX = X - kW / 2;
  *camY = Y - kH / 2;
}

TEST(RenderScene, EmptyViewCountsNothing) {
  auto loaded = RenderSceneLoad(TwoFigures());
  game::Scene& scene = *loaded->scene;
  Frame f;
  std::fill(f.pixels.begin(), f.pixels.end(), 0xAB);
  scene.drawOrder = {1, 2, 3};
  scene.Render(100000, 100000, kW, kH, f.pixels.data(), &f.stats);
  EXPECT_EQ(f.pixels, std::vector<uint8_t>(kW * kH * 4, 0));
  EXPECT_TRUE(scene.drawOrder.empty());
  EXPECT_EQ(f.stats.tiles, 0);
  EXPECT_EQ(f.stats.entities, 0);
  EXPECT_EQ(f.stats.sorted, 0);
}

TEST(RenderScene, PickFindsTheTopmostOpaqueFigure) {
  auto loaded = RenderSceneLoad(TwoFigures());
  game::Scene& scene = *loaded->scene;
  const int back = game::NamedIndex(scene, "back"), front = game::NamedIndex(scene, "front");
  ASSERT_GE(back, 0);
  ASSERT_GE(front, 0);
  int64_t X = 0, Y = 0, camX = 0, camY = 0;
  ASSERT_TRUE(OpaquePoint(scene.entities[front], &X, &Y));
  CentreOn(X, Y, &camX, &camY);
  EXPECT_EQ(scene.Pick(camX, camY, kW / 2, kH / 2), -1);  // nothing drawn yet

  Frame f;
  scene.Render(camX, camY, kW, kH, f.pixels.data(), &f.stats);
  EXPECT_EQ(f.stats.entities, 2);
  EXPECT_EQ(f.stats.sorted, 2);
  ASSERT_EQ(scene.drawOrder.size(), 2u);
  EXPECT_EQ(scene.drawOrder.back(), front);  // the nearer figure last
  EXPECT_EQ(scene.Pick(camX, camY, kW / 2, kH / 2), front);
  // Outside every screen box: nothing.
  EXPECT_EQ(scene.Pick(camX, camY, 0, 0), -1);

  // A removed figure is still listed but neither drawn nor picked.
  scene.entities[front].removed = true;
  scene.Render(camX, camY, kW, kH, f.pixels.data(), &f.stats);
  EXPECT_EQ(scene.drawOrder.size(), 2u);
  const int under = scene.Pick(camX, camY, kW / 2, kH / 2);
  EXPECT_NE(under, front);
  EXPECT_TRUE(under == -1 || under == back);
}

TEST(RenderScene, AnEntityAtTheLeftEdgeIsOutOfView) {
  auto loaded = RenderSceneLoad(TwoFigures());
  game::Scene& scene = *loaded->scene;
  const game::LiveEntity& e = scene.entities[game::NamedIndex(scene, "front")];
  Frame f;
  // The screen box's right edge equal to the camera: out of view.
  scene.Render(e.screenBox[2], e.screenBox[1], kW, kH, f.pixels.data(), &f.stats);
  for (int32_t index : scene.drawOrder) EXPECT_NE(index, game::NamedIndex(scene, "front"));
  scene.Render(e.screenBox[2] - 1, e.screenBox[1], kW, kH, f.pixels.data(), &f.stats);
  EXPECT_NE(std::find(scene.drawOrder.begin(), scene.drawOrder.end(), game::NamedIndex(scene, "front")),
            scene.drawOrder.end());
}

TEST(RenderScene, SmallStepsAreDrawnBetweenTicks) {
  auto loaded = RenderSceneLoad(TwoFigures());
  game::Scene& scene = *loaded->scene;
  game::LiveEntity& e = scene.entities[game::NamedIndex(scene, "front")];
  // Moved from (1.0, 0, 1.5) to its cell (6, 0, 6) = (1.5, 0, 1.5) world units in the last tick.
  e.prevWorld = {1.0f, 0.0f, 1.5f};
  e.worldX = 1.5f, e.worldY = 0.0f, e.worldZ = 1.5f;
  e.smallStep = true;
  scene.tickRemainder = 35;

  scene.interpolate = false;
  scene.ApplyRenderInterpolation();
  EXPECT_EQ(e.screenBase, (std::array<int, 2>{0, -36}));
  const std::array<int, 4> atCell = e.screenBox;

  scene.interpolate = true;
  scene.ApplyRenderInterpolation();
  // Halfway: (1.25, 0, 1.5) world = (5, 0, 6) cells.
  EXPECT_EQ(e.screenBase, (std::array<int, 2>{-6, -33}));
  EXPECT_EQ(e.screenBox[0], atCell[0] - 6);  // the frame moved with it
  EXPECT_EQ(e.screenBox[1], atCell[1] + 3);

  // The tick after the last small step snaps it back to its cell once.
  e.smallStep = false;
  scene.ApplyRenderInterpolation();
  EXPECT_EQ(e.screenBase, (std::array<int, 2>{0, -36}));
  EXPECT_FALSE(e.interpolating);
}

TEST(RenderScene, DecalsDrawOpaqueFromTheSpurtingSprite) {
  MissionBuilder m = TwoFigures();
  fixture::FigureLook blood;
  blood.frames = 3;
  blood.directions = 1;
  m.Sprite("sprites/impactfx/BloodSpurting.spr", blood);
  auto loaded = RenderSceneLoad(m);
  game::Scene& scene = *loaded->scene;
  game::Scene::Decal decal;
  decal.cellX = decal.cellZ = 2;
  decal.screenX = 0;
  decal.screenY = -12;
  decal.kind = 7;  // unknown kinds draw the first sprite
  decal.tick = 5;
  scene.decals.push_back(decal);

  std::vector<uint8_t> pixels(kW * kH * 4, 0);
  scene.DrawDecals(-kW / 2, -kH / 2 - 12, kW, kH, pixels.data());
  int covered = 0;
  bool opaque = true;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i + 3] == 0) continue;
    ++covered;
    opaque = opaque && pixels[i + 3] == 255;
  }
  EXPECT_GT(covered, 0);
  EXPECT_TRUE(opaque);  // even under the translucent band of the figure's second layer

  // The same decal draws the same picture every frame.
  std::vector<uint8_t> again(kW * kH * 4, 0);
  scene.DrawDecals(-kW / 2, -kH / 2 - 12, kW, kH, again.data());
  EXPECT_EQ(again, pixels);
}

}  // namespace
