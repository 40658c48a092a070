// The shell's echo of the script log: every line once, in order, while the script keeps only
// its newest lines.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/frame_loop.h"
#include "scene/scene.h"
#include "support/process.h"

namespace {

// The echo goes on from g.scriptLogSeen, so a second call prints only lines logged since the
// first.
std::string Echo(const game::Scene& scene) {
  testing::internal::CaptureStdout();
  game::EchoScriptLog(scene);
  return testing::internal::GetCapturedStdout();
}

TEST(ScriptEcho, EveryLineOnceWhileTheLogIsTrimmed) {
  auto scene = std::make_unique<game::Scene>();
  // The counter is global and outlives a test; left over from another scene, it would count this
  // one's first lines as already shown.
  game::g.scriptLogSeen = 0;
  std::string out;
  int written = 0;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 3000; ++i) scene->script.Logf("line %d", written++);
    // Echoing after each 3000 lines takes them before the trim can drop them: 6 x 3000 = 18000 in
    // all.
    out += Echo(*scene);
  }
  EXPECT_LT(scene->script.log.size(), static_cast<size_t>(written));  // trimmed on the way
  const std::vector<std::string> lines = fixture::Lines(out);
  ASSERT_EQ(lines.size(), static_cast<size_t>(written));
  for (int i = 0; i < written; ++i) {
    ASSERT_EQ(lines[static_cast<size_t>(i)], "[tick 0] SCRIPT line " + std::to_string(i));
  }
  EXPECT_EQ(Echo(*scene), "");
}

TEST(ScriptEcho, LinesTrimmedBeforeTheirEchoAreCounted) {
  auto scene = std::make_unique<game::Scene>();
  game::g.scriptLogSeen = 0;
  // Three times the keep size with no echo in between, so the oldest lines are gone before the
  // first one.
  const int total = 3 * static_cast<int>(game::MissionScript::kLogKeep);
  for (int i = 0; i < total; ++i) scene->script.Logf("line %d", i);
  const std::vector<std::string> lines = fixture::Lines(Echo(*scene));
  const size_t kept = scene->script.log.size();
  // One notice stands in for the dropped lines, ahead of the kept ones.
  ASSERT_EQ(lines.size(), kept + 1);
  EXPECT_EQ(lines[0], "[tick 0] SCRIPT (" + std::to_string(total - kept) + " lines not shown)");
  EXPECT_EQ(lines.back(), "[tick 0] SCRIPT line " + std::to_string(total - 1));
}

}  // namespace
