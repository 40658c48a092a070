// A player's damaged save laid over a mission: the load is refused with a message and the
// mission's own entities stay, or the saved entities load into a scene that can be drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/render.h"
#include "scene/scene.h"
#include "support/damage.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/script_builder.h"

namespace game {
namespace {

using fixture::Bytes;

// The sample mission's own entities saved with a save prefix and a trailing script section.
Bytes SaveStream(const fixture::MissionBuilder& m) {
  fixture::SavePrefixSpec prefix;
  prefix.name = "Quick save";
  prefix.time = 30;
  prefix.ticks = 900;
  fixture::WorldBuilder save;
  save.SavePrefix(prefix).Entities(m.entities).Section(fixture::ScriptBuilder().Team("Squad").Triggers({}).Build());
  return save.Stream();
}

TEST(DamagedSaveLoad, DamagedSavesAreRefusedOrDrawn) {
  const fixture::MissionBuilder m = fixture::SampleMission();
  fixture::TempDir dir;
  m.Write(dir.path);
  const std::string mission = dir / m.missionPath;
  SceneOptions plain;
  plain.tilesRoot = plain.spritesRoot = plain.entitiesRoot = dir.path;
  Scene baseline;
  std::string baselineError;
  ASSERT_TRUE(baseline.Load(mission, plain, &baselineError)) << baselineError;
  const size_t missionEntities = baseline.world.entities.instances.size();
  const Bytes stream = SaveStream(m);
  std::vector<Bytes> saves;
  for (const Bytes& cut : fixture::Truncations(stream, 20)) saves.push_back(fixture::WorldContainer(cut));
  for (const Bytes& bytes : fixture::Mutations(stream, 40, 51)) saves.push_back(fixture::WorldContainer(bytes));
  for (const Bytes& bytes : fixture::Mutations(fixture::WorldContainer(stream), 10, 52)) saves.push_back(bytes);

  size_t refused = 0;
  std::vector<uint8_t> pixels(96 * 64 * 4);
  for (size_t i = 0; i < saves.size(); ++i) {
    const std::string what = "save #" + std::to_string(i);
    SceneOptions options = plain;
    options.saveWorld = &saves[i];
    Scene scene;
    std::string error;
    if (!scene.Load(mission, options, &error)) {
      ++refused;
      EXPECT_FALSE(error.empty()) << what;
      EXPECT_EQ(scene.world.entities.instances.size(), missionEntities) << what;
      continue;
    }
    for (int32_t member : scene.squad) {
      ASSERT_TRUE(member >= 0 && static_cast<size_t>(member) < scene.entities.size()) << what;
    }
    for (const LiveEntity& e : scene.entities) {
      ASSERT_TRUE(e.instanceIndex >= 0 &&
                  static_cast<size_t>(e.instanceIndex) < scene.world.entities.instances.size())
          << what;
    }
    RenderStats stats;
    scene.Render((scene.screenMinX + scene.screenMaxX) / 2, (scene.screenMinY + scene.screenMaxY) / 2, 96, 64,
                 pixels.data(), &stats);
  }
  // Cuts before the end of the entity file, at least, are refused.
  EXPECT_GE(refused, 15u);
}

}  // namespace
}  // namespace game
