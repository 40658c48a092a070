// A fight in a loaded mission: armed units read from their entity files shoot until one dies,
// and the corpse holds the dead unit's gear.
#include <gtest/gtest.h>

#include "rules/combat_fixture.h"
#include "scene/mission_fixture.h"
#include "support/sprite_builder.h"

namespace game {
namespace {

using fixture::EshBuilder;

// A human gunner of the sheet both fights use, drawn by `sprite`.
EshBuilder FightGunner(const std::string& sprite) {
  EshBuilder gunner;
  gunner.String("Sprite", sprite).String("Race Type", "Human");
  gunner.Nested("Attributes", fixture::SheetProps({6, 8, 6, 5, 5, 9, 5}));
  return gunner;
}

// The gunner's prototype at `path` and two of it ten cells apart: "red" of team 0 and "blue"
// of team 1.
void AddRedAndBlue(fixture::MissionBuilder& m, const std::string& path, const EshBuilder& gunner) {
  m.Prototype(path, "Actor", gunner);
  m.Actor(path, {20, 0, 20}, 0, EshBuilder().String("Tag Name", "red"));
  m.Actor(path, {20, 0, 30}, 1, EshBuilder().String("Tag Name", "blue"));
}

// A fight loaded from a mission made by AddRedAndBlue.
class CombatMission : public ::testing::Test {
 protected:
  // Loads the mission and finds both gunners; a failure fails the test.
  void Load(const fixture::MissionBuilder& m) {
    loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    red = loaded->scene->FindByTag("red");
    blue = loaded->scene->FindByTag("blue");
    ASSERT_GE(red, 0);
    ASSERT_GE(blue, 0);
  }

  std::unique_ptr<LoadedMission> loaded;
  int red = -1;
  int blue = -1;
};

fixture::MissionBuilder ArmedMission() {
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Sprite("sprites/units/gunner.spr");
  EshBuilder gunner = FightGunner("sprites/units/gunner");
  fixture::SlotEntity(gunner, "Hand1", "Weapon", fixture::FirearmProps("Carbine", 30, 40, 6, "9mm", 3));
  fixture::SlotEntity(gunner, "Inventory", "Pack", fixture::AmmoPackProps("9mm", 12));
  AddRedAndBlue(m, "entities/units/gunner.ent", gunner);
  return m;
}

TEST_F(CombatMission, ShootsUntilDeathAndLeavesTheGearOnTheCorpse) {
  ASSERT_NO_FATAL_FAILURE(Load(ArmedMission()));
  Scene& scene = *loaded->scene;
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

// Two gunners whose sprite can recoil, fall back, and die riddled or burnt.
fixture::MissionBuilder FlinchMission() {
  fixture::MissionBuilder m = fixture::SampleMission();
  fixture::SpriteSpec sprite = fixture::FigureSprite(1, 2, 8, 16, 32);
  const fixture::SpriteSequenceSpec frames = sprite.sequences[0];
  sprite.sequences.clear();
  for (const char* name :
       {"default", "StandBreathe", "StandRecoil", "StandFallback", "Death", "DeathRiddled", "DeathFire"}) {
    fixture::SpriteSequenceSpec sequence = frames;
    sequence.name = name;
    sprite.sequences.push_back(sequence);
  }
  m.File("sprites/units/flincher.spr", fixture::SpriteBytes(sprite));
  AddRedAndBlue(m, "entities/units/flincher.ent", FightGunner("sprites/units/flincher"));
  return m;
}

// A hit of at most a tenth of the maximum is shrugged off by an idle target; anything more,
// or any hit on a busy one, makes it recoil, unless it is walking or attacking itself.
TEST_F(CombatMission, WhatMakesATargetRecoil) {
  struct Case {
    const char* what;
    int damage;
    const char* action;  // the target's before the hit
    bool moving;
    int flags;
    const char* after;
  };
  const Case cases[] = {
      {"a tenth of 100 is shrugged off", 10, "", false, 0, ""},
      {"one more is felt", 11, "", false, 0, "Recoil"},
      {"a busy target feels a scratch", 1, "Reload", false, 0, "Recoil"},
      {"an attacker fights on", 50, "Attack", false, 0, "Attack"},
      {"a walker walks on", 50, "Walk", true, 0, "Walk"},
      {"knocked down it falls back", 5, "", false, 64, "Fall"},
  };
  ASSERT_NO_FATAL_FAILURE(Load(FlinchMission()));
  Scene& scene = *loaded->scene;
  for (const Case& c : cases) {
    LiveEntity& shooter = scene.entities[red];
    shooter.hand1 = testing::Gun();
    shooter.hand1.Edit().minDamage = shooter.hand1.Edit().maxDamage = c.damage;
    LiveEntity& target = scene.entities[blue];
    target.hitPoints = target.maxHitPoints = 100;
    target.action = c.action;
    target.moving = c.moving;
    target.knockedDown = false;
    scene.ApplyHit(red, blue, 1, c.flags);
    EXPECT_EQ(target.hitPoints, 100 - c.damage * (c.flags & 2 ? 2 : 1)) << c.what;
    EXPECT_EQ(target.action, c.after) << c.what;
    EXPECT_EQ(target.knockedDown, c.flags == 64) << c.what;
  }
}

// Normal and gas deaths are riddled only by more damage than the maximum; other kinds name
// their own sequence, and a kind the sprite lacks falls back to the plain death.
TEST_F(CombatMission, TheDeathFitsTheBlow) {
  struct Case {
    const char* type;
    int damage;
    const char* kind;
    const char* sequence;
  };
  const Case cases[] = {
      {"normal", 100, "", "Death"},        {"Normal", 101, "Riddled", "DeathRiddled"},
      {"gas", 101, "Riddled", "DeathRiddled"}, {"fire", 1, "Fire", "DeathFire"},
      {"plasma", 500, "", "Death"},
  };
  ASSERT_NO_FATAL_FAILURE(Load(FlinchMission()));
  Scene& scene = *loaded->scene;
  LiveEntity& target = scene.entities[blue];
  for (const Case& c : cases) {
    target.dead = false;
    target.hitPoints = target.maxHitPoints = 100;
    scene.KillEntity(blue, c.type, c.damage);
    EXPECT_EQ(target.persona->deathStyle, c.kind) << c.type << " " << c.damage;
    EXPECT_EQ(target.sequenceName, c.sequence) << c.type << " " << c.damage;
  }
  // The script's kill deals exactly the maximum: never riddled.
  target.dead = false;
  target.hitPoints = 100;
  EXPECT_TRUE(scene.ScriptKill(blue));
  EXPECT_EQ(target.persona->deathStyle, "");
  EXPECT_EQ(target.sequenceName, "Death");
}

}  // namespace
}  // namespace game
