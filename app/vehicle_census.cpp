/*
 * Lists the mission files of one folder, loads them one after another and prints a line for each
 * entity marked as a vehicle. The names are sorted first, so the missions come out in the same
 * order on each run. The asset root and the load options come from `g`.
 */
#include "app/vehicle_census.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "resource/text_format.h"

namespace game {
namespace {

// The mission files of a folder on disk, not recursively, in byte order.
std::vector<std::string> MissionFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code form a missing folder gives an empty list instead of an exception; an
  // error midway ends the loop and keeps the names found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The size test keeps the start of the comparison from wrapping and leaves out a file named
    // just ".mis". Case counts, so ".MIS" does not match.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mis") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int PrintVehicleCensus() {
  const std::string folder = (g.assetRoot.empty() ? std::string("core") : g.assetRoot) + "/campaigns/missions/core";
  for (const std::string& name : MissionFiles(folder)) {
    // A new scene for each mission, so no entities carry over from the one before.
    Scene scene;
    std::string error;
    if (!scene.Load(folder + "/" + name, g.baseOptions, &error)) continue;
    for (size_t i = 0; i < scene.entities.size(); ++i) {
      const LiveEntity& e = scene.entities[i];
      // Tested before `drive` is dereferenced, so that is read for vehicles only.
      if (!e.isVehicle) continue;
      const LiveEntity::Drive& d = *e.drive;
      const bool armed = e.mainWeapon->valid && !e.mainWeapon->itemType.empty();
      qs::PrintVisible(
          stdout,
          "VEHICLE %-14s entity %3d  %-14s %-10s seats %d  accel %.1f  max %.1f/%.1f  turn %.0f  gunner %d  weapon %s  "
          "at %d,%d,%d\n",
          name, static_cast<int>(i), e.name, d.vehicleType, d.passengerSeats, static_cast<double>(d.acceleration),
          static_cast<double>(d.maxSpeed), static_cast<double>(d.maxRunSpeed), static_cast<double>(d.turningRate),
          d.gunnerEnabled ? 1 : 0, armed ? e.mainWeapon->itemType : "-", e.cellX, e.cellY, e.cellZ);
    }
  }
  return 0;
}

}  // namespace game
