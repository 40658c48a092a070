/*
 * Prints the render timing and writes the name lists that were asked for, once the frame loop is
 * over. WriteManifests picks the lists whose path is set and passes each to WriteNameList, which
 * does the writing and the message.
 */
#include "app/reports.h"

#include <SDL.h>

#include <cstdio>

#include "app/app.h"
#include "resource/file_write.h"
#include "resource/spr.h"
#include "resource/vfs.h"

namespace game {

void PrintRenderReport() {
  // Also keeps the divisions by the frame count below from dividing by zero.
  if (g.renderFrames <= 0) return;
  // The counter is in ticks of SDL's performance clock, so the frequency turns it into seconds.
  // For example, 120 frames in 2 s print as 60.0 fps and 16.67 ms/frame.
  const double seconds =
      static_cast<double>(g.renderCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
  const double frames = static_cast<double>(g.renderFrames);
  std::printf("render: %lld frames in %.3f s -> %.1f fps (%.2f ms/frame); last frame %zu tiles, %zu entities, %zu sorted\n",
              static_cast<long long>(g.renderFrames), seconds, frames / seconds, 1000.0 * seconds / frames,
              static_cast<size_t>(g.lastStats.tiles), static_cast<size_t>(g.lastStats.entities),
              static_cast<size_t>(g.lastStats.sorted));
}

bool WriteNameList(const std::string& path, const std::vector<std::string>& names, const char* label,
                   const char* noun) {
  auto write = [&](std::FILE* file) {
    for (const std::string& name : names) {
      // A false result tells the writer that the content is incomplete, so the list is reported as
      // not written.
      if (std::fprintf(file, "%s\n", name.c_str()) < 0) return false;
    }
    return true;
  };
  if (!qs::WriteFileAtomicWith(path, write, nullptr)) {
    std::fprintf(stderr, "%s: cannot write %s\n", label, path.c_str());
    return false;
  }
  std::printf("%s: %zu %s -> %s\n", label, names.size(), noun, path.c_str());
  return true;
}

void WriteManifests() {
  // An empty path means the list was not asked for, and then its log is not taken either.
  if (!g.resourceManifest.empty()) {
    WriteNameList(g.resourceManifest, qs::VfsTakeAccessLog(), "resource-manifest", "names");
  }
  if (!g.spriteManifest.empty()) {
    WriteNameList(g.spriteManifest, qs::SprTakeUsageLog(), "sprite-manifest", "sequences");
  }
}

}  // namespace game
