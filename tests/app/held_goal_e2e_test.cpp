// Orders onto cells that other units' bodies hold, through the real korvane on a map of
// 256 x 256 cells: the move order line shows a short search to the free cell nearest the goal
// that a walk reaches, where a search toward the goal itself would look over the whole map,
// and the walker ends there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/walk_fixture.h"
#include "support/files.h"
#include "support/process.h"

namespace {

#if defined(KORVANE_BIN)

constexpr int kMiddle = 128;

// Units (footprint 4) standing in a square of 7 x 7 one cell apart round the middle of the
// map, with the one on `gap` left out.
void AddStandingCrowd(fixture::MissionBuilder& m, const fixture::Cell& gap) {
  for (int row = -3; row <= 3; ++row) {
    for (int column = -3; column <= 3; ++column) {
      const fixture::Cell cell{kMiddle + 5 * column, 0, kMiddle + 5 * row};
      if (cell != gap) game::AddWalker(m, "c" + std::to_string(row) + std::to_string(column), cell);
    }
  }
}

// The number in the move line's "(N nodes expanded)".
long long Expanded(const std::string& line) {
  const size_t open = line.find(" path (");
  return open == std::string::npos ? -1 : std::atoll(line.c_str() + open + 7);
}

TEST(HeldGoalE2E, AnOrderOntoUnitsSearchesLittleAndEndsBesideThem) {
  struct Case {
    const char* what;
    bool crowd;
    fixture::Cell gap;  // of the crowd
    int goalX;
    const char* search;  // the move line from the goal cell on
    const char* end;     // the walker's place in the last trace
    const char* said;    // the line its walk ended with, if any
  };
  const Case cases[] = {
      // Beside the one on the goal, on the walker's side of it, as an arrival.
      {"one unit", false, {0, 0, 0}, kMiddle,
       "BLOCKED]: PARTIAL path (105 nodes expanded) 2 waypoints: (20,0,128) (124,0,128)",
       "world  124,  0, 128 cell 124,128 ", ""},
      // No room between the crowd's units: at its edge, given up where none makes way.
      {"a crowd", true, {0, 0, 0}, kMiddle,
       "BLOCKED]: PARTIAL path (90 nodes expanded) 2 waypoints: (20,0,128) (109,0,128)",
       "world  109,  0, 128 cell 109,128 ", "a stops short of world (128, 128): c0-3 is in the way."},
      // The room of the one left out lies nearest, but the others close it off: round the
      // crowd to the free cell next nearest, at its far edge.
      {"a crowd with a hole", true, {kMiddle, 0, kMiddle}, kMiddle + 5,
       "BLOCKED]: PARTIAL path (5352 nodes expanded) 6 waypoints: (20,0,128) (91,0,128) (110,0,109) (146,0,109) "
       "(147,0,110) (147,0,128)",
       "world  147,  0, 128 cell 147,128 ", "a stops short of world (133, 128): c03 is in the way."},
  };
  for (const Case& c : cases) {
    game::WalkerLook look;
    look.footprint = 4;
    fixture::MissionBuilder m = game::WalkMission(2 * kMiddle, look);
    game::AddWalker(m, "a", {20, 0, kMiddle});
    if (c.crowd) {
      AddStandingCrowd(m, c.gap);
    } else {
      game::AddWalker(m, "b", {kMiddle, 0, kMiddle});
    }
    fixture::TempDir dir;
    m.Write(dir.path);
    const std::string goal = std::to_string(c.goalX) + "," + std::to_string(kMiddle);
    const fixture::RunResult r =
        fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", dir / m.missionPath, "--headless",
                                   "--frames", "500", "--select", "1:0", "--move", "1:" + goal, "--trace-move",
                                   "--trace-every", "499"});
    ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    const std::vector<std::string> moves = fixture::Matching(r.out, "frame 1: move 0 ");
    ASSERT_EQ(moves.size(), 1u) << c.what << ": " << r.out;
    EXPECT_EQ(moves[0].substr(moves[0].find("BLOCKED]")), c.search) << c.what;
    // A search toward the goal itself would look over the whole map: some 100,000 nodes.
    EXPECT_LT(Expanded(moves[0]), 10000) << c.what;
    const std::vector<std::string> walker = fixture::Matching(r.out, "  [0] a ");
    ASSERT_EQ(walker.size(), 1u) << c.what << ": " << r.out;
    EXPECT_NE(walker[0].find("(idle)    " + std::string(c.end)), std::string::npos) << c.what << ": " << walker[0];
    const std::vector<std::string> said = fixture::Matching(r.out, "[tick ");
    if (*c.said == 0) {
      EXPECT_EQ(walker[0].find(" arrived=-1"), std::string::npos) << c.what << ": " << walker[0];
      EXPECT_TRUE(said.empty()) << c.what << ": " << said.front();
    } else {
      ASSERT_EQ(said.size(), 1u) << c.what << ": " << r.out;
      EXPECT_NE(said[0].find("] " + std::string(c.said)), std::string::npos) << c.what << ": " << said[0];
    }
  }
}

#endif

}  // namespace
