// The campaign's loading screen, painted and presented outside the frame loop while a mission
// loads.
#pragma once

#include <string>

namespace game {

// Paints the loading screen of a mission at a progress from 0 to 1 and presents it (which
// counts as a frame). Nothing without the campaign screens, a live interface or a frame buffer.
void PaintLoadingScreen(const std::string& missionPath, float progress);

}  // namespace game
