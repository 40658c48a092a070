#include <gtest/gtest.h>

#include <utility>

#include "rules/weapons.h"
#include "scene/live_entity.h"
#include "scene/shared_records.h"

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

  first.Edit().currentMode = 2;
  first.Edit().displayName = "jab";
  EXPECT_EQ(std::as_const(second)->currentMode, 0);
  EXPECT_EQ(std::as_const(second)->displayName, "punch");
  EXPECT_EQ(std::as_const(shared)->displayName, "punch");
  EXPECT_EQ(std::as_const(first)->displayName, "jab");

  second.Reset();
  EXPECT_FALSE(std::as_const(second)->valid);
  EXPECT_TRUE(std::as_const(shared)->valid);
}

// Reading through a record that is not const must neither make one nor break the sharing:
// only an edit may cost memory.
TEST(LazyRecord, ReadingNeverAllocatesOrUnshares) {
  LazyRecord<WeaponDef> empty;
  const WeaponDef* defaultRecord = &*empty;
  EXPECT_FALSE(empty->valid);
  const WeaponDef& read = empty;
  EXPECT_EQ(&read, defaultRecord);
  EXPECT_EQ(&*empty, defaultRecord);

  WeaponDef fist;
  fist.displayName = "punch";
  LazyRecord<WeaponDef> shared = fist;
  LazyRecord<WeaponDef> copy = shared;
  EXPECT_EQ(copy->displayName, "punch");
  EXPECT_EQ(&*copy, &*shared);
  copy.Edit().displayName = "jab";
  EXPECT_NE(&*copy, &*shared);
  EXPECT_EQ(shared->displayName, "punch");
}

// After a load, entities of one file with equal records hold one record; entities of another
// file or with a different record keep theirs, and a later change reaches only its own entity.
TEST(LazyRecord, EqualRecordsOfOneKindAreSharedAfterLoad) {
  std::vector<game::LiveEntity> crowd(4);
  for (game::LiveEntity& e : crowd) {
    e.entPath = "entities/raider.ent";
    e.attributes.Edit().strength = 7;
    e.hand1.Edit().displayName = "pipe";
  }
  crowd[2].attributes.Edit().strength = 9;
  crowd[3].entPath = "entities/guard.ent";
  game::ShareEqualRecords(crowd);

  EXPECT_EQ(&*crowd[0].attributes, &*crowd[1].attributes);
  EXPECT_EQ(&*crowd[0].hand1, &*crowd[2].hand1);
  EXPECT_NE(&*crowd[0].attributes, &*crowd[2].attributes);
  EXPECT_NE(&*crowd[0].attributes, &*crowd[3].attributes);
  EXPECT_FALSE(crowd[0].armour.Held());  // nothing is made for a record never written

  crowd[1].attributes.Edit().strength = 3;
  crowd[1].hand1.Edit().displayName = "knife";
  EXPECT_EQ(crowd[0].attributes->strength, 7);
  EXPECT_EQ(crowd[1].attributes->strength, 3);
  EXPECT_EQ(crowd[2].hand1->displayName, "pipe");
}

}  // namespace
