// The sample mission as a newcomer plays it: its first-aid kits treat a wounded ranger, and the
// mission says it is lost once both rangers are dead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/sample_game.h"

namespace {

#ifdef KORVANE_BIN

size_t SampleLogCount(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

fixture::RunResult PlaySample(const fixture::TempDir& dir, const std::vector<std::string>& extra) {
  const std::string mission = fixture::WriteSampleGame(dir.path);
  std::vector<std::string> args = {"--assets", dir / "core", mission, "--no-sound", "--no-ai", "--script-log"};
  args.insert(args.end(), extra.begin(), extra.end());
  return fixture::Run(KORVANE_BIN, args);
}

TEST(SamplePlay, AFirstAidKitTreatsAWoundedRanger) {
  fixture::TempDir dir;
  const fixture::RunResult r = PlaySample(dir, {"--frames", "20", "--give", "1:0,entities/items/medkit.ent",
                                                "--hurt", "2:1,10", "--select", "3:0", "--skill", "4:firstAid,1"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("requires a firstAid item"), std::string::npos) << r.out;
  EXPECT_EQ(fixture::Matching(r.out, "frame 4: skill firstAid by 0 on 1: ok ").size(), 1u) << r.out;
}

TEST(SamplePlay, TheMissionIsLostOnceBothRangersAreDead) {
  fixture::TempDir dir;
  const fixture::RunResult r =
      PlaySample(dir, {"--frames", "40", "--kill", "5:ranger1", "--shot-at", "20:" + (dir / "one.png"), "--kill",
                       "25:ranger2", "--screenshot", dir / "both.png"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // One ranger down: the mission goes on.
  const std::string before = r.out.substr(0, r.out.find("wrote " + (dir / "one.png")));
  EXPECT_EQ(before.find("trigger fired: lost"), std::string::npos) << r.out;
  EXPECT_EQ(before.find("debrief title"), std::string::npos) << r.out;
  // Both: the debrief says so and the mission ends on the death screen.
  EXPECT_EQ(SampleLogCount(r.out, "SCRIPT trigger fired: lost\n"), 1u) << r.out;
  EXPECT_EQ(SampleLogCount(r.out, "SCRIPT end mission: Death Screen\n"), 1u) << r.out;
  EXPECT_NE(r.out.find("debrief title \"MISSION LOST\"\ndebrief line 1 sample_debrief_lost\n"), std::string::npos)
      << r.out;
}

#endif

}  // namespace
