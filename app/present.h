// The last steps of a frame: screenshots and handing the frame buffer to the window.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Uploads the frame to the window (unless headless), keeps the frame-rate window, counts the
// frame and ends the run once the frame limit is reached, writing the final screenshot first.
void PresentFrame(int64_t stepMs);

// Prints the traces that go with every screenshot, then writes the frame buffer as a PNG.
// A failure is reported on standard error and the run goes on.
void SaveShot(const std::string& path);

// One picture per period of scene ticks, named prefix + three-digit slot + ".png".
void TakePeriodicShot();
// The "N:path" entries whose N is the current frame count.
void TakeScheduledShots();

// The name of the periodic shot for a slot: "%s%03lld.png", cut to 511 bytes.
std::string PeriodicShotName(const std::string& prefix, int64_t slot);

// The loading picture of a mission: "gui/wait/wait<k>.jpg" with k from 1 to 7 chosen by the
// FNV-1a hash of the path, so the same mission always shows the same picture.
std::string LoadingArtPath(const std::string& missionPath);

}  // namespace game
