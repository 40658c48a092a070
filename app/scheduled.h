// The scheduled commands of a mission frame, given on the command line as "N:verb:args": the
// input list (clicks, bands and scrolls through the mouse road), the orders list (direct orders
// and tests on the scene) and the interface list. Each entry runs in the frame whose count of
// presented frames is N, and almost every one prints a line beginning "frame N: ".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Hands `run` every entry of `list` due in the frames `firstFrame` through the current frame
// count, frame by frame and each frame's in list order.
void ForEachDue(const std::vector<std::string>& list, ScheduledList kind, int64_t firstFrame,
                const std::function<void(const ScheduledEntry&)>& run);

// The entries of the frames `firstFrame` through the current frame count, frame by frame and
// each frame's in list order. A frame loop pass covers every frame it presents, and one that
// enters a mission presents the loading screen's frames as well.
void RunInputEvents(int64_t firstFrame);
void RunOrders(int64_t firstFrame);
// Only while the interface is live.
void RunUiEvents(int64_t firstFrame);

// Whether the orders list knows the verb.
bool IsOrderVerb(const std::string& verb);

}  // namespace game
