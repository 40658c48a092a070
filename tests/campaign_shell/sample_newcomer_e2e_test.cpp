// The sample campaign as a newcomer meets it, through the real korvane, headless: the squad is
// made of people with names of their own whoever is chosen, a yard, an encounter and every
// mission the Custom mission list offers leave the squad ten seconds and more before anybody
// fires, every mission has a briefing, and the README's opening move, played by clicks, opens
// the fight with a shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/png_check.h"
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
    std::string where;
    std::vector<std::string> cam;
    int frames;
  };
  // Ten seconds are 143 ticks of the mission's clock, which the combat trace's lines show. The
  // encounter comes some 320 frames into the march.
  std::vector<Case> cases = {
      {"the outpost", {"1:newgame", "1:encounters:off", "2:travel:mission_name_01", "141:enter"}, 141 + 320},
      {"an encounter on the road", {"1:newgame", "2:travel:Bunker"}, 320 + 330},
  };
  // Every entry of the title menu's Custom mission list, picked by clicks as a newcomer picks
  // one: Single player, Custom mission, the entry (the list's rows are 46 pixels apart), then
  // the briefing's Start mission.
  constexpr int kCustomEntries = 5;
  for (int i = 0; i < kCustomEntries; ++i) {
    cases.push_back({"custom mission entry " + std::to_string(i),
                     {"2:click:790,200", "4:click:790,426", "6:click:794," + std::to_string(150 + 46 * i),
                      "8:click:593,510"},
                     10 + 330});
  }
  std::set<std::string> customMissions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const fixture::RunResult r = fixture::Run(
        KORVANE_BIN, fixture::CampaignArgs(dir / "core", c.frames, c.cam, {"--trace-combat", "--trace-every", "30"}));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> entered = Matching(r.out, "campaign: entered ");
    ASSERT_EQ(entered.size(), 1u) << r.out;
    if (c.where.rfind("custom", 0) == 0) {
      // The list holds these entries and no more, so each of its missions is played here once.
      EXPECT_EQ(Matching(r.out, "campaign: custom mission picker, " + std::to_string(kCustomEntries) + " of " +
                                    std::to_string(kCustomEntries) + " entries")
                    .size(),
                1u)
          << r.out;
      customMissions.insert(entered[0]);
    }
    const std::vector<std::string> trace = Matching(r.out, "COMBAT tick=");
    ASSERT_FALSE(trace.empty()) << r.out;
    EXPECT_GE(std::stoi(trace.back().substr(std::string("COMBAT tick=").size())), 143) << trace.back();
    for (const std::string& line : Matching(r.out, "[tick ")) {
      for (const char* shot : {" fires ", " hits ", " detects "}) EXPECT_EQ(line.find(shot), std::string::npos) << line;
    }
  }
  EXPECT_EQ(customMissions.size(), static_cast<size_t>(kCustomEntries));
}

TEST_F(SampleNewcomer, EveryMissionHasABriefing) {
  // Every mission file of the sample, the mission of the demo among them, opened as the campaign
  // opens a location's briefing.
  std::vector<std::string> cam;
  std::vector<std::pair<std::string, std::string>> missions;  // path and stem
  for (const char* folder : {"campaigns/missions", "missions"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir / ("core/" + std::string(folder)))) {
      if (entry.path().extension() != ".mis") continue;
      missions.emplace_back(std::string(folder) + "/" + entry.path().filename().string(), entry.path().stem().string());
      cam.push_back(std::to_string(cam.size() + 2) + ":brief:" + missions.back().first);
    }
  }
  ASSERT_GE(missions.size(), 6u);
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", static_cast<int>(cam.size()) + 3, cam));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  for (const auto& [path, stem] : missions) {
    const std::vector<std::string> page = Matching(r.out, "campaign: briefing for " + path + " (");
    ASSERT_EQ(page.size(), 1u) << path << "\n" << r.out;
    const std::string missing = "No briefing ships for " + stem + ".";
    EXPECT_EQ(page[0].find(" (" + std::to_string(missing.size()) + " chars)"), std::string::npos) << page[0];
    EXPECT_GT(std::stoul(page[0].substr(page[0].rfind('(') + 1)), 100u) << page[0];
  }
}

// The README's opening, clicked as it reads: Single player, New game, Select, the outpost on the
// world map, at the outpost its briefing's Start mission; in the yard the squad selected (a drag
// round it, or F12), the ground just outside the gatehouse's doorway clicked, then the raider at
// the far left. The squad walks out, the raider is fired at, and nobody fires before it.
TEST_F(SampleNewcomer, TheReadmesOpeningMoveFiresTheFirstShot) {
  struct Case {
    const char* selection;
    std::vector<std::string> select;
  };
  const Case cases[] = {
      {"a drag round the squad", {"--band", "172:576,256,656,346"}},
      {"F12", {"--ui-action", "172:selectAll"}},
  };
  // The frame of the entry into the yard: two loading frames after the briefing's Start mission.
  constexpr int kEntered = 160;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    const std::string shot = dir / "yard.png";
    std::vector<std::string> extra = c.select;
    extra.insert(extra.end(), {"--shot-at", "171:" + shot, "--click", "174:491,348", "--click",
                               std::to_string(kEntered + 140) + ":92,286"});
    const fixture::RunResult r = fixture::Run(
        KORVANE_BIN, fixture::CampaignArgs(dir / "core", kEntered + 180,
                                           {"1:encounters:off", "2:click:790,200", "4:click:790,196", "8:click:296,485",
                                            "10:click:127,258", "150:click:127,258", "158:click:593,510"},
                                           extra));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_EQ(Matching(r.out, "campaign: entered campaigns/missions/outpost.mis (squad 3)").size(), 1u) << r.out;

    // The doorway's near wall is drawn standing on the cells it blocks: the pixel just above its
    // foot shows the same wall as its middle; the doorway beside it shows the ground through it.
    const fixture::PngFile yard = fixture::ReadPng(shot);
    const auto pixel = [&yard](int x, int y) {
      const uint8_t* p = &yard.rgba[(static_cast<size_t>(y) * yard.width + x) * 4];
      return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    EXPECT_EQ(pixel(551, 361), pixel(551, 296));
    EXPECT_NE(pixel(516, 336), pixel(551, 296));

    // The ground clicked lies just outside the doorway, west of the wall at x 40 and within the
    // doorway's z [4, 12).
    EXPECT_EQ(Matching(r.out, "frame 174: click (491,348) -> walk to world (38,9): 3 of 3 moving").size(), 1u)
        << r.out;
    EXPECT_EQ(Matching(r.out, "frame " + std::to_string(kEntered + 140) + ": click (92,286) -> attack raider2: firing")
                  .size(),
              1u)
        << r.out;
    EXPECT_EQ(r.out.find("no line of fire"), std::string::npos) << r.out;
    const std::vector<std::string> shots = Matching(r.out, "[tick ");
    ASSERT_FALSE(shots.empty()) << r.out;
    EXPECT_NE(shots[0].find(" raider2 with Sarn Rifle"), std::string::npos) << shots[0];
    EXPECT_EQ(shots[0].find("] raider"), std::string::npos) << shots[0];
  }
}

#endif

}  // namespace
