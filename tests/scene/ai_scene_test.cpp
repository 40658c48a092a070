// The AI in loaded missions, driven by the scene tick: attackers close in and fire, the hurt
// flee, the curious investigate, patrols keep their route, and a seeded battle repeats.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_mission.h"

namespace game {
namespace {

using fixture::EshBuilder;

int Tag(const Scene& s, const std::string& tag) { return IndexOf(s, tag); }

// Valid only for a unit given a nature. Without one aiState is -1, which the cast turns into a
// huge index outside the vector. The reference holds as long as aiStates does not grow.
BaseAiState& StateOf(Scene& s, int unit) { return s.aiStates[static_cast<size_t>(s.entities[unit].aiState)]; }

// Runs ticks until `done` holds or `limit` ticks have passed; the ticks it took.
template <typename Done>
int RunUntil(Scene& s, int limit, Done done) {
  // The condition is tested after each 70 ms tick, so the earliest success is 1 even if it already
  // held before. Running out of ticks gives -1, which is why callers assert a result above 0.
  for (int t = 1; t <= limit; ++t) {
    s.Update(70);
    if (done()) return t;
  }
  return -1;
}

// Matches any part of a line and searches everything still in the log.
bool LogHas(const Scene& s, const std::string& part) {
  for (const std::string& line : s.log) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(AiScene, LoadedUnitsAreHandedToTheAi) {
  auto loaded = LoadMission(AiMission(64, {{"a", {8, 0, 8}, 1}, {"b", {40, 0, 40}, 2, "Coward"}, {"c", {20, 0, 8}, 2, ""}}));
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  // Three units but two states: "c" has an empty nature and gets no BaseAI object, so "b" owns
  // state 1.
  ASSERT_EQ(s.aiStates.size(), 2u);
  EXPECT_EQ(s.aiStates[1].nature, "Coward");
  // Column 1 is flight, and the 10 in the Coward row of the table is loaded as 1.0.
  EXPECT_FLOAT_EQ(s.aiStates[1].weight[1], 1.0f);
  EXPECT_EQ(s.entities[Tag(s, "c")].aiState, -1);
  EXPECT_TRUE(s.entities[Tag(s, "a")].hand1->valid);
}

TEST(AiScene, AnAttackerClosesInAndFires) {
  // The target stands 40 m away, beyond sight and range: a hit from it tells the attacker
  // where it is, and the attacker runs into range and shoots.
  auto loaded = LoadMission(AiMission(128, {{"hunter", {60, 0, 10}, 1}, {"prey", {60, 0, 170}, 2, ""}}));
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int hunter = Tag(s, "hunter"), prey = Tag(s, "prey");
  s.entities[prey].sentryMode = kSentryOff;
  s.rng.state = 5;
  // Writes what a hit would have left behind, a known enemy and a strong wish to attack (column
  // 0), because the prey is too far away to be noticed. highestScore is set to match the desire.
  StateOf(s, hunter).known = {prey};
  StateOf(s, hunter).desire[0] = 0.8f;
  StateOf(s, hunter).highestScore = 0.8f;
  const float startGap = s.BoxGapDistance(hunter, prey);
  // Allows 600 ticks, or 42 seconds of game time, to close the distance and fire.
  const int took = RunUntil(s, 600, [&] { return s.entities[hunter].attackTarget == prey; });
  ASSERT_GT(took, 0) << "never fired";
  EXPECT_LT(s.BoxGapDistance(hunter, prey), 30.0f);
  EXPECT_LT(s.BoxGapDistance(hunter, prey), startGap);
  // The carbine starts with 8 rounds loaded, so fewer than that shows a shot was really spent.
  EXPECT_LT(s.entities[hunter].loadedRounds, 8);
}

TEST(AiScene, AHurtCowardFlees) {
  auto loaded = LoadMission(AiMission(128, {{"coward", {60, 0, 60}, 1, "Coward"}, {"bully", {60, 0, 80}, 2, ""}}));
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int coward = Tag(s, "coward"), bully = Tag(s, "bully");
  s.entities[bully].sentryMode = kSentryOff;
  // One tick runs first, and the starting gap is measured only after it, so the comparison below
  // covers what follows the hit.
  s.Update(70);
  const float before = s.BoxGapDistance(coward, bully);
  // A hit raises attack and flight by the same 8 in the event table. The Coward row weighs flight
  // 10 against 1 for attack, so flight wins. The damage is small enough to leave the unit alive to
  // run.
  s.ApplyHit(bully, coward, 1, 0);
  ASSERT_FALSE(s.entities[coward].dead);
  ASSERT_GT(RunUntil(s, 200, [&] { return s.BoxGapDistance(coward, bully) > before + 5; }), 0);
  EXPECT_EQ(StateOf(s, coward).demeanourName, "MoveFlee");
  EXPECT_TRUE(LogHas(s, "coward flees (Coward nature)"));
}

TEST(AiScene, AUnitInvestigatesTheNoiseOfAFight) {
  auto loaded = LoadMission(AiMission(128, {{"guard", {20, 0, 20}, 1},
                                            {"shooter", {80, 0, 80}, 2, ""},
                                            {"victim", {84, 0, 80}, 2, ""}}));
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int guard = Tag(s, "guard"), shooter = Tag(s, "shooter"), victim = Tag(s, "victim");
  for (int i : {shooter, victim}) s.entities[i].sentryMode = kSentryOff;
  s.entities[shooter].team = 1;  // a fight on the guard's own side: nothing to attack
  // Clears every weight and then restores only column 9, investigation, so no other desire can
  // compete.
  StateOf(s, guard).weight = {};
  StateOf(s, guard).weight[9] = 1;
  s.AiBroadcastCombat(shooter, victim);
  // The disturbance is the shooter's cell, not the victim's at x = 84.
  EXPECT_EQ(s.entities[guard].disturbance, (std::array<int, 3>{80, 0, 80}));
  // A negative height marks that no disturbance is pending, so this waits until the guard has
  // dealt with it.
  const int took = RunUntil(s, 600, [&] { return s.entities[guard].disturbance[1] < 0; });
  ASSERT_GT(took, 0);
  const LiveEntity& g = s.entities[guard];
  // Measured in cells of a quarter metre: 12 cells are 3 m, so the guard must really have come
  // near the spot.
  EXPECT_LT(std::hypot(g.cellX - 80, g.cellZ - 80), 12.0);
  EXPECT_EQ(StateOf(s, guard).demeanourName, "MiscInvestigate");
}

TEST(AiScene, APatrolWalksItsRouteWaitingAtEachStop) {
  fixture::MissionBuilder m = AiMission(96, {{"walker", {10, 0, 10}, 1}});
  m.Place("WayPoint", fixture::PlacedAt({10, 0, 40}).String("Tag Name", "beat").Int("Waypoint Index", 1)
                          .Float("Pause Time", 3.0f));
  m.Place("WayPoint", fixture::PlacedAt({50, 0, 40}).String("Tag Name", "beat").Int("Waypoint Index", 2)
                          .Float("Pause Time", 1.0f).String("Action", "Look Around"));
  m.Place("WayPoint", fixture::PlacedAt({50, 0, 10}).String("Tag Name", "beat").Int("Waypoint Index", 3));
  m.Place("Controller", EshBuilder().Int("Player Index", 3).String("Controller Type", "Waypoints")
                            .String("Move Target Tag", "beat"));
  auto loaded = LoadMission(m, {});
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int walker = Tag(s, "walker");
  s.entities[walker].team = 3;
  BaseAiState& st = StateOf(s, walker);
  // Controllers are indexed from 0 in the order placed: AiMission adds those of teams 1 and 2, so
  // the "Waypoints" one is 2. The walker was loaded on team 1 and is moved over by hand.
  st.controller = 2;
  // The stops reached, each with the tick it was left for the next.
  std::vector<std::pair<int, int64_t>> stops;
  int last = st.waypoint;
  for (int t = 0; t < 1500 && stops.size() < 4; ++t) {
    s.Update(70);
    if (st.waypoint != last) {
      // Records the stop the unit was heading for until this tick. Waypoint indices 1 to 3 are
      // stored as 0 to 2, so a full lap and the return to the start read 0, 1, 2, 0.
      stops.emplace_back(last, s.tickCount);
      last = st.waypoint;
    }
  }
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[0].first, 0);
  EXPECT_EQ(stops[1].first, 1);
  EXPECT_EQ(stops[2].first, 2);
  EXPECT_EQ(stops[3].first, 0);
  // The target moves on in the tick a stop is reached, and the pause starts in that same tick. The
  // loop ends right there, so the full 3 seconds are still ahead. waitUntil is in seconds, at 0.07
  // per tick.
  EXPECT_DOUBLE_EQ(st.waitUntil - stops[3].second * 0.07, 3.0);  // the first stop's pause again
  EXPECT_TRUE(LogHas(s, "waypoint 2 action 'Look Around'"));
}

// Two teams of three fight to the end under one seed: one side dead, or out of rounds.
struct BattleResult {
  // Each line carries its tick number in front, so two equal logs also agree on when things
  // happened.
  std::vector<std::string> log;
  std::vector<int> hp;
  std::vector<std::array<int, 2>> cells;
  int64_t ticks = 0;
  int alive[3] = {0, 0, 0};
  int armed[3] = {0, 0, 0};  // living members with rounds left
};

// Living members of teams 1 and 2, all of them and those with rounds left.
void CountSides(const Scene& s, int alive[3], int armed[3]) {
  for (int team = 0; team < 3; ++team) alive[team] = armed[team] = 0;
  for (const LiveEntity& e : s.entities) {
    // Besides choosing who counts, the team range keeps the index inside the arrays of 3; team -1
    // would write before them. Slot 0 stays 0.
    if (!e.isCombatant || e.dead || e.team < 1 || e.team > 2) continue;
    ++alive[e.team];
    if (e.loadedRounds + e.spareRounds > 0) ++armed[e.team];
  }
}

BattleResult Battle(uint32_t seed) {
  std::vector<AiUnitSpec> units;
  for (int k = 0; k < 3; ++k) {
    units.push_back({"red" + std::to_string(k), {40 + 16 * k, 0, 30}, 1});
    // The sides start 80 cells, or 20 m, apart, which is within the carbine's 30 m. The third blue
    // unit is a coward, so flight is part of the battle too.
    units.push_back({"blue" + std::to_string(k), {40 + 16 * k, 0, 110}, 2, k == 2 ? "Coward" : "Default"});
  }
  auto loaded = LoadMission(AiMission(160, units));
  BattleResult r;
  EXPECT_TRUE(loaded->ok) << loaded->error;
  // ASSERT_TRUE returns without a value and cannot be used in a function with a result, so the
  // early exit is written out.
  if (!loaded->ok) return r;
  Scene& s = *loaded->scene;
  // Set after loading, so whatever the load may have drawn does not shift the sequence of the
  // battle.
  s.rng.state = seed;
  std::vector<std::string> all;
  for (int t = 0; t < 6000; ++t) {
    s.Update(70);
    for (const std::string& line : s.log) all.push_back(std::to_string(s.tickCount) + " " + line);
    // Emptied after each tick so that a line is collected once, under the tick that wrote it.
    s.log.clear();
    CountSides(s, r.alive, r.armed);
    if (r.alive[1] == 0 || r.alive[2] == 0 || r.armed[1] == 0 || r.armed[2] == 0) break;
  }
  r.log = all;
  r.ticks = s.tickCount;
  for (const LiveEntity& e : s.entities) {
    // The dead are kept in the lists, so the comparison also covers where each unit fell.
    if (!e.isCombatant) continue;
    r.hp.push_back(e.hitPoints);
    r.cells.push_back({e.cellX, e.cellZ});
  }
  CountSides(s, r.alive, r.armed);
  return r;
}

TEST(AiScene, ASeededBattleRunsToItsEndTheSameTwice) {
  const BattleResult a = Battle(11);
  const BattleResult b = Battle(11);
  // Two battles cut off at the limit of 6000 ticks could be equal as well, so this checks that one
  // side was really beaten or out of rounds.
  EXPECT_TRUE(a.alive[1] == 0 || a.alive[2] == 0 || a.armed[1] == 0 || a.armed[2] == 0)
      << "after " << a.ticks << " ticks";
  EXPECT_EQ(a.ticks, b.ticks);
  EXPECT_EQ(a.hp, b.hp);
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(a.log, b.log);
  // Guards against a battle in which hardly anything happened, whose short logs would match
  // trivially.
  EXPECT_GT(a.log.size(), 10u);
}

}  // namespace
}  // namespace game
