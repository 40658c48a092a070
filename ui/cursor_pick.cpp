// The cursor of the frame: chosen from what lies under the pointer, the first rule that
// applies wins.
#include "scene/scene.h"
#include "ui/ui.h"
#include "ui/bar_layout.h"

namespace game {

namespace {

constexpr int kEdge = 8;

// The scroll cursor of a screen edge, or null away from the edges. The bottom edge is the band
// just above the bar.
const char* EdgeCursor(int x, int y, int w, int h) {
  const bool left = x <= kEdge - 1, right = x >= w - kEdge;
  if (y <= kEdge - 1) return left ? "scroll7" : right ? "scroll1" : "scroll0";
  if (y >= h - kBarHeight - kEdge && y < h - kBarHeight) return left ? "scroll5" : right ? "scroll3" : "scroll4";
  if (left) return "scroll6";
  if (right) return "scroll2";
  return nullptr;
}

}  // namespace

std::string Ui::PickCursor(const Scene* scene) const {
  const int x = pointerX, y = pointerY;
  if (x < 0 || y < 0) return "normal";
  if (dragging) return "drag";
  if (screen != 0 || y >= viewportHeight - kBarHeight) return "hand";
  if (const char* edge = EdgeCursor(x, y, viewportWidth, viewportHeight)) return edge;
  if (!scene) return "normal";
  int target = scene->Pick(cameraX, cameraY, x, y);
  if (!ValidEntity(scene, target)) target = -1;
  if (!armedSkill.empty()) return target >= 0 ? "skill" : "cancelUse";
  if (target >= 0) {
    const LiveEntity& e = scene->entities[target];
    if (e.isCombatant && !e.dead) {
      if (e.team == scene->playerTeam) return "select";
      if (scene->focus >= 0 && scene->IsHostile(scene->focus, target)) return "attack";
      if (ctrlHeld) return "attackFriendly";
    }
    // A left click talks to whoever the talk rules accept, so the cursor says so.
    return scene->TalkTarget(target) ? "speech" : "use";
  }
  int cellX = 0, cellZ = 0;
  if (scene->ScreenToGround(cameraX, cameraY, x, y, &cellX, &cellZ)) return formationMode != 0 ? "moveFormation" : "move";
  return "moveBad";
}

}  // namespace game
