// The shell's side of the in-mission interface: keys, mouse events and scheduled interface
// commands handed to it, and its drawing at the end of a mission frame. Everything here does
// nothing unless the interface is live (switched on and started).
#pragma once

#include <string>

namespace game {

bool InterfaceLive();

// A key's action name (after the modifier variants) for the interface.
void UiKeyAction(const std::string& action);
// Mouse events for the interface first; true when it took the event.
bool UiMouseMove(int x, int y);
bool UiMouseDown(int x, int y, bool right);
bool UiMouseUp(int x, int y, bool right);

// One scheduled interface command ("action", "hover", "click", "press", "release", "drag");
// false for a verb it does not know.
bool RunUiVerb(const std::string& verb, const std::string& args);
// The scheduled cursor order: moves the pointer to an entity's centre or to x,y and prints
// the cursor the interface picks there.
void CursorOrder(const std::string& args);

// Draws the interface over the frame buffer.
void DrawInterface();

}  // namespace game
