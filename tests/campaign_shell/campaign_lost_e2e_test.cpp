// The sample campaign through the real korvane, headless: a mission or a random encounter whose
// whole squad (the campaign's own, placed untagged where the map's rangers stood) is dead says it
// is lost and ends on the death screen; one member down is not enough.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace {

#if defined(KORVANE_BIN) && defined(SAMPLE_GAME_BIN)

using fixture::Matching;

// The out text from its start up to the first line that begins with `line`.
std::string LostUpTo(const std::string& out, const std::string& line) {
  const size_t at = out.find("\n" + line);
  return at == std::string::npos ? out : out.substr(0, at);
}

// What `times` lost campaign missions print, in their order, with the squad's roster lines after
// them.
void ExpectLost(const fixture::RunResult& r, size_t times = 1) {
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_FALSE(fixture::Crashed(r)) << r.err;
  std::vector<std::string> end;
  for (const std::string& line : fixture::Lines(r.out)) {
    if (line.find("SCRIPT trigger fired: lost") != std::string::npos || line.find("SCRIPT end mission: ") != std::string::npos ||
        line.rfind("campaign: end screen ", 0) == 0 || line.rfind("campaign: left mission", 0) == 0) {
      end.push_back(line.substr(line.find(']') == std::string::npos ? 0 : line.find(']') + 2));
    }
  }
  const std::vector<std::string> once = {"SCRIPT end mission: Death Screen", "SCRIPT trigger fired: lost",
                                         "campaign: end screen gui/back/DEATHscreen.JPG",
                                         "campaign: left mission, reputation 0"};
  std::vector<std::string> expected;
  for (size_t i = 0; i < times; ++i) expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(end, expected) << r.out;
  // The campaign keeps both members as dead (the roster of the last dump).
  const std::vector<std::string> roster = Matching(r.out, "STATE roster ");
  ASSERT_GE(roster.size(), 2u) << r.out;
  for (size_t i = roster.size() - 2; i < roster.size(); ++i) {
    EXPECT_NE(roster[i].find(" hp=0/"), std::string::npos) << roster[i];
    EXPECT_NE(roster[i].find(" dead=1 squad=1 "), std::string::npos) << roster[i];
  }
}

TEST(CampaignLost, AMissionWhoseSquadIsDeadIsLost) {
  fixture::TempDir dir;
  const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  // The outpost: the ranger falls first and the mission goes on; the scout after him ends it.
  // The ridge, entered with nobody left to deploy, is lost at once.
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(dir / "core", 200,
                                         {"1:newgame", "1:encounters:off", "2:travel:mission_name_01", "141:enter",
                                          "155:dump", "170:enter:Ridge", "195:dump"},
                                         {"--script-log", "--kill", "150:Corran", "--kill", "160:Pell"}));
  ExpectLost(r, 2);
  EXPECT_EQ(Matching(r.out, "frame 150: kill 'Corran' (entity 5): dead").size(), 1u) << r.out;
  EXPECT_EQ(Matching(r.out, "frame 160: kill 'Pell' (entity 6): dead").size(), 1u) << r.out;
  const std::string oneDown = LostUpTo(r.out, "frame 160: ");
  EXPECT_EQ(oneDown.find("trigger fired: lost"), std::string::npos) << r.out;
  EXPECT_EQ(oneDown.find("campaign: left mission"), std::string::npos) << r.out;
  EXPECT_EQ(Matching(oneDown, "STATE mission=campaigns/missions/outpost.mis ").size(), 1u) << r.out;
  // Both places were visited and lost; each debrief tells why.
  EXPECT_EQ(Matching(r.out, "STATE core 0 mission_name_01 2").size(), 1u) << r.out;
  EXPECT_EQ(Matching(r.out, "STATE core 1 Ridge 2").size(), 1u) << r.out;
  EXPECT_EQ(Matching(r.out, "campaign: debrief page (").size(), 2u) << r.out;
  EXPECT_EQ(Matching(r.out, "campaign: entered campaigns/missions/outpost.mis (squad ").size(), 1u) << r.out;
  EXPECT_EQ(Matching(r.out, "campaign: entered campaigns/missions/ridge.mis (squad ").size(), 1u) << r.out;
}

TEST(CampaignLost, AnEncounterWhoseSquadIsDeadIsLost) {
  fixture::TempDir dir;
  const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  // On the march to the bunker raiders waylay the squad in the east (the campaign's seed puts
  // them there, some 320 frames on); both of the squad are killed in the gatehouse they start in.
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", 420, {"1:newgame", "2:travel:Bunker", "415:dump"},
                                                      {"--script-log", "--kill", "360:Corran", "--kill", "361:Pell"}));
  EXPECT_EQ(Matching(r.out, "CAMPAIGN encounter: Raiders on campaigns/missions/roadside.mis").size(), 1u) << r.out;
  EXPECT_EQ(Matching(r.out, "campaign: entered campaigns/missions/roadside.mis (squad 2)").size(), 1u) << r.out;
  ExpectLost(r);
  // An encounter belongs to no core: every location keeps its state.
  EXPECT_EQ(Matching(r.out, "STATE core ").size(), 3u) << r.out;
  EXPECT_EQ(Matching(r.out, "STATE core 2 Bunker 1").size(), 1u) << r.out;
}

#endif

}  // namespace
