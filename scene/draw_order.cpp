#include "scene/draw_order.h"

#include <algorithm>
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
  SortElem* elem;
};

inline bool IsTile(const SortElem& e) { return (e.flags & 1) != 0; }
inline bool IsTile(const Packed& e) { return e.tile; }

template <typename T>
inline bool RectsApart(const T& a, const T& b) {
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

void SortEntitiesByDrawOrder(std::vector<SortElem*>& elems) {
  std::stable_sort(elems.begin(), elems.end(),
                   [](const SortElem* a, const SortElem* b) { return a->maxKey > b->maxKey; });

  const size_t n = elems.size();
  std::vector<Packed> order(n);
  for (size_t k = 0; k < n; ++k) {
    const SortElem& e = *elems[k];
    order[k] = Packed{e.minKey, e.maxKey, e.box, e.rect, e.id, e.visitMark, IsTile(e), elems[k]};
  }

  // The repair: each element in turn is checked against those after it whose depth ranges
  // overlap its own, and the first that must come before it is swapped in.
  int32_t mark = 1;
  bool forced = false;
  size_t highest = 0;
  size_t i = 0;
  while (i < n) {
    bool rescan = false;
    const Packed& a = order[i];
    for (size_t j = i + 1; j < n; ++j) {
      const Packed& b = order[j];
      if (!DepthOverlaps(a, b)) {
        if (j >= highest) break;
        continue;
      }
      if (Compare(a, b, forced)) continue;
      highest = std::max(highest, j);
      order[i].visitMark = mark;
      std::swap(order[i], order[j]);
      if (order[i].visitMark == mark) {
        // A cycle: retry this position once in forced mode, then leave it as it is.
        bool wasForced = forced;
        forced = !forced;
        if (wasForced) ++i;
        ++mark;
      }
      rescan = true;
      break;
    }
    if (rescan) continue;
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
