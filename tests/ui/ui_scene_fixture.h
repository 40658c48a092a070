// A small mission for the interface's tests: two squad members, a foe, a crate and ground,
// rendered once so that the pointer can find them, and a started interface over a gui tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/mission_fixture.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "ui/ui.h"

namespace fixture {

constexpr int kViewW = 1024;
constexpr int kViewH = 768;
constexpr int kBarX = (kViewW - 800) / 2;  // the game bar's left edge

struct UiScene {
  std::unique_ptr<game::LoadedMission> mission;
  TempDir guiDir;
  game::Ui ui;
  std::vector<uint8_t> frame = std::vector<uint8_t>(static_cast<size_t>(kViewW) * kViewH * 4, 0);
  int64_t camX = 0;
  int64_t camY = 0;

  game::Scene& scene() { return *mission->scene; }
  int Index(const std::string& tag) const {
    for (size_t i = 0; i < mission->scene->entities.size(); ++i)
      if (mission->scene->entities[i].tag == tag) return static_cast<int>(i);
    return -1;
  }
  void Render() {
    mission->scene->Render(camX, camY, kViewW, kViewH, frame.data(), nullptr);
    ui.cameraX = camX;
    ui.cameraY = camY;
  }
  // A window pixel where the entity is the one picked; false when none is.
  bool PointOn(int entity, int* x, int* y) const {
    const auto& box = mission->scene->entities[entity].screenBox;
    for (int64_t py = box[1]; py < box[3]; ++py)
      for (int64_t px = box[0]; px < box[2]; ++px) {
        const int64_t wx = px - camX, wy = py - camY;
        if (wx < 8 || wy < 8 || wx >= kViewW - 8 || wy >= kViewH - 136) continue;
        if (mission->scene->Pick(camX, camY, static_cast<int32_t>(wx), static_cast<int32_t>(wy)) == entity) {
          *x = static_cast<int>(wx);
          *y = static_cast<int>(wy);
          return true;
        }
      }
    return false;
  }
};

// The sample mission with a second squad member ("mate"), rendered with the camera over the
// squad, and an interface started over a gui tree.
inline std::unique_ptr<UiScene> MakeUiScene(const GuiTreeOptions& gui = {}) {
  auto s = std::make_unique<UiScene>();
  MissionBuilder m = SampleMission();
  m.Actor("entities/units/soldier.ent", {34, 0, 30}, 0, EshBuilder().String("Tag Name", "mate"));
  s->mission = game::LoadMission(m);
  if (!s->mission->ok) return s;
  WriteGuiTree(s->guiDir.path, gui);
  std::string error;
  s->ui.Init(s->guiDir.path, &error);
  const auto& box = s->scene().entities[s->Index("mapHero")].screenBox;
  s->camX = (int64_t{box[0]} + box[2]) / 2 - kViewW / 2;
  s->camY = (int64_t{box[1]} + box[3]) / 2 - (kViewH - 128) / 2;
  s->camX &= ~int64_t{1};
  s->camY &= ~int64_t{1};
  s->ui.viewportWidth = kViewW;
  s->ui.viewportHeight = kViewH;
  s->Render();
  return s;
}

// MakeUiScene with more art written into the gui tree by `writeArt` (given the tree's folder)
// and the interface started again over it.
template <typename WriteArt>
std::unique_ptr<UiScene> MakeUiSceneWithArt(WriteArt writeArt) {
  auto s = MakeUiScene();
  if (!s->mission->ok) return s;
  writeArt(s->guiDir.path);
  std::string error;
  EXPECT_TRUE(s->ui.Init(s->guiDir.path, &error)) << error;
  return s;
}

}  // namespace fixture
