// The real korvane on a built mission whose script greets, hears its own speech event, waits
// and ends the mission: "--script-log" prints each script line once, "--no-script" none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script_scene.h"
#include "support/process.h"

namespace game {
namespace {

#ifdef KORVANE_BIN

using fixture::TriggerSpec;

fixture::MissionBuilder StoryMission() {
  fixture::ScriptBuilder script = BaseScript();
  fixture::SpeechNodeSpec greet;
  greet.name = "Greet";
  greet.lines = {"greet_line", "", "", "", "", ""};
  greet.events = {"Greeted", "", "", "", "", ""};
  script.SpeechNode(greet);
  TriggerSpec briefing = TestTrigger("briefing");
  briefing.If("Always")
      .Do("Add Objective", Props().String("Add Objective", "obj_escape"))
      .Do("Force Speech", Props().String("Unit", "hero1").String("will use speech node", "Greet"));
  TriggerSpec heard = TestTrigger("heard");
  heard.If("Speech Occured", Props().String("Speech Event was", "greeted"))
      .Do("Set Variable", Props().String("Variable", "stage").String("Value", "2"));
  TriggerSpec leave = TestTrigger("leave");
  leave.If("Variable", Props().String("Variable", "stage").String("is Value", "2"))
      .Do("Wait", Props().Int("Duration (secs)", 1).Bool("blocking", true))
      .Do("End Mission", Props().String("Exit to", "World Map"));
  script.Triggers({briefing, heard, leave});
  return ScriptMission(script);
}

// The printed script lines, without their tick prefix.
std::vector<std::string> ScriptLines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& line : fixture::Lines(out)) {
    const size_t at = line.find("] SCRIPT ");
    if (line.starts_with("[tick ") && at != std::string::npos) lines.push_back(line.substr(at + 9));
  }
  return lines;
}

fixture::RunResult RunStory(const std::vector<std::string>& extra) {
  fixture::TempDir dir;
  const fixture::MissionBuilder m = StoryMission();
  m.Write(dir.path);
  std::vector<std::string> args = {"--assets", dir.path, "--no-sound", "--no-ui", "--headless", "--frames", "60"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(dir / m.missionPath);
  return fixture::Run(KORVANE_BIN, args);
}

TEST(ScriptEndToEnd, TheScriptLogTellsTheStoryOnce) {
  const fixture::RunResult r = RunStory({"--script-log"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = ScriptLines(r.out);
  const std::vector<std::string> expected = {
      "objective added: obj_escape", "speech event: Greeted",   "speech 'Greet' by entity 1",
      "trigger fired: briefing",     "trigger fired: heard",    "end mission: World Map",
      "trigger fired: leave",
  };
  EXPECT_EQ(lines, expected) << r.out;
}

// The scheduled orders, with the triggers off: a variable is set, a unit speaks a node by its
// tag, and a tag without a unit speaks for nobody (here a node that does not exist).
TEST(ScriptEndToEnd, SpeechAndVariablesFromTheCommandLine) {
  const fixture::RunResult r = RunStory({"--script-log", "--no-script", "--setvar", "3:stage=2", "--speech",
                                         "4:raider1=Greet", "--speech", "5:ghost=Nothing", "--setvar", "6:junk"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("frame 3: stage = 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("frame 4: speech 'Greet' by 'raider1' (entity 3)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("frame 5: speech 'Nothing' by 'ghost' (entity -1)\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("junk"), std::string::npos) << r.out;
  const std::vector<std::string> expected = {"speech event: Greeted", "speech 'Greet' by entity 3",
                                             "speech node not found: Nothing"};
  EXPECT_EQ(ScriptLines(r.out), expected) << r.out;
}

// The win condition "no warlord left" names a tag that no unit of the mission carries: nobody
// by that tag lives, so the mission is won at once; the missing tag is reported once.
TEST(ScriptEndToEnd, AWinConditionOnATagThatIsGoneEndsTheMission) {
  fixture::TempDir dir;
  fixture::ScriptBuilder script = BaseScript();
  TriggerSpec win = TestTrigger("warlord gone");
  win.If("Quantity - Unit", Qual(Pair(Props().String("Unit", "warlord"), "type", "Alive"), "has", 0, 1))
      .Do("End Mission", Props().String("Exit to", "World Map"));
  script.Triggers({win});
  const fixture::MissionBuilder m = ScriptMission(script);
  m.Write(dir.path);
  const fixture::RunResult r = fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--headless",
                                                          "--frames", "40", "--script-log", dir / m.missionPath});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> expected = {"Quantity - Unit: no entity 'warlord'", "end mission: World Map",
                                             "trigger fired: warlord gone"};
  EXPECT_EQ(ScriptLines(r.out), expected) << r.out;
}

TEST(ScriptEndToEnd, NoScriptRunsNoTrigger) {
  const fixture::RunResult r = RunStory({"--script-log", "--no-script"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(ScriptLines(r.out).empty()) << r.out;
}

#endif

}  // namespace
}  // namespace game
