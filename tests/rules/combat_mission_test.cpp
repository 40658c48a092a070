// A fight in a loaded mission: armed units read from their entity files shoot until one dies,
// and the corpse holds the dead unit's gear.
#include <gtest/gtest.h>

#include "scene/mission_fixture.h"

namespace game {
namespace {

using fixture::EshBuilder;

fixture::MissionBuilder ArmedMission() {
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Sprite("sprites/units/gunner.spr");
  EshBuilder gunner;
  gunner.String("Sprite", "sprites/units/gunner").String("Race Type", "Human");
  gunner.Nested("Attributes", fixture::SheetProps({6, 8, 6, 5, 5, 9, 5}));
  fixture::SlotEntity(gunner, "Hand1", "Weapon", fixture::FirearmProps("Carbine", 30, 40, 6, "9mm", 3));
  fixture::SlotEntity(gunner, "Inventory", "Pack", fixture::AmmoPackProps("9mm", 12));
  m.Prototype("entities/units/gunner.ent", "Actor", gunner);
  m.Actor("entities/units/gunner.ent", {20, 0, 20}, 0, EshBuilder().String("Tag Name", "red"));
  m.Actor("entities/units/gunner.ent", {20, 0, 30}, 1, EshBuilder().String("Tag Name", "blue"));
  return m;
}

TEST(CombatMission, ShootsUntilDeathAndLeavesTheGearOnTheCorpse) {
  auto loaded = LoadMission(ArmedMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& scene = *loaded->scene;
  const int red = scene.FindByTag("red");
  const int blue = scene.FindByTag("blue");
  ASSERT_GE(red, 0);
  ASSERT_GE(blue, 0);
  EXPECT_TRUE(scene.IsHostile(red, blue));
  LiveEntity& shooter = scene.entities[red];
  ASSERT_TRUE(shooter.hand1->valid);
  EXPECT_EQ(shooter.loadedRounds, 6);
  EXPECT_EQ(shooter.spareRounds, 12);
  ASSERT_TRUE(scene.SetWeaponMode(red, "Burst"));

  scene.rng.state = 3;
  std::string error;
  int orders = 0;
  while (!scene.entities[blue].dead && orders < 40) {
    ++orders;
    scene.entities[red].actionPoints = 20;  // no waiting for action points to come back
    ASSERT_TRUE(scene.OrderAttack(red, blue, &error)) << error;
  }
  const LiveEntity& corpse = scene.entities[blue];
  ASSERT_TRUE(corpse.dead);
  EXPECT_EQ(corpse.hitPoints, 0);
  EXPECT_EQ(corpse.action, "Death");
  EXPECT_EQ(corpse.sequenceName, "Death");
  EXPECT_EQ(scene.entities[red].kills, 1);
  EXPECT_EQ(scene.log.back(), "blue is killed by red");  // entities are named by their tag here
  ASSERT_FALSE(corpse.inventory.empty());
  EXPECT_EQ(corpse.inventory[0].displayName, "Carbine");
  bool pool = false;
  for (const Scene::Decal& d : scene.decals) pool = pool || (d.kind == 3 && d.cellX == corpse.cellX);
  EXPECT_TRUE(pool);
  // The dead are left alone.
  std::string refusal;
  EXPECT_FALSE(scene.OrderAttack(red, blue, &refusal));
  EXPECT_EQ(refusal, "target is not a legal target");
  const std::string trace = scene.TraceCombat();
  EXPECT_NE(trace.find("DEAD Death"), std::string::npos) << trace;
}

}  // namespace
}  // namespace game
