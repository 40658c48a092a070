// Actions that change the mission: variables, objectives, debrief lines, exit code, rewards,
// alignment, timers, object states, click speech, teams, the camera; names that find nothing.
#include <gtest/gtest.h>

#include "script_scene.h"

namespace game {
namespace {

using fixture::EshBuilder;
using fixture::TriggerSpec;

// A trigger that is active from the start, so its actions run in the first tick.
TriggerSpec Running(const std::string& name) {
  // Takes the shared test trigger and switches it on, so a test needs no condition or other
  // trigger to start it.
  TriggerSpec t = TestTrigger(name);
  t.active = true;
  return t;
}

TEST(ScriptActions, StoryActionsChangeTheScript) {
  // The actions run in the order listed, all within one tick, and several depend on that: the
  // objective has to exist before it is completed, and the debrief has to hold its three lines
  // before it is shown.
  TriggerSpec story = Running("story");
  story.Do("Set Variable", Props().String("Variable", "door").String("Value", "open"))
      .Do("Set Variable", Props().String("Variable", "met").String("Value", "yes").Bool("Campaign", true))
      .Do("Add Objective", Props().String("Add Objective", "obj_find").Bool("with popup box", true))
      .Do("Add Objective", Props().String("Add Objective", "obj_find"))
      .Do("Add Objective", Props().String("Add Objective", "OBJ_FIND"))
      .Do("Complete Objective", Props().String("Complete Objective", "obj_find"))
      .Do("Add text to Debrief text list", Props().Int("Position", 5).String("Keyname", "late"))
      .Do("Add text to Debrief text list", Props().Int("Position", 1).String("Keyname", "early"))
      .Do("Add text to Debrief text list", Props().Int("Position", 5).String("Keyname", "later"))
      .Do("Display Debrief window and text")
      .Do("Display World Text", Props().String("Text Label", "txt_hello"))
      .Do("Add Experience", Props().Int("XP amount", 250))
      .Do("Add Experience To Player", Props().Int("XP amount", 50))
      .Do("Add Reputation", Props().Int("Reputation Amount", -3))
      .Do("Toggle Exit Grids")
      .Do("Set Mission State", Props().String("State", "UnCovered").String("Set Mission", "Harbour"))
      .Do("Set Mission State", Props().String("State", "Gone").String("Set Mission", "Mine"))
      .Do("Mission Complete", Props().String("Complete Mission", "Harbour"))
      .Do("End Mission", Props().String("Exit to", "Fail Screen"));
  ScriptScene s = BuildScene({story});
  s.Tick();
  MissionScript& script = s.script();
  EXPECT_EQ(script.missionVars["door"], "open");
  EXPECT_EQ(script.campaignVars["met"], "yes");
  // The Campaign flag sends the variable to the other map instead of to both. Asking with count
  // matters, because reading with [] would insert the name.
  EXPECT_EQ(script.missionVars.count("met"), 0u);
  ASSERT_EQ(script.objectives.size(), 2u);  // the same name once; another letter case is another objective
  EXPECT_TRUE(script.objectives[0].done);
  EXPECT_FALSE(script.objectives[1].done);
  EXPECT_TRUE(script.objectivePopup);
  EXPECT_EQ(s.LogCount("objective added: obj_find"), 1);
  // Lines are kept in order of position, and equal positions keep the order in which they were
  // added: 5 late, 1 early, 5 later becomes early, late, later.
  const std::vector<std::pair<int32_t, std::string>> sorted = {{1, "early"}, {5, "late"}, {5, "later"}};
  EXPECT_EQ(script.debriefLines, sorted);
  EXPECT_TRUE(script.debriefShown);
  EXPECT_EQ(s.LogCount("debrief shown (3 lines)"), 1);
  EXPECT_EQ(script.worldText, "txt_hello");
  EXPECT_EQ(script.worldTextUntil, s.scene().clockMs + 5000);
  // Both experience actions feed the same total: 250 + 50.
  EXPECT_EQ(script.experience, 300);
  EXPECT_EQ(s.LogCount("+50 XP (total 300)"), 1);
  EXPECT_EQ(script.reputation, -3);
  EXPECT_EQ(s.LogCount("reputation -3 (total -3)"), 1);
  EXPECT_TRUE(script.exitGridsOn);
  // UnCovered is stored as 1. A state word outside the vocabulary, such as Gone, is still
  // recorded, with the value 0.
  const std::vector<std::pair<std::string, int32_t>> states = {{"Harbour", 1}, {"Mine", 0}};
  EXPECT_EQ(script.missionStateChanges, states);
  EXPECT_EQ(s.LogCount("mission 'Mine' state -> Gone"), 1);
  EXPECT_EQ(s.LogCount("mission complete: Harbour"), 1);
  EXPECT_EQ(script.exitCode, 2);
  EXPECT_EQ(s.LogCount("trigger fired: story"), 1);

  // The world text goes once its time has come.
  s.Tick(71);
  EXPECT_EQ(script.worldText, "txt_hello");
  s.Tick();
  EXPECT_EQ(script.worldText, "");
}

TEST(ScriptActions, OddValuesAndRepeats) {
  TriggerSpec t = Running("odd");
  // Each action here has an unknown name, a value out of range or a default to fall back on. They
  // share one tick, so none of them may keep the later ones from running.
  t.Do("Complete Objective", Props().String("Complete Objective", "never_added"))
      .Do("End Mission", Props().String("Exit to", "Somewhere Else"))
      .Do("Set Team Alignment Matrix",
          Props().String("Change", "squad").String("Alignment towards", "SQUAD").Int("to (-10enemy..0neutral..10friend)", 4))
      .Do("Set Team Alignment Matrix",
          Props().String("Change", "Raiders").String("Alignment towards", "Squad").Int("to (-10enemy..0neutral..10friend)", 200))
      .Do("Toggle Exit Grids", Props().Bool("Exit Grids On", false))
      .Do("Lock/Unlock Door", Props().String("Door", "gate").Bool("LockState", false))
      .Do("Play Bink Movie", Props().String("Bink File", "intro.bik"))
      .Do("Play Wav", Props().String("Wav File", "alarm"))
      .Do("set variable", Props().String("Variable", "x").String("Value", "1"))
      .Do("Add Experience", Props().Int("XP amount", 2147483647))
      .Do("Add Experience", Props().Int("XP amount", 10));
  ScriptScene s = BuildScene({t});
  s.Tick();
  MissionScript& script = s.script();
  EXPECT_TRUE(script.objectives.empty());
  // Completing an objective raises the popup even though no such objective was added; the name is
  // logged but not put into the list.
  EXPECT_TRUE(script.objectivePopup);
  EXPECT_EQ(s.LogCount("objective complete: never_added"), 1);
  EXPECT_EQ(script.exitCode, 0);
  EXPECT_EQ(s.LogCount("end mission: Somewhere Else"), 1);
  // Team names match in any letter case, so both names mean team 1. The change is logged, yet a
  // team's alignment towards itself stays 0.
  EXPECT_EQ(script.alignment[1][1], 0);
  EXPECT_EQ(s.LogCount("alignment squad -> SQUAD = 4"), 1);
  // The matrix holds signed bytes and the value is not clamped to the -10 to 10 of the property
  // name: 200 - 256 = -56.
  EXPECT_EQ(script.alignment[2][1], -56);
  // Only the direction named by the action changes; Squad's own view of Raiders keeps its starting
  // value.
  EXPECT_EQ(script.alignment[1][2], -10);
  EXPECT_FALSE(script.exitGridsOn);
  EXPECT_EQ(s.LogCount("exit grids off"), 1);
  EXPECT_EQ(s.LogCount("door 'gate' lock -> unlocked"), 1);
  EXPECT_EQ(s.LogCount("play bink: intro.bik"), 1);
  EXPECT_EQ(s.LogCount("play wav: alarm"), 1);  // no mixer: only the line
  // Action names, unlike team names, must match in letter case. The misspelt one is reported and
  // sets no variable.
  EXPECT_EQ(s.LogCount("action not implemented: set variable"), 1);
  EXPECT_TRUE(script.missionVars.empty());
  EXPECT_EQ(script.experience, 2147483647);  // the total saturates instead of wrapping
}

// Names and values that differ from the vocabulary only in their spelling, each in a mission
// of its own.
TEST(ScriptActions, EachSpellingOfTheVocabulary) {
  // One action with all that it may leave behind. The exit code and the state list are compared in
  // every row, so a row with 0 and an empty list also says that the action must not touch them.
  struct Case {
    const char* action;
    EshBuilder props;
    int32_t exitCode;
    const char* logLine;  // "" none expected
    std::vector<std::pair<std::string, int32_t>> missionStates;
  };
  auto exitTo = [](const char* where) { return Props().String("Exit to", where); };
  auto state = [](const char* text) { return Props().String("State", text).String("Set Mission", "Mine"); };
  auto gift = [] { return Props().String("Unit", "raider1").String("Item", "crate"); };
  // Destinations and state words are case-sensitive: "death screen" gives exit code 0 where "Death
  // Screen" gives 3, and "visited" gives state 0 where "Visited" gives 2. The odd word is still
  // logged as written. Play Wav and Play Sound are two names for one action, and so are the two
  // Give Item forms.
  const std::vector<Case> cases = {
      {"End Mission", exitTo("World Map"), 1, "end mission: World Map", {}},
      {"End Mission", exitTo("Fail Screen"), 2, "end mission: Fail Screen", {}},
      {"End Mission", exitTo("Death Screen"), 3, "end mission: Death Screen", {}},
      {"End Mission", exitTo("death screen"), 0, "end mission: death screen", {}},
      {"Set Mission State", state("UnCovered"), 0, "mission 'Mine' state -> UnCovered", {{"Mine", 1}}},
      {"Set Mission State", state("Visited"), 0, "mission 'Mine' state -> Visited", {{"Mine", 2}}},
      {"Set Mission State", state("visited"), 0, "mission 'Mine' state -> visited", {{"Mine", 0}}},
      {"Play Wav", Props().String("Wav File", "beep"), 0, "play wav: beep", {}},
      {"Play Sound", Props().String("Wav File", "beep"), 0, "play wav: beep", {}},
      {"Give Item to Human", gift(), 0, "raider1 gives crate to the squad", {}},
      {"Give Item from NPC to Human", gift(), 0, "raider1 gives crate to the squad", {}},
      {"Set Death Text", Props().String("Set Death Text to", "txt_dead"), 0, "", {}},
      {"Set Random Speech", Props().String("Set Random Speech for Unit", "hero1").String("to", "n"), 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.logLine);
    TriggerSpec t = Running("spelling");
    t.Do(c.action, c.props);
    // A new scene for each row, since an exit code or state change left by one row would spoil the
    // next.
    ScriptScene s = BuildScene({t});
    s.Tick();
    EXPECT_EQ(s.script().exitCode, c.exitCode);
    if (*c.logLine) {
      EXPECT_EQ(s.LogCount(c.logLine), 1);
    }
    EXPECT_EQ(s.script().missionStateChanges, c.missionStates);
    // For the rows without a log line this check is what shows that the action is known; an
    // unknown name would change nothing either.
    EXPECT_EQ(s.LogCount("action not implemented"), 0);
    EXPECT_EQ(s.LogCount("trigger fired: spelling"), 1);
  }
}

// Two teams whose names differ only in letter case: the alignment names the last of them, and
// a player changing team passes through both and stays in the last.
TEST(ScriptActions, TeamNamesFindTheLastTeamOfThatName) {
  TriggerSpec t = Running("teams");
  t.Do("Set Team Alignment Matrix",
       Props()
           .String("Change", "Squad")
           .String("Alignment towards", "Raiders")
           .Int("to (-10enemy..0neutral..10friend)", 3))
      .Do("Change Team", PlayerRef(Props(), "Player", 2).String("Team", "SQUAD"));
  // The triggers are added after the extra team because they have to end the script. The teams are
  // then 0 neutral, 1 Squad, 2 Raiders and 3 squad.
  fixture::ScriptBuilder script = BaseScript();
  script.Team("squad");  // team 3
  script.Triggers({t});
  ScriptScene s = BuildScene(script);
  MissionScript& m = s.script();
  // Kept from before the tick, to show that team 1 is passed over. The assertion below makes sure
  // the value is not 3 already, or the later comparison would prove nothing.
  const int8_t first = m.alignment[1][2];
  ASSERT_NE(first, 3);
  s.Tick();
  ASSERT_EQ(m.teams.size(), 4u);
  EXPECT_EQ(m.alignment[3][2], 3);
  EXPECT_EQ(m.alignment[1][2], first);
  EXPECT_EQ(m.players[2].team, 3);
  // One line for each team that matches: first for team 1, then for team 3, where the player
  // stays.
  EXPECT_EQ(s.LogCount("player 2 joins team SQUAD"), 2);
}

TEST(ScriptActions, TimersSetReplacedAndStopped) {
  TriggerSpec t = Running("timers");
  // The length comes from an unnamed qualified property, here 10 seconds. A timer without one gets
  // a length of 0, and without the "Decending" property it counts down. In "last" the 4 wins over
  // the 10 before it, and the six-byte value is passed over.
  t.Do("Set Timer", Props().String("to Timer", "fuse").Raw("", fixture::kTypeQualified,
                                                            fixture::QualifiedPayload(0, 10, 10)))
      .Do("Set Timer", Props().String("to Timer", "clock").Bool("Decending", false))
      .Do("Set Timer", Props().String("to Timer", "zero"))
      .Do("Set Timer", Props().String("to Timer", "gone"))
      // Of several unnamed 5-byte properties the last gives the length; other sizes do not count.
      .Do("Set Timer", Props()
                           .String("to Timer", "last")
                           .Raw("", fixture::kTypeQualified, fixture::QualifiedPayload(0, 10, 10))
                           .Raw("", fixture::kTypeQualified, fixture::QualifiedPayload(0, 4, 4))
                           .Raw("", fixture::kTypeQualified, fixture::Bytes{0, 9, 0, 9, 0, 0}))
      .Do("Stop Timer", Props().String("Timer", "gone"));
  // Placed after the first trigger in the list, these two become triggers 1 and 2, the indices
  // used further down.
  TriggerSpec fuse = TestTrigger("fuse low", 0, true);
  fuse.If("Timer", Qual(Props().String("Timer", "fuse"), "is", 0, 7));
  TriggerSpec below = TestTrigger("zero below", 0, true);
  below.If("Timer", Qual(Props().String("Timer", "zero"), "is", 0, -1));
  ScriptScene s = BuildScene({t, fuse, below});
  s.Tick();
  MissionScript& script = s.script();
  // Has to come before the [] lookups, which would create the timer they ask for.
  ASSERT_EQ(script.timers.count("fuse"), 1u);
  EXPECT_EQ(script.timers["fuse"].duration, 10.0f);
  EXPECT_TRUE(script.timers["fuse"].descending);
  EXPECT_FALSE(script.timers["clock"].descending);
  EXPECT_EQ(script.timers["zero"].duration, 0.0f);
  EXPECT_EQ(script.timers["last"].duration, 4.0f);
  EXPECT_EQ(script.timers.count("gone"), 0u);
  EXPECT_EQ(s.LogCount("timer 'fuse' set to 10 s"), 1);
  // Evaluates the condition directly, so the result does not depend on whether or when the trigger
  // itself fires.
  auto holds = [&](size_t trigger) {
    return script.EvaluateCondition(s.scene(), script.triggers[trigger].conditions[0]);
  };
  // Just after being set the fuse reads 10 and the zero timer 0, both above the 7 and the -1 they
  // are compared with. After 3.5 seconds 10 - 3.5 = 6.5 reads as 6, and the zero timer has gone on
  // counting below 0, so both conditions hold.
  EXPECT_FALSE(holds(1));
  EXPECT_FALSE(holds(2));
  s.Tick(50);  // 3.5 s: the fuse reads 6, the zero timer -3
  EXPECT_TRUE(holds(1));
  EXPECT_TRUE(holds(2));
}

TEST(ScriptActions, UnitActionsFindTheirEntities) {
  TriggerSpec t = Running("units");
  // The actions that find their target come first. The failing ones after them aim at some of the
  // same state, so the checks below also show that a name that is not found does not undo an
  // earlier change.
  t.Do("Set object script state", Props().String("Set Unit", "crate").Bool("Object State", false))
      .Do("Set Click Speech", Props().String("Set Click Speech for Unit", "raider1").String("to", "raider_talk"))
      .Do("Center View", Props().String("on Unit", "hero2"))
      .Do("Change Team", PlayerRef(Props(), "Player", 2).String("Team", "neutral"))
      .Do("Player Priority - Communication", PlayerRef(Props(), "Player", 2).Int("Level (0-10)", 7))
      .Do("Player Move State - Wander", PlayerRef(Props(), "Player", 2))
      // Names that find nothing: each logs once and changes nothing.
      .Do("Set object script state", Props().String("Set Unit", "ghost"))
      .Do("Kill Entity", Props().String("Unit", "ghost"))
      .Do("Center View", Props().String("on Unit", "nobody"))
      .Do("Change Team", PlayerRef(Props(), "Player", 2).String("Team", "Pirates"))
      .Do("Change Team", PlayerRef(Props(), "Player", 9).String("Team", "Squad"))
      .Do("Change Player", PlayerRef(Props(), "to Player", 1).String("Change Unit", "ghost"))
      .Do("Change Player", Props().String("Change Unit", "raider1"))
      .Do("Player Move State - Follow", PlayerRef(Props(), "Player", 40).String("Follow Target", "hero1"));
  ScriptScene s = BuildSceneWithControllers({t});
  ASSERT_EQ(s.scene().controllers.size(), 2u);
  s.Tick();
  MissionScript& script = s.script();
  // The raiders' controller takes the priority and the move state; the squad's keeps its own.
  const ControllerState& raiders = s.scene().controllers[1];
  EXPECT_EQ(raiders.communication, 7);
  EXPECT_EQ(raiders.moveType, "Stationary");
  EXPECT_EQ(s.scene().controllers[0].communication, 1);
  EXPECT_EQ(s.scene().controllers[0].moveType, "Guard");
  // Object states and click speeches are keyed by entity index. at() throws if the action stored
  // nothing, so a missing entry fails the test instead of reading as a default.
  EXPECT_FALSE(script.objectStates.at(s.Index("crate")));
  EXPECT_EQ(script.clickSpeech.at(s.Index("raider1")), "raider_talk");
  EXPECT_EQ(s.scene().centreRequest, s.Index("hero2"));
  EXPECT_EQ(s.LogCount("centre view on hero2"), 1);
  // Still team 0 from the first Change Team; the later one names a team that does not exist and
  // leaves it alone.
  EXPECT_EQ(script.players[2].team, 0);
  EXPECT_EQ(s.LogCount("player 2 joins team neutral"), 1);
  // The crate is the one entry, so the unknown "ghost" did not get a state of its own.
  EXPECT_EQ(script.objectStates.size(), 1u);

  EXPECT_EQ(s.LogCount("Set object script state: no entity 'ghost'"), 1);
  EXPECT_EQ(s.LogCount("Kill Entity: no entity 'ghost'"), 1);
  EXPECT_EQ(s.LogCount("Center View: no entity 'nobody'"), 1);
  // Center View logs its request even when the entity is missing, next to the line saying so, but
  // the request itself stays on hero2.
  EXPECT_EQ(s.LogCount("centre view on nobody"), 1);
  EXPECT_EQ(s.LogCount("Change Team: no team 'Pirates'"), 1);
  EXPECT_EQ(s.LogCount("Change Team: no player '9'"), 1);
  EXPECT_EQ(s.LogCount("Change Player: no entity 'ghost'"), 1);
  EXPECT_EQ(s.LogCount("Player Move State - Follow: no player '40'"), 1);
  EXPECT_EQ(s.LogCount("joins player"), 0);
  // A missing player reference is no name at all: nothing, not even a line.
  EXPECT_EQ(s.LogCount("Change Player: no player"), 0);
}

// The controller actions, each in a fresh mission whose raiders (player 2) and squad (player 1)
// have a controller each: what the raiders' controller holds afterwards, and the squad's is
// left alone.
TEST(ScriptActions, ControllerActionsSetThePlayersControllers) {
  // The defaults are the state a controller starts with. A row changes only the fields its action
  // should set, and all six are compared afterwards, so an action that touches one field too many
  // fails as well.
  struct Want {
    std::string moveType = "Guard", targetTag, zone = "Anywhere";
    int32_t aggression = 1, communication = 1, mobility = 1;
  };
  struct Case {
    const char* action;
    EshBuilder props;
    Want want;
  };
  auto raiders = [] { return PlayerRef(Props(), "Player", 2); };
  // Starts from the untouched defaults and lets the row's function alter them, which keeps each
  // row down to its differences.
  auto want = [](auto change) {
    Want w;
    change(w);
    return w;
  };
  // A negative level counts as not given, so -1, then 0 in lower case, then urgency 9 ends at 0.
  // With no level at all the priority becomes 0 instead of keeping its 1. Kill Unit and Kill
  // Player both write the aggression, and Move State writes the mobility. Hold ignores the First
  // Point it is given: its target stays empty.
  const std::vector<Case> cases = {
      {"Player Priority - Communication", raiders().Int("Level (0-10)", 7), want([](Want& w) { w.communication = 7; })},
      // The level falls back to the lower-case spelling, then to the urgency; 0 is a level.
      {"Player Priority - Aggression", raiders().Int("level (0-10)", 4), want([](Want& w) { w.aggression = 4; })},
      {"Player Priority - Mobility", raiders().Int("With Urgency (0-10)", 6), want([](Want& w) { w.mobility = 6; })},
      {"Player Priority - Mobility", raiders().Int("Level (0-10)", 0).Int("With Urgency (0-10)", 9),
       want([](Want& w) { w.mobility = 0; })},
      {"Player Priority - Mobility", raiders().Int("Level (0-10)", 0).Int("level (0-10)", 5),
       want([](Want& w) { w.mobility = 0; })},
      {"Player Priority - Mobility",
       raiders().Int("Level (0-10)", -1).Int("level (0-10)", 0).Int("With Urgency (0-10)", 9),
       want([](Want& w) { w.mobility = 0; })},
      {"Player Priority - Aggression", raiders(), want([](Want& w) { w.aggression = 0; })},
      {"Player Priority - Kill Unit", raiders().String("Kill Unit", "hero1").Int("Level (0-10)", 8),
       want([](Want& w) {
         w.targetTag = "hero1";
         w.aggression = 8;
       })},
      {"Player Priority - Kill Player", raiders().Int("Level (0-10)", 5), want([](Want& w) { w.aggression = 5; })},
      {"Player Priority - Move State", raiders().Int("Level (0-10)", 3), want([](Want& w) { w.mobility = 3; })},
      {"Player Move State - Wander", raiders(), want([](Want& w) { w.moveType = "Stationary"; })},
      {"Player Move State - WayPoint", raiders().String("First Point", "route1"),
       want([](Want& w) {
         // The waypoint actions put the name of the first point into the same field that Follow
         // and Kill Unit use for their target.
         w.moveType = "Waypoints";
         w.targetTag = "route1";
       })},
      {"Player Move State - Random WayPoint", raiders().String("First Point", "route2"),
       want([](Want& w) {
         w.moveType = "RandomWaypoints";
         w.targetTag = "route2";
       })},
      {"Player Move State - RandomWayPoint", raiders().String("First Point", "route3"),
       want([](Want& w) {
         w.moveType = "RandomWaypoints";
         w.targetTag = "route3";
       })},
      {"Player Move State - Follow", raiders().String("Follow Target", "hero2").String("Unit", "hero1"),
       want([](Want& w) {
         // Both properties are present, and "Follow Target" wins over "Unit".
         w.moveType = "Follow";
         w.targetTag = "hero2";
       })},
      {"Player Move State - Follow", raiders().String("Unit", "hero1"),
       want([](Want& w) {
         // Without "Follow Target" the unit named by "Unit" is followed instead.
         w.moveType = "Follow";
         w.targetTag = "hero1";
       })},
      {"Player Move State - Perimeter", raiders().String("Zone", "Camp"),
       want([](Want& w) {
         w.moveType = "PerimeterZone";
         w.zone = "Camp";
       })},
      {"Player Move State - PerimeterZone", raiders().String("Zone", "Camp"),
       want([](Want& w) {
         w.moveType = "PerimeterZone";
         w.zone = "Camp";
       })},
      {"Player Move State - Hold", raiders().String("First Point", "route1"),
       want([](Want& w) { w.moveType = "Hold"; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    TriggerSpec t = Running("control");
    t.Do(c.action, c.props);
    ScriptScene s = BuildSceneWithControllers({t});
    ASSERT_EQ(s.scene().controllers.size(), 2u);
    s.Tick();
    const ControllerState& squad = s.scene().controllers[0];
    const ControllerState& c2 = s.scene().controllers[1];
    // The table speaks of player 2, so the test stops here if the controllers come in another
    // order.
    ASSERT_EQ(c2.player, 2);
    EXPECT_EQ(c2.moveType, c.want.moveType);
    EXPECT_EQ(c2.targetTag, c.want.targetTag);
    EXPECT_EQ(c2.zone, c.want.zone);
    EXPECT_EQ(c2.aggression, c.want.aggression);
    EXPECT_EQ(c2.communication, c.want.communication);
    EXPECT_EQ(c2.mobility, c.want.mobility);
    // Following needs more than the name: the tag must also have been resolved to the index of the
    // entity.
    if (c.want.moveType == "Follow") {
      EXPECT_EQ(c2.follow, s.Index(c.want.targetTag));
    }
    // The squad's controller keeps its starting values, which shows that the action picks
    // controllers by player.
    EXPECT_EQ(squad.moveType, "Guard");
    EXPECT_EQ(squad.targetTag, "");
    EXPECT_EQ(squad.aggression, 1);
    EXPECT_EQ(squad.communication, 1);
    EXPECT_EQ(squad.mobility, 1);
    EXPECT_EQ(s.LogCount("action not implemented"), 0);
  }
}

TEST(ScriptActions, MissingNamesInRepeatingTriggersLogOnce) {
  // The trigger repeats and its condition always holds, so both actions meet the missing entity in
  // each of the 20 ticks. A report in every tick would flood the log; it is made once for each
  // action and name.
  TriggerSpec t = TestTrigger("again", 0, true);
  t.If("Always").Do("Kill Entity", Props().String("Unit", "ghost")).Do("Force Speech",
                                                                      Props().String("Unit", "ghost").String("will use speech node", "nothing"));
  ScriptScene s = BuildScene({t});
  s.Tick(20);
  EXPECT_EQ(s.LogCount("trigger fired: again"), 20);
  EXPECT_EQ(s.LogCount("Kill Entity: no entity 'ghost'"), 1);
  EXPECT_EQ(s.LogCount("Force Speech: no entity 'ghost'"), 1);
  // The speech node is the speech's own report, once per try.
  EXPECT_EQ(s.LogCount("speech node not found: nothing"), 20);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ScriptActions, KillAndChangePlayerReachTheRules) {
  // Takes in a unit that can die, an entity that cannot, and a unit that changes sides.
  TriggerSpec t = Running("rules");
  t.Do("Kill Entity", Props().String("Unit", "raider1"))
      .Do("Kill Entity", Props().String("Unit", "crate"))
      .Do("Change Player", PlayerRef(Props(), "to Player", 2).String("Change Unit", "hero2"));
  ScriptScene s = BuildScene({t});
  // Checked before the tick, so that the death seen afterwards can only come from the script.
  ASSERT_FALSE(s.Unit("raider1").dead);
  s.Tick();
  EXPECT_TRUE(s.Unit("raider1").dead);
  // Kill Entity finds the crate by name but leaves it as it is.
  EXPECT_FALSE(s.Unit("crate").dead);
  // Joining the player changes the unit's own team field too, so rules that look at teams see
  // hero2 on the other side.
  EXPECT_EQ(s.Unit("hero2").team, 2);
  EXPECT_EQ(s.LogCount("hero2 joins player 2"), 1);
  // The unit lists of the next tick see the change.
  std::vector<int32_t> scratch;
  EXPECT_EQ(s.script().EntitiesOfPlayer(s.scene(), 2).size(), 3u);
}

}  // namespace
}  // namespace game
