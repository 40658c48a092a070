#include "scene/draw_order.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace qs {
namespace {

// What the repair reads of an element, packed and kept in drawing order so that its scans run
// through memory front to back instead of through pointers.
struct Packed {
  int64_t minKey;
  int64_t maxKey;
  std::array<int32_t, 6> box;
  std::array<int32_t, 4> rect;
  uint32_t id;
  int32_t visitMark;
  bool tile;
  uint32_t slot;  // position after the key sort: names the element in the neighbour lists
  SortElem* elem;
};

inline bool IsTile(const SortElem& e) { return (e.flags & 1) != 0; }
inline bool IsTile(const Packed& e) { return e.tile; }

template <typename T, typename U>
inline bool RectsApart(const T& a, const U& b) {
  return a.rect[2] <= b.rect[0] || b.rect[2] <= a.rect[0] || a.rect[3] <= b.rect[1] || b.rect[3] <= a.rect[1];
}

template <typename T>
inline bool DepthOverlaps(const T& a, const T& b) {
  return a.maxKey > b.minKey && b.maxKey > a.minKey;
}

template <typename T>
inline bool Compare(const T& a, const T& b, bool forced) {
  const auto& A = a.box;
  const auto& B = b.box;
  enum { x0, y0, z0, x1, y1, z1 };
  if (!forced) {
    if (A[y1] <= B[y0] && !IsTile(b)) return true;
    if (B[y1] <= A[y0] && !IsTile(a)) return false;
  }
  if (RectsApart(a, b)) return true;
  if (A[x0] >= B[x1] || B[y0] >= A[y1] || A[z0] >= B[z1]) return true;
  if (B[x0] >= A[x1] || A[y0] >= B[y1] || B[z0] >= A[z1]) return false;
  if (forced) return true;
  if (A[y1] != B[y1]) return A[y1] < B[y1];
  if (a.minKey != b.minKey) return a.minKey > b.minKey;
  if (IsTile(a) != IsTile(b)) return IsTile(a);
  return a.id < b.id;
}

}  // namespace

bool CompareEntityDrawOrder(const SortElem& a, const SortElem& b, bool forced) { return Compare(a, b, forced); }

namespace {

// For every element, the others whose screen rectangles meet its own (CSR lists over the
// elements' sorted positions). Built through a grid of screen cells, so a crowd costs the
// pairs that really meet, not every pair.
struct Neighbours {
  std::vector<uint32_t> start;  // n + 1 offsets into list
  std::vector<uint32_t> list;
};

void FindNeighbours(const std::vector<Packed>& order, Neighbours* out) {
  const size_t n = order.size();
  out->start.assign(n + 1, 0);
  out->list.clear();
  if (n == 0) return;
  int64_t minX = order[0].rect[0], minY = order[0].rect[1], maxX = order[0].rect[2], maxY = order[0].rect[3];
  int64_t spanSum = 0;
  for (const Packed& p : order) {
    minX = std::min<int64_t>(minX, p.rect[0]);
    minY = std::min<int64_t>(minY, p.rect[1]);
    maxX = std::max<int64_t>(maxX, p.rect[2]);
    maxY = std::max<int64_t>(maxY, p.rect[3]);
    spanSum += std::max<int64_t>(0, int64_t{p.rect[2]} - p.rect[0]) + std::max<int64_t>(0, int64_t{p.rect[3]} - p.rect[1]);
  }
  // Cells about the size of a typical element, at most a few per element overall.
  int64_t cell = std::max<int64_t>(16, spanSum / static_cast<int64_t>(2 * n));
  auto columns = [&](int64_t c) { return (maxX - minX) / c + 1; };
  auto rows = [&](int64_t c) { return (maxY - minY) / c + 1; };
  while (columns(cell) * rows(cell) > static_cast<int64_t>(4 * n + 64)) cell *= 2;
  const int64_t cols = columns(cell), rowCount = rows(cell);

  // Each element's rectangle and the cells it covers, side by side for the scans below.
  // Half-open rectangles: the last pixel is one before the far edge; an empty or inverted one
  // sits in the cell of its first corner, where anything it meets also lies.
  struct Cover {
    std::array<int32_t, 4> rect;
    int32_t c0, r0, c1, r1;
  };
  std::vector<Cover> cover(n);
  std::vector<uint32_t> cellStart(static_cast<size_t>(cols * rowCount) + 1, 0);
  for (size_t k = 0; k < n; ++k) {
    const Packed& p = order[k];
    Cover& c = cover[k];
    c.rect = p.rect;
    c.c0 = static_cast<int32_t>((p.rect[0] - minX) / cell);
    c.r0 = static_cast<int32_t>((p.rect[1] - minY) / cell);
    c.c1 = std::max(c.c0, static_cast<int32_t>((std::max<int64_t>(p.rect[2] - int64_t{1}, p.rect[0]) - minX) / cell));
    c.r1 = std::max(c.r0, static_cast<int32_t>((std::max<int64_t>(p.rect[3] - int64_t{1}, p.rect[1]) - minY) / cell));
    for (int64_t r = c.r0; r <= c.r1; ++r)
      for (int64_t q = c.c0; q <= c.c1; ++q) ++cellStart[static_cast<size_t>(r * cols + q) + 1];
  }
  for (size_t k = 1; k < cellStart.size(); ++k) cellStart[k] += cellStart[k - 1];
  // The cells hold copies of what the test reads, so a cell is scanned front to back.
  struct Item {
    std::array<int32_t, 4> rect;
    int32_t c0, r0;
    uint32_t index;
  };
  std::vector<Item> cellItems(cellStart.back());
  std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
  for (size_t k = 0; k < n; ++k) {
    const Cover& c = cover[k];
    const Item item{c.rect, c.c0, c.r0, static_cast<uint32_t>(k)};
    for (int64_t r = c.r0; r <= c.r1; ++r)
      for (int64_t q = c.c0; q <= c.c1; ++q) cellItems[fill[static_cast<size_t>(r * cols + q)]++] = item;
  }
  // A pair that shares several cells is taken in the first of them only.
  for (size_t k = 0; k < n; ++k) {
    const Cover& a = cover[k];
    for (int32_t r = a.r0; r <= a.r1; ++r) {
      for (int32_t q = a.c0; q <= a.c1; ++q) {
        const size_t at = static_cast<size_t>(int64_t{r} * cols + q);
        for (uint32_t slot = cellStart[at]; slot < cellStart[at + 1]; ++slot) {
          const Item& o = cellItems[slot];
          if (std::max(a.c0, o.c0) != q || std::max(a.r0, o.r0) != r || o.index == k) continue;
          if (!RectsApart(a, o)) out->list.push_back(o.index);
        }
      }
    }
    out->start[k + 1] = static_cast<uint32_t>(out->list.size());
  }
}

}  // namespace

void SortEntitiesByDrawOrder(std::vector<SortElem*>& elems) {
  std::stable_sort(elems.begin(), elems.end(),
                   [](const SortElem* a, const SortElem* b) { return a->maxKey > b->maxKey; });

  const size_t n = elems.size();
  std::vector<Packed> order(n);
  int32_t lowestTop = INT32_MAX;
  for (size_t k = 0; k < n; ++k) {
    const SortElem& e = *elems[k];
    order[k] = Packed{e.minKey, e.maxKey, e.box, e.rect, e.id, e.visitMark, IsTile(e), static_cast<uint32_t>(k), elems[k]};
    lowestTop = std::min(lowestTop, e.box[4]);
  }
  // The element first placed at sorted position k is order[where[k]] from then on.
  Neighbours near;
  FindNeighbours(order, &near);
  std::vector<uint32_t> where(n);
  for (size_t k = 0; k < n; ++k) where[k] = static_cast<uint32_t>(k);

  // The repair: each element in turn is checked against those after it whose depth ranges
  // overlap its own, and the first that must come before it is swapped in. The scan stops at
  // the first element past the highest swap so far whose depth range misses its own.
  //
  // Apart on screen, two elements only ever swap by their heights (one wholly below an
  // entity), and never in forced mode. So unless some element lies wholly below this one, the
  // first that must come before it is among the few whose rectangles meet its own: the one of
  // them at the lowest position, provided the scan would get that far.
  int32_t mark = 1;
  bool forced = false;
  size_t highest = 0;
  size_t i = 0;
  while (i < n) {
    const Packed& a = order[i];
    size_t found = n;
    if (forced || IsTile(a) || lowestTop > a.box[1]) {
      const uint32_t self = a.slot;
      for (uint32_t q = near.start[self]; q < near.start[self + 1]; ++q) {
        const size_t j = where[near.list[q]];
        if (j <= i || j >= found) continue;
        const Packed& b = order[j];
        if (DepthOverlaps(a, b) && !Compare(a, b, forced)) found = j;
      }
      if (found < n) {
        for (size_t j = std::max(i + 1, highest); j < found; ++j) {
          if (!DepthOverlaps(a, order[j])) {
            found = n;
            break;
          }
        }
      }
    } else {
      for (size_t j = i + 1; j < n; ++j) {
        const Packed& b = order[j];
        if (!DepthOverlaps(a, b)) {
          if (j >= highest) break;
          continue;
        }
        if (Compare(a, b, forced)) continue;
        found = j;
        break;
      }
    }
    if (found < n) {
      const size_t j = found;
      highest = std::max(highest, j);
      order[i].visitMark = mark;
      std::swap(order[i], order[j]);
      where[order[i].slot] = static_cast<uint32_t>(i);
      where[order[j].slot] = static_cast<uint32_t>(j);
      if (order[i].visitMark == mark) {
        // A cycle: retry this position once in forced mode, then leave it as it is.
        bool wasForced = forced;
        forced = !forced;
        if (wasForced) ++i;
        ++mark;
      }
      continue;
    }
    forced = false;
    ++i;
    ++mark;
  }

  for (size_t k = 0; k < n; ++k) {
    elems[k] = order[k].elem;
    elems[k]->visitMark = order[k].visitMark;
  }
}

}  // namespace qs
