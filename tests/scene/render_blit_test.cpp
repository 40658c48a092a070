// Pixel arithmetic of the renderer: the blend, the blit's clipping and colour paths, the tile
// shapes, the light quad planes and the channel tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "resource/util.h"
#include "resource/world.h"
#include "scene/lighting.h"
#include "scene/render.h"
#include "scene/scene.h"

namespace {

// Four bytes a pixel in the order red, green, blue, alpha, the layout the blits below read and
// write.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < p.size(); i += 4) {
    p[i] = r;
    p[i + 1] = g;
    p[i + 2] = b;
    p[i + 3] = a;
  }
  return p;
}

// A channel becomes (source * alpha + old * (255 - alpha)) / 255 with the remainder dropped: 200
// over 100 at alpha 128 gives 38300 / 255 = 150. Over a clear pixel the new alpha is the source's
// own.
TEST(RenderBlit, BlendRules) {
  uint8_t d[4] = {100, 100, 100, 0};
  qs::BlendPixel(d, 200, 0, 50, 0);
  EXPECT_EQ(d[0], 100);  // alpha 0 leaves the pixel
  qs::BlendPixel(d, 200, 0, 50, 128);
  EXPECT_EQ(d[0], (200 * 128 + 100 * 127) / 255);
  EXPECT_EQ(d[1], (100 * 127) / 255);
  EXPECT_EQ(d[2], (50 * 128 + 100 * 127) / 255);
  EXPECT_EQ(d[3], 128);
  qs::BlendPixel(d, 1, 2, 3, 255);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[3], 255);
}

// At (-2, -2) the last two rows and columns of the 4 x 4 picture fall inside the 8 x 6 target, and
// at (6, 4) the first two. The other two positions miss it altogether.
TEST(RenderBlit, ClipsAtEveryEdge) {
  std::vector<uint8_t> buffer(8 * 6 * 4, 0);
  qs::BlitTarget target{buffer.data(), 8, 6, 0, 0};
  std::vector<uint8_t> src = Solid(4, 4, 255, 0, 0, 255);
  qs::DrawTint plain;
  for (auto [x, y] : {std::pair<int64_t, int64_t>{-2, -2}, {6, 4}, {-100, 0}, {100, 100}}) {
    qs::BlitRGBA(target, src.data(), 4, 4, x, y, plain, nullptr);
  }
  int red = 0;
  for (size_t i = 0; i < buffer.size(); i += 4) red += buffer[i] == 255 ? 1 : 0;
  EXPECT_EQ(red, 4 + 4);  // a 2 x 2 corner at each of two corners
  EXPECT_EQ(buffer[0], 255);
  EXPECT_EQ(buffer[(5 * 8 + 7) * 4], 255);
}

TEST(RenderBlit, TintMultipliersAndQuadScaleColours) {
  std::vector<uint8_t> buffer(4 * 4, 0);
  qs::BlitTarget target{buffer.data(), 2, 2, 0, 0};
  std::vector<uint8_t> src = Solid(2, 2, 200, 100, 50, 255);
  qs::DrawTint tint;
  // Each multiplier brings its channel to 100: 200 * 0.5, 100 * 1 and 50 * 2.
  tint.light[0] = 0.5f, tint.light[1] = 1.0f, tint.light[2] = 2.0f;
  qs::BlitRGBA(target, src.data(), 2, 2, 0, 0, tint, nullptr);
  EXPECT_EQ(buffer[0], 100);
  EXPECT_EQ(buffer[1], 100);
  EXPECT_EQ(buffer[2], 100);

  qs::LightQuad quad;
  quad.valid = true;
  // Four equal corners give the same colour wherever the quad is sampled, so its planes need no
  // values. The opaque picture replaces what the first blit wrote, so the buffer can be used
  // again.
  for (float* c : {quad.c0, quad.c1, quad.c2, quad.c3}) c[0] = c[1] = c[2] = 0.5f;
  qs::DrawTint unit;
  qs::BlitRGBA(target, src.data(), 2, 2, 0, 0, unit, &quad);
  EXPECT_EQ(buffer[0], 100);
  EXPECT_EQ(buffer[1], 50);
  EXPECT_EQ(buffer[2], 25);
}

TEST(RenderBlit, TintStepIsRoundedOnlyOnce) {
  // Halving every channel and then doubling it gives the source back: a colour rounded to a
  // byte between the tint step and the multipliers would turn each odd value into the next even.
  const int w = 256;
  std::vector<uint8_t> src(static_cast<size_t>(w) * 4);
  for (int i = 0; i < w; ++i) {
    for (int c = 0; c < 3; ++c) src[i * 4 + c] = static_cast<uint8_t>(i);
    src[i * 4 + 3] = 255;
  }
  qs::DrawTint tint;
  tint.enabled = true;
  tint.strength = 1.0f;
  tint.saturationBlend = 0.0f;
  // For the byte 3, halving gives 1.5; rounded to 2 at that point, it would come out as 4.
  for (int c = 0; c < 3; ++c) tint.colour[c] = 0.5f, tint.light[c] = 2.0f;
  std::vector<uint8_t> buffer(static_cast<size_t>(w) * 4, 0);
  qs::BlitTarget target{buffer.data(), w, 1, 0, 0};
  qs::BlitRGBA(target, src.data(), w, 1, 0, 0, tint, nullptr);
  for (int i = 0; i < w; ++i) {
    float c = i / 255.0f;
    // The source is grey, so the saturation part c - c is 0 and half of c is left, taken in full
    // at strength 1.
    c = c + (0.5f * ((c - c) * 0.0f + c) - c) * 1.0f;
    const long expected = std::min(255L, std::lroundf(c * 2.0f * 255.0f));
    ASSERT_EQ(buffer[i * 4], expected) << i;
  }
}

TEST(RenderBlit, PerPixelLightMatchesTheQuadEverywhere) {
  // A gradient quad over a picture of every byte value: each pixel is the source channel times
  // the quad colour at its scene point times the multiplier, rounded half away from zero.
  const int w = 64, h = 16;
  std::vector<uint8_t> src(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < src.size(); i += 4) {
    // The 1024 pixels run through the bytes four times. Green steps by 7, which is odd, so it also
    // meets each value, in another order.
    src[i] = static_cast<uint8_t>(i / 4 % 256);
    src[i + 1] = static_cast<uint8_t>((i / 4 * 7) % 256);
    src[i + 2] = static_cast<uint8_t>(255 - i / 4 % 256);
    src[i + 3] = 255;
  }
  qs::LightQuad quad;
  quad.valid = true;
  const float corners[4][3] = {{0.2f, 0.5f, 1.9f}, {1.7f, 0.9f, 0.1f}, {0.6f, 1.3f, 0.8f}, {1.0f, 0.05f, 1.5f}};
  for (int c = 0; c < 3; ++c) {
    quad.c0[c] = corners[0][c], quad.c1[c] = corners[1][c], quad.c2[c] = corners[2][c], quad.c3[c] = corners[3][c];
  }
  quad.uX = 1.0 / 70, quad.uY = 0.01, quad.uC = -0.2, quad.vX = -0.004, quad.vY = 1.0 / 20, quad.vC = 0.1;
  qs::DrawTint tint;
  tint.light[0] = 1.0f, tint.light[1] = 0.75f, tint.light[2] = 1.25f;
  std::vector<uint8_t> buffer(static_cast<size_t>(w) * h * 4, 0);
  // Target pixel (0, 0) is scene point (1000, -500). The quad is sampled in scene coordinates, so
  // the origin is added before the call to At.
  qs::BlitTarget target{buffer.data(), w, h, 1000, -500};
  qs::BlitRGBA(target, src.data(), w, h, 0, 0, tint, &quad);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float q[3];
      quad.At(x + 1000.0, y - 500.0, q);
      for (int c = 0; c < 3; ++c) {
        // The multiplier and the quad colour are multiplied first; float products grouped another
        // way can round differently.
        const float value = src[(y * w + x) * 4 + c] / 255.0f * (tint.light[c] * q[c]) * 255.0f;
        const long expected = std::min(255L, std::max(0L, std::lroundf(value)));
        ASSERT_EQ(buffer[(y * w + x) * 4 + c], expected) << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST(RenderBlit, TileShapes) {
  struct Case {
    uint8_t a, b, c;
    int shape;
  };
  // Three sizes and the shape expected for them. With 8 on both sides, a middle size of 3 gives 2,
  // 6 gives 0 and 8 gives 5. The order matters: {8, 16, 1} is 3 while {1, 16, 8} is 1.
  const Case cases[] = {{4, 4, 4, 5}, {4, 1, 4, 2}, {8, 16, 1, 3}, {1, 16, 8, 1},
                        {8, 3, 8, 2}, {2, 16, 2, 4}, {8, 8, 8, 5}, {8, 6, 8, 0}};
  // The sizes are printed as int because a uint8_t would come out as a character.
  for (const Case& c : cases) EXPECT_EQ(qs::ClassifyTileShape(c.a, c.b, c.c), c.shape) << int(c.a) << int(c.b) << int(c.c);
}

// Scene screen point of cell (x, y, z).
double Sx(double x, double, double z) { return 6 * (x - z); }
// Height moves a point along y alone, by 7 for each cell. The wall corner (8, 32, 16) lands at x =
// 6 * (8 - 16) = -48 and y = -3 * 24 - 7 * 32 = -296.
double Sy(double x, double y, double z) { return -3 * (x + z) - 7 * y; }

TEST(RenderBlit, WallQuadRunsFromFootToTop) {
  qs::SceneLighting lighting;
  lighting.extra[0] = lighting.extra[1] = lighting.extra[2] = 0;
  // A lamp high up at the wall's top: top corners lit, foot corners dark.
  qs::SceneLight lamp;
  // The lamp fits the wall at four cells to the unit: 8 / 4 = 2 in x and 32 / 4 = 8 at the top.
  // The top corners are then 2 away, inside the radius of 3, and the foot corners more than 8. Its
  // values are set before push_back copies it.
  lamp.position[0] = 2.0f, lamp.position[1] = 8.0f, lamp.position[2] = 2.0f;
  lamp.radius = 3.0f;
  lamp.Derive();
  lighting.lights.push_back(lamp);
  lighting.ambient[0] = lighting.ambient[1] = lighting.ambient[2] = 0.25f;
  qs::TileInstance wall;
  wall.x0 = 8, wall.y0 = 0, wall.z0 = 0, wall.x1 = 9, wall.y1 = 32, wall.z1 = 16;
  qs::LightQuad quad;
  qs::BuildLightQuad(lighting, wall, 1, &quad);
  ASSERT_TRUE(quad.valid);
  EXPECT_FALSE(quad.Uniform());
  float foot[3], top[3];
  // The corner colour c0 belongs to the foot at the lower z and c3 to the top at the higher z, so
  // the planes must give those colours at these two screen points.
  quad.At(Sx(8, 0, 0), Sy(8, 0, 0), foot);
  quad.At(Sx(8, 32, 16), Sy(8, 32, 16), top);
  EXPECT_FLOAT_EQ(foot[0], quad.c0[0]);
  EXPECT_FLOAT_EQ(top[0], quad.c3[0]);
  EXPECT_GT(quad.c2[0], quad.c0[0]);  // the lamp lights the top

  // The same box as a flat tile interpolates over its top face instead.
  qs::LightQuad flat;
  qs::TileInstance floor = wall;
  // With y1 = 0 the face lies flat, and c3 belongs to the corner with the higher x and z.
  floor.x1 = 16, floor.y1 = 0;
  qs::BuildLightQuad(lighting, floor, 2, &flat);
  float corner[3];
  flat.At(Sx(16, 0, 16), Sy(16, 0, 16), corner);
  EXPECT_FLOAT_EQ(corner[0], flat.c3[0]);
  flat.At(Sx(8, 0, 0), Sy(8, 0, 0), corner);
  EXPECT_FLOAT_EQ(corner[0], flat.c0[0]);
}

TEST(RenderBlit, ChannelTablesOfASceneAreKeyedExactly) {
  qs::ChannelLut half;
  const float halfLight[3] = {0.5f, 0.5f, 0.5f};
  qs::BuildChannelLut(halfLight, &half);
  // An entry is the byte times the light, rounded: 128 * 0.5 = 64, and 255 * 0.5 = 127.5 becomes
  // 128.
  EXPECT_EQ(half.channel[0][128], 64);
  EXPECT_EQ(half.channel[2][255], 128);

  // Brighter than unit light: each colour keeps tables of its own, in any order of asking.
  game::Scene scene;
  const float bright[3] = {1.5f, 1.0f, 1.0f};
  const float brighter[3] = {1.6f, 1.0f, 1.0f};
  const float unit[3] = {1.0f, 1.0f, 1.0f};
  // The colours 1.5 and 1.6 must not share a table, and asking for the first again finds its own,
  // so four calls leave three tables. 255 * 1.5 is held at 255.
  EXPECT_EQ(scene.LightTable(bright).channel[0][100], 150);
  EXPECT_EQ(scene.LightTable(unit).channel[0][100], 100);
  EXPECT_EQ(scene.LightTable(brighter).channel[0][100], 160);
  EXPECT_EQ(scene.LightTable(bright).channel[0][255], 255);
  EXPECT_EQ(scene.lightTables.size(), 3u);
  // A fresh scene starts without tables.
  game::Scene next;
  EXPECT_EQ(next.lightTables.size(), 0u);
}

// The vector and whole-word paths against the pixel rules written out one pixel at a time:
// random pictures with clear, opaque and translucent pixels, odd widths, clipping on every
// side, and quads whose planes run outside 0-1, including infinite and NaN corners.
TEST(RenderBlit, FastPathsMatchThePixelRules) {
  qs::Lcg rng;
  auto byte = [&] { return static_cast<uint8_t>(rng.Next() >> 7); };
  for (int trial = 0; trial < 300; ++trial) {
    const int w = 1 + static_cast<int>(rng.Next() % 37), h = 1 + static_cast<int>(rng.Next() % 9);
    std::vector<uint8_t> src(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < src.size(); i += 4) {
      for (int c = 0; c < 3; ++c) src[i + c] = byte();
      // About a quarter of the pixels are clear, a quarter opaque and the rest of random alpha, so
      // the kinds mix within a row.
      const uint32_t kind = rng.Next() % 4;
      src[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : byte();
    }
    const int tw = 29, th = 7;
    std::vector<uint8_t> start(static_cast<size_t>(tw) * th * 4);
    for (uint8_t& b : start) b = byte();
    // x runs from -12 to 37 and y from -6 to 9 over a target of 29 by 7, so a picture may be cut
    // on several sides or miss it entirely.
    const int64_t x = static_cast<int64_t>(rng.Next() % 50) - 12, y = static_cast<int64_t>(rng.Next() % 16) - 6;
    qs::BlitTarget target{nullptr, tw, th, static_cast<int64_t>(rng.Next() % 2000) - 1000, 300};

    qs::LightQuad quad;
    quad.valid = true;
    for (float* c : {quad.c0, quad.c1, quad.c2, quad.c3}) {
      for (int k = 0; k < 3; ++k) c[k] = static_cast<float>(rng.Next() % 2000) / 1000.0f;
    }
    if (trial % 50 == 7) quad.c1[0] = INFINITY;
    if (trial % 50 == 9) quad.c2[1] = NAN;
    quad.uX = (static_cast<double>(rng.Next() % 2001) - 1000.0) / 7000.0;
    quad.uY = (static_cast<double>(rng.Next() % 2001) - 1000.0) / 9000.0;
    quad.uC = (static_cast<double>(rng.Next() % 2001) - 1000.0) / 300.0;
    quad.vX = (static_cast<double>(rng.Next() % 2001) - 1000.0) / 11000.0;
    quad.vY = (static_cast<double>(rng.Next() % 2001) - 1000.0) / 5000.0;
    quad.vC = (static_cast<double>(rng.Next() % 2001) - 1000.0) / 400.0;
    qs::DrawTint tint;
    for (int k = 0; k < 3; ++k) tint.light[k] = static_cast<float>(rng.Next() % 1500) / 1000.0f;
    qs::ChannelLut lut;
    qs::BuildChannelLut(tint.light, &lut);

    // The blits and their references start from the same random pixels, since a translucent pixel
    // mixes with what is there. Each blit gets a copy of the target pointed at its own buffer.
    std::vector<uint8_t> plain = start, lit = start, table = start;
    std::vector<uint8_t> plainRef = start, litRef = start, tableRef = start;
    qs::BlitTarget t = target;
    t.pixels = plain.data();
    qs::BlitPlain(t, src.data(), w, h, x, y);
    t.pixels = lit.data();
    qs::BlitRGBA(t, src.data(), w, h, x, y, tint, &quad);
    t.pixels = table.data();
    qs::BlitTable(t, src.data(), w, h, x, y, lut);

    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        const int64_t bx = x + col, by = y + row;
        if (bx < 0 || by < 0 || bx >= tw || by >= th) continue;
        const uint8_t* s = &src[(static_cast<size_t>(row) * w + col) * 4];
        const size_t at = (static_cast<size_t>(by) * tw + bx) * 4;
        qs::BlendPixel(&plainRef[at], s[0], s[1], s[2], s[3]);
        // The table changes the colours before the blend and leaves alpha as it is.
        qs::BlendPixel(&tableRef[at], lut.channel[0][s[0]], lut.channel[1][s[1]], lut.channel[2][s[2]], s[3]);
        // A clear pixel leaves the target alone, so its quad colour is not needed.
        if (s[3] == 0) continue;
        float q[3];
        quad.At(static_cast<double>(bx + target.originX), static_cast<double>(by + target.originY), q);
        uint8_t out[3];
        for (int k = 0; k < 3; ++k) {
          const float v = static_cast<float>(s[k]) / 255.0f * (tint.light[k] * q[k]) * 255.0f;
          // !(v > 0) also holds for NaN, which becomes 0; a source byte of 0 under an infinite
          // colour is such a case. The test against 255 comes before lroundf, whose result for
          // infinity is unspecified.
          out[k] = static_cast<uint8_t>(!(v > 0.0f) ? 0 : v >= 255.0f ? 255 : std::lroundf(v));
        }
        qs::BlendPixel(&litRef[at], out[0], out[1], out[2], s[3]);
      }
    }
    // Whole buffers are compared, so a write outside the clipped picture fails too.
    ASSERT_EQ(plain, plainRef) << "trial " << trial;
    ASSERT_EQ(table, tableRef) << "trial " << trial;
    ASSERT_EQ(lit, litRef) << "trial " << trial;
  }
}

}  // namespace
