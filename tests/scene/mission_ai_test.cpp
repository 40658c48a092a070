// The AI data of a mission: routes, controllers and AI states.
#include <gtest/gtest.h>

#include "mission_fixture.h"
#include "support/script_builder.h"

namespace game {
namespace {

using fixture::EshBuilder;
using fixture::MissionBuilder;

constexpr uint16_t kGuardSlot = 2;  // "guard1" of the sample mission, team 1

// Adds AI data to the sample mission, with entries mixed in that the loader has to sort, replace
// by defaults or pass over. The indices expected by the tests follow the order of placing, so a
// new controller or AI state belongs at the end.
MissionBuilder AiMission() {
  MissionBuilder m = fixture::SampleMission();
  fixture::ScriptBuilder script;
  script.Zone("Camp", {0, 0, 0}, {2, 1, 4});
  m.sections.push_back(script.Build());
  // Index 3 is placed before index 1, so the route comes out right only if it is sorted by number.
  // The waypoint tagged "other" must stay out of it.
  m.Place("WayPoint", fixture::PlacedAt({4, 0, 4}).String("Tag Name", "route").Int("Waypoint Index", 3)
                          .Float("Pause Time", 2.5f).String("Action", "Look Around"));
  m.Place("WayPoint", fixture::PlacedAt({8, 0, 4}).String("Tag Name", "route").Int("Waypoint Index", 1));
  m.Place("WayPoint", fixture::PlacedAt({9, 0, 9}).String("Tag Name", "other").Int("Waypoint Index", 0));
  EshBuilder patrol;
  patrol.Int("Player Index", 1).String("Controller Type", "Waypoints").String("Move Target Tag", "route");
  patrol.String("Working Zone", "camp").Int("Aggression", 4).Bool("Rand Move", true);
  patrol.Raw("Follow Target", fixture::kTypeEntityRef, {9, 0});  // too short: passed over
  // This has the same name as the short entry before it. The search has to go on past the unusable
  // one to find the guard.
  fixture::Ref(patrol, "Follow Target", kGuardSlot);
  m.Place("Controller", patrol);
  // An empty type is treated like a missing one and becomes "Stationary".
  m.Place("Controller", EshBuilder().Int("Player Index", 2).String("Controller Type", ""));
  m.Place("Controller", EshBuilder().Int("Player Index", 1));  // a second for team 1: never used
  EshBuilder brute;
  brute.String("Nature", "Brute").Bool("Use Cover", true).Float("Target Rating", 1.5f);
  fixture::Ref(brute, "Attached", kGuardSlot);
  m.Place("BaseAI", brute);
  EshBuilder stray;
  // Slot 0 attaches to no entity, so this state is dropped: three are placed, two are loaded, and
  // the next one gets index 1.
  fixture::Ref(stray, "Attached", 0);
  m.Place("BaseAI", stray);
  EshBuilder unknown;
  unknown.String("Nature", "Nope");
  fixture::Ref(unknown, "Attached", 3);  // the map's hero, team 0: no controller
  m.Place("BaseAI", unknown);
  return m;
}

TEST(MissionAi, RoutesControllersAndStates) {
  auto loaded = LoadMission(AiMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  ASSERT_EQ(s.controllers.size(), 3u);
  const ControllerState& patrol = s.controllers[0];
  EXPECT_EQ(patrol.player, 1);
  EXPECT_EQ(patrol.moveType, "Waypoints");
  ASSERT_EQ(patrol.route.size(), 2u);
  EXPECT_EQ(patrol.route[0].number, 1);
  EXPECT_EQ(patrol.route[0].cellX, 8);
  EXPECT_EQ(patrol.route[1].number, 3);
  EXPECT_FLOAT_EQ(patrol.route[1].pause, 2.5f);
  EXPECT_EQ(patrol.route[1].action, "Look Around");
  EXPECT_EQ(patrol.route[1].entity, -1);  // markers are not live entities here
  EXPECT_EQ(patrol.aggression, 4);
  EXPECT_TRUE(patrol.randMove);
  EXPECT_TRUE(patrol.hasHome);
  EXPECT_EQ(patrol.home, (std::array<float, 3>{4, 2, 8}));
  EXPECT_FALSE(patrol.hasFleePoint);
  EXPECT_EQ(patrol.retreatZone, "Anywhere");
  // The scene links entities by their index in the entities array, with -1 for none, so the
  // pointer from Named is turned into an index before comparing.
  const int guard = static_cast<int>(Named(s, "guard1") - s.entities.data());
  EXPECT_EQ(patrol.follow, guard);
  EXPECT_EQ(patrol.units, std::vector<int32_t>{guard});

  const ControllerState& idle = s.controllers[1];
  EXPECT_EQ(idle.moveType, "Stationary");
  EXPECT_EQ(idle.zone, "Anywhere");
  EXPECT_TRUE(idle.route.empty());
  EXPECT_EQ(idle.follow, -1);

  ASSERT_EQ(s.aiStates.size(), 2u);
  const BaseAiState& a = s.aiStates[0];
  EXPECT_EQ(a.entity, guard);
  // Team 1 has controllers 0 and 2; the first one placed is taken.
  EXPECT_EQ(a.controller, 0);
  EXPECT_EQ(a.nature, "Brute");
  EXPECT_EQ(a.tactic, "Advance");
  EXPECT_TRUE(a.useCover);
  EXPECT_FLOAT_EQ(a.targetScore, 1.5f);
  EXPECT_EQ(a.natureIndex, 1);
  EXPECT_FLOAT_EQ(a.desire[0], 0.1f);     // starting demeanours 1, 2, ... tenths
  // The rows hold ten weights each, so row 0 covers 1 to 10 and row 1 starts at 11 tenths.
  EXPECT_FLOAT_EQ(a.weight[0], 1.1f);     // row 1 of 1, 2, ...: 11
  EXPECT_FLOAT_EQ(a.thinkInterval, 1.5f);
  EXPECT_DOUBLE_EQ(a.waitUntil, -1.0);
  // The link runs both ways: the state names its entity, and the entity names its state.
  EXPECT_EQ(s.entities[guard].aiState, 0);

  const BaseAiState& b = s.aiStates[1];
  EXPECT_EQ(b.natureIndex, 0);  // "Nope" falls back on "Default"
  EXPECT_EQ(b.controller, -1);
  ASSERT_FALSE(s.log.empty());
  // An unknown nature is reported in the log but does not stop the mission from loading.
  EXPECT_EQ(s.log.back(), "Failed to find nature 'Nope' in AI");
  // The summary counts the states that were kept, without the dropped one, but all three
  // controllers, including the one that no unit uses.
  EXPECT_NE(s.loadSummary.find("; ai 2 baseAI, 3 controllers"), std::string::npos);
  EXPECT_NE(s.loadSummary.find("1 zones"), std::string::npos) << s.loadSummary;
}

// A missing table is not an error: the mission loads, and not even the unknown nature "Nope" is
// logged, as there is nothing to look it up in.
TEST(MissionAi, WithoutTheTableStatesHaveNoNature) {
  MissionBuilder m = AiMission();
  m.files.erase("tables/aitable.txt");
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok);
  const Scene& s = *loaded->scene;
  ASSERT_EQ(s.aiStates.size(), 2u);
  for (const BaseAiState& state : s.aiStates) {
    // -1 means no nature at all, unlike 0, which is the "Default" row. Demeanours and weights then
    // stay at 0.
    EXPECT_EQ(state.natureIndex, -1);
    EXPECT_FLOAT_EQ(state.desire[0], 0.0f);
    EXPECT_FLOAT_EQ(state.weight[9], 0.0f);
  }
  EXPECT_TRUE(s.log.empty());
}

}  // namespace
}  // namespace game
