// The two checks every rule file makes: an entity index from a caller or a file, and a
// refusal that says why; and the refusal that every order needing a walk gives a rider.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scene/live_entity.h"

namespace game {

inline bool IsIndex(const std::vector<LiveEntity>& entities, int index) {
  return index >= 0 && static_cast<size_t>(index) < entities.size();
}

// Stores the reason (when asked for) and answers false.
inline bool Refuse(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// A rider stays in his seat: using things, skills and walking over to talk wait until he has
// left the vehicle.
inline constexpr const char* kAboardRefusal = "Not while aboard a vehicle.";

}  // namespace game
