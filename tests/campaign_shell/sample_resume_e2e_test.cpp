// The sample campaign, whose locations play yards alike but for their names, saved in the ridge's
// mission and resumed: the win is the ridge's, and the dump names the ranger's rifle, which his
// entity file defines in place, by its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace {

#if defined(KORVANE_BIN) && defined(SAMPLE_GAME_BIN)

using fixture::Matching;

TEST(SampleResume, ARidgeMissionResumedAndWonIsTheRidges) {
  fixture::TempDir dir;
  const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string save = dir / "ridge.sav";
  // The march to the ridge ends before frame 400; entering paints two loading frames.
  const std::vector<std::string> cam = {"1:newgame", "1:encounters:off",  "2:travel:Ridge",    "400:dump",
                                        "401:enter", "406:dump",          "407:save:" + save, "408:load:" + save,
                                        "412:dump",  "430:dump"};
  const fixture::RunResult r =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", 432, cam, {"--setvar", "415:mission_over=1"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  const std::vector<std::string> arrived = fixture::StateDump(r.out, 0);
  ASSERT_FALSE(arrived.empty()) << r.out;
  EXPECT_EQ(arrived[0].rfind("STATE mission= pos=300.0,120.0 ", 0), 0u) << arrived[0];

  // The ranger's rifle has no entity path of its own: the dump names it.
  for (size_t n : {1u, 2u}) {
    const std::vector<std::string> inside = fixture::StateDump(r.out, n);
    const auto ranger = std::find_if(inside.begin(), inside.end(),
                                     [](const std::string& l) { return l.rfind("STATE unit 0 Corran ", 0) == 0; });
    ASSERT_NE(ranger, inside.end()) << r.out;
    EXPECT_NE(ranger->find(" w=Sarn Rifle"), std::string::npos) << *ranger;
  }
  EXPECT_EQ(Matching(r.out, "campaign: resumed mission campaigns/missions/ridge.mis").size(), 1u) << r.out << r.err;

  // Won after the resume: the ridge is visited and the squad stays at its circle.
  const std::vector<std::string> won = fixture::StateDump(r.out, 3);
  ASSERT_FALSE(won.empty()) << r.out;
  EXPECT_EQ(won[0].rfind("STATE mission= pos=300.0,120.0 ", 0), 0u) << won[0];
  EXPECT_TRUE(fixture::HasLine(won, "STATE core 1 Ridge 2")) << r.out;
  EXPECT_TRUE(fixture::HasLine(won, "STATE core 0 mission_name_01 1")) << r.out;
}

#endif

}  // namespace
