// A scheduled fight in the sample game through the real korvane, from the attack order to the
// death, and the hit calculation with a weapon equipped by its entity path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

fixture::RunResult FightRunSample(const fixture::TempDir& dir, const std::vector<std::string>& extra) {
  const std::string mission = fixture::WriteSampleGame(dir.path);
  std::vector<std::string> args = {"--assets", dir / "core", mission, "--no-sound", "--no-ui", "--no-ai"};
  args.insert(args.end(), extra.begin(), extra.end());
  return fixture::Run(KORVANE_BIN, args);
}

TEST(FightE2E, ScheduledAttacksEndInAKillAndRepeatExactly) {
  const std::vector<std::string> args = {"--seed", "24", "--select", "0:0", "--attack", "0:2", "--attack", "20:2",
                                         "--attack", "40:2", "--trace-combat", "--headless", "--frames", "60"};
  std::string outputs[2];
  for (std::string& output : outputs) {
    fixture::TempDir dir;
    const fixture::RunResult r = FightRunSample(dir, args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const std::string& line : fixture::MatchingAny(r.out, {"frame ", "[tick ", "COMBAT "})) output += line + "\n";
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  const std::vector<std::string> events = fixture::MatchingAny(outputs[0], {"frame ", "[tick "});
  const std::string attack =
      ": attack 0 -> 2 (raider1): chance 46% [skill 33 acc 0 rangeClass 4 rangePen 0 close 0 ac 6 dodge 0 cover 0 "
      "down 0 big 15 dist 5.65]";
  // A hit, a miss that still spends its points and a round, and the hit that kills.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "frame 0: select 0 ranger1",
                        "frame 0" + attack,
                        "[tick 0] ranger1 hits raider1 with Sarn Rifle (Single) x1: 16 damage (DT 0, DR 0%, normal) "
                        "HP 21->5",
                        "frame 20" + attack,
                        "[tick 9] ranger1 fires Sarn Rifle (Single) at raider1: chance 46%, MISS  [AP 10->6, ammo 9->8]",
                        "frame 40" + attack,
                        "[tick 19] ranger1 hits raider1 with Sarn Rifle (Single) x1: 13 damage (DT 0, DR 0%, normal) "
                        "HP 5->0",
                        "[tick 19] raider1 is killed by ranger1",
                    }))
      << outputs[0];
  // The combat trace shows the raider dead to the end of the run.
  const std::vector<std::string> raider = fixture::MatchingAny(outputs[0], {"COMBAT tick=28 i=2 "});
  ASSERT_FALSE(raider.empty()) << outputs[0];
  EXPECT_NE(raider.back().find(" hp=0/21 "), std::string::npos) << raider.back();
  EXPECT_NE(raider.back().find(" DEAD "), std::string::npos) << raider.back();
}

// Killed in the frame of his attack order, before it: the order is refused and his corpse
// keeps every round it holds (under seed 4 the corpse keeps its pack's rounds).
TEST(FightE2E, AShooterKilledBeforeHisOrderNeitherReloadsNorFires) {
  fixture::TempDir dir;
  const fixture::RunResult r =
      FightRunSample(dir, {"--seed", "4", "--select", "0:0", "--kill", "5:ranger1", "--attack", "5:2",
                           "--trace-combat", "--trace-every", "7", "--headless", "--frames", "8"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("frame 5: attack 0 -> 2 (raider1): chance 0% "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("REFUSED: attacker cannot act"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(" reloads "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ranger1 hits"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ranger1 fires"), std::string::npos) << r.out;
  const std::vector<std::string> corpse = fixture::MatchingAny(r.out, {"COMBAT tick=3 i=0 "});
  ASSERT_FALSE(corpse.empty()) << r.out;
  EXPECT_NE(corpse.back().find(" ammo=0+13 "), std::string::npos) << corpse.back();
}

TEST(FightE2E, HitCalculationEquipsTheNamedWeapon) {
  fixture::TempDir dir;
  const fixture::RunResult r = FightRunSample(dir, {"--hitcalc", "ranger1,raider1,entities/weapons/hand_cannon.ent,10",
                                               "--hitcalc", "ranger2,raider1,entities/weapons/none.ent,10"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::MatchingAny(r.out, {"HITCALC "});
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // The loose weapon replaces the ranger's rifle, and its damage band is the one reported.
  EXPECT_NE(lines[0].find(" weapon=entities/weapons/hand_cannon.ent "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" wname=Hand Cannon base_min=30 base_max=40 "), std::string::npos) << lines[0];
  // A path that names no weapon leaves the attacker with its own.
  EXPECT_EQ(lines[1].rfind("HITCALC spec=ranger2,raider1,entities/weapons/none.ent,10 note=could not equip "
                           "entities/weapons/none.ent (",
                           0),
            0u)
      << lines[1];
  EXPECT_NE(lines[2].find(" wname=Sarn Rifle "), std::string::npos) << lines[2];
}

#endif

}  // namespace
