// The sample mission as a newcomer plays it: its first-aid kits treat a wounded ranger in real time
// and in turn-based rounds, the mission is won by orders alone, and it says it is lost once both
// rangers are dead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

size_t SampleLogCount(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

fixture::RunResult PlaySample(const fixture::TempDir& dir, const std::vector<std::string>& extra) {
  const std::string mission = fixture::WriteSampleGame(dir.path);
  std::vector<std::string> args = {"--assets", dir / "core", mission, "--no-sound", "--no-ai", "--script-log"};
  args.insert(args.end(), extra.begin(), extra.end());
  return fixture::Run(KORVANE_BIN, args);
}

TEST(SamplePlay, AFirstAidKitTreatsAWoundedRanger) {
  // Turn-based, the ranger whose turn it is has the ten points the skill costs and spends them.
  for (const bool turnBased : {false, true}) {
    SCOPED_TRACE(turnBased ? "turn-based" : "real time");
    fixture::TempDir dir;
    std::vector<std::string> orders = {"--frames", "20", "--give", "1:0,entities/items/medkit.ent", "--hurt", "2:1,10",
                                       "--select", "3:0", "--skill", "4:firstAid,1", "--trace-combat",
                                       "--trace-every", "19"};
    if (turnBased) orders.insert(orders.end(), {"--turnbased", "0:on"});
    const fixture::RunResult r = PlaySample(dir, orders);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("requires a firstAid item"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Not enough action points."), std::string::npos) << r.out;
    EXPECT_EQ(fixture::Matching(r.out, "frame 4: skill firstAid by 0 on 1: ok ").size(), 1u) << r.out;
    const std::vector<std::string> after = fixture::Matching(r.out, "COMBAT tick=9 i=0 ranger1 ");
    ASSERT_EQ(after.size(), 1u) << r.out;
    EXPECT_NE(after[0].find(turnBased ? " ap=0.0/10 " : " ap=10.0/10 "), std::string::npos) << after[0];
  }
}

// The order lines that make the two rangers shoot the two raiders, frame by frame: without the
// AI each order fires one shot.
std::vector<std::string> ShootTheRaiders(int from, int to) {
  std::vector<std::string> orders;
  for (int f = from; f < to; f += 20) {
    orders.insert(orders.end(), {"--select", std::to_string(f) + ":0", "--attack", std::to_string(f + 1) + ":2",
                                 "--select", std::to_string(f + 2) + ":1", "--attack", std::to_string(f + 3) + ":3"});
  }
  return orders;
}

TEST(SamplePlay, TheMissionIsWonByOrders) {
  fixture::TempDir dir;
  // Both raiders shot down; the wristdeck then ticks the one objective; the second ranger walks
  // through the gate into the pen, which ticks the other and wins.
  std::vector<std::string> orders = ShootTheRaiders(0, 100);
  orders.insert(orders.end(), {"--ui-screen", "100:wristdeck", "--shot-at", "101:" + (dir / "deck.png"), "--ui-screen",
                               "102:none", "--move", "103:10,6", "--frames", "300", "--screenshot", dir / "won.png"});
  const fixture::RunResult r = PlaySample(dir, orders);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Before the walk: two kills, one objective ticked, and no win yet.
  const std::string fight = r.out.substr(0, r.out.find("frame 103: move "));
  EXPECT_EQ(SampleLogCount(fight, " is killed by "), 2u) << r.out;
  EXPECT_EQ(SampleLogCount(fight, "SCRIPT objective complete: sample_obj_raiders\n"), 1u) << r.out;
  EXPECT_EQ(fight.find("trigger fired: won"), std::string::npos) << r.out;
  // After it: the pen ticked, the mission won and its debrief shown.
  const std::string won = r.out.substr(fight.size());
  for (const char* line : {"SCRIPT trigger fired: pen\n", "SCRIPT trigger fired: won\n", "SCRIPT end mission: World Map\n"}) {
    EXPECT_EQ(SampleLogCount(won, line), 1u) << line << r.out;
  }
  for (const auto& [text, piece] : {std::pair{fight, "objective [ ] sample_obj_pen \"Get into the pen by its gate.\"\n"
                                                     "objective [X] sample_obj_raiders \"Drive the two raiders out of "
                                                     "the yard.\"\n"},
                                    std::pair{won, "debrief title \"YARD SECURED\"\ndebrief line 1 sample_debrief_pen\n"
                                                   "debrief line 2 sample_debrief_raiders\n"}}) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece << r.out;
  }
  EXPECT_EQ(r.out.find("trigger fired: lost"), std::string::npos) << r.out;
}

TEST(SamplePlay, TheMissionIsLostOnceBothRangersAreDead) {
  fixture::TempDir dir;
  const fixture::RunResult r =
      PlaySample(dir, {"--frames", "40", "--kill", "5:ranger1", "--shot-at", "20:" + (dir / "one.png"), "--kill",
                       "25:ranger2", "--screenshot", dir / "both.png"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // One ranger down: the mission goes on.
  const std::string before = r.out.substr(0, r.out.find("wrote " + (dir / "one.png")));
  EXPECT_EQ(before.find("trigger fired: lost"), std::string::npos) << r.out;
  EXPECT_EQ(before.find("debrief title"), std::string::npos) << r.out;
  // Both: the debrief says so and the mission ends on the death screen.
  EXPECT_EQ(SampleLogCount(r.out, "SCRIPT trigger fired: lost\n"), 1u) << r.out;
  EXPECT_EQ(SampleLogCount(r.out, "SCRIPT end mission: Death Screen\n"), 1u) << r.out;
  EXPECT_NE(r.out.find("debrief title \"MISSION LOST\"\ndebrief line 1 sample_debrief_lost\n"), std::string::npos)
      << r.out;
}

#endif

}  // namespace
