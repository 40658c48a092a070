// Vehicles: boarding and leaving the seats, sending the driver's vehicle to a cell, and the
// gunner firing the vehicle's main weapon.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "rules/rule_checks.h"
#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {
namespace {

// Offsets tried around a vehicle when a rider leaves it, pass after pass, each row by row.
constexpr int kLeavePass1[] = {-4, -1, 2};
constexpr int kLeavePass2[] = {-8, -5, -2, 1, 4, 7};
constexpr int kLeavePass3[] = {-12, -9, -6, -3, 0, 3, 6, 9, 12};

// The one cell at (x, z) is free: on the grid, with a floor, marked in neither mask.
bool FreeCell(const NavGrid& nav, int x, int z) {
  if (!nav.Inside(x, z)) return false;
  const size_t i = nav.Index(x, z);
  return nav.floor[i] != kNoFloor && !nav.staticBlocked[i] && !nav.dynamicBlocked[i];
}

template <size_t N, typename Free>
bool FindInPass(int cx, int cz, const int (&offsets)[N], const Free& free, int* x, int* z) {
  for (int dz : offsets) {
    for (int dx : offsets) {
      const int64_t tx = int64_t{cx} + dx, tz = int64_t{cz} + dz;
      if (tx < INT32_MIN || tx > INT32_MAX || tz < INT32_MIN || tz > INT32_MAX) continue;
      if (!free(static_cast<int>(tx), static_cast<int>(tz))) continue;
      *x = static_cast<int>(tx);
      *z = static_cast<int>(tz);
      return true;
    }
  }
  return false;
}

// The first cell of the three passes around (cx, cz) that `free` accepts.
template <typename Free>
bool FindLeaveCell(int cx, int cz, const Free& free, int* x, int* z) {
  return FindInPass(cx, cz, kLeavePass1, free, x, z) || FindInPass(cx, cz, kLeavePass2, free, x, z) ||
         FindInPass(cx, cz, kLeavePass3, free, x, z);
}

// Whether the driver's body could stand at (x, z) at all: every cell of it on the map and
// over a floor. Walls and other bodies do not count: the drive stops short of them by itself,
// and riders put down there step off wherever their body is free.
bool GroundUnder(const Scene& scene, const LiveEntity& driver, int64_t x, int64_t z) {
  const FootBox box = FootprintAt(driver, x, z);
  for (int64_t cz = box.z0; cz < box.z1; ++cz) {
    for (int64_t cx = box.x0; cx < box.x1; ++cx) {
      if (!scene.nav.Inside(cx, cz) || scene.nav.floor[scene.nav.Index(cx, cz)] == kNoFloor) return false;
    }
  }
  return true;
}

// Where a drive toward (x, z) ends: the first cell, going back from there in a straight line
// toward the vehicle's cell (from, inside the grid), where the driver's body has ground under
// it; the vehicle's own cell when there is none. Riders put down there can walk off.
void DriveGoalOnGround(const Scene& scene, const LiveEntity& driver, int64_t fromX, int64_t fromZ, int* x, int* z) {
  const int64_t dx = fromX - *x, dz = fromZ - *z;
  const int64_t n = std::max(std::llabs(dx), std::llabs(dz));
  for (int64_t i = 0; i <= n; ++i) {
    const double t = n == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(n);
    const int64_t cx = *x + std::llround(t * static_cast<double>(dx));
    const int64_t cz = *z + std::llround(t * static_cast<double>(dz));
    if (!GroundUnder(scene, driver, cx, cz)) continue;
    *x = static_cast<int>(cx);
    *z = static_cast<int>(cz);
    return;
  }
  *x = static_cast<int>(fromX);
  *z = static_cast<int>(fromZ);
}

// The gunner gets back the weapon he held before taking the turret.
void ReturnOwnWeapon(LiveEntity& gunner) {
  if (!gunner.holdsTurret) return;
  gunner.hand1 = std::move(gunner.ownHand1);
  gunner.hand1Natural = gunner.ownHand1Natural;
  gunner.loadedRounds = gunner.ownLoadedRounds;
  gunner.ownHand1.Reset();
  gunner.holdsTurret = false;
}

}  // namespace

std::vector<int> Scene::Vehicles() const {
  std::vector<int> list;
  for (size_t i = 0; i < entities.size(); ++i) {
    if (entities[i].isVehicle) list.push_back(static_cast<int>(i));
  }
  return list;
}

bool Scene::VehicleMount(int actor, int vehicle, std::string* error) {
  if (!IsIndex(entities, actor)) return Refuse(error, "no actor");
  if (!IsIndex(entities, vehicle)) return Refuse(error, "no vehicle");
  LiveEntity& v = entities[vehicle];
  LiveEntity& a = entities[actor];
  if (!v.isVehicle) return Refuse(error, "not a vehicle");
  if (a.dead) return Refuse(error, "dead");
  if (a.riding >= 0) return Refuse(error, "already aboard");
  const size_t aboard = v.drive->passengers.size() + (v.driver >= 0 ? 1 : 0) + (v.gunner >= 0 ? 1 : 0);
  if (aboard >= static_cast<size_t>(std::max(1, v.drive->passengerSeats))) return Refuse(error, "the vehicle is full");
  const char* seat = "passenger";
  if (v.driver < 0) {
    v.driver = actor;
    seat = "driver";
  } else if (v.gunner < 0 && v.drive->gunnerEnabled) {
    v.gunner = actor;
    seat = "gunner";
  } else {
    v.drive.Edit().passengers.push_back(actor);
  }
  a.riding = vehicle;
  HaltWalk(a);
  // His seat holds him now: the cell he boarded from is free for the others.
  RefreshDynamicBlockers();
  // Orders that waited for him to walk within reach cannot arrive from a seat.
  a.pendingUse = -1;
  a.pendingTalk = -1;
  a.pendingSkillTarget = -1;
  a.pendingSkill.clear();
  Logf("%s boards %s (%s)", a.name, v.name, seat);
  return true;
}

void Scene::LeaveSeat(int rider) {
  if (!IsIndex(entities, rider)) return;
  LiveEntity& a = entities[rider];
  ReturnOwnWeapon(a);
  RefreshAmmoFor(a);
  if (IsIndex(entities, a.riding)) {
    LiveEntity& v = entities[a.riding];
    if (v.driver == rider) v.driver = -1;
    if (v.gunner == rider) v.gunner = -1;
    const std::vector<int>& seated = v.drive->passengers;
    if (std::find(seated.begin(), seated.end(), rider) != seated.end()) {
      std::vector<int>& riders = v.drive.Edit().passengers;
      riders.erase(std::remove(riders.begin(), riders.end(), rider), riders.end());
    }
  }
  a.riding = -1;
}

bool Scene::VehicleDismount(int actor, std::string* error) {
  if (!IsIndex(entities, actor)) return Refuse(error, "no actor");
  LiveEntity& a = entities[actor];
  if (!IsIndex(entities, a.riding)) {
    a.riding = -1;
    return Refuse(error, "not aboard");
  }
  const int vehicle = a.riding;
  LiveEntity& v = entities[vehicle];
  // A cell where his whole body stands clear of walls and of the others comes first: one free
  // at its centre only can put him over another, the two then locked in each other's way.
  // Where no such cell is near, the one free cell will do.
  int x = v.cellX, z = v.cellZ;
  const auto bodyFree = [&](int cx, int cz) { return ActorBoxFree(a, cx, cz, false); };
  const auto cellFree = [&](int cx, int cz) { return FreeCell(nav, cx, cz); };
  if (!FindLeaveCell(v.cellX, v.cellZ, bodyFree, &x, &z) && !FindLeaveCell(v.cellX, v.cellZ, cellFree, &x, &z)) {
    x = v.cellX;
    z = v.cellZ;
  }
  LeaveSeat(actor);
  PlaceEntity(actor, x, z);
  Logf("%s leaves %s at world (%d, %d)", a.name, v.name, x, z);
  return true;
}

bool Scene::VehicleDrive(int vehicle, int cellX, int cellZ, std::string* error) {
  if (!IsIndex(entities, vehicle)) return Refuse(error, "no vehicle");
  LiveEntity& v = entities[vehicle];
  if (!v.isVehicle) return Refuse(error, "not a vehicle");
  if (v.driver < 0) return Refuse(error, "no driver");
  // The goal is kept on the map and on ground: riders who leave the vehicle there must be able
  // to stand and walk. The log says the goal as it was ordered.
  int goalX = cellX, goalZ = cellZ;
  if (nav.width > 0 && nav.depth > 0) {
    goalX = static_cast<int>(std::clamp<int64_t>(cellX, nav.minX, int64_t{nav.minX} + nav.width - 1));
    goalZ = static_cast<int>(std::clamp<int64_t>(cellZ, nav.minZ, int64_t{nav.minZ} + nav.depth - 1));
    if (IsIndex(entities, v.driver) && !GroundUnder(*this, entities[static_cast<size_t>(v.driver)], goalX, goalZ)) {
      const int64_t fromX = std::clamp<int64_t>(v.cellX, nav.minX, int64_t{nav.minX} + nav.width - 1);
      const int64_t fromZ = std::clamp<int64_t>(v.cellZ, nav.minZ, int64_t{nav.minZ} + nav.depth - 1);
      DriveGoalOnGround(*this, entities[static_cast<size_t>(v.driver)], fromX, fromZ, &goalX, &goalZ);
    }
  }
  v.drive.Edit().driveTarget = {static_cast<float>(goalX), static_cast<float>(v.cellY), static_cast<float>(goalZ)};
  v.drive.Edit().driveDone = false;
  Logf("%s drives to world (%d, %d)", v.name, cellX, cellZ);
  return true;
}

bool Scene::VehicleFire(int vehicle, int target, std::string* error) {
  if (!IsIndex(entities, vehicle)) return Refuse(error, "no vehicle");
  LiveEntity& v = entities[vehicle];
  if (!v.mainWeapon->valid) return Refuse(error, "this vehicle has no main weapon");
  if (!IsIndex(entities, v.gunner)) return Refuse(error, "no gunner");
  const int gunnerIndex = v.gunner;
  LiveEntity& gunner = entities[gunnerIndex];
  // The gunner's own weapon is kept while he works the turret and comes back when he leaves
  // the seat (or at once when the attack is refused).
  const bool tookTurret = !gunner.holdsTurret;
  if (tookTurret) {
    gunner.ownHand1 = gunner.hand1;
    gunner.ownHand1Natural = gunner.hand1Natural;
    gunner.ownLoadedRounds = gunner.loadedRounds;
    gunner.holdsTurret = true;
  }
  gunner.hand1 = v.mainWeapon;
  gunner.hand1Natural = false;
  // The turret feeds from the vehicle: its magazine is full when the gunner takes it.
  if (tookTurret) gunner.loadedRounds = v.mainWeapon->FullMagazine();
  // Spare rounds follow the hand weapon: while he works the turret they are the pack's rounds
  // for the turret gun.
  RefreshAmmoFor(gunner);
  const bool ok = OrderAttack(gunnerIndex, target, error);
  if (!ok) {
    ReturnOwnWeapon(entities[gunnerIndex]);
    RefreshAmmoFor(entities[gunnerIndex]);
  }
  return ok;
}

}  // namespace game
