#include "scene/draw_order.h"

#include <algorithm>
#include <utility>

namespace qs {
namespace {

bool IsTile(const SortElem& e) { return (e.flags & 1) != 0; }

bool RectsApart(const SortElem& a, const SortElem& b) {
  return a.rect[2] <= b.rect[0] || b.rect[2] <= a.rect[0] || a.rect[3] <= b.rect[1] || b.rect[3] <= a.rect[1];
}

bool DepthOverlaps(const SortElem& a, const SortElem& b) { return a.maxKey > b.minKey && b.maxKey > a.minKey; }

}  // namespace

bool CompareEntityDrawOrder(const SortElem& a, const SortElem& b, bool forced) {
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

void SortEntitiesByDrawOrder(std::vector<SortElem*>& elems) {
  std::stable_sort(elems.begin(), elems.end(),
                   [](const SortElem* a, const SortElem* b) { return a->maxKey > b->maxKey; });

  const size_t n = elems.size();
  int32_t mark = 1;
  bool forced = false;
  size_t highest = 0;
  size_t i = 0;
  while (i < n) {
    bool rescan = false;
    for (size_t j = i + 1; j < n; ++j) {
      SortElem& a = *elems[i];
      SortElem& b = *elems[j];
      if (!DepthOverlaps(a, b)) {
        if (j >= highest) break;
        continue;
      }
      if (CompareEntityDrawOrder(a, b, forced)) continue;
      highest = std::max(highest, j);
      a.visitMark = mark;
      std::swap(elems[i], elems[j]);
      if (elems[i]->visitMark == mark) {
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
}

}  // namespace qs
