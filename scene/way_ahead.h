// The stretch of a walker's path just ahead of it, cell by cell, and the tests that tell two
// walkers coming toward each other on ways that meet.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/cell_math.h"

namespace game {

// How far ahead, in cells walked, a walker looks along its path.
constexpr int kLookAhead = 24;
// Cells beyond its body's width along another's way that a walker about to step onto it looks.
constexpr int64_t kMergeLook = 2;

struct SweptCell {
  int64_t x = 0, z = 0;
  bool operator==(const SweptCell& o) const { return x == o.x && z == o.z; }
};

// The cells a walker's path covers ahead of where it stands, one for each cell walked, up to
// `ahead` cells along it (kLookAhead in a walker's way ahead) (the first is the cell it stands on); the direction from the first
// to the last, or its heading where they are one; and the box its body covers on them.
struct WayAhead {
  std::vector<SweptCell> cells;
  Heading dir;
  FootBox bounds{0, 0, 0, 0};
  int64_t tick = -1;  // when it was taken, for the scene's keeping of them
  int8_t narrow = -1;  // whether it leads through ground too narrow to pass others; -1 unknown
};

WayAhead LookAlong(const LiveEntity& walker, int ahead = kLookAhead);

// `other` walks toward the walker from ahead of it, near enough for the ways to meet, heading
// against its way.
bool Oncoming(const LiveEntity& walker, const WayAhead& own, const LiveEntity& other, const WayAhead& theirs);
// The same from where they stand and the other's next step: `other` walks, stands ahead of the
// walker near enough, and does not plainly go its way.
bool MayComeToward(const LiveEntity& walker, const WayAhead& own, const LiveEntity& other);

// The straight line from the walker to its goal, of length one (none where it stands on it): two
// whose paths bend toward each other for a while still go the same way when their goals lie
// the same way.
Heading GoalWard(const LiveEntity& walker);

// The walker stepping onto (cellX, cellZ) and the other, where it stands, would each be in the
// other's next step: the walker's body a cell further along its way meets the other's, and the
// other's body on its next cell meets the walker's on the step.
bool HoldEachOther(const LiveEntity& walker, int64_t cellX, int64_t cellZ, const LiveEntity& other);

// The other stands near enough to a step of the walker onto (cellX, cellZ) for its next cells
// to meet the step, as a walker merging onto another's way looks along them.
bool NearStep(const LiveEntity& walker, int64_t cellX, int64_t cellZ, const LiveEntity& other);
// How far off, along x or z, NearStep looks for another of the larger side `body` about a walker's
// step, the walker's larger side being `width`.
inline int64_t NearStepReach(int64_t width, int64_t body) { return body + kMergeLook + (width + body) / 2 + 1; }

// The tick the walker came to a file (its `fileTick`), or `now` when it is in none.
inline int64_t InFileSince(const LiveEntity& walker, int64_t now) { return walker.fileTick >= 0 ? walker.fileTick : now; }
// Whether the walker waits, behind those it waits for one after another, for the entity `other`.
bool WaitsFor(const std::vector<LiveEntity>& entities, const LiveEntity& walker, int other);

// Whether the walker's body anywhere on its way ahead meets the other's anywhere on its own.
bool WaysMeet(const LiveEntity& walker, const WayAhead& own, const LiveEntity& other, const WayAhead& theirs);

}  // namespace game
