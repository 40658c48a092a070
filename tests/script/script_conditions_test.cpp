// The condition vocabulary over a small built scene: unit counts per player, team and unit,
// zones, variables, timers, speech events, postures and object states; the team relation.
#include <gtest/gtest.h>

#include "script_scene.h"

namespace game {
namespace {

using fixture::EshBuilder;

// One row becomes one trigger with a single condition. The label names that trigger and is printed
// when the row fails, so it should stay unique enough to find. Row i is evaluated as trigger i, so
// the rows and the built triggers must keep the same order.
struct Case {
  const char* label;
  const char* kind;
  EshBuilder props;
  bool expected;
};

// Builds the properties of a count condition: whose units, which kind of count, and the comparison
// with a bound. Quantity("Player", "1", "Alive", kEqual, 2) asks whether player 1 has exactly 2
// living units. The detail names the stat and matters only for the kinds that average one.
EshBuilder Quantity(const char* subject, const std::string& value, const char* kind, uint8_t op, int16_t bound,
                    const char* detail = "") {
  EshBuilder props;
  if (std::string(subject) == "Player") {
    // A player is stored as a one-byte reference, not as text, so the value must be a number from
    // 0 to 255: std::stoi throws on other text, and the cast would wrap a larger number.
    props = PlayerRef(props, "Player", static_cast<uint8_t>(std::stoi(value)));
  } else {
    props.String(subject, value);
  }
  return Qual(Pair(props, "type", kind, detail), "has", op, bound);
}

// Narrows a count to a zone. With inLocation false the same zone selects the units outside it, as
// the raider rows show: one living raider outside the camp and none in it.
EshBuilder At(EshBuilder props, const std::string& zone, bool inLocation = true) {
  return props.String("at", zone).Bool("inLocation", inLocation);
}

std::vector<Case> Cases() {
  // These numbers are the operator byte stored in the condition, so they follow the file format
  // and must not be renumbered.
  enum { kLess = 0, kMore = 1, kEqual = 2 };
  return {
      {"always", "Always", {}, true},
      {"never", "Never", {}, false},
      {"unknown condition", "Skill Use Occured", {}, false},
      {"variable ignoring case", "Variable", Props().String("Variable", "door").String("is Value", "open"), true},
      {"variable with a trailing blank", "Variable", Props().String("Variable", "door").String("is Value", "Open "),
       false},
      {"campaign variable", "Variable",
       Props().String("Variable", "met").String("is Value", "YES").Bool("Campaign", true), true},
      {"campaign variable read as mission", "Variable", Props().String("Variable", "met").String("is Value", "yes"),
       false},
      {"speech event raised", "Speech Occured", Props().String("Speech Event was", "greeted"), true},
      {"speech event not raised", "Speech Occured", Props().String("Speech Event was", "farewell"), false},
      {"living heroes", "Quantity - Player", Quantity("Player", "1", "Alive", kEqual, 2), true},
      {"living raiders < 1", "Quantity - Player", Quantity("Player", "2", "Alive", kLess, 1), false},
      {"dead raiders", "Quantity - Player", Quantity("Player", "2", "Deaths", kEqual, 1), true},
      {"hero kills, any state", "Quantity - Player", Quantity("Player", "1", "Kills", kMore, 2), true},
      {"kills of the dead count", "Quantity - Player", Quantity("Player", "2", "Kills", kEqual, 1), true},
      {"heroes in camp", "Quantity - Player", At(Quantity("Player", "1", "Alive", kEqual, 2), "Camp"), true},
      {"raiders outside camp", "Quantity - Player", At(Quantity("Player", "2", "Alive", kEqual, 1), "camp", false),
       true},
      {"raiders in camp", "Quantity - Player", At(Quantity("Player", "2", "Alive", kEqual, 0), "Camp"), true},
      {"anywhere in any case", "Quantity - Player", At(Quantity("Player", "2", "Alive", kEqual, 1), "aNyWhErE"),
       true},
      {"team by name ignoring case", "Quantity - Team", Quantity("Team", "raiders", "Alive", kEqual, 1), true},
      {"team deaths", "Quantity - Team", Quantity("Team", "Squad", "Deaths", kEqual, 0), true},
      {"selected unit", "Quantity - Unit", Quantity("Unit", "hero2", "Selected", kEqual, 1), true},
      {"unselected unit", "Quantity - Unit", Quantity("Unit", "hero1", "Selected", kEqual, 0), true},
      {"crouching", "Quantity - Player", Quantity("Player", "1", "Crouching", kEqual, 1), true},
      {"standing", "Quantity - Player", Quantity("Player", "1", "Standing", kEqual, 1), true},
      {"prone, dead ones not counted", "Quantity - Player", Quantity("Player", "2", "Prone", kEqual, 0), true},
      {"average hit points", "Quantity - Player", Quantity("Player", "1", "Attribute", kEqual, 12, "hitPoints"), true},
      {"average of an unknown stat", "Quantity - Player", Quantity("Player", "1", "DerivedStat", kEqual, 0, "luck"),
       true},
      {"unknown kind counts 0", "Quantity - Player", Quantity("Player", "1", "alive", kEqual, 0), true},
      {"object state set false", "Object Script State", Props().String("Unit", "crate").Bool("ScriptState", false),
       true},
      {"object state unset is true", "Object Script State", Props().String("Unit", "hero1"), true},
      {"descending timer", "Timer", Qual(Props().String("Timer", "countdown"), "is", kEqual, 6), true},
      {"ascending timer", "Timer", Qual(Props().String("Timer", "stopwatch"), "is", kEqual, 3), true},
      {"timer never set", "Timer", Qual(Props().String("Timer", "other"), "is", kLess, 100), false},
      // 3 - 3.5 = -0.5 reads 0: toward zero, not down.
      {"descending timer just past zero", "Timer", Qual(Props().String("Timer", "late"), "is", kEqual, 0), true},
      {"all heroes at the exit grid", "All Alive at Exit Grid", PlayerRef(Props(), "Players at Exit Grid", 1), true},
      {"raiders not at the exit grid", "All Alive at Exit Grid", PlayerRef(Props(), "Players at Exit Grid", 2),
       false},
      {"exit grid of a player without units", "All Alive at Exit Grid",
       PlayerRef(Props(), "Players at Exit Grid", 0), false},
      // What the mission does not have: a tag, team or player that finds nothing has no units,
      // and a zone that is not there counts everywhere.
      {"missing unit has none alive", "Quantity - Unit", Quantity("Unit", "ghost", "Alive", kLess, 1), true},
      {"missing unit has no deaths", "Quantity - Unit", Quantity("Unit", "ghost", "Deaths", kMore, 0), false},
      {"missing team has none alive", "Quantity - Team", Quantity("Team", "Nobody", "Alive", kLess, 1), true},
      {"missing team has no kills", "Quantity - Team", Quantity("Team", "Nobody", "Kills", kEqual, 0), true},
      {"missing player has none alive", "Quantity - Player", Quantity("Player", "7", "Alive", kLess, 1), true},
      {"missing player averages 0", "Quantity - Player",
       Quantity("Player", "7", "Attribute", kEqual, 0, "hitPoints"), true},
      {"missing zone counts every living one", "Quantity - Player",
       At(Quantity("Player", "2", "Alive", kEqual, 1), "Nowhere"), true},
      {"missing zone ignores inLocation", "Quantity - Player",
       At(Quantity("Player", "1", "Alive", kEqual, 2), "Nowhere", false), true},
      {"object state of a missing unit is true", "Object Script State", Props().String("Unit", "ghost"), true},
      {"object state of a missing unit is not false", "Object Script State",
       Props().String("Unit", "ghost").Bool("ScriptState", false), false},
      {"missing player sees nobody", "Can See", PlayerRef(PlayerRef(Props(), "Player1", 7), "Player2", 2), false},
      {"missing player is not at the exit grid", "All Alive at Exit Grid",
       PlayerRef(Props(), "Players at Exit Grid", 7), false},
  };
}

// All rows share one scene and one script state, so a change made below for one row can alter the
// result of others. Conditions are evaluated directly, without running the triggers, so no row can
// change the state for the next.
TEST(ScriptConditions, TableOverABuiltScene) {
  const std::vector<Case> cases = Cases();
  std::vector<fixture::TriggerSpec> triggers;
  for (const Case& c : cases) triggers.push_back(TestTrigger(c.label).If(c.kind, c.props));
  ScriptScene s = BuildScene(triggers);
  // The loops below index both lists with the same i. If the load dropped a trigger, later rows
  // would be checked against the wrong condition or read past the end, so the test stops here.
  ASSERT_EQ(s.script().triggers.size(), cases.size());

  Scene& scene = s.scene();
  MissionScript& script = s.script();
  // Raider2 dies but keeps a kill. Player 2 then has 1 alive, 1 death and 1 kill, which separates
  // kinds that look at the living from kinds that do not.
  s.Unit("raider2").dead = true;
  s.Unit("raider2").kills = 1;
  s.Unit("hero1").kills = 3;
  // Only hero1 changes posture, so player 1 has one crouching and one standing unit.
  s.Unit("hero1").posture = "Crouch";
  // With hero2 at 15 the average is 25 / 2 = 12.5, which the row expects as 12.
  s.Unit("hero1").hitPoints = 10;
  s.Unit("hero2").hitPoints = 15;
  // The focused unit is the one that counts as selected: hero2 gives 1 and hero1 gives 0.
  scene.focus = s.Index("hero2");
  // The row asks for "open" and still matches, while "Open " does not: case is ignored, blanks are
  // kept.
  script.missionVars["door"] = "Open";
  // Stored only among the campaign variables, so the row without the Campaign flag has to miss it
  // even though the name and value agree.
  script.campaignVars["met"] = "yes";
  script.speechEvents.push_back("Greeted");
  // Only the crate gets an entry. Hero1 has none, and its row expects the missing entry to read as
  // true.
  script.objectStates[s.Index("crate")] = false;
  // The clock must be set together with the timers, because each reading depends on the time
  // passed since the timer's start: 20 - 16.5 = 3.5 seconds for all three.
  script.time = 20.0f;
  // The fields are start time, length and whether it counts down. This one reads 10 - 3.5 = 6.5,
  // cut to 6.
  script.timers["countdown"] = {16.5f, 10.0f, true};
  // Counting up, the length plays no part in the reading: 3.5 seconds have passed, cut to 3.
  script.timers["stopwatch"] = {16.5f, 10.0f, false};
  script.timers["late"] = {16.5f, 3.0f, true};

  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(script.EvaluateCondition(scene, script.triggers[i].conditions[0]), cases[i].expected) << cases[i].label;
  }
  // Each missing name is logged once, not at every evaluation.
  for (size_t i = 0; i < cases.size(); ++i) script.EvaluateCondition(scene, script.triggers[i].conditions[0]);
  // Four rows name the ghost, and each of their conditions reports it once. After two passes a log
  // line per evaluation would give 8, and one line per name for the whole script would give 1. The
  // other three counts follow the same rule.
  EXPECT_EQ(s.LogCount("no entity 'ghost'"), 4);
  EXPECT_EQ(s.LogCount("no team 'Nobody'"), 2);
  EXPECT_EQ(s.LogCount("no player '7'"), 4);
  EXPECT_EQ(s.LogCount("no zone 'Nowhere'"), 2);
}

// A player reference cut to one byte reads -1: it names nobody, not the combatants that
// belong to no player.
TEST(ScriptConditions, ADamagedPlayerReferenceHasNoUnits) {
  // Keeps the player reference type but shortens its payload to one byte, so the property is found
  // and only its value is unusable.
  const auto cut = [](fixture::EshBuilder props, const std::string& name) {
    return props.Raw(name, fixture::kTypePlayerRef, fixture::Bytes{1});
  };
  enum { kLess = 0, kMore = 1, kEqual = 2 };
  // One trigger for each condition that resolves a player: a count, a sight check and the exit
  // grid.
  ScriptScene s = BuildScene(
      {TestTrigger("none alive").If("Quantity - Player", Qual(Pair(cut(Props(), "Player"), "type", "Alive"), "has",
                                                              kEqual, 0)),
       TestTrigger("sees").If("Can See", PlayerRef(cut(Props(), "Player1"), "Player2", 1)),
       TestTrigger("exit").If("All Alive at Exit Grid", cut(Props(), "Players at Exit Grid"))});
  MissionScript& script = s.script();
  // Two combatants of no player, one standing in the zone beside the heroes.
  s.Unit("raider1").team = -1;
  // A unit's team field holds its player's number here, and -1 is also what the cut reference
  // reads. Comparing the two without checking the reference first would match both raiders.
  s.Unit("raider2").team = -1;
  // Placed inside the zone so that a wrong match would make the exit condition true and be
  // noticed. Outside it, the condition would be false for another reason.
  s.Unit("raider1").worldX = s.Unit("raider1").worldZ = 2.0f;
  s.Unit("raider1").worldY = 0;
  // Leaves raider1 as the only living unit of no player. A wrong match would count 1 alive instead
  // of 0, and would find every living one in the zone.
  s.Unit("raider2").dead = true;
  for (size_t i = 0; i < 3; ++i) {
    // Only the first condition holds, because it asks for exactly 0 living units. Seeing someone
    // and standing at the exit both need a unit.
    EXPECT_EQ(script.EvaluateCondition(s.scene(), script.triggers[i].conditions[0]), i == 0) << i;
  }
  EXPECT_EQ(s.LogCount("no player '-1'"), 3);
}

// A count treats a missing zone as everywhere, but the exit grid must not: a mission without the
// "Start Point" zone would otherwise let the players leave from any place.
TEST(ScriptConditions, ExitGridNeedsTheStartPointZone) {
  fixture::ScriptBuilder script;
  // Players are numbered in the order they are added, so "Hero" is player 1, the one the trigger
  // refers to.
  script.Zone("Camp", {0, -1, 0}, {5, 5, 5}).Player("Nature", 0, 0).Player("Hero", 2, 1);
  script.Triggers({TestTrigger("exit").If("All Alive at Exit Grid", PlayerRef(Props(), "Players at Exit Grid", 1))});
  ScriptScene s = BuildScene(script);
  EXPECT_FALSE(s.script().EvaluateCondition(s.scene(), s.script().triggers[0].conditions[0]));
}

// Only the living must stand in the zone, and at least one must live.
TEST(ScriptConditions, ExitGridCountsTheLivingOnly) {
  ScriptScene s = BuildScene({TestTrigger("raiders out").If("All Alive at Exit Grid",
                                                             PlayerRef(Props(), "Players at Exit Grid", 2))});
  MissionScript& script = s.script();
  auto holds = [&] { return script.EvaluateCondition(s.scene(), script.triggers[0].conditions[0]); };
  LiveEntity& inside = s.Unit("raider1");
  LiveEntity& outside = s.Unit("raider2");
  inside.worldX = inside.worldZ = 5.0f;  // the zone's corner, bounds included
  inside.worldY = 0;
  // Checks the starting point of the test: raider2 has to be outside, or the next expectation
  // would say nothing about a living unit that is missing from the zone.
  ASSERT_FALSE(script.Zone("Start Point")->Contains(outside.worldX, outside.worldY, outside.worldZ));
  EXPECT_FALSE(holds());
  outside.dead = true;
  EXPECT_TRUE(holds());
  // With nobody left alive, "all living units are inside" would be true of an empty group, so the
  // condition also demands one living unit.
  inside.dead = true;
  EXPECT_FALSE(holds());
}

TEST(ScriptConditions, CanSeeAmongLivingUnits) {
  auto canSee = [](uint8_t a, uint8_t b) {
    return PlayerRef(PlayerRef(Props(), "Player1", a), "Player2", b);
  };
  // Player 0 has no units to look with, and player 30 does not exist as a target. Both must give
  // false.
  ScriptScene s = BuildScene({TestTrigger("heroes see raiders").If("Can See", canSee(1, 2)),
                              TestTrigger("nature sees raiders").If("Can See", canSee(0, 2)),
                              TestTrigger("nobody").If("Can See", canSee(1, 30))});
  MissionScript& script = s.script();
  auto holds = [&](size_t i) { return script.EvaluateCondition(s.scene(), script.triggers[i].conditions[0]); };
  EXPECT_TRUE(holds(0));
  EXPECT_FALSE(holds(1));
  EXPECT_FALSE(holds(2));
  // Both raiders have to die, since one living raider in view could still satisfy the condition.
  s.Unit("raider1").dead = true;
  s.Unit("raider2").dead = true;
  EXPECT_FALSE(holds(0));
}

TEST(ScriptConditions, QuantityCountsAndAverages) {
  ScriptScene s = BuildScene(std::vector<fixture::TriggerSpec>{});
  MissionScript& script = s.script();
  const std::vector<int32_t> heroes = script.EntitiesOfPlayer(s.scene(), 1);
  ASSERT_EQ(heroes.size(), 2u);
  // Compares the whole list, so the lookup by team must give the same indices in the same order as
  // the lookup by player, whatever the case of the name.
  EXPECT_EQ(script.EntitiesOfTeam(s.scene(), "SQUAD"), heroes);
  EXPECT_TRUE(script.EntitiesOfTeam(s.scene(), "Nobody").empty());
  // A combatant of a player the script does not know belongs to team 0.
  s.Unit("raider1").team = 9;
  EXPECT_EQ(script.EntitiesOfTeam(s.scene(), "Neutral"), std::vector<int32_t>{s.Index("raider1")});

  s.Unit("hero1").hitPoints = 10;
  s.Unit("hero2").hitPoints = -15;
  EXPECT_EQ(script.Quantity(s.scene(), heroes, {"Attribute", "hitPoints"}, nullptr, true), -2);  // toward zero
  s.Unit("hero1").actionPoints = 7.9f;
  s.Unit("hero2").actionPoints = 4.5f;
  // Each value is cut to a whole number before it is added: 7 + 4 = 11, and 11 / 2 gives 5.
  // Averaging the fractions first would give 12.4 / 2 = 6.2 and so 6.
  EXPECT_EQ(script.Quantity(s.scene(), heroes, {"DerivedStat", "actionPoints"}, nullptr, true), 5);
  s.Unit("hero2").dead = true;
  // The dead unit leaves both the sum and the divisor, so the result is 10 / 1.
  EXPECT_EQ(script.Quantity(s.scene(), heroes, {"Attribute", "hitPoints"}, nullptr, true), 10);
  s.Unit("hero1").dead = true;
  // No living unit remains to divide by, and the average is defined as 0.
  EXPECT_EQ(script.Quantity(s.scene(), heroes, {"Attribute", "hitPoints"}, nullptr, true), 0);
  // Indices outside the scene are skipped, never read.
  EXPECT_EQ(script.Quantity(s.scene(), {-1, 100000}, {"Deaths", ""}, nullptr, true), 0);
}

TEST(ScriptConditions, ZonesAndTeamRelations) {
  ScriptScene s = BuildScene(std::vector<fixture::TriggerSpec>{});
  MissionScript& script = s.script();
  ASSERT_NE(script.Zone("CAMP"), nullptr);
  EXPECT_EQ(script.Zone("CAMP")->name, "Camp");
  EXPECT_EQ(script.Zone("Nowhere"), nullptr);
  const WorldZone& camp = *script.Zone("Camp");
  EXPECT_TRUE(camp.Contains(0, -1, 0));
  EXPECT_TRUE(camp.Contains(5, 5, 5));
  EXPECT_FALSE(camp.Contains(5.01f, 0, 0));

  // The arguments are player numbers, which are mapped to teams. A player is friendly to itself by
  // rule, not through the matrix, whose own cell stays 0 as checked below. Player 0 is the
  // exception and stays neutral even to itself.
  EXPECT_EQ(script.Relation(1, 1), 10);
  EXPECT_EQ(script.Relation(1, 0), 0);
  EXPECT_EQ(script.Relation(0, 0), 0);
  EXPECT_EQ(script.Relation(1, 2), -10);
  EXPECT_EQ(script.Relation(1, 3), 0);
  EXPECT_EQ(script.Relation(-1, 1), 0);
  script.SetAlignment(1, 2, 5);
  EXPECT_EQ(script.Relation(1, 2), 5);
  EXPECT_EQ(script.Relation(2, 1), -10);  // one direction only
  // A team's stance towards itself cannot be stored, and 9 lies beyond the last team of the
  // matrix, which holds 0 to 8.
  script.SetAlignment(1, 1, -3);
  script.SetAlignment(1, 9, -3);
  EXPECT_EQ(script.alignment[1][1], 0);
  // The scene's hostility test asks the relation.
  script.SetAlignment(1, 2, -10);
  EXPECT_TRUE(s.scene().IsHostile(s.Index("hero1"), s.Index("raider1")));
  EXPECT_FALSE(s.scene().IsHostile(s.Index("hero1"), s.Index("hero2")));
  script.SetAlignment(1, 2, 3);
  EXPECT_FALSE(s.scene().IsHostile(s.Index("hero1"), s.Index("raider1")));
  // Hostility is read from the first unit's side. Only the direction from 1 to 2 was changed, so
  // the raider still has -10 towards the hero.
  EXPECT_TRUE(s.scene().IsHostile(s.Index("raider1"), s.Index("hero1")));
  // A team outside 1..8 makes two different players enemies.
  script.players[2].team = 0;
  EXPECT_EQ(script.Relation(1, 2), -10);
  script.players[2].team = 9;
  EXPECT_EQ(script.Relation(1, 2), -10);
}

}  // namespace
}  // namespace game
