// Detection: the radius from perception, facing, sneak, light and posture against the gap, and
// a solid cell in the way.
#include <gtest/gtest.h>

#include "ai_fixture.h"

namespace game::testing {
namespace {

struct DetectCase {
  const char* what;
  float targetX, targetZ;    // metres; the observer stands at the origin facing +z
  int observerFacing = 0;
  int observerDirections = 8;
  int observerSneak = 0;
  int targetSneak = 0;
  float ambient = 1;         // light at the target
  const char* posture = "Stand";
  bool detected;
  float radius;
  float angle;
};

TEST(Detection, Table) {
  const DetectCase cases[] = {
      // Perception 5, full light, standing target ahead: radius 27 m against a box gap of 26.9 m.
      {"gap 26.9 m ahead", 0, 27.4f, 0, 8, 0, 0, 1, "Stand", true, 27, 0},
      {"gap 27 m ahead", 0, 27.5f, 0, 8, 0, 0, 1, "Stand", false, 27, 0},
      {"brighter than full light counts as full", 0, 27.5f, 0, 8, 0, 0, 2, "Stand", false, 27, 0},
      {"behind", 0, -5, 0, 8, 0, 0, 1, "Stand", false, 0, 180},
      {"at the side", 10, 0, 0, 8, 0, 0, 1, "Stand", true, 20.25f, 90},
      {"side, facing it", 10, 0, 2, 8, 0, 0, 1, "Stand", true, 27, 0},
      {"no directions count as eight", 10, 0, 2, 0, 0, 0, 1, "Stand", true, 27, 0},
      // Sneak 100 in the dark: 120 effective, radius 27 x 100/220 x 1/3.
      {"sneak in the dark", 0, 4.5f, 0, 8, 0, 100, 0, "Stand", true, 4.0909f, 0},
      {"sneak in the dark, crouching", 0, 4.5f, 0, 8, 0, 100, 0, "Crouch", false, 3.2727f, 0},
      {"prone in full light", 0, 17, 0, 8, 0, 0, 1, "Prone", false, 16.2f, 0},
      {"posture words are exact", 0, 17, 0, 8, 0, 0, 1, "prone", true, 27, 0},
      // Half the observer's sneak beats the target's by 150: the sneak factor tops out at 100.
      {"a sneaking observer", 0, 100, 0, 8, 300, 0, 1, "Stand", true, 2700, 0},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.what);
    AiScene f;
    const int o = f.Add(0, 0, 1, "watcher");
    const int t = f.Add(c.targetX, c.targetZ, 2, "sneaker");
    f[o].facing = c.observerFacing;
    f[o].directions = c.observerDirections;
    f[o].attributes.Edit().skills[kSneak] = c.observerSneak;
    f[t].attributes.Edit().skills[kSneak] = c.targetSneak;
    f[t].posture = c.posture;
    f.scene->lighting.ambient[0] = f.scene->lighting.ambient[1] = f.scene->lighting.ambient[2] = c.ambient;
    f.scene->lighting.extra[0] = f.scene->lighting.extra[1] = f.scene->lighting.extra[2] = 0;
    DetectTerms terms;
    EXPECT_EQ(f.scene->Detect(o, t, &terms, 1.0f), c.detected);
    EXPECT_EQ(terms.detected, c.detected);
    EXPECT_NEAR(terms.radius, c.radius, 0.001f);
    EXPECT_NEAR(terms.angle, c.angle, 0.01f);
    EXPECT_FLOAT_EQ(terms.baseRadius, 27);
    EXPECT_EQ(terms.perception, 5);
  }
}

TEST(Detection, DarkSneakTerms) {
  AiScene f;
  const int o = f.Add(0, 0, 1);
  const int t = f.Add(0, 3, 2);
  f[o].directions = 8;
  f[t].attributes.Edit().skills[kSneak] = 100;
  f.scene->lighting.ambient[0] = f.scene->lighting.ambient[1] = f.scene->lighting.ambient[2] = 0;
  f.scene->lighting.extra[0] = f.scene->lighting.extra[1] = f.scene->lighting.extra[2] = 0;
  DetectTerms terms;
  f.scene->Detect(o, t, &terms, 0.5f);
  EXPECT_FLOAT_EQ(terms.light, 0);
  EXPECT_FLOAT_EQ(terms.targetSneak, 120);
  EXPECT_FLOAT_EQ(terms.sneakFactor, 100.0f / 220.0f);
  EXPECT_FLOAT_EQ(terms.lightFactor, 0.5f * 0.6666667f);
  EXPECT_FLOAT_EQ(terms.actionFactor, 0.5f);
  EXPECT_FLOAT_EQ(terms.distance, 2.5f);
  EXPECT_FALSE(terms.detected);  // 27 x 0.4545 x 0.3333 x 0.5 = 2.05 m
  // Light below 0.6 makes the sneaker better; from 0.6 on it does not.
  f.scene->lighting.ambient[0] = f.scene->lighting.ambient[1] = f.scene->lighting.ambient[2] = 0.6f;
  f.scene->Detect(o, t, &terms, 1.0f);
  EXPECT_FLOAT_EQ(terms.targetSneak, 100);
  EXPECT_NEAR(f.scene->EntityLightLevel(t), 0.6f, 1e-6f);
}

TEST(Detection, ASolidCellBetweenHidesAtAnyDistance) {
  AiScene f;
  const int o = f.Add(0, 0, 1);
  const int t = f.Add(0, 2, 2);
  f[o].directions = 8;
  f.Obstacle(0, 4, 40, 3);
  DetectTerms terms;
  EXPECT_FALSE(f.scene->Detect(o, t, &terms, 1.0f));
  EXPECT_TRUE(terms.blocked);
  EXPECT_GT(terms.radius, terms.distance);
  // A low partial blocker does not hide.
  f.Obstacle(0, 4, 40, 2);
  EXPECT_TRUE(f.scene->Detect(o, t, &terms, 1.0f));
}

TEST(Detection, DeadSelfAndBadIndicesStopEarly) {
  AiScene f;
  const int o = f.Add(0, 0, 1);
  const int t = f.Add(0, 2, 2);
  f[o].directions = 8;
  DetectTerms terms;
  EXPECT_FALSE(f.scene->Detect(o, o, &terms, 0.7f));
  EXPECT_FLOAT_EQ(terms.facingFactor, 1);
  EXPECT_FLOAT_EQ(terms.light, 1);
  EXPECT_FLOAT_EQ(terms.radius, 0);
  EXPECT_FLOAT_EQ(terms.actionFactor, 0.7f);
  EXPECT_FALSE(f.scene->Detect(o, 7, &terms, 1.0f));
  EXPECT_FALSE(f.scene->Detect(-1, t, nullptr, 1.0f));
  EXPECT_TRUE(f.scene->Detect(o, t, nullptr, 1.0f));
  f[t].dead = true;
  EXPECT_FALSE(f.scene->Detect(o, t, &terms, 1.0f));
  EXPECT_FLOAT_EQ(terms.distance, 0);
  f[t].dead = false;
  f[o].dead = true;
  EXPECT_FALSE(f.scene->Detect(o, t, nullptr, 1.0f));
}

}  // namespace
}  // namespace game::testing
