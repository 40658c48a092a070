// The interface over a mission frame, drawn in a fixed order: the open screen, the world's
// texts, the game bar with the drag ghost and tooltip, and the cursor last.
#include <algorithm>

#include "scene/scene.h"
#include "ui/ui.h"

namespace game {

// Records the frame size before anything is drawn, because the screens lay themselves out by it
// and PickCursor compares the pointer with it.
void Ui::Draw(Scene* scene, uint8_t* rgba, int width, int height) {
  if (!ready || !root || !rgba || width <= 0 || height <= 0) return;
  viewportWidth = width;
  viewportHeight = height;
  Canvas canvas;
  canvas.pixels = rgba;
  canvas.width = width;
  canvas.height = height;
  canvas.SetClip(0, 0, width, height);
  // Both are rebuilt in each frame, so this has to come before the screens add to them.
  tooltip.clear();
  frameTrace.clear();

  if (screen == 1) DrawInventory(scene, canvas);
  if (screen == 2) DrawCharacter(scene, canvas);
  if (screen == 3) DrawWristdeck(scene, canvas);
  if (screen == 4) DrawKnackbook(scene, canvas);
  if (screen == 5) DrawMenu(canvas);
  if (screen == 6) DrawDebrief(scene, canvas);
  if (screen == 7 || screen == 8) DrawMenuPage(canvas);
  if (screen == 9) DrawLoot(scene, canvas);

  // A screen may leave a narrower clip behind, so the full one is set again before each later
  // group.
  canvas.SetClip(0, 0, width, height);
  // Unless the debrief is open, the speech and status texts, the world-text box and the
  // objective popup.
  if (screen != 6) DrawSpeech(scene, canvas);
  if (screen != 6) DrawWorldText(scene, canvas);
  if (screen != 6) DrawObjectivePopup(scene, canvas);
  // Opens the debrief by itself once the script asks for it, but not over another open screen.
  // Setting screen to 6 makes later frames take the branch above; in this frame the box goes over
  // the texts already drawn.
  if (scene && scene->script.debriefShown && screen == 0 && !suppressDebrief) {
    screen = 6;
    DrawDebrief(scene, canvas);
  }

  canvas.SetClip(0, 0, width, height);
  DrawGameBar(scene, canvas);
  DrawDragGhost(canvas);
  DrawTooltip(canvas);

  // Chosen after the screens, so a debrief opened in this frame already gives the "hand" cursor.
  cursorName = PickCursor(scene);
  DrawCursor(canvas);
}

void Ui::DrawFloatingText(Canvas& canvas, const LiveEntity& entity, const std::string& text, uint32_t colour,
                          const std::string& label) {
  const Font& font = style.consoleOutline.loaded ? style.consoleOutline : style.normal;
  const std::vector<std::string> lines = Wrap(font, text, 320);
  if (lines.empty()) return;
  const int step = font.height + 1;
  // The middle of the entity's box, moved from world to window: edges 100 and 140 with the camera
  // at 50 give 70. The sum is formed in 64 bits so it cannot overflow.
  const int cx = static_cast<int>((int64_t{entity.screenBox[0]} + entity.screenBox[2]) / 2 - static_cast<int32_t>(cameraX));
  const int by = static_cast<int>(int64_t{entity.screenBox[3]} - static_cast<int32_t>(cameraY));
  // With by = 300 and two lines of step 12, the first line starts at 270; it never starts above
  // row 2.
  int top = std::max(by - 54 + static_cast<int>(lines.size()) * step, 2);
  for (const std::string& line : lines) {
    const int w = font.Measure(line);
    // The left limit is applied last, so a line wider than the window starts at 2 and loses its
    // end, not its beginning.
    const int x = std::max(std::min(cx - w / 2, viewportWidth - w - 2), 2);
    font.Draw(canvas, x, top, line, colour);
    top += step;
  }
  frameTrace += label + " \"" + text + "\" at (" + std::to_string(cx) + "," + std::to_string(by - 54) + ")\n";
}

// Drops the interface state that belongs to the old scene, including the rectangles laid out for
// it, so that no old area or selection carries over into the new one.
void Ui::SceneReplaced() {
  DropPress();
  screen = 0;
  hoveredTab = -1;
  lastTab = -1;
  lastTabClickMs = -100000;
  centreRequest = -1;
  popupUntil = 0;
  armedSkill.clear();
  for (std::vector<int>& group : groups) group.clear();
  packRowRects.clear();
  wellRects.clear();
  packAreaRect = Rect();
  lootLeftRects.clear();
  lootRightRects.clear();
  takeAllRect = closeRect = minimapRect = worldTextRect = Rect();
}

}  // namespace game
