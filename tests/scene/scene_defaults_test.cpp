/*
 * Pins what a Scene, its options and a LiveEntity hold straight after construction, and what
 * becomes of them when copied or moved. The objects are built directly, with no mission loaded, so
 * the values come from construction alone. Each test makes its own objects, so the order of the
 * tests does not matter. A default changed on purpose has to be changed here too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "scene/scene.h"

namespace {

TEST(Scene, FreshSceneHasItsDefaults) {
  auto scene = std::make_unique<game::Scene>();
  // Entity indices and team numbers count from 0, so a zeroed field would name a real one; -1
  // cannot.
  EXPECT_EQ(scene->focus, -1);
  EXPECT_EQ(scene->playerTeam, -1);
  EXPECT_EQ(scene->lootContainer, -1);
  EXPECT_EQ(scene->lootLooter, -1);
  EXPECT_EQ(scene->centreRequest, -1);
  EXPECT_EQ(scene->rng.state, 1u);
  EXPECT_EQ(scene->difficulty, 1.0f);
  EXPECT_EQ(scene->options.insideScale, 3.0);
  EXPECT_TRUE(scene->options.lightsOn);
  EXPECT_TRUE(scene->options.tilesRoot.empty());
  EXPECT_EQ(scene->options.renderFactors, (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(scene->options.saveWorld, nullptr);
  EXPECT_TRUE(scene->interpolate);
  EXPECT_TRUE(scene->aiEnabled);
  EXPECT_TRUE(scene->scriptEnabled);
  EXPECT_FALSE(scene->turnBased);
  EXPECT_EQ(scene->audio, nullptr);
  EXPECT_TRUE(scene->entities.empty());
  EXPECT_TRUE(scene->lighting.enabled);
  EXPECT_EQ(scene->lighting.ambient[0], 1.0f);
  EXPECT_EQ(scene->lighting.extra[2], 1.0f);
  EXPECT_TRUE(scene->lighting.lights.empty());
  // 1.0 is the standard hash containers' own default, so this fails once either cache is tuned to
  // another load factor.
  EXPECT_EQ(scene->frameCache.max_load_factor(), 1.0f);
  EXPECT_EQ(scene->bakedLayers.max_load_factor(), 1.0f);
  static_assert(!std::is_copy_constructible_v<game::Scene>);
  static_assert(!std::is_move_constructible_v<game::Scene>);
}

TEST(Scene, OptionsCopyTheSquadAndShareTheSavedWorld) {
  std::vector<uint8_t> saved = {1, 2, 3};
  game::SceneOptions base;
  base.squadPaths = {"entities/units/a.ent", "entities/units/b.ent"};
  // Only the address is stored, so the vector has to outlive every options object that points to
  // it.
  base.saveWorld = &saved;
  base.spritesRoot = "core";
  game::SceneOptions copy(base);
  base.squadPaths.clear();
  base.spritesRoot.clear();
  EXPECT_EQ(copy.squadPaths.size(), 2u);
  EXPECT_EQ(copy.spritesRoot, "core");
  EXPECT_EQ(copy.saveWorld, &saved);
}

TEST(LiveEntity, NewEntityHasItsDefaults) {
  game::LiveEntity e;
  // A braced list deduces a single element type, so a member of another type does not compile here
  // and needs its own check.
  for (int v : {e.sequence, e.collection, e.programPos, e.team, e.attackTarget, e.pendingTalk,
                e.pendingSkillTarget, e.pendingUse, e.lootWaiting, e.driver, e.gunner, e.riding,
                e.aiState, e.lastAttacker, e.deferredSound}) {
    EXPECT_EQ(v, -1);
  }
  EXPECT_EQ(e.arrivalTick, -1);
  EXPECT_EQ(e.lastReplanTick, -1);
  EXPECT_EQ(e.level, 1);
  EXPECT_EQ(e.directions, 1);
  EXPECT_EQ(e.frameDelay, 66);
  EXPECT_EQ(e.posture, "Stand");
  EXPECT_EQ(e.footprintW, 4);
  EXPECT_EQ(e.footprintH, 12);
  EXPECT_EQ(e.footprintD, 4);
  EXPECT_TRUE(e.lootable);
  // Drive, tints and groundItem are read through a handle with no null check, so construction has
  // to put a record behind each.
  EXPECT_TRUE(e.drive->driveDone);
  EXPECT_TRUE(e.rebake);
  EXPECT_EQ(e.disturbance, (std::array<int, 3>{0, -1, 0}));
  EXPECT_EQ(e.bakedLight, 0xFFFFFFFFu);
  for (const qs::DrawTint& t : *e.tints) {
    EXPECT_FALSE(t.enabled);
    EXPECT_EQ(t.strength, 0.0f);
    EXPECT_EQ(t.light[1], 1.0f);
    EXPECT_EQ(t.colour[2], 1.0f);
  }
  for (const game::LiveEntity::Layer& l : e.layers) {
    EXPECT_FALSE(l.on);
    EXPECT_EQ(l.baked, nullptr);
    EXPECT_EQ(l.frame, nullptr);
  }
  EXPECT_EQ(e.groundItem->count, 1);
  EXPECT_EQ(e.groundItem->weight, 0.0f);
  EXPECT_TRUE(e.groundItem->className.empty());
  static_assert(!std::is_copy_constructible_v<game::LiveEntity>);
}

TEST(LiveEntity, ShownNameFallsBackToTheName) {
  game::LiveEntity e;
  e.name = "guard_03";
  EXPECT_EQ(e.ShownName(), "guard_03");
  e.displayName = "Sergeant Harl";
  EXPECT_EQ(e.ShownName(), "Sergeant Harl");
}

TEST(LiveEntity, MovingKeepsEveryMember) {
  game::LiveEntity e;
  e.name = "crate";
  e.inventory.resize(2);
  e.cellX = 7;
  game::LiveEntity moved(std::move(e));
  EXPECT_EQ(moved.name, "crate");
  EXPECT_EQ(moved.inventory.size(), 2u);
  EXPECT_EQ(moved.cellX, 7);
  // Growing the entity vector moves entities; indices keep naming the same entity.
  std::vector<game::LiveEntity> entities;
  // Nothing is reserved, so 40 insertions outgrow the storage and, with copying barred, each
  // regrowth goes through the move constructor. A reference into the vector does not survive that.
  for (int i = 0; i < 40; ++i) {
    entities.emplace_back();
    entities.back().instanceIndex = i;
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(entities[i].instanceIndex, i);
}

}  // namespace

namespace {

TEST(LiveEntity, RecordsStartAsTheRulesDefine) {
  game::LiveEntity e;
  EXPECT_FALSE(e.hand1->valid);
  EXPECT_FALSE(e.hand2->valid);
  EXPECT_FALSE(e.armour->valid);
  EXPECT_FALSE(e.groundItem->weapon->valid);
  EXPECT_FALSE(e.groundItem->armour->valid);

  // Items are copied into packs and containers; a copy has its own firing modes.
  game::LiveEntity::InvItem item;
  item.weapon.Edit().modes.resize(2);
  item.weapon.Edit().modes[0].name = "Single";
  game::LiveEntity::InvItem copy = item;
  // The write comes after the copy on purpose: copy was taken while the name was "Single", so if
  // Edit wrote to storage the two still shared, copy would read "Burst" as well.
  item.weapon.Edit().modes[0].name = "Burst";
  EXPECT_EQ(copy.weapon->modes[0].name, "Single");
}

}  // namespace
