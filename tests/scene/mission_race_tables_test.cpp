// The race tables are read once per scene, even when they give no punches.
#include <gtest/gtest.h>

#include "mission_fixture.h"

namespace game {
namespace {

TEST(MissionRaceTables, ATableWithoutPunchesIsNotReadAgain) {
  fixture::MissionBuilder m = fixture::SampleMission();
  m.File("tables/races.txt", std::string("races = { {{Human}} {{Ghoul}} }\nkick_entities = { \"Boot\" }\n"));
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  EXPECT_EQ(s.raceNames, (std::vector<std::string>{"Human", "Ghoul"}));
  EXPECT_FALSE(s.LoadRaceTables());
  EXPECT_FALSE(s.LoadRaceTables());
  EXPECT_EQ(s.raceNames, (std::vector<std::string>{"Human", "Ghoul"}));
  EXPECT_EQ(s.kickEntities, (std::vector<std::string>{"Boot"}));
}

}  // namespace
}  // namespace game
