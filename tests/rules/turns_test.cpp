// Turn-based rounds: the queue and its keys, switching the mode, ending turns and new rounds;
// placing entities, the player's side and the status texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "scene/scene.h"

namespace game {
namespace {

struct Unit {
  int perception;
  float ap;
  int maxAp;
};

std::unique_ptr<Scene> Combatants(const std::vector<Unit>& units) {
  auto s = std::make_unique<Scene>();
  for (size_t i = 0; i < units.size(); ++i) {
    LiveEntity e;
    e.name = "u" + std::to_string(i);
    e.isActor = e.isCombatant = true;
    e.attributes.Edit().perception = units[i].perception;
    e.actionPoints = units[i].ap;
    e.maxActionPoints = units[i].maxAp;
    s->entities.push_back(std::move(e));
  }
  return s;
}

size_t CountLines(const Scene& s, const std::string& start) {
  size_t n = 0;
  for (const std::string& line : s.log) n += line.rfind(start, 0) == 0;
  return n;
}

TEST(TurnQueue, OrderedByPerceptionTimesTheShareOfActionPointsLeft) {
  struct Case {
    const char* what;
    std::vector<Unit> units;
    std::vector<int32_t> queue;
    std::vector<float> keys;
  };
  const Case cases[] = {
      {"equal keys keep the entity order", {{6, 10, 10}, {8, 10, 10}, {8, 10, 10}}, {1, 2, 0}, {8, 8, 6}},
      {"2 of 10 at 9 after 5 of 10 at 4", {{9, 2, 10}, {4, 5, 10}}, {1, 0}, {2.0f, 1.8f}},
      {"no maximum: key 0, last", {{9, 5, 0}, {1, 1, 10}, {3, 0, 10}}, {1, 0, 2}, {0.1f, 0, 0}},
  };
  for (const Case& c : cases) {
    auto s = Combatants(c.units);
    s->RebuildTurnQueue();
    EXPECT_EQ(s->turnQueue, c.queue) << c.what;
    ASSERT_EQ(s->turnKeys.size(), c.keys.size()) << c.what;
    for (size_t k = 0; k < c.keys.size(); ++k) EXPECT_FLOAT_EQ(s->turnKeys[k], c.keys[k]) << c.what;
  }
}

TEST(TurnQueue, TheDeadAndNonCombatantsStayOutAndTheCurrentTurnIsKept) {
  auto s = Combatants({{5, 10, 10}, {7, 10, 10}, {6, 10, 10}, {9, 10, 10}});
  s->entities[3].dead = true;
  s->entities[0].isCombatant = false;
  s->SetTurnBased(true);
  EXPECT_EQ(s->turnQueue, (std::vector<int32_t>{1, 2}));
  s->EndTurn();
  ASSERT_EQ(s->ActiveTurnEntity(), 2);
  s->entities[1].actionPoints = 0;  // drops behind the current one
  s->RebuildTurnQueue();
  EXPECT_EQ(s->turnQueue, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(s->ActiveTurnEntity(), 2);
}

TEST(TurnMode, SwitchingOnReportsTheQueueOnce) {
  for (size_t count : {3u, 6u, 8u}) {
    auto s = Combatants(std::vector<Unit>(count, Unit{5, 7, 10}));
    s->tickCount = 42;
    s->SetTurnBased(true);
    s->SetTurnBased(true);
    EXPECT_TRUE(s->turnBased);
    EXPECT_EQ(s->round, 1);
    EXPECT_EQ(s->turnIndex, 0);
    EXPECT_EQ(s->entities[0].turnStartTick, 42);
    EXPECT_EQ(CountLines(*s, "turn-based ON: round 1, " + std::to_string(count) + " combatants"), 1u);
    EXPECT_EQ(CountLines(*s, "  queue["), std::min<size_t>(count, 6));
    EXPECT_EQ(s->log[1], "  queue[0] = 0 u0  key 3.50 (AP 7/10 x PE 5)");
    EXPECT_FLOAT_EQ(s->entities[0].actionPoints, 7);  // not refilled by switching on
  }
}

TEST(TurnMode, SwitchingOffRefillsTheLivingOnlyAndOnlyOnce) {
  auto s = Combatants({{5, 2, 10}, {5, 3, 8}});
  s->SetTurnBased(false);  // already off: nothing
  EXPECT_FLOAT_EQ(s->entities[0].actionPoints, 2);
  EXPECT_TRUE(s->log.empty());
  s->SetTurnBased(true);
  s->entities[1].dead = true;
  s->SetTurnBased(false);
  EXPECT_FALSE(s->turnBased);
  EXPECT_TRUE(s->turnQueue.empty());
  EXPECT_TRUE(s->turnKeys.empty());
  EXPECT_EQ(s->ActiveTurnEntity(), -1);
  EXPECT_FLOAT_EQ(s->entities[0].actionPoints, 10);
  EXPECT_FLOAT_EQ(s->entities[1].actionPoints, 3);
  EXPECT_EQ(s->log.back(), "turn-based OFF");
}

TEST(TurnMode, EndingTheLastTurnStartsANewRound) {
  auto s = Combatants({{8, 10, 10}, {6, 10, 10}, {4, 10, 10}, {5, 1, 10}});
  s->SetTurnBased(true);
  ASSERT_EQ(s->turnQueue, (std::vector<int32_t>{0, 1, 2, 3}));
  s->entities[0].actionPoints = 1;
  s->entities[1].dead = true;  // still queued: skipped
  s->entities[1].actionPoints = 2;
  s->tickCount = 5;
  s->EndTurn();
  EXPECT_EQ(s->ActiveTurnEntity(), 2);
  EXPECT_EQ(s->entities[2].turnStartTick, 5);
  s->EndTurn();
  EXPECT_EQ(s->ActiveTurnEntity(), 3);
  s->tickCount = 9;
  s->EndTurn();
  EXPECT_EQ(s->round, 2);
  EXPECT_EQ(s->log.back(), "--- round 2 ---");
  EXPECT_FLOAT_EQ(s->entities[0].actionPoints, 10);
  EXPECT_FLOAT_EQ(s->entities[3].actionPoints, 10);
  EXPECT_FLOAT_EQ(s->entities[1].actionPoints, 2);  // the dead are not refilled
  EXPECT_EQ(s->turnQueue, (std::vector<int32_t>{0, 3, 2}));
  EXPECT_EQ(s->turnIndex, 0);
  EXPECT_EQ(s->entities[0].turnStartTick, 9);

  s->SetTurnBased(false);
  s->EndTurn();  // outside turn-based mode: nothing
  EXPECT_EQ(s->round, 2);
}

// The units whose turns come, ending each turn, until a new round begins.
std::vector<int> TurnsToTheRoundsEnd(Scene& s) {
  std::vector<int> turns;
  const int64_t round = s.round;
  for (int guard = 0; guard < 100 && s.round == round; ++guard) {
    s.EndTurn();
    if (s.round == round) turns.push_back(s.ActiveTurnEntity());
  }
  return turns;
}

// Fault mended: a death rebuilt the queue by the points left, so the units that had not acted
// yet sorted ahead of the one whose turn it was and lost their turn, and the units that had
// acted came round again. Now the dead leave the queue and nobody else moves.
TEST(TurnMode, ADeathMidRoundTakesOnlyTheDeadOutOfTheQueue) {
  struct Case {
    const char* what;
    int current;              // whose turn it is when the unit dies
    int dies;
    int activeAfter;          // whose turn it is right after the death
    std::vector<int> rest;    // the turns that follow in the round
  };
  // Five rangers (0-4) and five raiders (5-9) of equal perception and full points: the queue
  // runs in index order.
  const Case cases[] = {
      {"a raider who has not acted yet", 0, 7, 0, {1, 2, 3, 4, 5, 6, 8, 9}},
      {"a ranger who has acted", 3, 1, 3, {4, 5, 6, 7, 8, 9}},
      {"the unit whose turn it is", 4, 4, 5, {6, 7, 8, 9}},
      {"the last unit on its turn: a new round", 9, 9, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Combatants(std::vector<Unit>(10, Unit{7, 8, 8}));
    s->SetTurnBased(true);
    while (s->ActiveTurnEntity() != c.current) s->EndTurn();
    s->entities[static_cast<size_t>(c.current)].actionPoints = 4;  // it attacked
    s->tickCount = 30;
    ASSERT_TRUE(s->ScriptKill(c.dies));
    EXPECT_EQ(s->ActiveTurnEntity(), c.activeAfter);
    EXPECT_EQ(s->entities[static_cast<size_t>(c.activeAfter)].turnStartTick, c.activeAfter == c.current ? 0 : 30);
    EXPECT_EQ(s->turnQueue.size(), 9u);
    EXPECT_EQ(s->turnKeys.size(), 9u);
    EXPECT_EQ(std::count(s->turnQueue.begin(), s->turnQueue.end(), c.dies), 0);
    EXPECT_EQ(TurnsToTheRoundsEnd(*s), c.rest);
  }
  // A death between turns does not skip anyone: the first ranger attacks, a raider dies, the
  // turn ends, and the second ranger's turn follows, still in round 1. The only combatant
  // dying leaves an empty queue.
  auto s = Combatants(std::vector<Unit>(10, Unit{7, 8, 8}));
  s->SetTurnBased(true);
  s->entities[0].actionPoints = 4;
  s->ScriptKill(5);
  s->EndTurn();
  EXPECT_EQ(s->ActiveTurnEntity(), 1);
  EXPECT_EQ(s->round, 1);
  auto lone = Combatants({{7, 8, 8}});
  lone->SetTurnBased(true);
  lone->ScriptKill(0);
  EXPECT_TRUE(lone->turnQueue.empty());
  EXPECT_EQ(lone->ActiveTurnEntity(), -1);
  lone->EndTurn();
  EXPECT_EQ(lone->round, 1);
}

TEST(TurnMode, BeginTurnForChecksItsIndex) {
  auto s = Combatants({{5, 10, 10}});
  s->tickCount = 17;
  s->BeginTurnFor(0);
  s->BeginTurnFor(1);
  s->BeginTurnFor(-1);
  EXPECT_EQ(s->entities[0].turnStartTick, 17);
}

TEST(Placing, PutsTheEntityOnTheFloorOrKeepsItsHeightOffTheGrid) {
  auto s = Combatants({{5, 10, 10}, {5, 10, 10}});
  s->nav.Reset(0, 0, 15, 15);
  s->nav.floor.assign(s->nav.floor.size(), 3);
  s->nav.floor[s->nav.Index(2, 2)] = kNoFloor;
  LiveEntity& e = s->entities[0];
  e.cellY = 7;
  e.moving = true;
  e.path = {{0, 0, 0}, {1, 0, 1}};
  ASSERT_TRUE(s->PlaceEntity(0, 5, 6));
  EXPECT_EQ(e.cellX, 5);
  EXPECT_EQ(e.cellY, 3);
  EXPECT_EQ(e.cellZ, 6);
  EXPECT_FLOAT_EQ(e.worldY, 0.75f);
  EXPECT_FALSE(e.moving);
  EXPECT_TRUE(e.path.empty());
  EXPECT_EQ(e.screenBase, (std::array<int, 2>{-6, -21 - 33}));
  EXPECT_EQ(e.box, (std::array<int, 6>{3, 3, 4, 7, 15, 8}));
  EXPECT_TRUE(s->nav.dynamicBlocked[s->nav.Index(5, 6)]);  // the blockers follow

  struct Case {
    int x, z, y;
  };
  for (const Case& c : {Case{40, -3, 3}, Case{2, 2, 3}}) {  // off the grid; a cell without floor
    ASSERT_TRUE(s->PlaceEntity(0, c.x, c.z));
    EXPECT_EQ(e.cellX, c.x);
    EXPECT_EQ(e.cellZ, c.z);
    EXPECT_EQ(e.cellY, c.y);
    EXPECT_FLOAT_EQ(e.worldX, c.x * 0.25f);
  }
  EXPECT_FALSE(s->PlaceEntity(-1, 1, 1));
  EXPECT_FALSE(s->PlaceEntity(2, 1, 1));
}

TEST(Sides, ThePlayersSideAndOwnership) {
  auto s = Combatants({{5, 10, 10}, {5, 10, 10}, {5, 10, 10}});
  s->entities[0].team = 2;
  s->entities[1].team = 1;
  s->entities[2].team = -1;
  EXPECT_EQ(s->PlayerSide(), -1);
  EXPECT_FALSE(s->IsPlayerOwned(0));
  s->focus = 1;
  EXPECT_EQ(s->PlayerSide(), 1);
  s->squad = {0};
  EXPECT_EQ(s->PlayerSide(), 2);
  s->squad = {9};  // not an entity: the focus decides
  EXPECT_EQ(s->PlayerSide(), 1);
  s->playerTeam = 2;
  EXPECT_EQ(s->PlayerSide(), 2);
  EXPECT_TRUE(s->IsPlayerOwned(0));
  EXPECT_FALSE(s->IsPlayerOwned(1));
  EXPECT_FALSE(s->IsPlayerOwned(2));  // no team
  EXPECT_FALSE(s->IsPlayerOwned(3));
  EXPECT_FALSE(s->IsPlayerOwned(-1));

  // A loaded script says who the human plays: players of side 2.
  s->script.loaded = true;
  s->script.players.resize(2);
  s->script.players[1].side = 2;
  EXPECT_TRUE(s->IsPlayerOwned(0));  // team 2 has no player record: the player's team decides
  EXPECT_TRUE(s->IsPlayerOwned(1));
  s->playerTeam = 1;
  s->script.players[1].side = 0;
  EXPECT_FALSE(s->IsPlayerOwned(1));
}

TEST(StatusFloats, OneEntryPerEntityAndTextAndNoneForABadIndex) {
  auto s = Combatants({{5, 10, 10}, {5, 10, 10}});
  s->clockMs = 1000;
  s->PushStatusFloat(0, "!", 500);
  s->clockMs = 1200;
  s->PushStatusFloat(0, "!", 500);
  ASSERT_EQ(s->statusFloats.size(), 1u);
  EXPECT_EQ(s->statusFloats[0].expiryMs, 1700);
  s->PushStatusFloat(0, "?", 100);
  s->PushStatusFloat(1, "!", 100);
  EXPECT_EQ(s->statusFloats.size(), 3u);
  s->PushStatusFloat(2, "!", 100);
  s->PushStatusFloat(-1, "!", 100);
  EXPECT_EQ(s->statusFloats.size(), 3u);
}

}  // namespace
}  // namespace game
