// A whole synthetic campaign played headless through the real korvane by scheduled campaign
// commands: a new game, a mission entered and left, travel, saves on the map and in a mission,
// and loads that give back the same campaign.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/depot_mission.h"
#include "shell_game.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"
#include "support/script_builder.h"

namespace {

using fixture::Matching;

// The dump lines printed in one frame: the block that starts with the n-th "STATE mission=".
TEST(CampaignPlay, NewGameMissionTravelSaveAndLoad) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);
  const std::string onMap = dir / "map.sav", inMission = dir / "mission.sav";
  const std::vector<std::string> cam = {
      "1:newgame", "2:take:0",        "3:enter:Depot",        "5:dump",  "6:exit",
      "7:dump",    "8:save:" + onMap, "9:travel:Ridge",       "12:dump", "13:load:" + onMap,
      "14:dump",   "15:enter",        "17:save:" + inMission, "18:exit", "19:load:" + inMission,
      "21:dump"};
  const fixture::RunResult r = fixture::Run(KORVANE_BIN, fixture::CampaignArgs(core, 23, cam));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(Matching(r.out, "campaign: new game, squad 2, pool 1, stock 3").size(), 1u) << r.out;
  // Entered twice afresh with the squad of three, once more from the save without a squad list.
  EXPECT_EQ(Matching(r.out, "campaign: entered " + game::kDepot + " (squad 3)").size(), 2u) << r.out;
  EXPECT_EQ(Matching(r.out, "campaign: entered " + game::kDepot + " (squad 0)").size(), 1u) << r.out;

  // In the mission: the campaign's three members stand in for the map's own squad, the first
  // with the rifle and vest the quartermaster issued.
  const std::vector<std::string> inside = fixture::StateDump(r.out, 0);
  ASSERT_FALSE(inside.empty()) << r.out;
  EXPECT_EQ(inside[0].rfind("STATE mission=" + game::kDepot + " ", 0), 0u) << inside[0];
  std::vector<std::string> units;
  for (const std::string& line : inside) {
    if (line.rfind("STATE unit ", 0) == 0) units.push_back(line);
  }
  ASSERT_EQ(units.size(), 3u) << r.out;
  EXPECT_NE(units[0].find(" w=" + game::kRifle), std::string::npos) << units[0];
  EXPECT_EQ(Matching(r.out, "STATE objectives ").size(), 2u);

  // Back on the map the depot is visited and the members carry what they had.
  const std::vector<std::string> back = fixture::StateDump(r.out, 1);
  ASSERT_GE(back.size(), 5u) << r.out;
  EXPECT_EQ(back[0].rfind("STATE mission= pos=40.0,200.0 ", 0), 0u) << back[0];
  EXPECT_NE(std::find(back.begin(), back.end(), "STATE core 0 Depot 2"), back.end()) << r.out;
  EXPECT_NE(back[1].find(" h1=" + game::kRifle + " arm=" + game::kVest), std::string::npos) << back[1];

  // Travel moved the squad; loading the map save gives back the state saved.
  const std::vector<std::string> travelled = fixture::StateDump(r.out, 2);
  ASSERT_FALSE(travelled.empty());
  EXPECT_NE(travelled[0], back[0]);
  EXPECT_EQ(fixture::StateDump(r.out, 3), back);
  EXPECT_EQ(Matching(r.out, "campaign: saved "),
            (std::vector<std::string>{"campaign: saved " + onMap, "campaign: saved " + inMission}));

  // The save made in the mission resumes it.
  EXPECT_EQ(Matching(r.out, "campaign: resumed mission " + game::kDepot).size(), 1u) << r.out << r.err;
  const std::vector<std::string> resumed = fixture::StateDump(r.out, 4);
  ASSERT_FALSE(resumed.empty());
  EXPECT_EQ(resumed[0].rfind("STATE mission=" + game::kDepot + " ", 0), 0u) << resumed[0];
  std::vector<std::string> resumedUnits;
  for (const std::string& line : resumed) {
    if (line.rfind("STATE unit ", 0) == 0) resumedUnits.push_back(line);
  }
  EXPECT_EQ(resumedUnits.size(), units.size()) << r.out;
}

// Fault mended: the depot, where the squad starts, lies in a lake of impassable ground (map
// x below 100, y above 140), and the squad could leave it only where its first step landed on
// passable ground. It walks off toward the ridge and arrives.
TEST(CampaignPlay, ASquadOnALocationInALakeWalksOff) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  std::vector<uint8_t> speeds(128 * 128, 255);
  for (int y = 71; y < 128; ++y) {
    for (int x = 0; x < 50; ++x) speeds[static_cast<size_t>(y) * 128 + static_cast<size_t>(x)] = 0;
  }
  shell_fixture::WriteDepotCampaign(core, {200, 60, 20}, speeds);
  // 213 map pixels at 30 a second: some 215 frames of 33 ms.
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(core, 262, {"1:newgame", "2:dump", "3:travel:Ridge", "260:dump"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<std::string> start = fixture::StateDump(r.out, 0);
  ASSERT_FALSE(start.empty()) << r.out;
  EXPECT_NE(start[0].find(" pos=40.0,200.0 "), std::string::npos) << start[0];
  const std::vector<std::string> there = fixture::StateDump(r.out, 1);
  ASSERT_FALSE(there.empty()) << r.out;
  EXPECT_NE(there[0].find(" pos=200.0,60.0 "), std::string::npos) << there[0];
  EXPECT_TRUE(Matching(r.out, "travel stopped").empty()) << r.out;
}

// A trigger that runs its actions once the variable is "1".
fixture::TriggerSpec When(const std::string& variable, std::vector<fixture::ScriptObjSpec> actions) {
  fixture::TriggerSpec t;
  t.name = variable;
  t.period = 0.1f;
  t.conditions.push_back(fixture::ScriptObj("Variable", fixture::EshBuilder().String("Variable", variable).String("is Value", "1")));
  t.actions = std::move(actions);
  return t;
}

// The action that ends the mission for the screen named.
fixture::ScriptObjSpec EndMissionTo(const std::string& exitTo) {
  return fixture::ScriptObj("End Mission", fixture::EshBuilder().String("Exit to", exitTo));
}

// The depot campaign under `core`, its depot mission with a script of these triggers.
void WriteScriptedDepot(const std::string& core, const std::vector<fixture::TriggerSpec>& triggers) {
  shell_fixture::WriteDepotCampaign(core);
  fixture::MissionBuilder depot = game::DepotMission();
  fixture::ScriptBuilder script;
  script.Triggers(triggers);
  depot.sections.push_back(script.Build());
  depot.Write(core);
}

TEST(CampaignPlay, TheMissionScriptEndsTheMissionWithADebriefOrTheEndScreen) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  // The depot again, now with a script: "won" ends it for the world map with a debrief, XP and
  // reputation; "lost" ends it with the death screen.
  WriteScriptedDepot(
      core, {When("won", {fixture::ScriptObj("Add text to Debrief text list",
                                             fixture::EshBuilder().Int("Position", 1).String("Keyname", "deb_won")),
                          fixture::ScriptObj("Add Experience", fixture::EshBuilder().Int("XP amount", 300)),
                          fixture::ScriptObj("Add Reputation", fixture::EshBuilder().Int("Reputation Amount", 2)),
                          EndMissionTo("World Map")}),
             When("lost", {EndMissionTo("Death Screen")})});

  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN,
      fixture::CampaignArgs(core, 60, {"1:newgame", "2:take:0", "3:enter:Depot", "30:dump", "32:enter:Depot"},
                            {"--setvar", "10:won=1", "--setvar", "40:lost=1"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Entering paints the loading screen twice, which counts two frames: the orders wait for
  // the mission's own frames.
  EXPECT_EQ(Matching(r.out, "campaign: left mission, reputation "),
            (std::vector<std::string>{"campaign: left mission, reputation 2", "campaign: left mission, reputation 2"}))
      << r.out;
  // The won mission's debrief: its one line, the key itself (the locale has no text for it).
  EXPECT_EQ(Matching(r.out, "campaign: debrief page "), std::vector<std::string>{"campaign: debrief page (7 chars)"});
  const std::vector<std::string> won = fixture::StateDump(r.out, 0);
  ASSERT_GE(won.size(), 4u) << r.out;
  EXPECT_EQ(won[0].rfind("STATE mission= pos=40.0,200.0 ", 0), 0u) << won[0];
  EXPECT_NE(won[0].find(" rep=2 "), std::string::npos) << won[0];
  // Three deployed members share the 300 experience points.
  for (size_t i = 1; i <= 3; ++i) EXPECT_NE(won[i].find(" xp=100 lvl=1 "), std::string::npos) << won[i];
  EXPECT_NE(std::find(won.begin(), won.end(), "STATE core 0 Depot 2"), won.end()) << r.out;
  // The lost one ends on the death screen.
  EXPECT_EQ(Matching(r.out, "campaign: end screen "),
            std::vector<std::string>{"campaign: end screen gui/back/DEATHscreen.JPG"})
      << r.out;
}

// A command that enters a mission during a mission frame replaces the scene under that frame:
// the rest of the frame, and the orders of the frame the loading screen reaches, work on the
// new mission.
TEST(CampaignPlay, EnteringFromAMissionFrameGoesOnWithTheNewMission) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  WriteScriptedDepot(core, {When("lost", {EndMissionTo("Death Screen")})});
  // Entered at frame 3 (a campaign frame) and again at frame 10 (a mission frame), whose two
  // loading pictures bring the count to 12, when the order runs.
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN,
      fixture::CampaignArgs(core, 30, {"1:newgame", "3:enter:Depot", "10:enter:Depot"}, {"--setvar", "12:lost=1"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_FALSE(fixture::Crashed(r)) << r.err;
  EXPECT_EQ(Matching(r.out, "campaign: entered ").size(), 2u) << r.out;
  EXPECT_EQ(Matching(r.out, "campaign: end screen "),
            std::vector<std::string>{"campaign: end screen gui/back/DEATHscreen.JPG"})
      << r.out;
}

}  // namespace

namespace {

// Entering from the world map paints the loading screen twice, and each paint is a frame: frame
// 3 enters, frames 3 and 4 are the two paints and frame 5 ends the pass. Every command of those
// frames runs in that pass, once, oldest frame first; each frame's screenshot shows that frame;
// the frame limit's screenshot is written once although frames go on being presented.
TEST(CampaignPlay, EveryCommandOfTheFramesAnEnterPresentsRunsOnce) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);
  std::vector<std::string> args =
      fixture::CampaignArgs(core, 4,
                            {"1:newgame", "4:encounters:off", "3:enter:Depot", "3:dump", "4:dump", "5:encounters:on",
                             "5:dump", "6:dump"});
  for (const char* frame : {"3", "4", "5"}) {
    args.insert(args.end(), {"--shot-at", std::string(frame) + ":" + (dir / "f") + frame + ".png"});
  }
  args.insert(args.end(), {"--screenshot", dir / "last.png"});
  const fixture::RunResult r = fixture::Run(KORVANE_BIN, args);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::string state = "STATE mission=" + game::kDepot + " ";
  std::vector<std::string> order =
      fixture::MatchingAny(r.out, {"campaign: entered ", "STATE mission=", "campaign: random "});
  for (std::string& line : order) {
    if (line.rfind(state, 0) == 0) line = "dump";
  }
  EXPECT_EQ(order, (std::vector<std::string>{"campaign: entered " + game::kDepot + " (squad 2)", "dump",
                                             "campaign: random encounters off", "dump",
                                             "campaign: random encounters on", "dump"}))
      << r.out;
  // Written once each, for its own frame: the first paint's bar is a tenth full, the second's full.
  EXPECT_EQ(Matching(r.out, "wrote "),
            (std::vector<std::string>{"wrote " + (dir / "f3.png") + " (1024x768) at frame 3",
                                      "wrote " + (dir / "last.png") + " (1024x768) at frame 4",
                                      "wrote " + (dir / "f4.png") + " (1024x768) at frame 4",
                                      "wrote " + (dir / "f5.png") + " (1024x768) at frame 5"}))
      << r.out;
  EXPECT_EQ(fixture::ReadFile(dir / "last.png"), fixture::ReadFile(dir / "f3.png"));
  EXPECT_NE(fixture::ReadFile(dir / "f3.png"), fixture::ReadFile(dir / "f4.png"));
}

// Entering from a mission frame: the cam command runs first, so the orders and commands of the
// frame and of the two loading paints all run on the new mission in that pass.
TEST(CampaignPlay, OrdersOfTheFramesAnEnterFromAMissionPresentsRunOnTheNewMission) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN,
      fixture::CampaignArgs(core, 20, {"1:newgame", "3:enter:Depot", "10:enter:Depot", "11:dump", "12:dump", "13:dump"},
                            {"--select", "9:1", "--select", "10:0", "--select", "11:1", "--select", "12:2", "--select",
                             "13:0"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::vector<std::string> order = fixture::MatchingAny(r.out, {"campaign: entered ", "STATE mission=", "frame "});
  for (std::string& line : order) {
    if (line.rfind("STATE mission=", 0) == 0) line = "dump";
    if (line.rfind("campaign: entered ", 0) == 0) line = "entered";
    // Orders print the count of frames presented when they run.
    if (line.rfind("frame ", 0) == 0) line = line.substr(0, line.find(" ", line.find("select ") + 7));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"entered", "frame 9: select 1", "entered", "dump", "dump",
                                             "frame 12: select 0", "frame 12: select 1", "frame 12: select 2",
                                             "dump", "frame 13: select 0"}))
      << r.out;
}

// The mission ends in the frame whose script sets its exit code: that frame's scene log and
// script lines come out first, then the mission is left, and nothing after that in the frame
// looks at the scene left behind: no screen-position line follows.
TEST(CampaignPlay, TheMissionEndsAfterTheFramesLogLinesAndNothingFollowsOnTheLeftScene) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  WriteScriptedDepot(core, {When("won", {EndMissionTo("World Map")})});
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(core, 30, {"1:newgame", "3:enter:Depot"},
                                                      {"--setvar", "10:won=1", "--script-log", "--trace-screen", "0"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  size_t left = lines.size(), lastScript = 0, lastScreen = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("campaign: left mission", 0) == 0 && left == lines.size()) left = i;
    if (lines[i].find("] SCRIPT ") != std::string::npos) lastScript = i;
    if (lines[i].rfind("screen frame ", 0) == 0) lastScreen = i;
  }
  ASSERT_LT(left, lines.size()) << r.out;
  EXPECT_LT(lastScript, left) << r.out;
  EXPECT_LT(lastScreen, left) << r.out;
}

}  // namespace

namespace {

// The mission script ends the mission late in a frame, after that frame's orders: the interface
// events of the frame still run, once, and the frames after it show the world map, where they
// do not run.
TEST(CampaignPlay, TheInterfaceEventsOfTheFrameTheScriptEndsTheMissionInRun) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  WriteScriptedDepot(core, {When("won", {EndMissionTo("World Map")})});
  std::vector<std::string> extra = {"--setvar", "10:won=1"};
  for (int frame = 10; frame < 40; ++frame) extra.insert(extra.end(), {"--ui-screen", std::to_string(frame) + ":none"});
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(core, 40, {"1:newgame", "3:enter:Depot"}, extra));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<std::string> lines = fixture::MatchingAny(r.out, {"frame ", "campaign: left mission"});
  ASSERT_GE(lines.size(), 3u) << r.out;
  // Frame 10's order, then one interface line per frame up to the one that left the mission.
  EXPECT_EQ(lines[0], "frame 10: won = 1");
  ASSERT_EQ(lines[lines.size() - 2].rfind("campaign: left mission", 0), 0u) << r.out;
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    EXPECT_EQ(lines[i], "frame " + std::to_string(9 + i) + ": ui screen -> none") << r.out;
  }
  EXPECT_EQ(lines.back(), "frame " + std::to_string(9 + lines.size() - 2) + ": ui screen -> none") << r.out;
}

}  // namespace
