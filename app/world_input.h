// Mouse input on the mission world that the interface did not take: a click becomes one order
// to the squad (select, move, ...), a dragged rectangle a selection. Both print one line that
// says what they did; automated runs read these lines.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct LiveEntity;

// The cell offsets of a ground move: the k-th selected member goes to the clicked cell plus
// entry k mod 8, so a squad spreads instead of piling onto one cell.
constexpr std::array<std::array<int, 2>, 8> kRing = {{{0, 0}, {2, -2}, {-2, 2}, {2, 2}, {-2, -2}, {4, 0}, {-4, 0}, {0, 4}}};

// A click at a window pixel of the current scene; `right` for the right button.
void WorldClick(int x, int y, bool right, bool shift);

// Selects the squad members whose screen boxes touch the rectangle between the two corners
// (in any order); with `add` the current selection is kept and extended. A band over nobody
// keeps the old selection.
void BandSelect(int x0, int y0, int x1, int y1, bool add);

// Whether a member runs on a ground move. `shift` counts as held when the click or the tracked
// key says so. Run mode 0 walks, 2 runs, shift inverts both; mode 1 without shift runs only a
// standing member that is not sneaking, or sneaks with silent running.
bool RunsOnGroundMove(const LiveEntity& member, bool shift, int runMode);

}  // namespace game
