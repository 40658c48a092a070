// One run of korvane: the command line, the game data, the run itself and the shutdown.
#pragma once

#include <cstdint>

namespace game {

// Returns the process exit code: 0 success, help or a finished dump; 1 a load or window
// failure; 2 a usage error or a bad option value. Ends the process with 2 itself when an
// option lacks its value.
int RunGame(int argc, const char* const* argv);

// The camera position that puts cell (x, y, z) at the centre of a width x height frame.
// Worked in doubles: cells come unchecked from the command line, and integer products of
// them could overflow.
void CameraOnCell(int64_t x, int64_t y, int64_t z, int width, int height, double* camFX, double* camFY);

}  // namespace game
