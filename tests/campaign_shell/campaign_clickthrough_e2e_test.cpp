// A whole campaign played through the real korvane by clicks only, as a player
// makes them: title, menu, the pre-made characters, the briefing's tabs and
// start, a mission won by its script, the debrief, travel, a recruit, a save to
// a slot, a load of that slot and the last mission. The test program draws the
// same screens itself first to learn where each button is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "app/depot_mission.h"
#include "shell_game.h"
#include "support/campaign_builder.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"
#include "support/script_builder.h"

namespace {

using game::g;

// The depot campaign with the ridge close by (a short march) and a depot
// script: "won" adds a debrief line, experience and reputation, uncovers the
// ridge and ends the mission for the map.
void WriteGame(const std::string &core) {
  shell_fixture::WriteDepotCampaign(core, {90, 200, 15});

  fixture::MissionBuilder depot = game::DepotMission();
  fixture::TriggerSpec won;
  won.name = "won";
  won.period = 0.1f;
  won.conditions.push_back(fixture::ScriptObj("Variable", fixture::EshBuilder().String("Variable", "won").String("is Value", "1")));
  won.actions = {
      fixture::ScriptObj("Add text to Debrief text list", fixture::EshBuilder().Int("Position", 1).String("Keyname", "deb_won")),
      fixture::ScriptObj("Add Experience", fixture::EshBuilder().Int("XP amount", 300)),
      fixture::ScriptObj("Add Reputation", fixture::EshBuilder().Int("Reputation Amount", 2)),
      fixture::ScriptObj("Set Mission State", fixture::EshBuilder().String("Set Mission", "Ridge").String("State", "UnCovered")),
      fixture::ScriptObj("End Mission", fixture::EshBuilder().String("Exit to", "World Map"))};
  fixture::ScriptBuilder script;
  script.Triggers({won});
  depot.sections.push_back(script.Build());
  depot.Write(core);
}

// The centre of the area the current screen registers for `id`, drawn in this
// process.
std::string At(int id) {
  game::DrawCampaignScreen();
  const auto &hots = g.campaignUi->hots;
  for (auto it = hots.rbegin(); it != hots.rend(); ++it) {
    if (it->id != id) continue;
    const int x = (it->x0 + it->x1) / 2, y = (it->y0 + it->y1) / 2;
    EXPECT_EQ(g.campaignUi->HitTest(x, y), id) << "button " << id << " is covered";
    return std::to_string(x) + "," + std::to_string(y);
  }
  ADD_FAILURE() << "no hot area " << id << " on screen " << g.screen;
  return "0,0";
}

// Where the buttons of each screen are: screen name and id to "x,y".
std::map<std::string, std::string> Buttons(const std::string &core, const std::string &saves) {
  std::map<std::string, std::string> at;
  EXPECT_TRUE(shell_fixture::BootInProcess(core, saves));
  at["title 21"] = At(21);
  g.screen = game::kScreenMenu;
  at["menu 1"] = At(1);
  g.screen = game::kScreenCharSelect;
  for (int id : {29, 30, 31}) at["char " + std::to_string(id)] = At(id);
  game::CampaignNewGame();
  g.campaign.cores[1].state = game::kMissionUnCovered;
  for (int id : {1000, 1001, 2}) at["map " + std::to_string(id)] = At(id);
  game::OpenBriefing(g.campaign.cores[0].missionFile, 0);
  for (int id : {5000, 5001, 5004, 34}) at["brief " + std::to_string(id)] = At(id);
  game::BriefingData page;
  page.isDebrief = true;
  page.text = "deb_won";
  game::OpenDebrief(page);
  at["debrief 34"] = At(34);
  g.screen = game::kScreenRecruit;
  for (int id : {2000, 3, 6}) at["recruit " + std::to_string(id)] = At(id);
  g.screen = game::kScreenSave;
  game::RefreshSaveSlots();
  for (int id : {9, 8}) at["save " + std::to_string(id)] = At(id);
  game::CampaignSaveAction();  // a slot to find the load list's first row
  g.screen = game::kScreenLoad;
  game::RefreshSaveSlots();
  for (int id : {4000, 10}) at["load " + std::to_string(id)] = At(id);
  // Later tests of this program start from a run without the campaign shell.
  g.campaignUi.reset();
  g.campaign = game::CampaignState();
  g.screen = g.returnScreen = game::kScreenNone;
  g.campaignMode = false;
  return at;
}

// The campaign lines of the n-th dump (roster, cores and pool; no mission runs
// at the dumps).
TEST(CampaignClickThrough, FromTheTitleToTheLastMissionByClicks) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  WriteGame(core);
  const std::map<std::string, std::string> at = Buttons(core, dir / "probe-saves");
  ASSERT_FALSE(testing::Test::HasFailure());

  std::vector<std::string> cam;
  auto click = [&](int frame, const std::string &button) {
    cam.push_back(std::to_string(frame) + ":click:" + at.at(button));
  };
  auto order = [&](int frame, const std::string &what) { cam.push_back(std::to_string(frame) + ":" + what); };
  click(1, "title 21");
  click(2, "menu 1");  // a new game, then the pre-made characters
  click(3, "char 30");
  click(4, "char 30");
  click(5, "char 29");
  click(6, "char 31");  // the medic, second of three
  order(6, "dump");
  order(6, "encounters:off");
  click(7, "map 1000");  // the squad stands at the depot: its briefing
  click(8, "brief 5001");
  order(8, "wdkscroll:100000");  // far past the end of the page
  click(9, "brief 5000");
  click(10,
        "brief 34");  // into the mission; its loading screen counts two frames
  // The script wins at frame 16; the debrief page shows after it.
  order(30, "dump");
  click(31, "debrief 34");
  click(32, "map 1001");  // the ridge is 50 pixels east
  order(100, "dump");
  order(101, "screen:recruit");
  click(102, "recruit 2000");
  click(103, "recruit 3");
  click(104, "save 9");
  order(105, "dump");
  click(106, "save 8");
  click(107, "recruit 6");
  click(108, "map 1000");  // marching back to the depot
  order(115, "dump");
  click(116, "map 2");
  click(117, "load 4000");
  click(118, "load 10");
  order(119, "dump");
  click(120, "map 1001");  // at the ridge: its briefing
  click(121, "brief 34");
  order(145, "dump");
  click(146, "brief 5004");
  order(147, "dump");

  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(core, 149, cam,
                                         {"--setvar", "16:won=1", "--setvar", "130:won=1", "--save-dir", dir / "saves"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_FALSE(fixture::Crashed(r)) << r.err;

  // The new game and the medic taken at the front of the squad.
  EXPECT_EQ(fixture::Matching(r.out, "campaign: new game, squad 2, pool 1").size(), 1u) << r.out;
  EXPECT_EQ(fixture::Matching(r.out, "campaign: took prefab ").size(), 1u) << r.out;
  const std::vector<std::string> picked = fixture::StateDump(r.out, 0);
  ASSERT_GE(picked.size(), 4u) << r.out;
  EXPECT_EQ(picked[1].rfind("STATE roster 0 " + game::kMedic + " ", 0), 0u) << picked[1];
  EXPECT_NE(picked[1].find(" squad=1 "), std::string::npos) << picked[1];

  // The briefing of the depot, then the mission with the three members.
  EXPECT_EQ(fixture::Matching(r.out, "campaign: briefing for " + game::kDepot).size(), 2u) << r.out;
  EXPECT_EQ(fixture::Matching(r.out, "campaign: entered " + game::kDepot + " (squad 3)").size(), 1u) << r.out;

  // Won: the debrief, the experience shared by the three, the depot visited,
  // the ridge known.
  EXPECT_EQ(fixture::Matching(r.out, "campaign: debrief page (7 chars)").size(), 2u) << r.out;
  const std::vector<std::string> won = fixture::StateDump(r.out, 1);
  ASSERT_GE(won.size(), 6u) << r.out;
  EXPECT_EQ(won[0].rfind("STATE mission= pos=40.0,200.0 ", 0), 0u) << won[0];
  EXPECT_NE(won[0].find(" rep=2 "), std::string::npos) << won[0];
  for (size_t i = 1; i <= 3; ++i) EXPECT_NE(won[i].find(" xp=100 "), std::string::npos) << won[i];
  EXPECT_NE(std::find(won.begin(), won.end(), "STATE core 0 Depot 2"), won.end()) << r.out;
  EXPECT_NE(std::find(won.begin(), won.end(), "STATE core 1 Ridge 1"), won.end()) << r.out;

  // The march ends at the ridge.
  const std::vector<std::string> marched = fixture::StateDump(r.out, 2);
  ASSERT_FALSE(marched.empty());
  EXPECT_EQ(marched[0].rfind("STATE mission= pos=90.0,200.0 ", 0), 0u) << marched[0];

  // The recruit joins at the end of the roster; the save lands in the save
  // folder.
  const std::vector<std::string> saved = fixture::StateDump(r.out, 3);
  ASSERT_GE(saved.size(), 5u) << r.out;
  EXPECT_EQ(saved[4].rfind("STATE roster 3 " + game::kMedic + " hp=0/0 xp=0 lvl=1 dead=0 squad=1 ", 0), 0u) << saved[4];
  EXPECT_EQ(fixture::Matching(r.out, "campaign: saved ").size(), 1u) << r.out;
  size_t files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(dir / "saves")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);

  // The march back changed the campaign; loading the slot gives back what was
  // saved.
  EXPECT_NE(fixture::StateDump(r.out, 4), saved);
  EXPECT_EQ(fixture::StateDump(r.out, 5), saved);

  // The last mission, entered from the loaded campaign, won with all four
  // members.
  EXPECT_EQ(fixture::Matching(r.out, "campaign: entered " + game::kDepot + " (squad 4)").size(), 1u) << r.out;
  const std::vector<std::string> last = fixture::StateDump(r.out, 6);
  ASSERT_GE(last.size(), 7u) << r.out;
  EXPECT_EQ(last[0].rfind("STATE mission= pos=90.0,200.0 ", 0), 0u) << last[0];
  EXPECT_NE(last[0].find(" rep=4 "), std::string::npos) << last[0];
  EXPECT_NE(std::find(last.begin(), last.end(), "STATE core 0 Depot 2"), last.end()) << r.out;
  EXPECT_NE(std::find(last.begin(), last.end(), "STATE core 1 Ridge 2"), last.end()) << r.out;
  // 300 points shared by four: the veterans reach 175, the recruit (the medic's
  // second record) 75, each record paired with its own entity.
  for (size_t i = 1; i <= 3; ++i) EXPECT_NE(last[i].find(" xp=175 "), std::string::npos) << last[i];
  EXPECT_EQ(last[4].rfind("STATE roster 3 " + game::kMedic + " hp=18/18 xp=75 ", 0), 0u) << last[4];
  // The debrief closed back to the map.
  EXPECT_EQ(fixture::StateDump(r.out, 7), last);
}

}  // namespace
