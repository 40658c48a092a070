// The quartermaster's stock through a new game and a mission in the real korvane: an item the
// game does not ship is never issued, so no stock is spent on a gift that deployment drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/depot_mission.h"
#include "shell_game.h"
#include "support/files.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

TEST(QuartermasterE2E, OnlyWhatCanBeGivenIsIssuedAndDeployed) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);
  // A rifle the game does not ship comes first in the stock's key order.
  const std::string lost = "entities/weapons/Rifles/lost.ent";
  fixture::WriteFile(core + "/tables/campaign.txt", "quarterMaster {\n  { \"mission01; 1; " + lost +
                                                        "\" }\n  { \"mission01; 1; " + game::kRifle + "\" }\n}\n");
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(core, 8, {"1:newgame", "2:dump", "3:enter:Depot", "6:dump"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(fixture::Matching(r.out, "campaign: quartermaster issued to 1 members").size(), 1u) << r.out;
  const std::vector<std::string> issued = fixture::StateDump(r.out, 0);
  ASSERT_GE(issued.size(), 3u) << r.out;
  EXPECT_NE(issued[1].find(" h1=" + game::kRifle + " "), std::string::npos) << issued[1];
  EXPECT_NE(issued[2].find(" h1= "), std::string::npos) << issued[2];

  // In the mission the first member holds the rifle the quartermaster gave him.
  const std::vector<std::string> units = fixture::Matching(r.out, "STATE unit ");
  ASSERT_FALSE(units.empty()) << r.out;
  EXPECT_NE(units[0].find(" w=" + game::kRifle), std::string::npos) << units[0];
}

#endif

}  // namespace
