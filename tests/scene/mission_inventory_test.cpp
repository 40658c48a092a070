// Inventory on a loaded mission: armour worn from the start taken off and put back, and the
// item icons drawn from item sprites.
#include <gtest/gtest.h>

#include "mission_fixture.h"
#include "support/sprite_builder.h"
#include "support/zar_builder.h"

namespace game {
namespace {

using fixture::EshBuilder;

EshBuilder Vest() {
  EshBuilder effect;
  effect.Nested("DerivedStats", EshBuilder().Int("armorClass", 7).Int("normalThresh", 2).Int("energyResist", 15));
  effect.Nested("Skills", EshBuilder().Int("sneak", -5));
  return EshBuilder().String("Display Name", "Vest").String("Item Type", "Leather").Nested("Effect", effect);
}

TEST(MissionInventory, ArmourWornAtLoadComesOffCleanlyForEveryRaceSize) {
  for (const char* race : {"Human", "MutantLarge", "DogHuge"}) {
    fixture::MissionBuilder m = fixture::SampleMission();
    m.Prototype("entities/items/vest.ent", "Armour", Vest());
    EshBuilder own;
    own.String("Race Type", race).String("Tag Name", "subject");
    fixture::SlotEntity(own, "Armour", "Armour", Vest().String("EntPath", "entities/items/vest.ent"));
    m.Actor("entities/units/soldier.ent", {40, 0, 40}, 1, own);
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok) << loaded->error;
    Scene& s = *loaded->scene;
    const LiveEntity* found = Named(s, "subject");
    ASSERT_NE(found, nullptr);
    const int index = static_cast<int>(found - s.entities.data());
    LiveEntity& e = s.entities[static_cast<size_t>(index)];
    ASSERT_TRUE(e.armour->valid) << race;
    const bool onSheet = std::string(race) == "Human";
    const Attributes worn = e.attributes;

    std::string error;
    ASSERT_TRUE(s.MoveItem(index, 2, 3, &error)) << error;
    // Taken off: exactly the values the load put on, and nothing for the big races.
    EXPECT_EQ(e.attributes->armorClass, worn.armorClass - (onSheet ? 7 : 0)) << race;
    EXPECT_EQ(e.attributes->thresholds[kDamageNormal], worn.thresholds[kDamageNormal] - (onSheet ? 2 : 0)) << race;
    EXPECT_EQ(e.attributes->resistances[kDamageEnergy], worn.resistances[kDamageEnergy] - (onSheet ? 15 : 0)) << race;
    EXPECT_EQ(e.attributes->skills[kSneak], worn.skills[kSneak] + (onSheet ? 5 : 0)) << race;

    ASSERT_TRUE(s.MoveItem(index, 3, 2, &error)) << error;
    EXPECT_EQ(e.attributes->armorClass, worn.armorClass) << race;
    EXPECT_EQ(e.attributes->thresholds[kDamageNormal], worn.thresholds[kDamageNormal]) << race;
    EXPECT_EQ(e.attributes->resistances[kDamageEnergy], worn.resistances[kDamageEnergy]) << race;
    EXPECT_EQ(e.attributes->skills[kSneak], worn.skills[kSneak]) << race;
  }
}

// One frame of a square picture of one colour.
fixture::Picture Square(int w, int h, uint32_t colour) {
  fixture::Picture p = fixture::BlankPicture(w, h);
  fixture::FillRect(&p, 0, 0, w, h, colour, 255);
  return p;
}

fixture::SpriteSequenceSpec Seq(const std::string& name, int16_t collection) {
  fixture::SpriteSequenceSpec seq;
  seq.name = name;
  seq.collectionId = collection;
  seq.words = {0};
  seq.values = {0};
  return seq;
}

TEST(MissionInventory, ItemIcons) {
  fixture::MissionBuilder m = fixture::SampleMission();
  // Plain images: a 10 x 6 red layer 0 and a 4 x 2 blue layer 1 over it.
  fixture::SpriteSpec plain;
  plain.collections.push_back(fixture::CollectionFromPictures(
      "big", 1, 1, {Square(10, 6, 0xff0000), Square(4, 2, 0x0000ff)}));
  plain.collections.push_back(fixture::CollectionFromPictures("small", 1, 1, {Square(3, 3, 0x00ff00)}));
  plain.sequences = {Seq("GUIBIG", 0), Seq("guismall", 1)};
  m.File("sprites/items/medkit.spr", fixture::SpriteBytes(plain));
  // Packed images of two frames: layer 1 sits in slot 1 x 2 frames, not slot 1.
  std::vector<fixture::Picture> frames = {Square(6, 6, 0x202020), Square(2, 2, 0xffffff), {}, {},
                                          Square(6, 6, 0x808080), {}, {}, {}};
  fixture::SpriteSpec packed;
  packed.collections.push_back(fixture::CollectionFromPictures("big", 2, 1, frames, fixture::Packing::kGzip));
  packed.sequences = {Seq("guibig", 0)};
  m.File("sprites/items/packed.spr", fixture::SpriteBytes(packed));
  // Icons as wide as 4096 pixels are drawn; one pixel more is refused.
  for (int width : {4096, 4097}) {
    fixture::SpriteSpec wide;
    wide.collections.push_back(fixture::CollectionFromPictures("big", 1, 1, {Square(4, 1, 0x00ff00)}));
    fixture::SpriteRect& rect = wide.collections[0].rects[0];
    rect.x1 = rect.x0 + width;
    wide.sequences = {Seq("guibig", 0)};
    m.File("sprites/items/wide" + std::to_string(width) + ".spr", fixture::SpriteBytes(wide));
  }
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;

  const Bitmap* icon = nullptr;
  ASSERT_TRUE(s.ItemIcon("sprites/items/medkit", true, &icon));
  ASSERT_EQ(icon->width, 10);
  ASSERT_EQ(icon->height, 6);
  auto pixel = [](const Bitmap* b, int x, int y) {
    const uint8_t* p = &b->pixels[static_cast<size_t>((y * b->width + x) * 4)];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  };
  // Both layers anchored at their bottom centre: the blue one sits at x 3..6, y 4..5.
  EXPECT_EQ(pixel(icon, 0, 0), 0xff0000u);
  EXPECT_EQ(pixel(icon, 3, 4), 0x0000ffu);
  EXPECT_EQ(pixel(icon, 6, 5), 0x0000ffu);
  EXPECT_EQ(pixel(icon, 7, 5), 0xff0000u);
  const Bitmap* again = nullptr;
  ASSERT_TRUE(s.ItemIcon("sprites/items/medkit", true, &again));
  EXPECT_EQ(again, icon);  // cached

  ASSERT_TRUE(s.ItemIcon("sprites/items/medkit", false, &icon));
  EXPECT_EQ(icon->width, 3);

  ASSERT_TRUE(s.ItemIcon("sprites/items/packed", true, &icon));
  EXPECT_EQ(icon->width, 6);
  EXPECT_EQ(pixel(icon, 2, 4), 0xffffffu);
  EXPECT_EQ(pixel(icon, 0, 0), 0x202020u);

  ASSERT_TRUE(s.ItemIcon("sprites/items/wide4096", true, &icon));
  EXPECT_EQ(icon->width, 4096);
  EXPECT_EQ(icon->height, 1);
  EXPECT_FALSE(s.ItemIcon("sprites/items/wide4097", true, &icon));

  // No "guismall" sequence, an unknown sprite, an empty path: false, and failures stay cached.
  icon = nullptr;
  EXPECT_FALSE(s.ItemIcon("sprites/items/packed", false, &icon));
  EXPECT_EQ(icon, nullptr);
  EXPECT_FALSE(s.ItemIcon("sprites/items/nothing", true, &icon));
  EXPECT_FALSE(s.ItemIcon("", true, &icon));
  ASSERT_EQ(s.itemIcons.count("sprites/items/packed|guismall"), 1u);
  EXPECT_EQ(s.itemIcons["sprites/items/packed|guismall"].width, 0);
  // A figure sprite without icon sequences fails once and is never retried.
  EXPECT_FALSE(s.ItemIcon("sprites/items/rifle", true, &icon));
  const size_t cached = s.itemIcons.size();
  EXPECT_FALSE(s.ItemIcon("sprites/items/rifle", true, &icon));
  EXPECT_EQ(s.itemIcons.size(), cached);
}

}  // namespace
}  // namespace game
