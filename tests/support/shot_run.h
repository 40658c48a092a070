// A headless korvane run that ends with a screenshot, for end-to-end checks of what it drew
// and printed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png_check.h"
#include "support/process.h"

namespace fixture {

struct ShotRun {
  TempDir dir;
  RunResult run;
  PngFile png;
  // A pixel of the screenshot as 0xRRGGBB.
  uint32_t At(int x, int y) const;
  // Whether any pixel of the rectangle [x0, x1) x [y0, y1) has the colour.
  bool Any(int x0, int y0, int x1, int y1, uint32_t colour) const;
  bool Printed(const std::string& text) const { return run.out.find(text) != std::string::npos; }
};

// Runs `korvane` with `args` and a screenshot into the run's folder at the end, and reads it.
void RunForShot(ShotRun& r, const std::string& korvane, const std::vector<std::string>& args);

// Writes the sample game and runs its mission headless for `frames` frames, then `extra`.
std::unique_ptr<ShotRun> RunSampleShot(const std::string& korvane, const std::vector<std::string>& extra,
                                       int frames);

}  // namespace fixture
