// The AI through the real korvane: the AI dump, the AI trace, sentry orders, random moves and
// a seeded battle that plays out the same twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/ai_mission.h"
#include "support/files.h"
#include "support/process.h"

namespace {

#if defined(KORVANE_BIN)

// Writes a small two-sided mission into a temporary folder, runs the real program on it and checks
// the text it prints. Each test builds its own Battlefield, and each Korvane call is a separate
// process on the same files. The specs are pushed as red0, blue0, red1, blue1, red2, blue2,
// squaddie, which puts the squaddie at index 6.
struct Battlefield {
  fixture::TempDir dir;
  std::string mission;
  Battlefield() {
    std::vector<game::AiUnitSpec> units;
    for (int k = 0; k < 3; ++k) {
      // The first coordinate runs 40, 56, 72 for both sides, so each red has a blue opposite it,
      // 80 further along the third axis.
      units.push_back({"red" + std::to_string(k), {40 + 16 * k, 0, 30}, 1});
      units.push_back({"blue" + std::to_string(k), {40 + 16 * k, 0, 110}, 2, k == 2 ? "Coward" : "Default"});
    }
    // The nature is left empty here; the trace test expects only six AI lines for these seven
    // units.
    units.push_back({"squaddie", {20, 0, 20}, 1, ""});
    const fixture::MissionBuilder m = game::AiMission(160, units);
    m.Write(dir.path);
    mission = dir / m.missionPath;
  }
  fixture::RunResult Korvane(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"--assets", dir.path, "--no-sound", "--no-ui", mission};
    args.insert(args.end(), extra.begin(), extra.end());
    return fixture::Run(KORVANE_BIN, args);
  }
};

TEST(AiE2E, DumpShowsTheTableControllersAndStates) {
  Battlefield field;
  const fixture::RunResult r = field.Korvane({"--ai-dump"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("aitable: 2 natures, 9 events, 10 demeanours\nstarting_demeanours: Attack=0 "), std::string::npos)
      << r.out;
  EXPECT_EQ(fixture::Matching(r.out, "  player ").size(), 2u);
  const std::vector<std::string> states = fixture::Matching(r.out, "  red0 ");
  ASSERT_EQ(states.size(), 1u) << r.out;
  // The whole line is compared, so a change of column widths in the dump breaks this test.
  EXPECT_EQ(states[0],
            "  red0                   plr 1   nature Default    tactic Advance  cover=0 sneak=0 sleep=0 PE 6 "
            "sneakSkill 18 -> - (0.00)");
  EXPECT_TRUE(fixture::Matching(r.out, "wrote ").empty());  // the run ended with the dump
}

TEST(AiE2E, TraceAtScreenshotsAndAtTheEndOrdersAndRandomMoves) {
  Battlefield field;
  // Both sentry orders fall on frame 2, and the word "sideways" is expected back as given.
  const fixture::RunResult r =
      field.Korvane({"--headless", "--frames", "6", "--trace-ai", "--shot-at", "3:" + (field.dir / "shot.png"),
                     "--sentry", "2:6,on", "--sentry", "2:6,sideways", "--rand-move", "all", "--rand-move", "7"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("rand move: 2 controller(s) for player all\n"), std::string::npos) << r.out;
  // A player without controllers is expected to report 0 while the run still exits with 0.
  EXPECT_NE(r.out.find("rand move: 0 controller(s) for player 7\n"), std::string::npos);
  EXPECT_NE(r.out.find("frame 2: entity 6 sentry -> on\n"), std::string::npos);
  EXPECT_NE(r.out.find("frame 2: entity 6 sentry -> sideways\n"), std::string::npos);
  EXPECT_NE(r.out.find("--- ai, frame 3 (tick "), std::string::npos);
  const size_t end = r.out.find("--- ai, end of run (tick 2) ---\n");
  ASSERT_NE(end, std::string::npos) << r.out;
  // Cutting at the end heading keeps lines of the frame 3 trace out of the count.
  const std::vector<std::string> lines = fixture::Matching(r.out.substr(end), "AI tick=2 ");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(0, 60), "AI tick=2 red0                   nature=Default    tactic=Ad");
}

TEST(AiE2E, ASeededBattleRepeatsExactly) {
  Battlefield field;
  const std::vector<std::string> args = {"--headless", "--frames", "1200", "--seed", "11", "--trace-ai"};
  const fixture::RunResult a = field.Korvane(args);
  const fixture::RunResult b = field.Korvane(args);
  ASSERT_EQ(a.exit_code, 0) << a.err;
  // Everything but the timing of the render report.
  EXPECT_EQ(fixture::Matching(a.out, "[tick "), fixture::Matching(b.out, "[tick "));
  EXPECT_EQ(fixture::Matching(a.out, "AI tick="), fixture::Matching(b.out, "AI tick="));
  // Two empty lists would also compare equal; this makes sure there was a battle to compare.
  EXPECT_GT(fixture::Matching(a.out, "[tick ").size(), 20u);
  // The battle was fought to an end: only the coward that fled is left of its side.
  EXPECT_NE(a.out.find(" is killed by "), std::string::npos) << a.out.substr(0, 4000);
}

#endif

}  // namespace
