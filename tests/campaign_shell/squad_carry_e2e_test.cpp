// The sample campaign through the real korvane, headless: what the squad carries out of one
// mission (the ranger's rifle and rounds, both defined inside his entity file) is what it carries
// into the next, also through a save; the run's switches hold in a campaign mission; and a random
// encounter saved, resumed and left credits no location and leaves the squad where it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace {

#if defined(KORVANE_BIN) && defined(SAMPLE_GAME_BIN)

using fixture::Matching;

// The ranger's line of the n-th dump ("STATE unit 0 Corran ..."), empty when there is none.
std::string RangerLine(const std::string& out, size_t n) {
  const std::vector<std::string> dump = fixture::StateDump(out, n);
  const auto at = std::find_if(dump.begin(), dump.end(),
                               [](const std::string& l) { return l.rfind("STATE unit 0 Corran ", 0) == 0; });
  return at == dump.end() ? std::string() : *at;
}

struct SampleGame : ::testing::Test {
  void SetUp() override {
    const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  fixture::TempDir dir;
};

TEST_F(SampleGame, RoundsAndFileDefinedGearGoIntoTheNextMission) {
  struct Case {
    std::vector<std::string> orders;  // in the outpost, after the ranger's three shots
    std::string ammo;                 // loaded + in the pack, on leaving and in the next mission
  };
  const Case cases[] = {
      {{}, " ammo=7+80 w=Sarn Rifle"},                              // three rounds spent
      {{"--ui-action", "175:reload"}, " ammo=10+77 w=Sarn Rifle"},  // and the magazine refilled from the pack
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ammo);
    const std::string save = dir / "between.sav";
    // The ranger is put outside the gatehouse, in the court, where he can see a raider.
    std::vector<std::string> extra = {"--place",  "149:5,24,18", "--select", "150:5",       "--attack",
                                      "151:1",    "--attack",    "160:1",    "--attack",    "170:1",
                                      "--kill",   "180:raider1", "--kill",   "180:raider2", "--setvar",
                                      "185:mission_over=1"};
    extra.insert(extra.end(), c.orders.begin(), c.orders.end());
    const std::vector<std::string> cam = {"1:newgame", "1:encounters:off", "2:travel:mission_name_01",  "141:enter",
                                          "179:dump",  "195:save:" + save, "200:enter:Ridge", "210:dump"};
    const fixture::RunResult r = fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", 212, cam, extra));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(Matching(r.out, "campaign: left mission, reputation 3").size(), 1u) << r.out;
    const std::string leaving = RangerLine(r.out, 0), entering = RangerLine(r.out, 1);
    EXPECT_NE(leaving.find(c.ammo), std::string::npos) << leaving;
    EXPECT_NE(entering.find(c.ammo), std::string::npos) << entering;

    // The save made on the map between the two missions carries the same gear.
    const fixture::RunResult loaded = fixture::Run(
        KORVANE_BIN, fixture::CampaignArgs(dir / "core", 14, {"1:load:" + save, "2:enter:Ridge", "12:dump"}));
    ASSERT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
    const std::string resumed = RangerLine(loaded.out, 0);
    EXPECT_NE(resumed.find(c.ammo), std::string::npos) << resumed << loaded.err;
  }
}

TEST_F(SampleGame, NoAiHoldsInACampaignMission) {
  for (const bool noAi : {false, true}) {
    // The ranger steps out of the gatehouse and fires three times at the raider at the yard's far
    // left, whose back is turned: hit, the raider fires back when the AI drives him.
    std::vector<std::string> extra = {"--select", "150:5",    "--move",   "151:34,8", "--attack",
                                      "220:1",    "--attack", "240:1",    "--attack", "260:1"};
    if (noAi) extra.push_back("--no-ai");
    const fixture::RunResult r = fixture::Run(
        KORVANE_BIN, fixture::CampaignArgs(dir / "core", 545, {"1:newgame", "1:encounters:off", "2:travel:mission_name_01", "141:enter"},
                                           extra));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_EQ(Matching(r.out, "campaign: entered ").size(), 1u) << r.out;
    size_t shots = 0;
    for (const std::string& line : fixture::Lines(r.out)) {
      if (line.find("] raider") != std::string::npos && line.find(" fires ") != std::string::npos) ++shots;
    }
    if (noAi) {
      EXPECT_EQ(shots, 0u) << r.out;
    } else {
      EXPECT_GT(shots, 0u) << r.out;
    }
  }
}

TEST_F(SampleGame, AnEncounterSavedResumedAndLeftCreditsNoLocation) {
  const std::string save = dir / "encounter.sav";
  // Eastward the raiders meet the squad on the road, far from every location's circle, in a yard
  // of its own. The raiders hold their fire, so the squad lives until the save and the resumed
  // encounter is won rather than lost.
  const fixture::RunResult a = fixture::Run(
      KORVANE_BIN,
      fixture::CampaignArgs(dir / "core", 600, {"1:newgame", "2:travel:450,200", "597:dump", "598:save:" + save},
                            {"--no-ai"}));
  ASSERT_EQ(a.exit_code, 0) << a.out << a.err;
  ASSERT_EQ(Matching(a.out, "CAMPAIGN encounter: Raiders on campaigns/missions/roadside.mis (2 units)").size(), 1u)
      << a.out;
  const std::vector<std::string> during = fixture::StateDump(a.out, 0);
  ASSERT_FALSE(during.empty()) << a.out;
  EXPECT_EQ(during[0].rfind("STATE mission=campaigns/missions/roadside.mis pos=303.1,238.7 ", 0), 0u) << during[0];

  const fixture::RunResult b = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(dir / "core", 40, {"2:load:" + save, "30:dump"},
                                         {"--no-ai", "--setvar", "10:mission_over=1"}));
  ASSERT_EQ(b.exit_code, 0) << b.out << b.err;
  EXPECT_EQ(Matching(b.out, "campaign: resumed mission campaigns/missions/roadside.mis").size(), 1u) << b.out;
  EXPECT_EQ(Matching(b.out, "campaign: left mission, reputation 3").size(), 1u) << b.out;
  const std::vector<std::string> left = fixture::StateDump(b.out, 0);
  ASSERT_FALSE(left.empty()) << b.out;
  EXPECT_EQ(left[0].rfind("STATE mission= pos=303.1,238.7 ", 0), 0u) << left[0];
  for (const char* line : {"STATE core 0 mission_name_01 1", "STATE core 1 Ridge 1", "STATE core 2 Bunker 1"}) {
    EXPECT_TRUE(fixture::HasLine(left, line)) << line << "\n" << b.out;
  }
}

#endif

}  // namespace
