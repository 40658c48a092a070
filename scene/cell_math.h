// Cells, facings and draw boxes of positioned entities: the small arithmetic that movement,
// the tick and placing share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "scene/live_entity.h"
#include "scene/path_search.h"

namespace game {

// The cell of a world coordinate: the integer nearest to 4 w, halves away from zero, limited
// to the int range (0 for NaN). Positions come from files unchecked.
int WorldToCell(float w);

// The sprite direction among `directions` that faces along (dx, dz): facing 0 looks along +z
// and the index grows toward +x. The vector must not be zero.
int FacingFor(double dx, double dz, int directions);

// The difference of two cell coordinates, taken in 64 bits: cells come from files and orders
// and may lie anywhere in the int range, where the int difference would overflow.
inline float CellDelta(int to, int from) { return static_cast<float>(int64_t{to} - from); }

// The half-open cell box an actor's footprint covers around a cell; widths below 2 count as 1.
struct FootBox {
  int64_t x0, z0, x1, z1;
  bool Overlaps(const FootBox& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
};
// The larger side of a body's box, as FootprintAt makes it.
inline int64_t BodyWidth(const LiveEntity& e) { return std::max<int64_t>({e.footprintW, e.footprintD, 1}); }
// Whether the entity's cell lies more than `reach` cells off (x, z) along x or z: a quick look
// at the cell alone, before anything else of the entity is read.
inline bool FarApart(const LiveEntity& other, int64_t x, int64_t z, int64_t reach) {
  return std::abs(int64_t{other.cellX} - x) > reach || std::abs(int64_t{other.cellZ} - z) > reach;
}
// The smallest box that holds both.
inline FootBox Widen(const FootBox& a, const FootBox& b) {
  return {a.x0 < b.x0 ? a.x0 : b.x0, a.z0 < b.z0 ? a.z0 : b.z0, a.x1 > b.x1 ? a.x1 : b.x1, a.z1 > b.z1 ? a.z1 : b.z1};
}
// A box that overlaps no other, for "nothing to keep clear of" (a box of no size at a point
// still overlaps every box round that point).
constexpr FootBox kNoBox{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
FootBox FootprintAt(const LiveEntity& entity, int64_t cellX, int64_t cellZ);
// The cells of `box` that a body standing on `body` blocks, as the navigation grid's layer of
// actors has it: those of its own box that it rises 4 or more above, or that have no floor.
// Cells off the grid are marked by nobody. Counting stops at `enough`.
int64_t BodyCellsIn(const NavGrid& nav, const LiveEntity& actor, const FootBox& body, const FootBox& box,
                    int64_t enough = INT64_MAX);

// The A* search for the actor's footprint between two scene cells over the grid as it stands;
// nothing found when the start lies off the grid or the goal far beyond it. With a stop
// radius, any cell nearer the goal than that ends the search.
PathResult SearchActorPath(const NavGrid& nav, const LiveEntity& entity, int64_t fromX, int64_t fromZ, int64_t toX,
                           int64_t toZ, int32_t maxExpansions, bool partial, int32_t stopRadius = 0);

// The direction a walker heads in, as a unit vector: to the next point of its path, else to
// its goal; (0, 0) where it stands on that point.
struct Heading {
  double x = 0, z = 0;
  bool None() const { return x == 0 && z == 0; }
  double Dot(const Heading& o) const { return x * o.x + z * o.z; }
};
Heading HeadingOf(const LiveEntity& entity);

// Puts the entity's cell at (x, y, z) with the screen position and draw box that follow from it.
void SetCellAndBox(LiveEntity& entity, int x, int y, int z);

}  // namespace game
