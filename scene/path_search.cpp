#include "scene/path_search.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace game {

namespace {

// A visited cell. Its heuristic is not stored: it is recomputed from the cell when needed,
// which keeps the node array at 16 bytes a node on the largest grids.
struct Node {
  int32_t x = 0;
  int32_t z = 0;
  int32_t g = 0;  // bounded by 10 per cell of a simple path over at most kMaxNavCells cells
  int32_t parent = -1;
};

// An open-list entry. Entries leave by smallest f, the earliest inserted first among equals;
// an entry can be stale (its node has been re-queued more cheaply since) and is expanded anyway.
// The key holds f above its least possible value in the high half and the insertion number in
// the low half, so one comparison orders two entries.
struct OpenEntry {
  uint64_t key = 0;
  int32_t node = 0;
};

// A four-way min-heap on the entry keys: the four children of an entry share a cache line, and
// the heap is half as deep as a binary one.
struct OpenList {
  std::vector<OpenEntry>& heap;
  int64_t fBase = 0;  // no f is smaller; f - fBase fits in 32 bits on any grid FindPath accepts
  uint32_t nextSeq = 0;

  bool Empty() const { return heap.empty(); }

  void Push(int64_t f, int32_t node) {
    if (nextSeq == UINT32_MAX) Renumber();
    const OpenEntry e{(static_cast<uint64_t>(f - fBase) << 32) | nextSeq++, node};
    size_t hole = heap.size();
    heap.push_back(e);
    while (hole > 0) {
      const size_t parent = (hole - 1) / 4;
      if (heap[parent].key <= e.key) break;
      heap[hole] = heap[parent];
      hole = parent;
    }
    heap[hole] = e;
  }

  int32_t Pop() {
    const int32_t node = heap[0].node;
    const OpenEntry last = heap.back();
    heap.pop_back();
    const size_t n = heap.size();
    if (n == 0) return node;
    size_t hole = 0;
    while (true) {
      const size_t first = hole * 4 + 1;
      if (first >= n) break;
      size_t best = first;
      const size_t end = std::min(first + 4, n);
      for (size_t c = first + 1; c < end; ++c) {
        best = heap[c].key < heap[best].key ? c : best;
      }
      if (last.key <= heap[best].key) break;
      heap[hole] = heap[best];
      hole = best;
    }
    heap[hole] = last;
    return node;
  }

  // Gives the entries new insertion numbers 0, 1, ... in their leaving order, which keeps every
  // comparison as it was; an array sorted that way is itself a valid heap.
  void Renumber() {
    std::sort(heap.begin(), heap.end(), [](const OpenEntry& a, const OpenEntry& b) { return a.key < b.key; });
    for (size_t i = 0; i < heap.size(); ++i) heap[i].key = (heap[i].key & ~uint64_t{UINT32_MAX}) | i;
    nextSeq = static_cast<uint32_t>(heap.size());
  }
};

struct FreeDeleter {
  void operator()(int32_t* p) const { std::free(p); }
};

// From cell to node number + 1 (0: no node yet; -1: the footprint does not fit there), indexed by the cell's flat layer index, which
// is distinct for every cell of any grid. Zeroed by calloc: on large grids the pages come
// zeroed from the system, so a search pays only for the rows it touches.
using CellIndex = std::unique_ptr<int32_t[], FreeDeleter>;

// Working memory kept between the searches of a thread: movement orders search often, and
// fresh memory for every search costs more in page faults than the search itself. The cell
// index is all zero between searches; node and open arrays keep their room up to a bound.
struct Scratch {
  std::vector<Node> nodes;
  std::vector<OpenEntry> open;
  std::vector<size_t> unfit;  // cells marked -1 in the index
  CellIndex index;
  size_t indexCells = 0;
};

constexpr size_t kKeptNodes = size_t{1} << 20;
constexpr size_t kKeptOpenEntries = size_t{1} << 21;

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// How far v lies outside 0 .. size - 1.
int64_t OutsideBy(int64_t v, int64_t size) { return v < 0 ? -v : (v >= size ? v - (size - 1) : 0); }

struct Search {
  const NavGrid& grid;
  const PathRequest& req;
  int64_t footW = 1;
  int64_t footD = 1;
  Scratch& scratch;
  std::vector<Node>& nodes;
  std::vector<OpenEntry>& open;
  std::vector<size_t>& unfit;
  OpenList openList;
  int32_t* index = nullptr;

  Search(const NavGrid& g, const PathRequest& r)
      : grid(g), req(r), scratch(ThreadScratch()), nodes(scratch.nodes), open(scratch.open), unfit(scratch.unfit),
        openList{scratch.open} {
    footW = r.footprintW < 2 ? 1 : r.footprintW;
    footD = r.footprintD < 2 ? 1 : r.footprintD;
  }

  // Leaves the scratch as it was found, also when an allocation failed half-way: the index
  // entries of this search's nodes go back to 0.
  ~Search() {
    if (index != nullptr) {
      for (const Node& n : nodes) index[CellOf(n.x, n.z)] = 0;
      for (size_t cell : unfit) index[cell] = 0;
    }
    nodes.clear();
    open.clear();
    unfit.clear();
    if (nodes.capacity() > kKeptNodes) std::vector<Node>().swap(nodes);
    if (open.capacity() > kKeptOpenEntries) std::vector<OpenEntry>().swap(open);
    if (unfit.capacity() > kKeptNodes) std::vector<size_t>().swap(unfit);
  }

  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // A zeroed index with room for every cell of the grid.
  bool PrepareIndex(size_t cells) {
    if (scratch.indexCells < cells) {
      scratch.index.reset();
      scratch.indexCells = 0;
      scratch.index.reset(static_cast<int32_t*>(std::calloc(cells, sizeof(int32_t))));
      if (!scratch.index) return false;
      scratch.indexCells = cells;
    }
    index = scratch.index.get();
    return true;
  }

  // 10 per straight cell to the goal; in 64 bits, as the goal may lie anywhere in the int32 range.
  int64_t Heuristic(int64_t x, int64_t z) const {
    return 10 * (Abs64(x - req.goalX) + Abs64(z - req.goalZ));
  }

  bool EndsSearch(const Node& n) const {
    if (n.x == req.goalX && n.z == req.goalZ) return true;
    if (req.stopRadius == 0) return false;
    // Unsigned: two squares of differences up to 2^31 + 2^24 exceed the signed range together.
    const uint64_t dx = static_cast<uint64_t>(Abs64(int64_t{n.x} - req.goalX));
    const uint64_t dz = static_cast<uint64_t>(Abs64(int64_t{n.z} - req.goalZ));
    const uint64_t r = static_cast<uint64_t>(Abs64(req.stopRadius));
    return dx * dx + dz * dz < r * r;
  }

  size_t CellOf(int64_t x, int64_t z) const { return static_cast<size_t>(x + z * int64_t{grid.width}); }

  bool Inside(int64_t x, int64_t z) const { return x >= 0 && z >= 0 && x < grid.width && z < grid.depth; }

  // The actor's box centred on (x, z) lies wholly on the grid over floor that nothing blocks.
  bool FootprintFits(int64_t x, int64_t z) const {
    const int64_t x0 = x - footW / 2;
    const int64_t z0 = z - footD / 2;
    if (x0 < 0 || z0 < 0 || x0 + footW > grid.width || z0 + footD > grid.depth) return false;
    for (int64_t gz = z0; gz < z0 + footD; ++gz) {
      const size_t row = CellOf(x0, gz);
      for (size_t i = row; i < row + static_cast<size_t>(footW); ++i) {
        if (grid.floor[i] == kNoFloor || grid.staticBlocked[i] || grid.dynamicBlocked[i]) return false;
      }
    }
    return true;
  }

  int32_t AddNode(int32_t x, int32_t z, int32_t g, int32_t parent) {
    const int32_t id = static_cast<int32_t>(nodes.size());
    nodes.push_back({x, z, g, parent});
    index[CellOf(x, z)] = id + 1;
    openList.Push(g + Heuristic(x, z), id);
    return id;
  }

  void Expand(int32_t id) {
    const Node c = nodes[static_cast<size_t>(id)];
    const int32_t floorHere = grid.floor[CellOf(c.x, c.z)];
    const bool singleCell = footW == 1 && footD == 1;
    for (int32_t dz = -1; dz <= 1; ++dz) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        const int64_t nx = int64_t{c.x} + dx;
        const int64_t nz = int64_t{c.z} + dz;
        // The footprint box always holds its centre, so a centre off the grid fails it anyway;
        // the cheap height test goes first, the result is the same.
        if (!Inside(nx, nz)) continue;
        const size_t cell = CellOf(nx, nz);
        const int32_t floorThere = grid.floor[cell];
        if (floorThere > floorHere + 1 || floorThere < floorHere - 2) continue;
        // A cell's footprint result never changes during a search: a cell with a node has
        // passed it, and a failure is remembered in the index as -1.
        const int32_t known = index[cell];
        if (known < 0) continue;
        if (known == 0 && !(singleCell ? floorThere != kNoFloor && !grid.staticBlocked[cell] &&
                                             !grid.dynamicBlocked[cell]
                                       : FootprintFits(nx, nz))) {
          unfit.push_back(cell);  // first, so that the cleanup always knows the mark
          index[cell] = -1;
          continue;
        }
        const int32_t g = c.g + ((dx != 0 && dz != 0) ? 10 : 8);
        if (known > 0) {
          Node& m = nodes[static_cast<size_t>(known - 1)];
          if (g < m.g) {
            m.g = g;
            m.parent = id;
            openList.Push(g + Heuristic(m.x, m.z), known - 1);
          }
          continue;
        }
        AddNode(static_cast<int32_t>(nx), static_cast<int32_t>(nz), g, id);
      }
    }
  }

  // The cells from the start to `last`, and their points in scene coordinates.
  void BuildPath(int32_t last, PathResult* out) const {
    std::vector<NavCellRef> cells;
    // Parents always have a smaller g, so the chain ends at the start; the bound is a guard.
    for (int32_t n = last; n >= 0 && cells.size() <= nodes.size(); n = nodes[static_cast<size_t>(n)].parent) {
      cells.push_back({nodes[static_cast<size_t>(n)].x, nodes[static_cast<size_t>(n)].z});
    }
    std::reverse(cells.begin(), cells.end());
    out->points.reserve(cells.size());
    for (const NavCellRef& c : cells) {
      out->points.push_back({static_cast<int32_t>(int64_t{c.x} + grid.minX), grid.floor[CellOf(c.x, c.z)],
                             static_cast<int32_t>(int64_t{c.z} + grid.minZ)});
    }
    out->cells = std::move(cells);
  }

  PathResult Run() {
    PathResult result;
    if (!Inside(req.startX, req.startZ)) return result;
    const size_t cellCount = static_cast<size_t>(grid.width) * static_cast<size_t>(grid.depth);
    if (grid.floor.size() < cellCount || grid.staticBlocked.size() < cellCount ||
        grid.dynamicBlocked.size() < cellCount) {
      return result;
    }
    // Larger grids are never built; the bounds of g and of the open keys rest on this.
    if (cellCount > static_cast<size_t>(kMaxNavCells)) return result;
    if (req.maxExpansions == 0) return result;
    if (!PrepareIndex(cellCount)) return result;
    openList.fBase = 10 * (OutsideBy(req.goalX, grid.width) + OutsideBy(req.goalZ, grid.depth));
    nodes.reserve(1024);
    open.reserve(1024);

    const int32_t start = AddNode(req.startX, req.startZ, 0, -1);
    const int64_t startH = Heuristic(req.startX, req.startZ);
    int32_t best = start;
    int64_t bestH = startH;
    int64_t expansions = 0;
    while (!openList.Empty() && (req.maxExpansions < 0 || expansions < req.maxExpansions)) {
      const int32_t id = openList.Pop();
      ++expansions;
      const Node& c = nodes[static_cast<size_t>(id)];
      if (EndsSearch(c)) {
        result.found = true;
        result.complete = true;
        result.expansions = expansions;
        result.searched = expansions;
        BuildPath(id, &result);
        return result;
      }
      const int64_t h = Heuristic(c.x, c.z);
      if (h < bestH) {
        best = id;
        bestH = h;
      }
      Expand(id);
    }
    result.searched = expansions;
    if (req.allowPartial && bestH < startH) {
      result.found = true;
      result.expansions = expansions;
      BuildPath(best, &result);
    }
    return result;
  }
};

}  // namespace

PathResult FindPath(const NavGrid& grid, const PathRequest& request) { return Search(grid, request).Run(); }

void CollapseCollinear(PathResult* result) {
  if (result == nullptr) return;
  const size_t n = result->cells.size();
  // Cells and points describe one walk; a result where they disagree is left as it is.
  if (n <= 2 || result->points.size() != n) return;
  std::vector<NavCellRef> cells;
  std::vector<PathPoint> points;
  cells.push_back(result->cells[0]);
  points.push_back(result->points[0]);
  for (size_t i = 2; i < n; ++i) {
    const NavCellRef& a = result->cells[i - 2];
    const NavCellRef& b = result->cells[i - 1];
    const NavCellRef& c = result->cells[i];
    const bool turns = (c.x - b.x) != (b.x - a.x) || (c.z - b.z) != (b.z - a.z);
    if (turns || result->points[i - 1].y != result->points[i].y) {
      cells.push_back(b);
      points.push_back(result->points[i - 1]);
    }
  }
  cells.push_back(result->cells[n - 1]);
  points.push_back(result->points[n - 1]);
  result->cells = std::move(cells);
  result->points = std::move(points);
}

}  // namespace game
