// Scheduled mission commands in the frames that enter, load or leave a mission, through the real
// korvane: each runs once, oldest frame first, whether the switch is made from a campaign screen
// or inside a mission frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/depot_mission.h"
#include "shell_game.h"
#include "support/files.h"
#include "support/process.h"

namespace {

using fixture::Matching;

// The variable names the "--setvar" orders set, in the order they were printed.
std::vector<std::string> VariablesSet(const std::string& out) {
  std::vector<std::string> names;
  for (const std::string& line : Matching(out, "frame ")) {
    const size_t colon = line.find(": ");
    const size_t equals = line.find(" = ");
    if (colon != std::string::npos && equals != std::string::npos) {
      names.push_back(line.substr(colon + 2, equals - colon - 2));
    }
  }
  return names;
}

TEST(ScheduledSwitch, EveryMissionCommandOfAnEnterLoadOrExitFrameRunsOnce) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);
  const std::string inMission = dir / "mission.sav", onMap = dir / "map.sav";
  struct Case {
    const char* name;
    std::vector<std::string> cam;
    std::vector<int> orderFrames;  // a "--setvar N:vN=1" for each
  };
  // Entering or resuming paints the loading screen twice, two frames: an enter at frame N from a
  // campaign screen presents N, N + 1 and N + 2 before the mission's first frame N + 3.
  const std::vector<Case> cases = {
      {"enter from the world map", {"1:newgame", "3:enter:Depot"}, {3, 4, 5, 6, 7}},
      {"enter inside a mission", {"1:newgame", "3:enter:Depot", "10:enter:Depot"}, {9, 10, 11, 12, 13}},
      {"exit by command", {"1:newgame", "3:enter:Depot", "10:exit"}, {9, 10}},
      {"load from the world map",
       {"1:newgame", "3:enter:Depot", "7:save:" + inMission, "8:exit", "12:load:" + inMission},
       {7, 12, 13, 14, 15}},
      {"load inside a mission", {"1:newgame", "3:enter:Depot", "7:save:" + inMission, "10:load:" + inMission},
       {10, 11, 12, 13}},
      {"load of a map save inside a mission", {"1:newgame", "2:save:" + onMap, "3:enter:Depot", "10:load:" + onMap},
       {9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> orders;
    std::vector<std::string> expected;
    for (int frame : c.orderFrames) {
      expected.push_back("v" + std::to_string(frame));
      orders.insert(orders.end(), {"--setvar", std::to_string(frame) + ":" + expected.back() + "=1"});
    }
    const fixture::RunResult r = fixture::Run(KORVANE_BIN, fixture::CampaignArgs(core, 24, c.cam, orders));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(VariablesSet(r.out), expected) << r.out;
  }
}

// The interface events of the frame that leaves its mission run in that frame too.
TEST(ScheduledSwitch, InterfaceEventsOfTheExitFrameRunOnce) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(core, 24, {"1:newgame", "3:enter:Depot", "10:exit", "14:enter:Depot"},
                                         {"--ui-screen", "10:inventory", "--ui-screen", "20:none"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(Matching(r.out, "frame "),
            (std::vector<std::string>{"frame 10: ui screen -> inventory", "frame 20: ui screen -> none"}))
      << r.out;
}

}  // namespace
