// A gunner dies at the jeep's turret in the real korvane: his own rifle goes to his corpse, the
// turret's gun stays with the jeep, and the seat he held takes the next rider, who fires it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/mission_builder.h"
#include "support/process.h"

namespace {

#ifdef KORVANE_BIN

TEST(VehicleDeathE2E, TheGunnersSeatAndWeaponsAfterHisDeath) {
  fixture::TempDir dir;
  const fixture::MissionBuilder m = fixture::RidersMission();
  m.Write(dir.path);
  // Entities: 0 guard1 (moved into the open), 1 mapHero, 5 the jeep, 7 gunner, 8 relief, 9 raider.
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--headless", "--frames", "6", dir / m.missionPath,
                    "--teleport", "1:guard1,44,30", "--vehicle", "1:mount:1,5", "--vehicle", "1:mount:7,5",
                    "--vehicle", "2:fire:5,9", "--kill", "3:gunner", "--vehicle", "4:mount:8,5", "--vehicle",
                    "4:fire:5,0", "--loot-dump"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("[tick 0] gunner boards Vehicle (gunner)")) << r.out;
  EXPECT_NE(r.out.find("gunner hits raider with Jeep Gun"), std::string::npos) << r.out;
  EXPECT_TRUE(has("frame 3: kill 'gunner' (entity 7): dead")) << r.out;

  // The seat is free: the relief takes it and works the turret.
  EXPECT_TRUE(has("[tick 2] relief boards Vehicle (gunner)")) << r.out;
  EXPECT_TRUE(has("frame 4: vehicle fire 5,0: ok")) << r.out;
  EXPECT_NE(r.out.find("relief fires Jeep Gun (Single) at guard1"), std::string::npos) << r.out;

  // The corpse holds his own rifle and carries nothing of the jeep's.
  const auto corpse = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("7 corpse gunner ", 0) == 0; });
  ASSERT_NE(corpse, lines.end()) << r.out;
  EXPECT_NE(corpse->find(" items=1"), std::string::npos) << *corpse;
  ASSERT_NE(corpse + 1, lines.end());
  EXPECT_EQ(corpse[1].rfind("    Gunner Rifle ", 0), 0u) << corpse[1];
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("    Jeep Gun", 0) == 0;
  })) << r.out;
  EXPECT_NE(r.out.find("7 actor gunner hp=0/18 hand1=Gunner Rifle "), std::string::npos) << r.out;
}

#endif

}  // namespace
