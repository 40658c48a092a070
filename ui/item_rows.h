// What the inventory and loot screens say about a pack entry.
#pragma once

#include <string>

#include "scene/live_entity.h"
#include "ui/draw_util.h"

namespace game {

// The entry's name, with its count when it is a stack of two or more.
inline std::string PackRowTooltip(const LiveEntity::InvItem& item) {
  return item.count >= 2 ? item.displayName + Fmt("  x%d", item.count) : item.displayName;
}

}  // namespace game
