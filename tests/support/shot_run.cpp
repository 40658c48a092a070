/*
 * Runs the program, then decodes the picture it saved so that tests can ask for pixels and printed
 * text. RunSampleShot prepares the game folder and arguments and hands over to RunForShot, which
 * fills the results that At and Any read.
 */
#include "support/shot_run.h"

#include <gtest/gtest.h>

#include "support/sample_game.h"

namespace fixture {

uint32_t ShotRun::At(int x, int y) const {
  // Four bytes a pixel, row by row: in a picture 100 wide, (3, 2) starts at (2 * 100 + 3) * 4 =
  // 812. Coordinates must lie inside the picture.
  const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
  return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

bool ShotRun::Any(int x0, int y0, int x1, int y1, uint32_t colour) const {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (At(x, y) == colour) return true;
    }
  }
  return false;
}

void RunForShot(ShotRun& r, const std::string& korvane, const std::vector<std::string>& args) {
  const std::string shot = r.dir / "shot.png";
  std::vector<std::string> all = {"--screenshot", shot};
  all.insert(all.end(), args.begin(), args.end());
  r.run = Run(korvane, all);
  std::string error;
  // A failed expectation does not stop the test, so the caller carries on without a decoded
  // picture.
  EXPECT_TRUE(ParsePng(ReadFile(shot), &r.png, &error)) << error << r.run.out << r.run.err;
}

std::unique_ptr<ShotRun> RunSampleShot(const std::string& korvane, const std::vector<std::string>& extra,
                                       int frames) {
  auto r = std::make_unique<ShotRun>();
  const std::string mission = WriteSampleGame(r->dir.path);
  std::vector<std::string> args = {"--assets", r->dir / "core", mission, "--no-sound", "--headless",
                                   "--frames", std::to_string(frames)};
  args.insert(args.end(), extra.begin(), extra.end());
  RunForShot(*r, korvane, args);
  return r;
}

}  // namespace fixture
