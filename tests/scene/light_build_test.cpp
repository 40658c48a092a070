/*
 * Builds lights and layer tints from entity properties and checks which source each value comes
 * from. Block writes properties to bytes and reads them back as a qs::Esh, and LightInstance puts
 * such a block into a placed light. BuildSceneLight then merges the instance's block with an
 * optional prototype block, while BuildLayerTints turns the instance's colours into four tints,
 * one per layer.
 */
#include <gtest/gtest.h>

#include "resource/entity_file.h"
#include "resource/esh.h"
#include "scene/colour.h"
#include "scene/lighting.h"
#include "support/esh_builder.h"

namespace {

qs::Esh Block(const fixture::EshBuilder& builder) {
  fixture::Bytes bytes = builder.Build();
  qs::Reader reader(bytes.data(), bytes.size());
  qs::Esh esh;
  std::string error;
  EXPECT_TRUE(esh.Read(reader, &error)) << error;
  return esh;
}

qs::EntityInstance LightInstance(const fixture::EshBuilder& props) {
  qs::EntityInstance instance;
  instance.className = "Light";
  instance.entPath = "entities/lights/torch.ent";
  // The frame below has (0, 1, 0) as its third row, which is why the light is expected to point
  // along +y.
  instance.hasFrame = true;
  // Rotation rows, then the position.
  instance.frame = {1, 0, 0, 0, 0, -1, 0, 1, 0, 2.5f, 1.0f, -3.0f};
  instance.properties = Block(props);
  return instance;
}

// On and the radius are in both blocks with the right type, and they settle opposite ways: the
// prototype wins for On, the instance for the radius. A value found in one block only is taken
// from there.
TEST(BuildSceneLight, EachPropertyFromTheRightBlockFirst) {
  fixture::EshBuilder own;
  own.Bool("On", true)
      .Bool("Use Color2", true)
      .Float("Radius (meters)", 3.0f)
      .Vec3("Color1", 0.5f, 0.25f, 1.0f)
      .String("Intensity string (a-z)", "amz")
      .Int("Fog Alpha", 7);  // the wrong type: the prototype's value is taken
  fixture::EshBuilder proto;
  proto.Bool("On", false)
      .Bool("Night Only", true)
      .Float("Radius (meters)", 9.0f)
      .Vec3("Color2", 0.1f, 0.2f, 0.3f)
      .Bool("Repeating light intenstity", false)
      .Int("Arc (degrees)", 90)
      .Float("Fog Alpha", 0.4f);
  qs::EntityInstance instance = LightInstance(own);
  qs::Esh protoBlock = Block(proto);

  qs::SceneLight light = qs::BuildSceneLight(instance, &protoBlock);
  EXPECT_EQ(light.name, "entities/lights/torch.ent");
  EXPECT_EQ(light.position[0], 2.5f);
  EXPECT_EQ(light.position[1], 1.0f);
  EXPECT_EQ(light.position[2], -3.0f);
  EXPECT_EQ(light.direction[1], 1.0f) << "the third row of the rotation";
  EXPECT_FALSE(light.on) << "the prototype is asked first";
  EXPECT_TRUE(light.useColour2) << "the prototype has none: the instance's is taken";
  EXPECT_FALSE(light.repeating);
  EXPECT_EQ(light.colour2[2], 0.3f);
  EXPECT_TRUE(light.nightOnly);
  EXPECT_EQ(light.radius, 3.0f) << "the instance is asked first";
  // Derived from the radius that was chosen, 3 * 3 = 9; the prototype's radius would give 81.
  EXPECT_EQ(light.radiusSquared, 9.0f);
  EXPECT_FLOAT_EQ(light.inverseRadiusSquared, 1.0f / 9.0f);
  EXPECT_EQ(light.colour1[1], 0.25f);
  EXPECT_EQ(light.intensity, "amz");
  EXPECT_EQ(light.arc, 90);
  EXPECT_EQ(light.fogAlpha, 0.4f);
  // Neither block sets these two, so the defaults stand. An arc of 90 alone does not switch useArc
  // on.
  EXPECT_EQ(light.rateOfChange, 0);
  EXPECT_FALSE(light.useArc);

  // Without a prototype only the instance is asked, and the defaults fill the rest.
  qs::SceneLight alone = qs::BuildSceneLight(instance, nullptr);
  EXPECT_TRUE(alone.on);
  EXPECT_TRUE(alone.useColour2);
  EXPECT_TRUE(alone.repeating);
  EXPECT_FALSE(alone.nightOnly);
  EXPECT_EQ(alone.colour2[0], 1.0f);
  EXPECT_EQ(alone.arc, 360);
  // The instance's Fog Alpha of 7 has the wrong type, so without a prototype the default 0 is
  // used, not 7.
  EXPECT_EQ(alone.fogAlpha, 0.0f);
}

TEST(BuildLayerTints, LayersTakeTheirInstanceColours) {
  qs::EntityInstance instance;
  instance.hasColour[1] = true;  // "Hair"
  instance.colours[1] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  instance.hasColour[3] = true;  // "Team"
  instance.colours[3] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  const float factors[3] = {0.9f, 1.0f, 1.1f};
  qs::DrawTint tints[4];

  qs::BuildLayerTints(instance, factors, nullptr, true, tints);
  EXPECT_FALSE(tints[0].enabled);
  ASSERT_TRUE(tints[1].enabled);
  // The five numbers of an instance colour split into three for the colour, then the strength,
  // then the saturation blend.
  EXPECT_EQ(tints[1].colour[2], 0.4f);
  EXPECT_EQ(tints[1].strength, 0.5f);
  EXPECT_EQ(tints[1].saturationBlend, 0.6f);
  EXPECT_FALSE(tints[2].enabled);
  EXPECT_TRUE(tints[3].enabled);
  for (const qs::DrawTint& t : tints) EXPECT_EQ(t.light[2], 1.1f);

  // A map picks other colours; indices outside 0-3 give the neutral tint.
  const int32_t map[4] = {3, 1, 7, -1};
  // Layer 0 now takes colour 3 and layer 1 keeps colour 1. The array still holds the first call's
  // tints, so layer 3, enabled before, has to be reset by this call.
  qs::BuildLayerTints(instance, factors, map, true, tints);
  EXPECT_TRUE(tints[0].enabled);
  EXPECT_EQ(tints[0].colour[0], 1.0f);
  EXPECT_TRUE(tints[1].enabled);
  EXPECT_FALSE(tints[2].enabled);
  EXPECT_FALSE(tints[3].enabled);

  // With the flag off the instance colours are ignored, but the light factors are still written,
  // so an untinted layer is lit like the others.
  qs::BuildLayerTints(instance, factors, nullptr, false, tints);
  for (const qs::DrawTint& t : tints) {
    EXPECT_FALSE(t.enabled);
    EXPECT_EQ(t.strength, 0.0f);
    EXPECT_EQ(t.colour[0], 1.0f);
    EXPECT_EQ(t.light[0], 0.9f);
  }
}

}  // namespace
