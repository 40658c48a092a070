/*
 * Checks the light a single qs::SceneLight gives at a point and the sums qs::SceneLighting makes
 * for points and boxes. LightAt places a light and calls Derive once the radius is set, since the
 * squared radius and its inverse come from it; Dark removes the base light, and RedAt then reads
 * what the lights add. GetRenderLightLevel is handed the squared distance by its caller and
 * returns false when the point is out of the light's reach. Vertex adds the active lights to
 * ambient plus extra and limits each channel to 0 to 2.
 */
#include "scene/lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

qs::SceneLight LightAt(float x, float y, float z, float radius) {
  qs::SceneLight light;
  light.position[0] = x, light.position[1] = y, light.position[2] = z;
  light.radius = radius;
  light.Derive();
  return light;
}

// Ambient and extra at 0 so that a query shows only the lights.
qs::SceneLighting Dark() {
  qs::SceneLighting lighting;
  for (int c = 0; c < 3; ++c) lighting.ambient[c] = lighting.extra[c] = 0;
  lighting.time = qs::WorldTime::FromHourMinute(7, 0);  // full day
  return lighting;
}

float RedAt(const qs::SceneLighting& lighting, float x, float y, float z) {
  float p[3] = {x, y, z}, rgb[3];
  lighting.Vertex(p, rgb);
  return rgb[0];
}

TEST(SceneLight, FlickerWalksTheIntensityString) {
  qs::SceneLight light = LightAt(0, 0, 0, 2);
  // Brightness falls evenly from a to z: a gives 1, m, twelve letters on, gives 1 - 12 / 25 =
  // 0.52, and z gives 0.
  light.intensity = "am";
  float p[3] = {0, 0, 0}, rgb[3];
  std::vector<float> seen;
  for (int step = 0; step < 4; ++step) {
    // The level is read before the tick, so the first sample belongs to letter 0 and the third
    // shows the wrap back to it.
    ASSERT_TRUE(light.GetRenderLightLevel(p, 0, rgb));
    seen.push_back(rgb[0]);
    light.AdvanceTicks(1);
  }
  EXPECT_FLOAT_EQ(seen[0], 1.0f);
  EXPECT_FLOAT_EQ(seen[1], 0.52f);
  EXPECT_FLOAT_EQ(seen[2], 1.0f);
  EXPECT_FLOAT_EQ(seen[3], 0.52f);

  light.repeating = false;
  light.intensity = "abz";
  light.intensityIndex = 0;
  light.AdvanceTicks(5);
  EXPECT_EQ(light.intensityIndex, 2) << "a string that does not repeat stops on its last letter";
  light.AdvanceTicks(1);
  EXPECT_EQ(light.intensityIndex, 2);
  // A letter of brightness 0 still counts as reached: the call returns true and gives black.
  ASSERT_TRUE(light.GetRenderLightLevel(p, 0, rgb));
  EXPECT_NEAR(rgb[0], 0.0f, 1e-6f);

  // Nothing for no steps or an empty string; huge step counts do not overflow.
  light.repeating = true;
  light.intensityIndex = 1;
  light.AdvanceTicks(0);
  light.AdvanceTicks(-3);
  EXPECT_EQ(light.intensityIndex, 1);
  // The step count has to be reduced before it is added to the index, or the sum would overflow.
  // INT64_MAX % 3 is 1, so index 1 moves to 2.
  light.AdvanceTicks(INT64_MAX);
  EXPECT_EQ(light.intensityIndex, static_cast<int32_t>((1 + INT64_MAX % 3) % 3));
  qs::SceneLight steady = LightAt(0, 0, 0, 1);
  steady.AdvanceTicks(7);
  EXPECT_EQ(steady.intensityIndex, 0);
}

TEST(SceneLight, FalloffColour2ArcAndBounds) {
  qs::SceneLight light = LightAt(0, 0, 0, 2);
  light.colour1[0] = 1.0f, light.colour1[1] = 0.5f, light.colour1[2] = 0.0f;
  float rgb[3];
  float p[3] = {1, 0, 0};
  ASSERT_TRUE(light.GetRenderLightLevel(p, 1.0f, rgb));
  EXPECT_FLOAT_EQ(rgb[0], 0.75f);  // f = 1 - 1/4
  EXPECT_FLOAT_EQ(rgb[1], 0.375f);
  EXPECT_FLOAT_EQ(rgb[2], 0.0f);
  // The squared distance passed in decides, not the point: p has not moved, but 4.01 is more than
  // the squared radius 4.
  EXPECT_FALSE(light.GetRenderLightLevel(p, 4.01f, rgb));

  // Colour 2 at the rim, colour 1 at the centre.
  light.useColour2 = true;
  light.colour2[0] = 0.0f, light.colour2[1] = 0.0f, light.colour2[2] = 1.0f;
  ASSERT_TRUE(light.GetRenderLightLevel(p, 1.0f, rgb));
  // The colours are blended by f first and the result is then dimmed by f: red is 1 * 0.75 * 0.75
  // = 0.5625, blue is 0.25 * 0.75 = 0.1875.
  EXPECT_FLOAT_EQ(rgb[0], 0.75f * 0.75f);
  EXPECT_FLOAT_EQ(rgb[2], (1.0f - 0.75f) * 0.75f);
  light.useColour2 = false;

  // A 90 degree arc looking along +z.
  light.useArc = true;
  light.arc = 90;
  light.direction[2] = 1.0f;
  // The arc is the full width, 45 degrees to each side. The point ahead is about 11 degrees off
  // the axis and the one aside about 79, which a half width of 90 would let in.
  float ahead[3] = {0.2f, 0, 1}, aside[3] = {1, 0, 0.2f}, centre[3] = {0, 0, 0};
  EXPECT_TRUE(light.GetRenderLightLevel(ahead, 1.04f, rgb));
  EXPECT_FALSE(light.GetRenderLightLevel(aside, 1.04f, rgb));
  EXPECT_TRUE(light.GetRenderLightLevel(centre, 0, rgb)) << "the light's own point has no angle";
  light.useArc = false;

  light.highBound = 0.5f;
  // The low bound is a positive distance downwards: with the light at height 0, a point at -0.3
  // lies below -0.25. All three points are well within the radius, so only the bounds can refuse
  // them.
  light.lowBound = 0.25f;
  float above[3] = {0, 0.6f, 0}, below[3] = {0, -0.3f, 0}, inside[3] = {0, 0.4f, 0};
  EXPECT_FALSE(light.GetRenderLightLevel(above, 0.36f, rgb));
  EXPECT_FALSE(light.GetRenderLightLevel(below, 0.09f, rgb));
  EXPECT_TRUE(light.GetRenderLightLevel(inside, 0.16f, rgb));

  float fog[4];
  light.fogAlpha = 0.5f;
  ASSERT_TRUE(light.GetLightEffectAtLocation(inside, 1.0f, fog));
  // Fog keeps the colour at full strength and puts the falloff into alpha instead, 0.75 * 0.5 =
  // 0.375.
  EXPECT_FLOAT_EQ(fog[0], 1.0f);
  EXPECT_FLOAT_EQ(fog[3], 0.75f * 0.5f);
}

TEST(SceneLight, RadiusZeroLightsOnlyItsOwnPoint) {
  qs::SceneLight light = LightAt(1, 0, 1, 0);
  EXPECT_EQ(light.radiusSquared, 0.0f);
  // The inverse is 0 rather than a division by zero, so the falloff at the light's own point stays
  // 1.
  EXPECT_EQ(light.inverseRadiusSquared, 0.0f);
  qs::SceneLighting lighting = Dark();
  lighting.lights.push_back(light);
  EXPECT_FLOAT_EQ(RedAt(lighting, 1, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(RedAt(lighting, 1.01f, 0, 1), 0.0f);
}

TEST(SceneLighting, VertexSumsAndLimitsEachChannel) {
  qs::SceneLighting lighting;  // ambient 1 + extra 1
  qs::SceneLight light = LightAt(0, 0, 0, 4);
  // Red sums to 7 and is cut to 2, and green sums to -7 and is raised to 0. NaN fails every
  // ordered comparison, so a plain limit could let it through.
  light.colour1[0] = 5.0f, light.colour1[1] = -9.0f, light.colour1[2] = std::nanf("");
  lighting.lights.push_back(light);
  float p[3] = {0, 0, 0}, rgb[3];
  lighting.Vertex(p, rgb);
  EXPECT_EQ(rgb[0], 2.0f);
  EXPECT_EQ(rgb[1], 0.0f);
  EXPECT_EQ(rgb[2], 0.0f) << "NaN becomes 0";

  // With the lights off every point has ambient plus extra, limited to 2.
  lighting.enabled = false;
  lighting.ambient[0] = 0.25f, lighting.extra[0] = 0.5f;
  lighting.ambient[1] = 1.5f, lighting.extra[1] = 1.0f;
  lighting.Vertex(p, rgb);
  EXPECT_FLOAT_EQ(rgb[0], 0.75f);
  EXPECT_EQ(rgb[1], 2.0f);
  // The count goes by the lights themselves and ignores the scene's enabled switch.
  EXPECT_EQ(lighting.ActiveCount(), 1);
}

TEST(SceneLighting, NightOnlyLightsFollowTheClock) {
  qs::SceneLight light = LightAt(0, 0, 0, 1);
  // The light is switched off, so only the clock can make it shine. Inside both windows it shines
  // at full strength, without a fade.
  light.on = false;
  light.nightOnly = true;
  struct Case {
    const char* label;
    int hour, minute;
    bool lit;
  };
  const Case cases[] = {{"full day", 7, 0, false},
                        {"sunrise window", 6, 10, true},
                        {"sunset window", 17, 40, true},
                        {"night", 18, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    qs::SceneLighting lighting = Dark();
    lighting.time = qs::WorldTime::FromHourMinute(c.hour, c.minute);
    lighting.lights.push_back(light);
    EXPECT_FLOAT_EQ(RedAt(lighting, 0, 0, 0), c.lit ? 1.0f : 0.0f);
    EXPECT_EQ(lighting.ActiveCount(), c.lit ? 1 : 0);
  }
  // A fog light never adds to a vertex.
  qs::SceneLighting lighting = Dark();
  qs::SceneLight fog = LightAt(0, 0, 0, 1);
  fog.useFog = true;
  lighting.lights.push_back(fog);
  EXPECT_FLOAT_EQ(RedAt(lighting, 0, 0, 0), 0.0f);
  EXPECT_EQ(lighting.ActiveCount(), 0);
}

TEST(SceneLighting, BoxQueriesUseTheRightCorners) {
  qs::SceneLighting lighting = Dark();
  // A small light at each of two corners: (0,0,0) bottom and (1,1,1) top.
  lighting.lights.push_back(LightAt(0, 0, 0, 0.5f));
  // A radius of 0.5 in a unit box keeps each light to its own corner.
  lighting.lights.push_back(LightAt(1, 1, 1, 0.5f));
  float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  float mean[3];
  lighting.AmbientForBox(lo, hi, mean);
  EXPECT_FLOAT_EQ(mean[0], 0.25f) << "one of four bottom corners is lit";
  float corners[4][3];
  lighting.CornersForBox(lo, hi, corners);
  // The light at (0, 0, 0) shows in none of the four corners, unlike in the mean above, which sees
  // it and not the top one.
  EXPECT_FLOAT_EQ(corners[0][0], 0.0f);
  EXPECT_FLOAT_EQ(corners[1][0], 0.0f);
  EXPECT_FLOAT_EQ(corners[2][0], 0.0f);
  EXPECT_FLOAT_EQ(corners[3][0], 1.0f) << "(max x, max y, max z) comes last";

  // Green averages to (0 + 0 + 4 + 4) / 4 = 2. Limiting each corner to 2 before averaging would
  // give 1.
  const float four[4][3] = {{2, 0, 1}, {2, 0, 1}, {2, 4, 1}, {2, 4, 1}};
  float rgb[3];
  lighting.Ambient(four, rgb);
  EXPECT_FLOAT_EQ(rgb[0], 2.0f);
  EXPECT_FLOAT_EQ(rgb[1], 2.0f);
  EXPECT_FLOAT_EQ(rgb[2], 1.0f);
}

}  // namespace
