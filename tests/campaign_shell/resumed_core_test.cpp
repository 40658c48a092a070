// Core locations that play the same mission file: a mission saved and resumed is credited to
// the location the squad stood at, and a save names the location entered, not the first that
// names the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "app/depot_mission.h"
#include "shell_game.h"
#include "support/files.h"
#include "support/process.h"

namespace {

using game::g;

TEST(ResumedCore, CoresSharingAFileAreToldApartByTheSquadsPlace) {
  const game::CampaignState before = g.campaign;
  game::CampaignState& c = g.campaign;
  c.cores.assign(3, game::CoreMission());
  const std::string shared = "campaigns/missions/shared.mis", other = "campaigns/missions/other.mis";
  c.cores[0] = {"Depot", shared, 40, 200, 30};
  c.cores[1] = {"Ridge", shared, 100, 200, 20};
  c.cores[2] = {"Vault", other, 110, 200, 20};  // overlaps the ridge
  struct Case {
    double x, y;
    std::string path;
    int core;
  };
  const Case cases[] = {
      {100, 200, shared, 1},  // in the ridge's circle
      {40, 200, shared, 0},   // in the depot's
      {300, 30, shared, -1},   // in no circle: an encounter on that map
      {125, 200, shared, -1},  // only in the vault's, which plays another file
      {110, 200, other, 2},   {100, 200, "campaigns/missions/none.mis", -1},
  };
  for (const Case& k : cases) {
    c.posX = k.x;
    c.posY = k.y;
    EXPECT_EQ(game::CoreOfMission(k.path), k.core) << k.x << "," << k.y << " " << k.path;
  }

  // A save made in the ridge's mission is named after the ridge, wherever the squad stands.
  g.missionPath = c.currentMission = shared;
  g.coreIndex = 1;
  c.posX = 40;
  c.posY = 200;
  game::PrepareSaveHeaderFields();
  EXPECT_EQ(c.missionName, "Ridge");
  g.missionPath.clear();
  g.coreIndex = -1;
  g.campaign = before;
}

#ifdef KORVANE_BIN

using fixture::Matching;

TEST(ResumedCore, TheSavedSquadPositionNamesTheCoreOfASharedMissionFile) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  // The depot and the ridge both play the depot mission; the ridge lies 60 pixels east.
  shell_fixture::WriteDepotCampaign(core, {100, 200, 20});
  const std::string save = dir / "ridge.sav";
  const std::vector<std::string> cam = {"1:newgame", "2:travel:Ridge", "80:dump", "81:enter",
                                        "84:save:" + save, "85:load:" + save, "88:dump", "89:exit",
                                        "90:dump"};
  const fixture::RunResult r = fixture::Run(KORVANE_BIN, fixture::CampaignArgs(core, 92, cam));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  const std::vector<std::string> arrived = fixture::StateDump(r.out, 0);
  ASSERT_FALSE(arrived.empty()) << r.out;
  EXPECT_EQ(arrived[0].rfind("STATE mission= pos=100.0,200.0 ", 0), 0u) << arrived[0];
  EXPECT_EQ(Matching(r.out, "campaign: resumed mission " + game::kDepot).size(), 1u) << r.out << r.err;

  // Resumed and left: the ridge is visited, the depot is as it was, the squad stays at the ridge.
  const std::vector<std::string> resumed = fixture::StateDump(r.out, 1);
  ASSERT_FALSE(resumed.empty()) << r.out;
  EXPECT_EQ(resumed[0].rfind("STATE mission=" + game::kDepot + " pos=100.0,200.0 ", 0), 0u) << resumed[0];
  const std::vector<std::string> left = fixture::StateDump(r.out, 2);
  ASSERT_FALSE(left.empty()) << r.out;
  EXPECT_EQ(left[0].rfind("STATE mission= pos=100.0,200.0 ", 0), 0u) << left[0];
  EXPECT_TRUE(fixture::HasLine(left, "STATE core 1 Ridge 2")) << r.out;
  EXPECT_TRUE(fixture::HasLine(left, "STATE core 0 Depot 1")) << r.out;
}

#endif

}  // namespace
