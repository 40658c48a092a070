// The scheduled commands of a mission frame, given on the command line as "N:verb:args": the
// input list (clicks, bands and scrolls through the mouse road), the orders list (direct orders
// and tests on the scene) and the interface list. Each entry runs in the frame whose count of
// presented frames is N, and almost every one prints a line beginning "frame N: ".
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class ScheduledList { kInput, kInterface, kOrders };

struct ScheduledEntry {
  int64_t frame = 0;  // the leading number, read as atoll reads it
  std::string verb;   // between the first and the second ':'
  std::string args;   // after the second ':'
};

// Splits an entry. False for an entry without any ':', which never runs. Without a second ':'
// the input and interface lists take empty arguments, the orders list the whole entry (so
// "5:seed" seeds 5).
bool ParseScheduled(const std::string& entry, ScheduledList list, ScheduledEntry* out);

// An index argument of an order (an entity, a vehicle, a loot row), read as atoll reads it. A
// number outside the int range names nothing: it becomes -1, which every order refuses, where
// cutting it to 32 bits would name another entity.
int IndexArg(int64_t number);
int IndexArg(const char* text);

// The entries of this frame, in list order.
void RunInputEvents();
void RunOrders();
// Only while the interface is live.
void RunUiEvents();

}  // namespace game
