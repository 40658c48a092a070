// The campaign steps of a plain mission run through the real korvane: the quartermaster's first
// issue with --campaign-start, --issue and --no-issue, the first selection, and the game menu's
// save, load and exit requests without the campaign shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"
#include "depot_mission.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

std::vector<std::string> IssueLines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& line : fixture::Lines(out)) {
    if (line.rfind("issue: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

struct IssueRun {
  fixture::TempDir dir;
  std::string core;
  IssueRun(bool withCampaign) {
    core = dir / "core";
    game::DepotMission().Write(core);
    if (!withCampaign) return;
    fixture::CampaignFileBuilder cam = campaign_test::SmallCampaign();
    cam.stock = {{"mission00", game::kRifle, 1}, {"mission00", game::kVest, 2}, {"mission01", game::kAmmo, 100},
                 {"mission00", "entities/items/medkit.ent", 4}};
    campaign_test::WriteGameFolder(core, cam.Build());
  }
  fixture::RunResult Run(const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {core + "/" + game::kDepot, "--assets", core, "--no-sound", "--no-ui", "--headless",
                                     "--frames", "1", "--squad", game::kRanger + "," + game::kScout};
    args.insert(args.end(), extra.begin(), extra.end());
    return fixture::Run(KORVANE_BIN, args);
  }
};

TEST(CampaignMissionRun, FirstIssueArmsTheSquadFromTheStartingStock) {
  IssueRun run(true);
  const fixture::RunResult issued = run.Run({"--campaign-start"});
  ASSERT_EQ(issued.exit_code, 0) << issued.out << issued.err;
  EXPECT_EQ(IssueLines(issued.out),
            (std::vector<std::string>{
                "issue: Ranger <- " + game::kRifle + ", " + game::kVest + ", " + game::kAmmo,
                "issue: Scout <- (nothing), " + game::kVest + ", " + game::kAmmo,
                "issue: armed 1 of 2 squad members from the quartermaster's stock",
            }));
  // --no-issue wins over the campaign start; --issue asks for it without one.
  const fixture::RunResult none = run.Run({"--campaign-start", "--no-issue"});
  EXPECT_TRUE(IssueLines(none.out).empty()) << none.out;
  EXPECT_TRUE(IssueLines(run.Run({}).out).empty());
  EXPECT_EQ(IssueLines(run.Run({"--issue"}).out).size(), 3u);
  // The squad dump shows the issued squad.
  const fixture::RunResult dump = run.Run({"--campaign-start", "--entities"});
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  EXPECT_EQ(IssueLines(dump.out).size(), 3u) << dump.out;
  EXPECT_NE(dump.out.find("armour=" + game::kVest + " hand_r=" + game::kRifle), std::string::npos) << dump.out;
}

TEST(CampaignMissionRun, FirstIssueWithoutACampaignLeavesTheSquadUnarmed) {
  IssueRun run(false);
  const fixture::RunResult r = run.Run({"--issue"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(IssueLines(r.out).empty()) << r.out;
  EXPECT_NE(r.err.find("(squad stays unarmed)"), std::string::npos) << r.err;
}

TEST(CampaignMissionRun, GameMenuWithoutTheCampaignShell) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  game::DepotMission().Write(core);
  fixture::WriteGuiTree(core);
  const std::string shot = dir / "end.png";
  // The menu opens at frame 2; its load button at frame 3, its exit button at frame 4.
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {core + "/" + game::kDepot, "--assets", core, "--no-sound", "--headless", "--frames", "40",
                    "--screenshot", shot, "--squad", game::kRanger, "--ui-screen", "2:menu", "--ui-click",
                    "3:500," + std::to_string(172 + 36 * 2 + 5), "--ui-click", "4:500," + std::to_string(172 + 36 * 4 + 5)});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("menu: exit to main -- no campaign shell, quitting\n"), std::string::npos) << r.out;
  // The run ended there, long before its frame limit and its screenshot.
  EXPECT_FALSE(std::filesystem::exists(shot));
}

#endif

}  // namespace
