// The dumps of entity prototypes answered right after mounting: properties, then weapons.
#pragma once

#include "app/options.h"

namespace game {

// Prints the property dump for every --ent-props path, then the weapon dump when asked.
// Returns the exit code of the run (0).
int AnswerEntityDumps(const RunSettings& run);

}  // namespace game
