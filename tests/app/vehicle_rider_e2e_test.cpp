// A rider in the real korvane: the walk order he gets in his seat is refused, he is carried to
// the drive goal standing still, and once off the vehicle he stands idle until he is sent on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

// The movement trace line of an entity in the trace written with the picture of `frame`.
std::string MoveLine(const std::string& out, int frame, const std::string& entity) {
  const size_t section = out.find("--- move, frame " + std::to_string(frame) + " ");
  if (section == std::string::npos) return "";
  const size_t end = out.find("wrote ", section);
  const size_t at = out.find("  [" + entity + "] ", section);
  if (at == std::string::npos || at > end) return "";
  return out.substr(at, out.find('\n', at) - at);
}

TEST(VehicleRiderE2E, ARiderOrderedToWalk) {
  fixture::TempDir dir;
  const fixture::MissionBuilder m = fixture::SampleMission();
  m.Write(dir.path);
  // Entities: 1 mapHero, 5 the jeep. The hero boards in mid-walk, is ordered to walk in his
  // seat, is driven off, gets off and walks again.
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--headless", "--frames", "34", dir / m.missionPath,
                    "--select", "0:1", "--move", "1:20,20", "--vehicle", "4:mount:1,5", "--move", "5:20,20",
                    "--vehicle", "6:drive:5,36,30", "--vehicle", "20:dismount:1", "--trace-move", "--shot-at",
                    "3:" + (dir / "walking.png"), "--shot-at", "19:" + (dir / "aboard.png"), "--shot-at",
                    "30:" + (dir / "off.png"), "--move", "31:30,34"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_NE(MoveLine(r.out, 3, "1").find(" Walk "), std::string::npos) << r.out;
  EXPECT_TRUE(has("frame 4: vehicle mount 1,5: ok")) << r.out;
  // The refusal says why: no search was made.
  EXPECT_TRUE(has("frame 5: move 1 -> world (20,20) [goal cell in grid surface 0 free]: Not while aboard a vehicle."))
      << r.out;
  // Carried along in his seat, and left standing on the ground.
  for (int frame : {19, 30}) {
    const std::string line = MoveLine(r.out, frame, "1");
    EXPECT_NE(line.find("mapHero              (idle) "), std::string::npos) << frame << "\n" << r.out;
  }
  EXPECT_NE(MoveLine(r.out, 30, "1").find(" world   32,  0,  12 "), std::string::npos) << r.out;  // where he got off
  EXPECT_NE(r.out.find("frame 31: move 1 -> world (30,34) [goal cell in grid surface 0 free]: exact path"),
            std::string::npos)
      << r.out;
}

// Fault mended: a drive toward a point off the map ended on the grid's edge, where the sample
// mission has no floor; the rider put down there found no path ever again. The drive now ends
// on the last ground on its way (the floor ends at x 47: the driver's body of four cells fits
// at 46), and the rider walks off from where he is put down.
TEST(VehicleRiderE2E, ARiderDrivenOffTheMapWalksAwayFromWhereHeIsPutDown) {
  fixture::TempDir dir;
  fixture::MissionBuilder m = fixture::SampleMission();
  m.WalkerSprite("sprites/units/soldier.spr");
  m.Write(dir.path);
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--headless", "--frames", "201", dir / m.missionPath,
                    "--select", "0:1", "--vehicle", "1:mount:1,5", "--vehicle", "2:drive:5,200,30", "--vehicle",
                    "60:dismount:1", "--move", "62:20,20", "--trace-move", "--trace-every", "200"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("[tick 1] Vehicle drives to world (200, 30)")) << r.out;  // as ordered
  EXPECT_TRUE(has("[tick 10] Vehicle arrives at world (46, 16)")) << r.out;
  EXPECT_NE(r.out.find("frame 62: move 1 -> world (20,20) [goal cell in grid surface 0 free]: exact path"),
            std::string::npos)
      << r.out;
  const std::string there = MoveLine(r.out, 200, "1");
  EXPECT_NE(there.find("(idle)    world   20,  0,  20 "), std::string::npos) << r.out;
  EXPECT_EQ(there.find("arrived=-1"), std::string::npos) << r.out;
}

#endif

}  // namespace
