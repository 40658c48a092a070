// The end of a run's set-up, the frame loop and the shutdown: the view of the loaded mission,
// the window (or none in headless runs), the loop, the end-of-run reports and the SDL teardown.
#pragma once

#include "app/options.h"

namespace game {

// The reports before the first frame, the trace and interpolation switches, the frame
// buffer, the map bounds and the starting camera.
void PrepareView(const RunSettings& run, bool missionLoaded);

// Initialises SDL's video and, unless headless, opens the window, the renderer and the
// streaming texture. Returns 1 after printing SDL's error when that fails, else -1.
int OpenVideo();

// Calls Tick until the running flag drops.
void RunFrames();

// The reports after the loop, the audio and SDL shutdown. Returns the exit code: 0, or 1 when a
// screenshot could not be written.
int FinishRun();

}  // namespace game
