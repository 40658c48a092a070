/*
 * Passes keys, mouse events and scheduled commands on to `g.ui`, and at the end has it draw into
 * the frame buffer. Nearly every route first asks InterfaceLive, so input that arrives while the
 * interface is off or not ready counts as not taken. CursorOrder is the exception and asks only
 * for a scene. `g` holds the state they share: the interface, the scene and the camera.
 */
#include "app/ui_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "resource/util.h"

namespace game {

namespace {

// Reads "x,y" into two ints. Both outputs are written only after both numbers were read, so on
// failure the caller's values stay.
bool Point(const std::string& args, int* x, int* y) {
  int64_t v[2] = {0, 0};
  if (!qs::ParseInts(args.c_str(), 2, v)) return false;
  *x = static_cast<int>(v[0]);
  *y = static_cast<int>(v[1]);
  return true;
}

}  // namespace

bool InterfaceLive() { return g.uiOn && g.ui.ready; }

void UiKeyAction(const std::string& action) {
  if (InterfaceLive() && !action.empty()) g.ui.Action(g.scene, action);
}

bool UiMouseMove(int x, int y) { return InterfaceLive() && g.ui.MouseMove(x, y); }
bool UiMouseDown(int x, int y, bool right) { return InterfaceLive() && g.ui.MouseDown(g.scene, x, y, right); }
bool UiMouseUp(int x, int y, bool right) { return InterfaceLive() && g.ui.MouseUp(g.scene, x, y, right); }

// True means the verb was recognised, not that it had an effect: a known verb with unreadable
// numbers returns true and prints nothing. While the interface is not live, even a known verb
// gives false.
bool RunUiVerb(const std::string& verb, const std::string& args) {
  if (!InterfaceLive()) return false;
  Ui& ui = g.ui;
  int x = 0, y = 0;
  if (verb == "action") {
    const bool ok = ui.Action(g.scene, args);
    PrintFramePrefix();
    std::printf("ui action %s: %s\n", args.c_str(), ok ? "ok" : "unhandled");
    return true;
  }
  if (verb == "drag") {
    int64_t v[4] = {0, 0, 0, 0};
    if (!qs::ParseInts(args.c_str(), 4, v)) return true;
    ui.SyntheticDrag(g.scene, static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                     static_cast<int>(v[3]));
    PrintFramePrefix();
    std::printf("ui drag (%lld,%lld) -> (%lld,%lld)\n", static_cast<long long>(v[0]), static_cast<long long>(v[1]),
                static_cast<long long>(v[2]), static_cast<long long>(v[3]));
    return true;
  }
  if (verb != "hover" && verb != "click" && verb != "press" && verb != "release") return false;
  if (!Point(args, &x, &y)) return true;
  // The pointer moves before any button event, as with a real mouse, so the press or release
  // happens at the new place.
  ui.MouseMove(x, y);
  // A click is a press and a release at one point; "press" alone leaves the button down until a
  // later "release". All of them use the left button.
  if (verb == "click" || verb == "press") ui.MouseDown(g.scene, x, y, false);
  if (verb == "click" || verb == "release") ui.MouseUp(g.scene, x, y, false);
  if (verb == "click") {
    PrintFramePrefix();
    std::printf("ui click (%d,%d)\n", x, y);
  }
  return true;
}

void CursorOrder(const std::string& args) {
  if (!g.scene) return;
  int x = 0, y = 0;
  if (args.find(',') == std::string::npos) {
    const long long index = std::atoll(args.c_str());
    if (index < 0 || static_cast<size_t>(index) >= g.scene->entities.size()) return;
    const auto& box = g.scene->entities[static_cast<size_t>(index)].screenBox;
    // Screen boxes are in world pixels, so the camera offset comes off the centre: a box from 100
    // to 140 with the camera at 50 gives 120 - 50 = 70. The 64-bit sum cannot overflow.
    x = static_cast<int>((int64_t{box[0]} + box[2]) / 2 - g.camX);
    y = static_cast<int>((int64_t{box[1]} + box[3]) / 2 - g.camY);
  } else if (!Point(args, &x, &y)) {
    x = y = 0;
  }
  g.ui.MouseMove(x, y);
  // PickCursor is given only the scene, so the pointer and the camera position are set on `g.ui`
  // before the call.
  g.ui.cameraX = g.camX;
  g.ui.cameraY = g.camY;
  PrintFramePrefix();
  std::printf("cursor at (%d,%d) over '%s' -> %s\n", x, y, args.c_str(), g.ui.PickCursor(g.scene).c_str());
}

void DrawInterface() {
  if (InterfaceLive()) g.ui.Draw(g.scene, g.frame.data(), g.width, g.height);
}

}  // namespace game
