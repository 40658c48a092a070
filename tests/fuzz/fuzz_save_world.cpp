// A world save laid over a loaded mission, as a resumed save or snapshot is: the save header and
// container, the save stream and its entity file, then the scene built from them and drawn. The
// first byte chooses whether the rest is the whole file or only its inflated stream, which is
// then packed into a container here so that changes reach past the compression.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "scene/render.h"
#include "scene/scene.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/world_builder.h"

namespace {

struct Mission {
  fixture::TempDir dir;
  std::string path;
  Mission() {
    const fixture::MissionBuilder m = fixture::SampleMission();
    m.Write(dir.path);
    path = dir / m.missionPath;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Mission mission;
  int kind = 0;
  if (!fuzz::TakeSelector(&data, &size, 2, &kind)) return 0;
  fuzz::Bytes save(data, data + size);
  if (kind == 1) save = fixture::WorldContainer(save, 70, {}, fixture::SaveHeaderSpec{}, 1);
  game::SceneOptions options;
  options.tilesRoot = options.spritesRoot = options.entitiesRoot = mission.dir.path;
  options.saveWorld = &save;
  game::Scene scene;
  std::string error;
  if (!scene.Load(mission.path, options, &error)) return 0;
  std::vector<uint8_t> pixels(64 * 48 * 4);
  game::RenderStats stats;
  scene.Render((scene.screenMinX + scene.screenMaxX) / 2, (scene.screenMinY + scene.screenMaxY) / 2, 64, 48,
               pixels.data(), &stats);
  return 0;
}
