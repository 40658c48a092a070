// Where a squad member named on the command line or by the campaign is placed from.
#pragma once

#include <string>

namespace game {

// The entity path a squad member named `path` is placed under: "entities/recruits/" in front
// of a bare name, ".ent" behind unless it is there.
std::string SquadEntPath(const std::string& path);

}  // namespace game
