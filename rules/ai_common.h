// Small helpers the AI rules share: the clock in seconds, the random draw, and the checks an
// index held in an AI record goes through before it is used.
#pragma once

#include <cstdint>
#include <string>

#include "scene/scene.h"

namespace game {

// Failed move orders in a row after which a unit gives up a goal it cannot reach.
constexpr int32_t kAiGiveUpAfter = 3;

// The investigate demeanour's place among the ten.
constexpr size_t kInvestigate = 9;

// The AI clock: tick count x 0.07 seconds.
inline double AiNow(const Scene& scene) { return static_cast<double>(scene.tickCount) * 0.07; }

// One draw of the combat source as a fraction 0..1 in single precision.
inline float AiDraw(Scene& scene) { return static_cast<float>(scene.rng.Next()) / 32767.0f; }

inline bool AiValidEntity(const Scene& scene, int64_t index) {
  return index >= 0 && static_cast<size_t>(index) < scene.entities.size();
}

// An entity still in play and alive: what a target, a known unit or a followed unit must be.
inline bool AiLivingEntity(const Scene& scene, int64_t index) {
  if (!AiValidEntity(scene, index)) return false;
  const LiveEntity& e = scene.entities[static_cast<size_t>(index)];
  return !e.dead && !e.removed;
}

// The state's controller, or null when it has none or the index went stale.
inline ControllerState* AiControllerOf(Scene& scene, const BaseAiState& state) {
  if (state.controller < 0 || static_cast<size_t>(state.controller) >= scene.controllers.size()) return nullptr;
  return &scene.controllers[static_cast<size_t>(state.controller)];
}
inline const ControllerState* AiControllerOf(const Scene& scene, const BaseAiState& state) {
  if (state.controller < 0 || static_cast<size_t>(state.controller) >= scene.controllers.size()) return nullptr;
  return &scene.controllers[static_cast<size_t>(state.controller)];
}

// The mission zone of that name (case ignored), or null.
const WorldZone* AiZone(const Scene& scene, const std::string& name);

}  // namespace game
