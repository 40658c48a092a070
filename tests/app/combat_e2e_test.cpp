// Combat in the sample game with the real korvane: the hit-calculation dump and the combat
// trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#if defined(KORVANE_BIN) && defined(SAMPLE_GAME_BIN)

// The sample game written into a fresh folder; `mission` is its mission file.
struct SampleGame {
  fixture::TempDir dir;
  std::string core = dir / "core";
  std::string mission = core + "/" + fixture::kSampleMission;
  SampleGame() {
    const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
    EXPECT_EQ(made.exit_code, 0) << made.err;
  }
  fixture::RunResult Korvane(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"--assets", core, "--no-sound", "--no-ui", mission};
    args.insert(args.end(), extra.begin(), extra.end());
    return fixture::Run(KORVANE_BIN, args);
  }
};

TEST(CombatE2E, HitCalculations) {
  SampleGame game;
  const fixture::RunResult r = game.Korvane({"--hitcalc", "ranger1,raider1,-,10", "--hitcalc", "#0,raider,-,3,Burst",
                                             "--hitcalc", "a,b", "--hitcalc", "nobody,raider1,-,3", "--hitcalc",
                                             "ranger1,ranger1,-,3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::Matching(r.out, "HITCALC ");
  ASSERT_EQ(lines.size(), 5u) << r.out;
  // Rings of cells round the attacker: 11.5 m centre to centre is the nearest to a 10 m gap.
  EXPECT_EQ(lines[0],
            "HITCALC spec=ranger1,raider1,-,10 attacker=ranger1 target=raider1 weapon=- dist=9.50 chance=46 skill=33 "
            "acc=0 rc=4 rangePen=0 close=0 ac=6 dodge=0 cover=0 down=0 big=15 dmg_min=8 dmg_max=20 "
            "wname=Sarn Rifle base_min=8 base_max=20 ammomult=1 ammo=- mode=Single reserve=30 diff=0 centre=11.50");
  EXPECT_NE(lines[1].find(" target=raider1 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find(" mode=Burst "), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "HITCALC spec=a,b error=wants attacker,target,weapon,gap");
  EXPECT_EQ(lines[3], "HITCALC spec=nobody,raider1,-,3 error=no such entity (attacker=-1 target=2)");
  // The target search skips the attacker.
  EXPECT_EQ(lines[4], "HITCALC spec=ranger1,ranger1,-,3 error=no such entity (attacker=0 target=-1)");
}

TEST(CombatE2E, TraceEveryFrame) {
  SampleGame game;
  const fixture::RunResult r = game.Korvane({"--headless", "--frames", "3", "--trace-combat"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::Matching(r.out, "COMBAT tick=");
  ASSERT_EQ(lines.size(), 12u) << r.out;  // four combatants, three frames
  EXPECT_EQ(lines[0].substr(0, 104),
            "COMBAT tick=0 i=0 ranger1                player=0 hp=18/18 ap=10.0/10 ac=7 weapon=Sarn Rifle mode=Single");
}

#endif

}  // namespace
