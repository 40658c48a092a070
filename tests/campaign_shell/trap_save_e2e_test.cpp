// A mine set off by a clumsy ranger in a campaign mission stays harmless after a save and its
// load in the real korvane: the trap skill on it answers that it was already disarmed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/depot_mission.h"
#include "shell_game.h"
#include "support/files.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

TEST(TrapSaveE2E, AMineSetOffStaysSetOffThroughASave) {
  fixture::TempDir dir;
  const std::string core = dir / "core";
  shell_fixture::WriteDepotCampaign(core);
  fixture::MissionBuilder depot = game::DepotMission();
  // Rangers who cannot handle traps at all: every attempt is a fumble. A mine lies beside the
  // place where the first of them stands.
  fixture::EshBuilder ranger;
  ranger.String("Sprite", "sprites/units/soldier").String("Race Type", "Human").String("Display Name", "Ranger");
  ranger.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
  ranger.Nested("Modifiers", fixture::EshBuilder().Nested("Skills", fixture::EshBuilder().Int("traps", -1000)));
  depot.Prototype(game::kRanger, "Actor", ranger);
  depot.Sprite("sprites/props/mine.spr");
  depot.Prototype("entities/traps/mine.ent", "Mine", fixture::EshBuilder().String("Sprite", "sprites/props/mine"));
  depot.Placed("Mine", "entities/traps/mine.ent", {26, 0, 18}, fixture::EshBuilder().String("Tag Name", "mine"));
  depot.Write(core);
  const std::string save = dir / "mine.sav";
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(core, 16, {"1:newgame", "2:enter:Depot", "8:save:" + save, "9:load:" + save},
                                         {"--skill", "6:traps,1", "--skill", "7:traps,1", "--skill", "13:traps,1"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Entity 1 is the mine, beside the ranger (entity 2).
  EXPECT_EQ(fixture::Matching(r.out, "frame 6: skill traps by 2 on 1: "),
            std::vector<std::string>{
                "frame 6: skill traps by 2 on 1: refused Ranger fumbles carelessly and sets off the mine."})
      << r.out;
  EXPECT_EQ(fixture::Matching(r.out, "frame 7: skill traps by 2 on 1: "),
            std::vector<std::string>{"frame 7: skill traps by 2 on 1: ok The mine was already disarmed."});
  EXPECT_EQ(fixture::Matching(r.out, "campaign: resumed mission " + game::kDepot).size(), 1u) << r.out << r.err;
  EXPECT_EQ(fixture::Matching(r.out, "frame 13: skill traps by 2 on 1: "),
            std::vector<std::string>{"frame 13: skill traps by 2 on 1: ok The mine was already disarmed."})
      << r.out;
}

#endif

}  // namespace
