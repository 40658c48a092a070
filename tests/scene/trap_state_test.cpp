// What a trap skill did to a mine stays: a mine disarmed leaves play, one set off by a fumble
// stays harmless where it lies, and a failed attempt leaves it armed, in play and through a
// world save and its load.
#include <gtest/gtest.h>

#include "mission_fixture.h"
#include "rules/attributes.h"

namespace game {
namespace {

// A generator state whose next roll (v mod 100 + 1) is 42.
constexpr uint32_t kTrapRoll42 = 1;

// The sample mission with four mines in a row east of the wall, each named by its tag.
fixture::MissionBuilder MinesMission() {
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Prototype("entities/traps/mine.ent", "Mine", fixture::EshBuilder().String("Sprite", "sprites/props/crate"));
  int z = 30;
  for (const char* tag : {"untouched mine", "failed mine", "set-off mine", "disarmed mine"}) {
    m.Placed("Mine", "entities/traps/mine.ent", {40, 0, z}, fixture::EshBuilder().String("Tag Name", tag));
    z += 4;
  }
  return m;
}

struct TrapCase {
  const char* tag;
  int skill;           // the hero's traps skill: 100 always disarms, -1000 always fumbles
  bool result;
  const char* message;
  bool disarmed, gone;  // after the skill
};

const TrapCase kTrapCases[] = {
    {"untouched mine", 0, false, "", false, false},
    {"failed mine", 1, false, "mapHero failed to disarm the failed mine.", false, false},
    {"set-off mine", -1000, false, "mapHero fumbles carelessly and sets off the set-off mine.", true, false},
    {"disarmed mine", 100, true, "mapHero disarmed the disarmed mine.", true, true},
};

// The state of each mine: present, still `trapped`, and disarmed.
void ExpectTraps(const Scene& s, const char* when) {
  for (const TrapCase& c : kTrapCases) {
    SCOPED_TRACE(std::string(when) + ": " + c.tag);
    const int mine = NamedIndex(s, c.tag);
    if (c.gone) {
      EXPECT_TRUE(mine < 0 || s.entities[mine].removed);
      continue;
    }
    ASSERT_GE(mine, 0);
    EXPECT_TRUE(s.entities[mine].trapped);
    EXPECT_EQ(s.entities[mine].trapDisarmed, c.disarmed);
  }
}

TEST(TrapState, WhatATrapSkillDidStaysInPlayAndThroughASave) {
  auto loaded = LoadMission(MinesMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int hero = NamedIndex(s, "mapHero");
  ASSERT_GE(hero, 0);
  for (const TrapCase& c : kTrapCases) {
    const int mine = NamedIndex(s, c.tag);
    ASSERT_GE(mine, 0) << c.tag;
    ASSERT_TRUE(s.entities[mine].isTrap && s.entities[mine].trapped) << c.tag;
    if (*c.message == '\0') continue;
    s.PlaceEntity(hero, s.entities[mine].cellX - 3, s.entities[mine].cellZ);
    s.entities[hero].attributes.Edit().skills[kTraps] = c.skill;
    s.rng.state = kTrapRoll42;
    std::string m;
    EXPECT_EQ(s.UseSkill(hero, "traps", mine, &m), c.result) << c.tag;
    EXPECT_EQ(m, c.message);
    EXPECT_EQ(s.entities[mine].removed, c.gone) << c.tag;
  }
  ExpectTraps(s, "in play");
  // A mine set off cannot be set off again.
  const int setOff = NamedIndex(s, "set-off mine");
  s.PlaceEntity(hero, s.entities[setOff].cellX - 3, s.entities[setOff].cellZ);
  std::string m;
  EXPECT_TRUE(s.UseSkill(hero, "traps", setOff, &m));
  EXPECT_EQ(m, "The set-off mine was already disarmed.");

  // Saved and loaded twice: each load keeps what the skills did.
  std::vector<uint8_t> save;
  ASSERT_TRUE(s.WriteWorldSave("traps", &save, &m)) << m;
  auto back = LoadWithSave(*loaded, save, &m);
  ASSERT_TRUE(back) << m;
  ExpectTraps(*back, "loaded");
  std::vector<uint8_t> again;
  ASSERT_TRUE(back->WriteWorldSave("traps", &again, &m)) << m;
  auto twice = LoadWithSave(*loaded, again, &m);
  ASSERT_TRUE(twice) << m;
  ExpectTraps(*twice, "loaded twice");
}

}  // namespace
}  // namespace game
