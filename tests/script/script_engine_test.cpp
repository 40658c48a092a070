// The trigger engine: polled triggers on their period, one-shot and repeatable triggers,
// blocking and non-blocking waits, event triggers on speech events, the exit code cutting the
// pass short; speech nodes; the bounds of the log, the event list and the floating texts.
#include <gtest/gtest.h>

#include "script_scene.h"

namespace game {
namespace {

using fixture::SpeechNodeSpec;
using fixture::TriggerSpec;

fixture::EshBuilder SetVar(const std::string& name, const std::string& value) {
  return Props().String("Variable", name).String("Value", value);
}

fixture::EshBuilder Xp(int amount) { return Props().Int("XP amount", amount); }

fixture::EshBuilder WaitFor(int seconds, bool blocking) {
  return Props().Int("Duration (secs)", seconds).Bool("blocking", blocking);
}

TEST(ScriptEngine, PolledTriggerOnItsPeriod) {
  TriggerSpec polled = TestTrigger("every two seconds", 2, true);
  polled.If("Always").Do("Add Experience", Xp(1));
  ScriptScene s = BuildScene({polled});
  std::vector<int64_t> fired;
  for (int i = 0; i < 100; ++i) {
    const int before = s.script().experience;
    s.Tick();
    if (s.script().experience != before) fired.push_back(s.scene().tickCount);
  }
  // Evaluated at 0.07 s, then each time the script time passes the last check + 2 s.
  const std::vector<int64_t> expected = {1, 30, 59, 88};
  EXPECT_EQ(fired, expected);
}

TEST(ScriptEngine, OneShotAndRepeatableTriggers) {
  TriggerSpec once = TestTrigger("once");
  once.If("Always").Do("Add Experience", Xp(1));
  TriggerSpec again = TestTrigger("again", 0, true);
  again.If("Always").Do("Add Reputation", Props().Int("Reputation Amount", 1));
  TriggerSpec bare = TestTrigger("no conditions", 0, true);
  bare.Do("Add Experience", Xp(100));
  ScriptScene s = BuildScene({once, again, bare});
  s.Tick(10);
  EXPECT_EQ(s.script().experience, 1);
  EXPECT_EQ(s.script().reputation, 10);
  EXPECT_EQ(s.LogCount("trigger fired: once"), 1);
  EXPECT_EQ(s.script().triggers[0].timesFired, 1);
  EXPECT_EQ(s.script().triggers[1].timesFired, 0);
}

TEST(ScriptEngine, BlockingWaitHoldsTheActionsBehindIt) {
  TriggerSpec t = TestTrigger("wait");
  t.If("Always").Do("Set Variable", SetVar("a", "1")).Do("Wait", WaitFor(3, true)).Do("Set Variable", SetVar("b", "1"));
  ScriptScene s = BuildScene({t});
  MissionScript& script = s.script();
  s.Tick();
  EXPECT_EQ(script.missionVars.count("a"), 1u);
  EXPECT_EQ(script.missionVars.count("b"), 0u);
  const float checked = script.triggers[0].nextCheck;
  s.Tick(42);  // 3.01 s
  EXPECT_EQ(script.missionVars.count("b"), 0u);
  EXPECT_EQ(s.LogCount("trigger fired"), 0);
  EXPECT_EQ(script.triggers[0].nextCheck, checked);  // a running trigger is not evaluated again
  s.Tick();  // 3.08 s: the first tick at least 3 s after the wait began at 0.07 s
  EXPECT_EQ(script.missionVars.count("b"), 1u);
  EXPECT_EQ(s.LogCount("trigger fired: wait"), 1);
}

TEST(ScriptEngine, NonBlockingWaitDelaysOnlyTheFiring) {
  TriggerSpec t = TestTrigger("wait");
  t.If("Always").Do("Set Variable", SetVar("a", "1")).Do("Wait", WaitFor(3, false)).Do("Set Variable", SetVar("b", "1"));
  ScriptScene s = BuildScene({t});
  s.Tick();
  EXPECT_EQ(s.script().missionVars.count("b"), 1u);
  EXPECT_EQ(s.LogCount("trigger fired"), 0);
  s.Tick(42);
  EXPECT_EQ(s.LogCount("trigger fired"), 0);
  s.Tick(2);
  EXPECT_EQ(s.LogCount("trigger fired: wait"), 1);
}

TEST(ScriptEngine, RepeatableTriggerRunsItsActionsAgainFromTheFirst) {
  TriggerSpec t = TestTrigger("cycle", 0, true);
  t.If("Always").Do("Add Experience", Xp(1)).Do("Wait", WaitFor(1, true)).Do("Add Reputation",
                                                                             Props().Int("Reputation Amount", 1));
  ScriptScene s = BuildScene({t});
  s.Tick(50);  // 3.5 s: runs started at 0.07, about 1.1, about 2.2 and 3.3
  EXPECT_EQ(s.script().experience, 4);
  EXPECT_EQ(s.script().reputation, 3);
}

TEST(ScriptEngine, EventTriggerOnASpeechEvent) {
  TriggerSpec heard = TestTrigger("heard");
  heard.If("Speech Occured", Props().String("Speech Event was", "GREETED")).Do("Set Variable", SetVar("heard", "1"));
  // Needs the event and the gate in one tick.
  TriggerSpec gated = TestTrigger("gated");
  gated.If("Speech Occured", Props().String("Speech Event was", "greeted"))
      .If("Variable", Props().String("Variable", "gate").String("is Value", "open"))
      .Do("Set Variable", SetVar("gated", "1"));
  ScriptScene s = BuildScene({heard, gated});
  MissionScript& script = s.script();
  EXPECT_EQ(script.triggers[0].eventMask, 4);
  s.Tick();
  script.RaiseSpeechEvent("greeted");
  s.Tick();  // the speech pass wakes "heard"; its actions start in the next tick
  EXPECT_TRUE(script.triggers[0].active);
  EXPECT_EQ(script.missionVars.count("heard"), 0u);
  EXPECT_TRUE(script.speechEvents.empty());
  script.missionVars["gate"] = "open";
  s.Tick();
  EXPECT_EQ(script.missionVars.count("heard"), 1u);
  // The event of the earlier tick is forgotten.
  EXPECT_FALSE(script.triggers[1].active);
  EXPECT_EQ(script.missionVars.count("gated"), 0u);
  // Once fired, the one-shot trigger does not run again on its event.
  script.RaiseSpeechEvent("greeted");
  s.Tick(2);
  EXPECT_EQ(s.LogCount("trigger fired: heard"), 1);
}

TEST(ScriptEngine, ExitCodeEndsThePolledPass) {
  TriggerSpec end = TestTrigger("end");
  end.If("Always").Do("End Mission", Props().String("Exit to", "World Map"));
  TriggerSpec later = TestTrigger("later");
  later.If("Always").Do("Set Variable", SetVar("later", "1"));
  ScriptScene s = BuildScene({end, later});
  s.Tick();
  EXPECT_EQ(s.script().exitCode, 1);
  EXPECT_EQ(s.script().missionVars.count("later"), 0u);
}

// While the engine ticks it counts over its cached unit lists; a team or tag the mission does
// not have counts nobody there either, and the zone that is not there counts everywhere.
TEST(ScriptEngine, TickedConditionsCountNobodyForMissingNames) {
  auto alive = [](const char* subject, const char* name, uint8_t op, int16_t bound) {
    return Qual(Pair(Props().String(subject, name), "type", "Alive"), "has", op, bound);
  };
  TriggerSpec team = TestTrigger("bandits gone");
  team.If("Quantity - Team", alive("Team", "Bandits", 0, 1)).Do("Set Variable", SetVar("bandits", "gone"));
  TriggerSpec unit = TestTrigger("warlord gone");
  unit.If("Quantity - Unit", alive("Unit", "warlord", 0, 1)).Do("Set Variable", SetVar("warlord", "gone"));
  TriggerSpec zone = TestTrigger("raiders anywhere");
  zone.If("Quantity - Team", alive("Team", "Raiders", 2, 2).String("at", "Nowhere"))
      .Do("Set Variable", SetVar("raiders", "counted"));
  ScriptScene s = BuildScene({team, unit, zone});
  s.Tick();
  EXPECT_EQ(s.script().missionVars["bandits"], "gone");
  EXPECT_EQ(s.script().missionVars["warlord"], "gone");
  EXPECT_EQ(s.script().missionVars["raiders"], "counted");
}

TEST(ScriptEngine, NothingRunsUnlessLoaded) {
  TriggerSpec t = TestTrigger("t");
  t.If("Always").Do("Add Experience", Xp(1));
  ScriptScene s = BuildScene({t});
  s.script().loaded = false;
  s.Tick(5);
  EXPECT_EQ(s.script().experience, 0);
  EXPECT_EQ(s.script().time, 0.0f);
}

fixture::ScriptBuilder SpeechScript(const std::vector<TriggerSpec>& triggers) {
  fixture::ScriptBuilder script = BaseScript();
  SpeechNodeSpec greet;
  greet.name = "Greet";
  greet.lines = {"None", "", "greet_line", "second_line", "", ""};
  greet.events = {"skipped", "", "Greeted", "", "", ""};
  SpeechNodeSpec silent;
  silent.name = "Silent";
  silent.lines = {"none", "", "NONE", "", "", ""};
  silent.events = {"x", "x", "x", "x", "x", "x"};
  SpeechNodeSpec ping;
  ping.name = "Ping";
  ping.lines = {"ping_line", "", "", "", "", ""};
  ping.events = {"ping", "", "", "", "", ""};
  SpeechNodeSpec pong;
  pong.name = "Pong";
  pong.lines = {"pong_line", "", "", "", "", ""};
  pong.events = {"pong", "", "", "", "", ""};
  script.SpeechNode(greet).SpeechNode(silent).SpeechNode(ping).SpeechNode(pong).Triggers(triggers);
  return script;
}

TEST(ScriptSpeech, NodesShowTheirFirstLineAndRaiseItsEvent) {
  ScriptScene s = BuildScene(SpeechScript({}));
  MissionScript& script = s.script();
  const int hero = s.Index("hero1");
  script.PlaySpeechNode(s.scene(), hero, "greet");
  ASSERT_EQ(script.floatingTexts.size(), 1u);
  EXPECT_EQ(script.floatingTexts[0].entity, hero);
  EXPECT_EQ(script.floatingTexts[0].text, "greet_line");
  EXPECT_EQ(script.floatingTexts[0].until, s.scene().clockMs + 4000);
  EXPECT_EQ(script.speechEvents, std::vector<std::string>{"Greeted"});
  EXPECT_EQ(s.LogCount("speech event: Greeted"), 1);
  EXPECT_EQ(s.LogCount("speech 'greet' by entity " + std::to_string(hero)), 1);

  script.PlaySpeechNode(s.scene(), -1, "Silent");
  script.PlaySpeechNode(s.scene(), 5000, "Missing");
  EXPECT_EQ(script.floatingTexts.size(), 1u);
  EXPECT_EQ(script.speechEvents.size(), 1u);
  EXPECT_EQ(s.LogCount("speech 'Silent' by entity -1"), 1);
  EXPECT_EQ(s.LogCount("speech node not found: Missing"), 1);

  // Texts go after 4 s of scene clock.
  s.Tick(57);
  EXPECT_EQ(script.floatingTexts.size(), 1u);
  s.Tick();
  EXPECT_TRUE(script.floatingTexts.empty());
}

// A floating text and the world text go in the tick whose clock reaches their time, not after.
TEST(ScriptSpeech, TextsGoWhenTheClockReachesTheirTime) {
  TriggerSpec t = TestTrigger("show");
  t.If("Always").Do("Display World Text", Props().String("Text Label", "txt_hello"));
  ScriptScene s = BuildScene(SpeechScript({t}));
  MissionScript& script = s.script();
  s.Tick();  // clock 70: the world text until 5070
  ASSERT_EQ(script.worldTextUntil, 5070);
  script.PlaySpeechNode(s.scene(), s.Index("hero1"), "greet");  // until 4070
  ASSERT_EQ(script.floatingTexts.size(), 1u);
  s.scene().clockMs = 3999;
  s.Tick();  // 4069
  EXPECT_EQ(script.floatingTexts.size(), 1u);
  s.Tick();  // 4139
  EXPECT_TRUE(script.floatingTexts.empty());
  script.PlaySpeechNode(s.scene(), s.Index("hero1"), "greet");  // until 8139
  s.scene().clockMs = 4930;
  s.Tick();  // 5000
  EXPECT_EQ(script.worldText, "txt_hello");
  s.Tick();  // 5070
  EXPECT_EQ(script.worldText, "");
  s.scene().clockMs = 8069;
  s.Tick();  // 8139
  EXPECT_TRUE(script.floatingTexts.empty());
}

TEST(ScriptSpeech, ForceSpeechWithoutItsUnitSpeaksForNobody) {
  TriggerSpec t = TestTrigger("say");
  t.If("Always").Do("Force Speech", Props().String("Unit", "ghost").String("will use speech node", "Greet"));
  ScriptScene s = BuildScene(SpeechScript({t}));
  s.Tick();
  ASSERT_EQ(s.script().floatingTexts.size(), 1u);
  EXPECT_EQ(s.script().floatingTexts[0].entity, -1);
  EXPECT_EQ(s.LogCount("speech 'Greet' by entity -1"), 1);
}

// Two repeatable triggers that answer each other's speech: the chain advances one step per
// tick, so no tick can run it without end.
TEST(ScriptSpeech, TriggersSpeakingToEachOtherAdvanceOneStepPerTick) {
  TriggerSpec onPing = TestTrigger("on ping", 0, true);
  onPing.If("Speech Occured", Props().String("Speech Event was", "ping"))
      .Do("Force Speech", Props().String("will use speech node", "Pong"));
  TriggerSpec onPong = TestTrigger("on pong", 0, true);
  onPong.If("Speech Occured", Props().String("Speech Event was", "pong"))
      .Do("Force Speech", Props().String("will use speech node", "Ping"));
  ScriptScene s = BuildScene(SpeechScript({onPing, onPong}));
  s.script().RaiseSpeechEvent("ping");
  s.Tick(20);
  EXPECT_EQ(s.LogCount("trigger fired: on ping") + s.LogCount("trigger fired: on pong"), 19);
  EXPECT_EQ(s.LogCount("trigger fired: on ping"), 10);
}

TEST(ScriptBounds, LogKeepsItsNewestLinesAndCountsAll) {
  MissionScript script;
  const size_t total = 3 * MissionScript::kLogKeep + 17;
  for (size_t i = 0; i < total; ++i) script.Logf("line %zu", i);
  EXPECT_EQ(script.logWritten, total);
  EXPECT_GE(script.log.size(), MissionScript::kLogKeep);
  EXPECT_LT(script.log.size(), 2 * MissionScript::kLogKeep);
  EXPECT_EQ(script.log.back(), "line " + std::to_string(total - 1));
  // The kept lines are the newest, in order, right up to the running count.
  const size_t first = total - script.log.size();
  EXPECT_EQ(script.log.front(), "line " + std::to_string(first));
}

TEST(ScriptBounds, SpeechEventsAndTextsStayBoundedWhileTheEngineIsOff) {
  ScriptScene s = BuildScene(SpeechScript({}));
  MissionScript& script = s.script();
  for (int i = 0; i < 5000; ++i) {
    script.RaiseSpeechEvent("event" + std::to_string(i % 1000));
    script.PlaySpeechNode(s.scene(), 0, "Greet");
  }
  EXPECT_LE(script.speechEvents.size(), MissionScript::kSpeechEventKeep);
  EXPECT_EQ(script.speechEvents.back(), "Greeted");
  EXPECT_LE(script.floatingTexts.size(), MissionScript::kFloatingTextKeep);
  // Raising a name again keeps it once; conditions only ask whether it was raised.
  script.speechEvents.clear();
  script.RaiseSpeechEvent("Greeted");
  script.RaiseSpeechEvent("greeted");
  EXPECT_EQ(script.speechEvents.size(), 1u);
  script.RaiseSpeechEvent("None");
  script.RaiseSpeechEvent("");
  EXPECT_EQ(script.speechEvents.size(), 1u);
}

TEST(ScriptEngine, SetVarCreatesAndOverwrites) {
  MissionScript script;
  script.SetVar("a", "1");
  script.SetVar("a", "2");
  EXPECT_EQ(script.missionVars.at("a"), "2");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ScriptEngine, TheSceneTickRunsTheScriptWhileItIsOn) {
  TriggerSpec t = TestTrigger("each tick", 0, true);
  t.If("Always").Do("Add Experience", Xp(1));
  ScriptScene on = BuildScene({t});
  on.scene().Update(100);  // one whole tick, 30 ms left over
  on.scene().Update(40);   // the second
  EXPECT_EQ(on.scene().tickCount, 2);
  EXPECT_EQ(on.script().experience, 2);
  EXPECT_FLOAT_EQ(on.script().time, 0.14f);

  ScriptScene off = BuildScene({t});
  off.scene().scriptEnabled = false;
  off.scene().Update(100);
  EXPECT_EQ(off.scene().tickCount, 1);
  EXPECT_EQ(off.script().experience, 0);
  EXPECT_EQ(off.script().time, 0.0f);
}

}  // namespace
}  // namespace game
