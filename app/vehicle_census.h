// The vehicle census: every vehicle of the core missions, one line each.
#pragma once

namespace game {

// Loads each ".mis" file of the core mission folder on disk in turn and prints its vehicles;
// missions that do not load are skipped. Returns the exit code, 0.
int PrintVehicleCensus();

}  // namespace game
