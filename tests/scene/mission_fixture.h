// Loading a built mission into a scene in this process, over a host folder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "support/files.h"
#include "support/mission_builder.h"

namespace game {

struct LoadedMission {
  fixture::TempDir dir;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  bool ok = false;
  std::string error;
};

inline std::unique_ptr<LoadedMission> LoadMission(const fixture::MissionBuilder& m,
                                                  const std::function<void(SceneOptions&)>& tweak = {}) {
  auto loaded = std::make_unique<LoadedMission>();
  m.Write(loaded->dir.path);
  SceneOptions options;
  options.tilesRoot = options.spritesRoot = options.entitiesRoot = loaded->dir.path;
  if (tweak) tweak(options);
  loaded->ok = loaded->scene->Load(loaded->dir / m.missionPath, options, &loaded->error);
  return loaded;
}

// The first live entity with this tag or name, or null.
inline const LiveEntity* Named(const Scene& scene, const std::string& name) {
  for (const LiveEntity& e : scene.entities) {
    if (e.tag == name || e.name == name) return &e;
  }
  return nullptr;
}

// The index of the entity Named finds, or -1.
inline int NamedIndex(const Scene& scene, const std::string& name) {
  const LiveEntity* e = Named(scene, name);
  return e ? static_cast<int>(e - scene.entities.data()) : -1;
}

// The built mission loaded again from its folder with a world save laid over it; null, with
// the error, when it does not load.
inline std::unique_ptr<Scene> LoadWithSave(const LoadedMission& mission, const std::vector<uint8_t>& save,
                                           std::string* error) {
  auto scene = std::make_unique<Scene>();
  SceneOptions options;
  options.tilesRoot = options.spritesRoot = options.entitiesRoot = mission.dir.path;
  options.saveWorld = &save;
  if (!scene->Load(mission.scene->missionPath, options, error)) return nullptr;
  return scene;
}

}  // namespace game
