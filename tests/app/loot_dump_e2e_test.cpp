// The loot dump of the real korvane over a built mission: containers, ground items and
// corpses with what they hold, then every combatant's hands and weight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

// Runs the real program on the sample mission and compares the dump text exactly, spacing
// included. A ground item reports items=0 yet is followed by a line for itself, and the
// empty-handed actors show their unarmed attacks.
TEST(LootDumpE2E, ContainersGroundItemsAndActors) {
  fixture::TempDir dir;
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Write(dir.path);
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", dir / m.missionPath, "--loot-dump"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> dump;
  for (const std::string& line : fixture::Lines(r.out)) {
    // The dump shares standard output with other lines, so it is picked out by the kind word
    // between spaces. Four leading spaces mark an item line under its holder.
    if (line.find(" container ") != std::string::npos || line.find(" ground ") != std::string::npos ||
        line.find(" corpse ") != std::string::npos || line.find(" actor ") != std::string::npos ||
        line.compare(0, 4, "    ") == 0) {
      dump.push_back(line);
    }
  }
  const std::vector<std::string> expected = {
      "2 container Container world=(12,0,36) open=0 locked=1 items=1",
      "    Sarn Rifle               x1    0.00 kg  entities/weapons/rifle.ent",
      "3 ground Sarn Rifle world=(16,0,16) open=0 locked=0 items=0",
      "    Sarn Rifle               x1    0.00 kg  entities/weapons/rifle.ent",
      "0 actor guard1 hp=18/18 hand1=punch (unarmed) hand2=kick (unarmed) wt=0.0/150",
      "1 actor mapHero hp=18/18 hand1=punch (unarmed) hand2=kick (unarmed) wt=0.0/150",
  };
  // Must stop the test on a mismatch, because the loop below uses expected's size to index dump.
  ASSERT_EQ(dump.size(), expected.size()) << r.out;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(dump[i], expected[i]);
}

#endif

}  // namespace
