/*
 * Starts the interface for a run and answers requests to decode single pictures, each with an
 * optional PNG copy. DumpImages works through the Ui that StartInterface set up: with no ready
 * interface every request reports FAILED. The pictures come from the image cache of the
 * interface's resource index, so a name asked for twice is not decoded again while it stays
 * cached.
 */
#include "ui/run_hooks.h"

#include <cstdio>

#include "resource/image_codec.h"
#include "resource/png_writer.h"
#include "resource/text_format.h"
#include "resource/vfs.h"

namespace game {

bool StartInterface(Ui& ui, const std::string& guiRoot, const std::string& entitiesRoot,
                    const std::string& missionPath) {
  std::string root = !guiRoot.empty() ? guiRoot : !entitiesRoot.empty() ? entitiesRoot : "core";
  std::string error;
  if (!ui.Init(root, &error)) {
    qs::PrintVisible(stderr, "ui: %s\n", error);
    return false;
  }
  std::printf("%s\n", ui.statusLine.c_str());
  if (!missionPath.empty()) ui.LoadMissionStrings(missionPath);
  return true;
}

namespace {

// One request; false when it failed.
bool DumpImage(Ui& ui, const std::string& request) {
  std::string name = request, output;
  // The last colon splits the request: "gui/a.png:b.png" gives the name "gui/a.png" and the output
  // "b.png". A colon at the very end splits nothing and stays in the name.
  size_t colon = request.rfind(':');
  if (colon != std::string::npos && colon + 1 < request.size()) {
    name = request.substr(0, colon);
    output = request.substr(colon + 1);
  }
  const bool ready = ui.ready && ui.root;
  const char* format = "unknown";
  size_t byteCount = 0;
  if (ready) {
    // This read only supplies the format and size for the report; Image below gets the decoded
    // picture by name on its own.
    std::string location = ui.root->Resolve(name);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!location.empty() && qs::ReadWholeFile(location, &bytes, &error)) {
      format = qs::ImageFormatName(qs::DetectImageFormat(bytes.data(), bytes.size()));
      byteCount = bytes.size();
    }
  }
  const Art* art = ready ? &ui.root->Image(name) : nullptr;
  if (!art || !art->valid) {
    std::printf("IMAGE %-34s %-6s FAILED\n", name.c_str(), format);
    return false;
  }
  std::printf("IMAGE %-34s %-6s %dx%d %zu bytes\n", name.c_str(), format, art->width, art->height, byteCount);
  if (output.empty()) return true;
  std::string error;
  if (!qs::WritePng(output, art->width, art->height, art->rgba, &error)) {
    std::printf("IMAGE %-34s write %s: %s\n", name.c_str(), output.c_str(), error.c_str());
    return false;
  }
  std::printf("IMAGE %-34s wrote %s\n", name.c_str(), output.c_str());
  return true;
}

}  // namespace

int DumpImages(Ui& ui, const std::vector<std::string>& requests) {
  bool failed = false;
  // A failure does not stop the loop, so later requests still get their lines.
  for (const std::string& request : requests)
    if (!DumpImage(ui, request)) failed = true;
  return failed ? 1 : 0;
}

}  // namespace game
