// The sample campaign as a newcomer meets it, through the real korvane, headless: the squad is
// made of people with names of their own whoever is chosen, a yard and an encounter leave the
// squad ten seconds and more before anybody fires, and every mission has a briefing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace {

#if defined(KORVANE_BIN) && defined(SAMPLE_GAME_BIN)

using fixture::Matching;

struct SampleNewcomer : ::testing::Test {
  void SetUp() override {
    const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  fixture::TempDir dir;
};

// The name a "STATE unit" line gives its unit.
std::string UnitName(const std::string& line) {
  const size_t from = line.find(' ', std::string("STATE unit ").size()) + 1;
  return line.substr(from, line.find(" at ", from) - from);
}

TEST_F(SampleNewcomer, EachCharacterJoinsASquadOfDistinctNames) {
  // The menu's new game, then the character screen: the Select button lies at 296,485.
  const char* const chosen[] = {"Maren", "Idris", "Sefa"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(chosen[i]);
    const fixture::RunResult r = fixture::Run(
        KORVANE_BIN, fixture::CampaignArgs(dir / "core", 152,
                                           {"1:newgame", "1:encounters:off", "2:screen:charselect",
                                            "4:char:" + std::to_string(i), "6:click:296,485",
                                            "8:travel:mission_name_01", "140:enter", "150:dump"}));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_EQ(Matching(r.out, std::string("campaign: took prefab ") + chosen[i] + " ").size(), 1u) << r.out;
    std::vector<std::string> names;
    for (const std::string& unit : Matching(r.out, "STATE unit ")) names.push_back(UnitName(unit));
    EXPECT_EQ(names, (std::vector<std::string>{chosen[i], "Corran", "Pell"})) << r.out;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << r.out;
  }
}

TEST_F(SampleNewcomer, NobodyFiresInAYardsFirstTenSeconds) {
  struct Case {
    const char* where;
    std::vector<std::string> cam;
    int frames;
  };
  // Ten seconds are 143 ticks of the mission's clock, which the combat trace's lines show. The
  // encounter comes some 320 frames into the march.
  const Case cases[] = {
      {"the outpost", {"1:newgame", "1:encounters:off", "2:travel:mission_name_01", "141:enter"}, 141 + 320},
      {"an encounter on the road", {"1:newgame", "2:travel:Bunker"}, 320 + 330},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const fixture::RunResult r = fixture::Run(
        KORVANE_BIN, fixture::CampaignArgs(dir / "core", c.frames, c.cam, {"--trace-combat", "--trace-every", "30"}));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_EQ(Matching(r.out, "campaign: entered ").size(), 1u) << r.out;
    const std::vector<std::string> trace = Matching(r.out, "COMBAT tick=");
    ASSERT_FALSE(trace.empty()) << r.out;
    EXPECT_GE(std::stoi(trace.back().substr(std::string("COMBAT tick=").size())), 143) << trace.back();
    for (const std::string& line : Matching(r.out, "[tick ")) {
      for (const char* shot : {" fires ", " hits ", " detects "}) EXPECT_EQ(line.find(shot), std::string::npos) << line;
    }
  }
}

TEST_F(SampleNewcomer, EveryMissionHasABriefing) {
  // Every mission file of the sample, the mission of the demo among them, opened as the campaign
  // opens a location's briefing.
  std::vector<std::string> cam;
  std::vector<std::string> stems;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "core/campaigns/missions")) {
    if (entry.path().extension() != ".mis") continue;
    stems.push_back(entry.path().stem().string());
    cam.push_back(std::to_string(cam.size() + 2) + ":brief:campaigns/missions/" + entry.path().filename().string());
  }
  ASSERT_GE(stems.size(), 6u);
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", static_cast<int>(cam.size()) + 3, cam));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  for (const std::string& stem : stems) {
    const std::vector<std::string> page =
        Matching(r.out, "campaign: briefing for campaigns/missions/" + stem + ".mis (");
    ASSERT_EQ(page.size(), 1u) << stem << "\n" << r.out;
    const std::string missing = "No briefing ships for " + stem + ".";
    EXPECT_EQ(page[0].find(" (" + std::to_string(missing.size()) + " chars)"), std::string::npos) << page[0];
    EXPECT_GT(std::stoul(page[0].substr(page[0].rfind('(') + 1)), 100u) << page[0];
  }
}

#endif

}  // namespace
