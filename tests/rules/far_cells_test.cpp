// Units whose cells lie at the ends of the int range, where a damaged file or a teleport order
// can put them: detection, skill and object use and the AI's attack approach and flight take
// the difference of two such cells without overflowing (the sanitizer build checks it) and
// still turn the right way.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ai_fixture.h"

namespace game::testing {
namespace {

TEST(FarCells, DifferencesAcrossTheIntRangeFaceTheRightWay) {
  struct Case {
    const char* what;
    int unitX, unitZ, foeX, foeZ;
    float angle;  // degrees between the unit's facing (+z) and the foe
    int facing;   // of eight, toward the foe
  };
  const Case cases[] = {
      {"low corner to high corner", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 45, 1},
      {"high corner to low corner", INT_MAX, INT_MAX, INT_MIN, INT_MIN, 135, 5},
      {"across the other diagonal", INT_MIN, INT_MAX, INT_MAX, INT_MIN, 135, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AiScene f;
    const int unit = f.Add(0, 0, 1, "guard");
    const int foe = f.Add(0, 50, 2, "hero");  // beyond the gun's reach: the attack approaches
    f[unit].hand1 = Gun("", 5.0f);
    const int st = f.Attach(unit);
    f.State(st).known = {foe};
    f[unit].cellX = c.unitX;
    f[unit].cellZ = c.unitZ;
    f[foe].cellX = c.foeX;
    f[foe].cellZ = c.foeZ;

    DetectTerms terms;
    f.scene->Detect(unit, foe, &terms, 1.0f);
    EXPECT_NEAR(terms.angle, c.angle, 0.01f);

    // Both orders turn the unit toward the foe before it sets out (off the map: no path).
    std::string message;
    f.scene->UseSkill(unit, "firstAid", foe, &message);
    EXPECT_EQ(f[unit].facing, c.facing) << message;
    f[foe].dead = true;
    f[unit].facing = 7 - c.facing;
    bool loot = false;
    f.scene->UseEntity(unit, foe, &message, &loot);
    EXPECT_EQ(f[unit].facing, c.facing) << message;
    f[foe].dead = false;

    // The approach and the flight aim off the map and find no path.
    EXPECT_FLOAT_EQ(f.scene->DemeanourAttack(f.State(st)), 0);
    EXPECT_FLOAT_EQ(f.scene->DemeanourFlee(f.State(st)), 0);
    EXPECT_FALSE(f[unit].moving);
  }
}

}  // namespace
}  // namespace game::testing
