/*
 * Pins the colour arithmetic to exact values: a float channel turned into a byte, a three-float
 * light packed into one integer key and read back by channel, and a tint applied in place to a
 * four-byte pixel. The tests share no state, so each can change alone.
 */
#include "scene/colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Colour, FloatToByteRoundsHalfAwayAndClamps) {
  struct Case {
    float x;
    int byte;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Halves go up: 0.5 * 255 = 127.5 gives 128. NaN must give 0, and 100 / 255 must come back as
  // 100 even if the float product lands just below it.
  const Case cases[] = {{0.0f, 0},   {1.0f, 255},  {2.0f, 255},        {-1.0f, 0},
                        {0.5f, 128}, {0.25f, 64},  {std::nanf(""), 0}, {inf, 255},
                        {-inf, 0},   {1e30f, 255}, {100.0f / 255, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(qs::ColourFloatToByte(c.x), c.byte);
  }
}

TEST(Colour, PackedLightKeepsBrightLightsApart) {
  const float unit[3] = {1, 1, 1}, brighter[3] = {1.5f, 1, 1}, brightest[3] = {2, 2, 2};
  // 1.996 * 255 = 508.98, one step under the 510 of a channel at 2, and that step must still
  // change the key.
  const float almost[3] = {2, 2, 1.996f}, dark[3] = {0, 0, 0};
  // A key of trunc(c * 255 + 0.5) limited to 255 gave all of these but `dark` one key.
  EXPECT_NE(qs::PackLight(unit), qs::PackLight(brighter));
  EXPECT_NE(qs::PackLight(brighter), qs::PackLight(brightest));
  EXPECT_NE(qs::PackLight(brightest), qs::PackLight(almost));
  EXPECT_EQ(qs::PackLight(dark), 0u);
  // 1.5 * 255 = 382.5 rounds to 383, so a channel needs more than eight bits.
  EXPECT_EQ(qs::PackedLightChannel(qs::PackLight(brighter), 0), 383);
  EXPECT_EQ(qs::PackedLightChannel(qs::PackLight(brighter), 1), 255);
  EXPECT_EQ(qs::PackedLightChannel(qs::PackLight(brightest), 2), 510);
  // NaN and negative channels pack as 0; huge ones stop at 510, twice unit light.
  const float wild[3] = {std::nanf(""), -3, 1e9f};
  uint32_t packed = qs::PackLight(wild);
  EXPECT_EQ(qs::PackedLightChannel(packed, 0), 0);
  EXPECT_EQ(qs::PackedLightChannel(packed, 1), 0);
  EXPECT_EQ(qs::PackedLightChannel(packed, 2), 510);
  EXPECT_NE(packed, qs::kNeverLit);
  // Channels never bleed into each other.
  const float red[3] = {2, 0, 0}, green[3] = {0, 2, 0};
  EXPECT_EQ(qs::PackLight(red) & qs::PackLight(green), 0u);
}

TEST(Colour, TintRecolouring) {
  qs::DrawTint tint;
  uint8_t pixel[4] = {100, 120, 7, 33};
  // Strength 0 changes nothing but the light multipliers, whatever the tint colour.
  tint.enabled = true;
  // Strength keeps its default here, so 100 * 0.5 = 50 and 120 * 1.5 = 180 come from the light
  // alone.
  tint.colour[0] = 0.1f, tint.colour[1] = 5.0f, tint.colour[2] = 0.0f;
  tint.light[0] = 0.5f, tint.light[1] = 1.5f, tint.light[2] = 1.0f;
  qs::ApplyPaletteColorAdjustments(tint, pixel);
  EXPECT_EQ(pixel[0], 50);
  EXPECT_EQ(pixel[1], 180);
  EXPECT_EQ(pixel[2], 7);
  EXPECT_EQ(pixel[3], 33) << "alpha is untouched";

  // Full strength, full desaturation, red tint: the luminance in red, nothing else.
  qs::DrawTint grey;
  grey.enabled = true;
  grey.strength = 1.0f;
  grey.saturationBlend = 1.0f;
  grey.colour[0] = 1.0f, grey.colour[1] = 0.0f, grey.colour[2] = 0.0f;
  uint8_t p2[4] = {200, 100, 50, 255};
  qs::ApplyPaletteColorAdjustments(grey, p2);
  // The weighted sum is 59.8 + 58.7 + 5.7 = 124.2 on the byte scale, so red becomes 124.
  float lum = 0.299f * (200 / 255.0f) + 0.587f * (100 / 255.0f) + 0.114f * (50 / 255.0f);
  EXPECT_EQ(p2[0], std::lroundf(lum * 255.0f));
  EXPECT_EQ(p2[1], 0);
  EXPECT_EQ(p2[2], 0);

  // A disabled tint ignores its colour and strength.
  grey.enabled = false;
  // A fresh pixel is needed because the call above overwrote p2.
  uint8_t p3[4] = {200, 100, 50, 255};
  qs::ApplyPaletteColorAdjustments(grey, p3);
  EXPECT_EQ(p3[0], 200);
  EXPECT_EQ(p3[1], 100);
  EXPECT_EQ(p3[2], 50);
}

}  // namespace
