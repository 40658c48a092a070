// The scene tick: the clock, the per-frame services and whole 70 ms simulation ticks of
// animation, doors, vehicles, walking, action points and pending orders.
#include <algorithm>
#include <climits>
#include <cmath>

#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {
namespace {

// A slow frame feeds at most this much to the simulation: the world slows down under load
// instead of running a spiral of catch-up ticks.
constexpr int64_t kMaxFeedMs = 100;
constexpr float kDoorReach = 2.25f;   // world units between an actor's box and a door's
constexpr int64_t kDoorHoldMs = 2000;  // a door stays open this long after the last actor

bool IsOneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (s == name) return true;
  }
  return false;
}

// A cell number in a float, cut toward zero and limited to the int range (0 for NaN).
int TruncateCell(float c) {
  if (!(c > static_cast<float>(INT_MIN))) return c != c ? 0 : INT_MIN;
  if (c >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(c);
}

}  // namespace

void Scene::Update(int64_t elapsedMs) {
  if (elapsedMs < 1) return;
  clockMs = elapsedMs > INT64_MAX - clockMs ? INT64_MAX : clockMs + elapsedMs;
  statusFloats.erase(std::remove_if(statusFloats.begin(), statusFloats.end(),
                                    [this](const StatusFloat& f) { return f.expiryMs <= clockMs; }),
                     statusFloats.end());
  UpdateAmbient(elapsedMs);

  // Flickering lights run on the full frame time, not on the simulation's share.
  const size_t lights = std::min({lighting.lights.size(), flickerPeriods.size(), flickerClocks.size()});
  for (size_t i = 0; i < lights; ++i) {
    const int64_t period = flickerPeriods[i];
    if (period <= 0) continue;
    flickerClocks[i] = std::min(flickerClocks[i], INT64_MAX - elapsedMs) + elapsedMs;
    const int64_t steps = flickerClocks[i] / period;
    if (steps < 1) continue;
    lighting.lights[i].AdvanceTicks(steps);
    flickerClocks[i] %= period;
  }

  tickRemainder += std::min(elapsedMs, kMaxFeedMs);
  if (tickRemainder < kTickMs) return;
  const int64_t ticks = tickRemainder / kTickMs;
  tickRemainder %= kTickMs;
  for (int64_t t = 0; t < ticks; ++t) RunTick();
}

void Scene::RunTick() {
  ++tickCount;
  const int64_t nowMs = tickCount * kTickMs;
  for (LiveEntity& e : entities) {
    if (e.program && e.nextFrameMs <= nowMs) ProcessAnimation(e);
  }

  bool moved = false;
  for (LiveEntity& e : entities) {
    if (e.isDoor) {
      e.smallStep = false;
      DoorThink(e);
      continue;
    }
    if (!e.isVehicle && !(e.isActor && e.moving)) {
      e.smallStep = false;
      continue;
    }
    e.prevWorld = {e.worldX, e.worldY, e.worldZ};
    if (e.isVehicle) {
      moved |= VehicleStep(e);
    } else {
      StepMovement(e);
      moved = true;
    }
    // The renderer slides only short steps between two ticks.
    const double dx = double{e.worldX} - e.prevWorld[0];
    const double dy = double{e.worldY} - e.prevWorld[1];
    const double dz = double{e.worldZ} - e.prevWorld[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    e.smallStep = d2 > 0 && d2 < 4;
  }
  if (moved) RefreshDynamicBlockers();

  if (!turnBased) {
    // Real time: clamp(maximum, 1, 10) action points come back per second of game time.
    for (LiveEntity& e : entities) {
      if (!e.isCombatant || e.dead || !(e.actionPoints < static_cast<float>(e.maxActionPoints))) continue;
      const float gain = 0.07f * static_cast<float>(std::clamp(e.maxActionPoints, 1, 10));
      e.actionPoints = std::min(static_cast<float>(e.maxActionPoints), e.actionPoints + gain);
    }
  }

  AiTick();
  EndUnattendedTurn();

  StepPendingUse();
  StepPendingSkill();

  if (scriptEnabled) script.Tick(*this);
}

void Scene::DoorThink(LiveEntity& door) {
  const int64_t nowMs = tickCount * kTickMs;
  const float doorSize = static_cast<float>(door.footprintW + door.footprintD);
  for (const LiveEntity& a : entities) {
    if (!a.isActor || &a == &door) continue;
    const float dx = a.worldX - door.worldX, dy = a.worldY - door.worldY, dz = a.worldZ - door.worldZ;
    const float sizes = (static_cast<float>(a.footprintW + a.footprintD) + doorSize) * 0.5f * 0.25f * 0.5f;
    const float gap = std::max(std::sqrt(dx * dx + dy * dy + dz * dz) - sizes, 0.0f);
    if (!(gap <= kDoorReach)) continue;
    door.doorHoldMs = nowMs + kDoorHoldMs;
    if (IsOneOf(door.action, {"Closed", "Closing", ""})) SetDoorState(door, "Opening");
    return;
  }
  if (IsOneOf(door.action, {"Opened", "Opening"}) && nowMs >= door.doorHoldMs) SetDoorState(door, "Closing");
}

bool Scene::VehicleStep(LiveEntity& v) {
  if (v.driver < 0 || v.drive->driveDone) return false;
  LiveEntity::Drive& d = v.drive.Edit();
  const int index = static_cast<int>(&v - entities.data());
  // Speeds are world units per second; the drive works in cells per tick.
  const float top = d.maxSpeed > 0 ? d.maxSpeed * 4 * 70 / 1000 : 0.56f;
  const float gain = d.acceleration > 0 ? d.acceleration * 4 * 70 / 1000 : 0.28f;
  const float dx = d.driveTarget[0] - 4 * v.worldX;
  const float dz = d.driveTarget[2] - 4 * v.worldZ;
  const float dist = std::sqrt(dx * dx + dz * dz);
  const float speed = std::sqrt(d.velocity[0] * d.velocity[0] + d.velocity[2] * d.velocity[2]);
  const float step = std::min(gain + speed, top);
  if (!std::isfinite(dist) || !std::isfinite(step)) {
    // A damaged target or speed: the drive ends where the vehicle stands.
    d.driveDone = true;
    d.velocity[0] = d.velocity[2] = 0;
    return false;
  }
  if (dist <= 1 || step >= dist) {
    const int x = TruncateCell(d.driveTarget[0]), z = TruncateCell(d.driveTarget[2]);
    PlaceEntity(index, x, z);
    d.driveDone = true;
    d.velocity[0] = d.velocity[2] = 0;
    Logf("%s arrives at world (%d, %d)", v.name, x, z);
  } else {
    d.velocity[0] = dx / dist * step;
    d.velocity[2] = dz / dist * step;
    // The world position carries the fraction of a cell, so slow vehicles creep on; the cell
    // follows it.
    const float worldX = v.worldX + d.velocity[0] * 0.25f;
    const float worldZ = v.worldZ + d.velocity[2] * 0.25f;
    PlaceEntity(index, WorldToCell(worldX), WorldToCell(worldZ));
    v.worldX = worldX;
    v.worldZ = worldZ;
    SetFacingFromVector(v, d.velocity[0], d.velocity[2]);
  }
  for (LiveEntity& rider : entities) {
    if (rider.riding != index) continue;
    rider.cellX = v.cellX;
    rider.cellY = v.cellY;
    rider.cellZ = v.cellZ;
  }
  return true;
}

}  // namespace game
