// What the inventory and loot screens say about a pack entry.
#pragma once

#include <cstdint>
#include <string>

#include "scene/live_entity.h"
#include "ui/draw_util.h"

namespace game {

// Height of one pack row on the inventory and loot screens, and the grey of their quiet texts.
constexpr int kRowH = 28;
constexpr uint32_t kGrey = 0x606060;

// The entry's name, with its count when it is a stack of two or more.
inline std::string PackRowTooltip(const LiveEntity::InvItem& item) {
  return item.count >= 2 ? item.displayName + qs::Format("  x%d", item.count) : item.displayName;
}

}  // namespace game
