// The sample game with its AI on, under the orders scripts/demo gives: the raiders find the
// rangers and both sides shoot within the demo's 120 frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

// Reads the fight out of the program's printed log, since the test sees the game only as a
// separate process. A line counts as a shot when it starts with a tick stamp, the shooter's name
// follows the bracket, and either "fires" with "at" the target or "hits" the target comes after
// it, so misses and hits both count. Names match as prefixes: "raider" accepts raider1 and
// raider2.
bool Fires(const std::string& line, const std::string& shooter, const std::string& target) {
  if (line.rfind("[tick ", 0) != 0) return false;
  const size_t at = line.find("] " + shooter);
  if (at == std::string::npos) return false;
  return (line.find(" fires ", at) != std::string::npos && line.find(" at " + target, at) != std::string::npos) ||
         line.find(" hits " + target, at) != std::string::npos;
}

TEST(DemoFightE2E, RaidersAndRangersFindAndFightEachOther) {
  fixture::TempDir dir;
  const std::string mission = fixture::WriteSampleGame(dir.path);
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, {"--assets", dir / "core", mission, "--no-sound", "--headless", "--frames", "120",
                                 "--select", "0:0", "--move", "0:10,6", "--select", "1:1", "--run", "1:18,46",
                                 "--select", "2:0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Each flag latches on its first matching line, so the order and number of shots do not matter.
  bool raiderFires = false, rangerFires = false, bothRaiders[2] = {false, false};
  for (const std::string& line : fixture::Lines(r.out)) {
    if (Fires(line, "raider", "ranger")) raiderFires = true;
    if (Fires(line, "ranger", "raider")) rangerFires = true;
    for (int k = 0; k < 2; ++k) {
      // k = 0 looks for "raider1" and k = 1 for "raider2", so one raider doing all the shooting is
      // not enough.
      if (Fires(line, "raider" + std::to_string(k + 1), "ranger")) bothRaiders[k] = true;
    }
  }
  EXPECT_TRUE(raiderFires) << r.out;
  EXPECT_TRUE(rangerFires) << r.out;
  EXPECT_TRUE(bothRaiders[0] && bothRaiders[1]) << r.out;
  // The raiders are the computer's: the AI dump lists both.
  const fixture::RunResult dump = fixture::Run(KORVANE_BIN, {"--assets", dir / "core", mission, "--no-sound", "--ai-dump"});
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  // The blank after the name keeps a longer one such as raider10 from matching.
  EXPECT_NE(dump.out.find("  raider1 "), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("  raider2 "), std::string::npos) << dump.out;
}

#endif

}  // namespace
