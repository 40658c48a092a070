// Entities of one kind usually load with the same sheet, armour, weapons or item description.
// Once a mission has loaded, equal records of entities with the same entity file are made one
// shared record, so a crowd of one kind costs one sheet; an entity that later changes its own
// gets its own copy then (LazyRecord::Edit).
#pragma once

#include <vector>

#include "scene/live_entity.h"

namespace game {

void ShareEqualRecords(std::vector<LiveEntity>& entities);

}  // namespace game
