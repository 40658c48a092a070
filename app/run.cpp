#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/options.h"

namespace game {

namespace {

// Saves go to the given folder, else to "user/save" under the asset root. A folder that cannot
// be created is not an error here: saving reports it later.
void PrepareSaveFolder(App& app) {
  if (app.saveDir.empty()) {
    app.saveDir = (app.assetRoot.empty() ? std::string("core") : app.assetRoot) + "/user/save";
  }
  std::error_code ec;
  std::filesystem::create_directories(app.saveDir, ec);
}

}  // namespace

void CameraOnCell(int64_t x, int64_t y, int64_t z, int width, int height, double* camFX, double* camFY) {
  double fx = static_cast<double>(x), fy = static_cast<double>(y), fz = static_cast<double>(z);
  *camFX = -0.5 * width + 6.0 * (fx - fz);
  *camFY = -0.5 * height - 7.0 * fy - 3.0 * (fx + fz);
}

int RunGame(int argc, const char* const* argv) {
  // Progress lines and dumps then interleave with standard error in the order they were written.
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  RunSettings run;
  ParseResult parsed = ParseCommandLine(argc, argv, g, run);
  std::fputs(parsed.messages.c_str(), stderr);
  if (parsed.exitNow) std::exit(parsed.code);
  if (!parsed.run) return parsed.code;

  if (g.assetRoot.empty()) g.assetRoot = run.entitiesRoot;

  PrepareSaveFolder(g);
  return 0;
}

}  // namespace game
