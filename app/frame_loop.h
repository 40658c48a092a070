// One frame of korvane and the pieces it is made of: events, the camera, the overlays and the
// scene's log lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/scene.h"

union SDL_Event;

namespace game {



// One frame: the time step, the events, then the mission frame.
void Tick();

// The time step of a frame from the SDL tick counts: the unsigned difference capped at
// 250 ms, or 33 ms in headless runs.
int64_t FrameStep(uint32_t now, uint32_t last, bool headless);

// Keeps the precise camera inside the map bounds and derives the drawn camera from it.
void ClampCamera();
// Puts the entity's cell at the centre of a view `viewHeight` pixels high, then clamps.
void CentreCameraOn(const Scene& scene, int entity, int viewHeight);
// The arrow keys and, in a window, the pointer at the window's edges move the camera.
void ScrollCamera(int64_t stepMs);

// The action of a key with its modifiers, "" when it has none.
std::string KeyAction(int32_t keyCode, uint16_t modifiers);
// Handles one SDL event of a mission frame.
void HandleEvent(const SDL_Event& event);

// What a left release after a world press means.
enum class ReleaseKind { kClick, kBand };
ReleaseKind ClassifyRelease(int startX, int startY, int x, int y);

// The selection and hostile rings, the band box and the focus entity's path over the rendered frame.
void DrawOverlays(const Scene& scene);
// Prints the scene's new log lines, keeps the newest for the HUD, passes them on to the
// interface and empties the log.
void PassSceneLog(Scene& scene);
// Prints the mission script's log lines not yet echoed.
void EchoScriptLog(const Scene& scene);

// Makes `scene` the current scene; what the loop remembers of the old one restarts.
void ReplaceScene(std::unique_ptr<Scene> scene);

}  // namespace game
