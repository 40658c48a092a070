#include <gtest/gtest.h>

#include <utility>

#include "rules/weapons.h"
#include "scene/live_entity.h"

namespace {

using game::LazyRecord;
using game::WeaponDef;

// Natural weapons are shared among actors: one actor changing its own must never reach another's,
// and an entity that has none reads the default record.
TEST(LazyRecord, CopiesShareUntilOneIsWrittenAndEmptyReadsDefault) {
  LazyRecord<WeaponDef> empty;
  EXPECT_FALSE(std::as_const(empty)->valid);
  EXPECT_EQ(std::as_const(empty)->baseDamageType, "normal");

  WeaponDef fist;
  fist.valid = true;
  fist.displayName = "punch";
  LazyRecord<WeaponDef> shared;
  shared = fist;
  LazyRecord<WeaponDef> first = shared;
  LazyRecord<WeaponDef> second = shared;
  EXPECT_EQ(&*std::as_const(first), &*std::as_const(second));

  first->currentMode = 2;
  first->displayName = "jab";
  EXPECT_EQ(std::as_const(second)->currentMode, 0);
  EXPECT_EQ(std::as_const(second)->displayName, "punch");
  EXPECT_EQ(std::as_const(shared)->displayName, "punch");
  EXPECT_EQ(std::as_const(first)->displayName, "jab");

  second.Reset();
  EXPECT_FALSE(std::as_const(second)->valid);
  EXPECT_TRUE(std::as_const(shared)->valid);
}

}  // namespace
