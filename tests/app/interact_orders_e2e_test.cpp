// Interaction orders of the real korvane on a built mission: using, looting, talking, skills,
// gifts and vehicles, each leaving its printed line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(InteractOrdersE2E, UseLootTalkSkillGiveAndVehicles) {
  fixture::TempDir dir;
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Write(dir.path);
  // Entities: 0 guard1, 1 mapHero, 2 the crate, 3 the rifle on the ground, 4 the door, 5 the jeep.
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--headless", "--frames", "8", dir / m.missionPath,
                    "--select", "0:1", "--place", "0:1,16,18", "--use", "1:3", "--use", "2:2", "--talk", "2:0",
                    "--skill", "3:lockpick,2", "--skill", "3:juggling,2", "--give", "3:1,entities/weapons/rifle.ent,2",
                    "--loot-all", "4:1", "--loot-close", "4:1", "--vehicle", "5:mount:1,5", "--vehicle",
                    "5:drive:5,36,30", "--vehicle", "6:dismount:1", "--vehicle", "6:fire:5,0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  EXPECT_TRUE(Has(lines, "frame 1: use 1 -> 3: ok")) << r.out;
  // The crate is far off: the hero sets out for it.
  EXPECT_NE(r.out.find("frame 2: use 1 -> 2: Out of range. (gap "), std::string::npos) << r.out;
  EXPECT_TRUE(Has(lines, "frame 2: talk 1 -> 0: That target is invalid."));
  EXPECT_TRUE(Has(lines, "frame 3: skill juggling by -1 on 2: refused Cannot do that."));
  EXPECT_TRUE(Has(lines, "frame 3: give 1 entities/weapons/rifle.ent x2: ok"));
  EXPECT_TRUE(Has(lines, "frame 4: take all: 0 items, stopped: no source"));
  EXPECT_TRUE(Has(lines, "frame 4: loot window closed"));
  EXPECT_TRUE(Has(lines, "frame 5: vehicle mount 1,5: ok"));
  EXPECT_TRUE(Has(lines, "frame 5: vehicle drive 5,36,30: ok"));
  EXPECT_TRUE(Has(lines, "frame 6: vehicle dismount 1: ok"));
  EXPECT_TRUE(Has(lines, "frame 6: vehicle fire 5,0: no gunner"));
  EXPECT_NE(r.out.find("mapHero picks up Sarn Rifle"), std::string::npos);
}

#endif

}  // namespace
