// Draw order: the box comparison and the key sort with its pair-by-pair repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "scene/draw_order.h"

namespace {

qs::SortElem Elem(std::array<int32_t, 6> box, bool tile, uint32_t idOrIndex) {
  qs::SortElem e;
  e.box = box;
  // The screen rectangle of the box's projection, wide enough that the rectangles of
  // neighbouring boxes overlap unless a test moves them apart.
  e.rect = {6 * (box[0] - box[5]) - 8, -3 * (box[3] + box[5]) - 7 * box[4] - 8, 6 * (box[3] - box[2]) + 8,
            -3 * (box[0] + box[2]) - 7 * box[1] + 8};
  e.minKey = qs::MinDepthKey(box[0], box[2], box[4]);
  e.maxKey = qs::MaxDepthKey(box[3], box[5], box[1]);
  e.flags = tile ? 1 : 0;
  e.kind = tile ? 0 : 1;
  e.index = static_cast<int32_t>(idOrIndex);
  e.id = tile ? idOrIndex : idOrIndex + qs::kEntityIdBase;
  return e;
}

std::vector<int32_t> Sorted(std::vector<qs::SortElem>& elems) {
  std::vector<qs::SortElem*> ptrs;
  for (qs::SortElem& e : elems) ptrs.push_back(&e);
  qs::SortEntitiesByDrawOrder(ptrs);
  std::vector<int32_t> order;
  for (const qs::SortElem* e : ptrs) order.push_back(e->kind == 0 ? -1 - e->index : e->index);
  return order;
}


// The repair as first written, one linear scan per position: the order any faster repair must
// reproduce exactly.
std::vector<int32_t> ReferenceOrder(std::vector<qs::SortElem> elems) {
  std::vector<qs::SortElem*> order;
  for (qs::SortElem& e : elems) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const qs::SortElem* a, const qs::SortElem* b) { return a->maxKey > b->maxKey; });
  std::vector<int32_t> marks(order.size(), 0);
  int32_t mark = 1;
  bool forced = false;
  size_t highest = 0, i = 0;
  const size_t n = order.size();
  while (i < n) {
    bool rescan = false;
    for (size_t j = i + 1; j < n; ++j) {
      const qs::SortElem& a = *order[i];
      const qs::SortElem& b = *order[j];
      if (!(a.maxKey > b.minKey && b.maxKey > a.minKey)) {
        if (j >= highest) break;
        continue;
      }
      if (qs::CompareEntityDrawOrder(a, b, forced)) continue;
      highest = std::max(highest, j);
      marks[i] = mark;
      std::swap(order[i], order[j]);
      std::swap(marks[i], marks[j]);
      if (marks[i] == mark) {
        const bool wasForced = forced;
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
  std::vector<int32_t> out;
  for (const qs::SortElem* e : order) out.push_back(e->kind == 0 ? -1 - e->index : e->index);
  return out;
}

TEST(RenderOrder, IdenticalBoxesFallBackToIndexAndPrototypeId) {
  std::vector<qs::SortElem> entities = {Elem({0, 0, 0, 4, 12, 4}, false, 7), Elem({0, 0, 0, 4, 12, 4}, false, 3)};
  EXPECT_EQ(Sorted(entities), (std::vector<int32_t>{3, 7}));
  EXPECT_TRUE(qs::CompareEntityDrawOrder(entities[1], entities[0], false));

  qs::SortElem wallA = Elem({0, 0, 0, 8, 16, 2}, true, 9);
  qs::SortElem wallB = Elem({0, 0, 0, 8, 16, 2}, true, 2);
  wallB.index = 1;
  EXPECT_FALSE(qs::CompareEntityDrawOrder(wallA, wallB, false));
  EXPECT_TRUE(qs::CompareEntityDrawOrder(wallB, wallA, false));
}

TEST(RenderOrder, TileBeforeEntityWithTheSameTopAndMinKey) {
  qs::SortElem wall = Elem({0, 0, 0, 4, 12, 4}, true, 5);
  qs::SortElem man = Elem({0, 0, 0, 4, 12, 4}, false, 0);
  EXPECT_TRUE(qs::CompareEntityDrawOrder(wall, man, false));
  EXPECT_FALSE(qs::CompareEntityDrawOrder(man, wall, false));
}

TEST(RenderOrder, EntityOnACrateDrawsAfterItUnlessForced) {
  qs::SortElem crate = Elem({0, 0, 0, 8, 6, 8}, true, 4);
  qs::SortElem man = Elem({2, 6, 2, 6, 18, 6}, false, 0);
  EXPECT_TRUE(qs::CompareEntityDrawOrder(crate, man, false));
  EXPECT_FALSE(qs::CompareEntityDrawOrder(man, crate, false));
  // Forced: rule 1 is skipped and the boxes decide (the man is higher: drawn after).
  EXPECT_FALSE(qs::CompareEntityDrawOrder(man, crate, true));
  std::vector<qs::SortElem> elems = {man, crate};
  EXPECT_EQ(Sorted(elems), (std::vector<int32_t>{-5, 0}));
}

TEST(RenderOrder, WallInFrontHidesTheEntityBehindIt) {
  // A wall along x at z = 10..12; a man farther back at z = 20.
  qs::SortElem wall = Elem({0, 0, 10, 24, 16, 12}, true, 1);
  qs::SortElem man = Elem({10, 0, 20, 14, 12, 24}, false, 0);
  std::vector<qs::SortElem> elems = {wall, man};
  EXPECT_EQ(Sorted(elems), (std::vector<int32_t>{0, -2}));
}

TEST(RenderOrder, EqualKeysKeepTheirGivenOrderOnEveryMachine) {
  // Twenty elements far apart on the screen with one max key: the order they were built in.
  std::vector<qs::SortElem> elems;
  for (int i = 0; i < 20; ++i) {
    qs::SortElem e = Elem({0, 0, 0, 4, 12, 4}, i % 3 == 0, static_cast<uint32_t>(i));
    e.rect = {i * 100, 0, i * 100 + 10, 10};
    elems.push_back(e);
  }
  std::vector<int32_t> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(i % 3 == 0 ? -1 - i : i);
  EXPECT_EQ(Sorted(elems), expected);
}

TEST(RenderOrder, ApartOnScreenKeepsTheKeyOrder) {
  qs::SortElem far = Elem({40, 0, 40, 44, 12, 44}, false, 0);
  qs::SortElem near = Elem({0, 0, 0, 4, 12, 4}, false, 1);
  std::vector<qs::SortElem> elems = {near, far};
  EXPECT_EQ(Sorted(elems), (std::vector<int32_t>{0, 1}));
}

TEST(RenderOrder, ACycleOfThreeEnds) {
  // a before b (farther in x), b before c (farther in z), c before a (the lower top where the
  // boxes intersect): no order satisfies all three.
  qs::SortElem a = Elem({10, 0, 0, 20, 12, 10}, false, 0);
  qs::SortElem b = Elem({0, 0, 5, 10, 12, 15}, false, 1);
  qs::SortElem c = Elem({5, 0, 0, 15, 8, 5}, false, 2);
  for (qs::SortElem* e : {&a, &b, &c}) e->rect = {0, 0, 100, 100};
  EXPECT_TRUE(qs::CompareEntityDrawOrder(a, b, false));
  EXPECT_FALSE(qs::CompareEntityDrawOrder(b, a, false));
  EXPECT_TRUE(qs::CompareEntityDrawOrder(b, c, false));
  EXPECT_FALSE(qs::CompareEntityDrawOrder(c, b, false));
  EXPECT_TRUE(qs::CompareEntityDrawOrder(c, a, false));
  EXPECT_FALSE(qs::CompareEntityDrawOrder(a, c, false));
  for (auto start : {std::vector<qs::SortElem>{a, b, c}, {c, b, a}, {b, a, c}}) {
    std::vector<int32_t> order = Sorted(start);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
  }
}

TEST(RenderOrder, ManyOverlappingBoxesEndAsAPermutation) {
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(range));
  };
  std::vector<qs::SortElem> elems;
  for (int i = 0; i < 300; ++i) {
    int32_t x = next(40), y = next(8), z = next(40);
    elems.push_back(Elem({x, y, z, x + 1 + next(12), y + 1 + next(16), z + 1 + next(12)}, i % 2 == 0,
                         static_cast<uint32_t>(i)));
  }
  std::vector<int32_t> order = Sorted(elems);
  ASSERT_EQ(order.size(), 300u);
  std::vector<bool> seen(300, false);
  for (int32_t v : order) seen[v < 0 ? -1 - v : v] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300);
}

// Small sets and the order the rules require of them, each worked out by hand from the
// comparison and the repair; the sets are given in an order the repair must change.
TEST(RenderOrder, SmallSetsEndInTheirRequiredOrder) {
  struct Case {
    const char* what;
    std::vector<qs::SortElem> given;
    std::vector<int32_t> order;  // entity indices, -1 - index for tiles
  };
  using E = std::array<int32_t, 6>;
  const E same = {0, 0, 0, 4, 12, 4};
  const Case cases[] = {
      // Equal boxes and keys: entities by index, tiles by prototype id.
      {"identical entities", {Elem(same, false, 9), Elem(same, false, 4), Elem(same, false, 1)}, {1, 4, 9}},
      {"identical tiles", {Elem(same, true, 9), Elem(same, true, 2)}, {-3, -10}},
      // Same top and min key: the tile first.
      {"wall and man in one box", {Elem(same, false, 0), Elem(same, true, 5)}, {-6, 0}},
      // Standing on the crate: after it.
      {"man on a crate", {Elem({2, 6, 2, 6, 18, 6}, false, 0), Elem({0, 0, 0, 8, 6, 8}, true, 4)}, {-5, 0}},
      // Nested boxes on one floor: the lower top first.
      {"nested boxes",
       {Elem({0, 0, 0, 8, 4, 8}, false, 0), Elem({2, 0, 2, 6, 12, 6}, false, 1), Elem({1, 0, 1, 7, 8, 7}, false, 2)},
       {0, 2, 1}},
      // Key order E3, E2, T0, E1. T0 (a wall along z) must follow E3, which stands on its top
      // height (rule 1), and E1, which lies farther in x (rule 4). Once T0 has been swapped to
      // the front past E2, the scan from T0 meets E2 (whose depth range does not reach T0's)
      // before E1, below the highest swap: it must look past E2 to find E1. Stopping at E2
      // would leave T0 before E1.
      {"scan past a box whose depth does not overlap",
       {Elem({0, 0, 0, 2, 4, 16}, true, 0), Elem({8, 0, 6, 10, 4, 8}, false, 1), Elem({10, 0, 22, 18, 8, 24}, false, 2),
        Elem({20, 4, 4, 36, 8, 20}, false, 3)},
       {1, 2, -1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<qs::SortElem> elems = c.given;
    EXPECT_EQ(Sorted(elems), c.order) << c.what;
  }
  // The pairs of the last set, as the comment above has them.
  const Case& last = cases[std::size(cases) - 1];
  const qs::SortElem &t0 = last.given[0], &e1 = last.given[1], &e2 = last.given[2], &e3 = last.given[3];
  EXPECT_FALSE(qs::CompareEntityDrawOrder(t0, e1, false));
  EXPECT_FALSE(qs::CompareEntityDrawOrder(e3, t0, false));
  EXPECT_FALSE(e2.maxKey > t0.minKey && t0.maxKey > e2.minKey);
  EXPECT_TRUE(e3.maxKey > e2.maxKey && e2.maxKey > t0.maxKey && t0.maxKey == e1.maxKey);
}

// The exact order of random heaps of tiles and entities, as the first version of the repair
// left them: a faster repair must swap the same pairs and break the same cycles. Each line is
// a seed, then an FNV-1a hash of the order.
TEST(RenderOrder, RandomHeapsKeepTheirRecordedOrder) {
  const std::pair<uint32_t, uint64_t> kRecorded[] = {
      {1u, 0x58bfd90f76e2b533ull},
      {2u, 0x86dc0204dc4b8bc5ull},
      {3u, 0x61c2166ad6a32625ull},
      {5u, 0x6ff006f401e260fbull},
      {8u, 0x0b28d688989dc8aeull},
      {13u, 0xe7111e0e26b45946ull},
      {21u, 0x0c600918e19f23baull},
      {34u, 0x463117735ef645d3ull},
      {55u, 0xb451653ded1ced60ull},
      {89u, 0xe39f8851d6a05aa8ull},
      {144u, 0x76f1d6b9752726f6ull},
      {233u, 0xcd1aa75343e8ce72ull},
  };
  for (const auto& [start, digest] : kRecorded) {
    uint32_t seed = start;
    auto next = [&seed](int range) {
      seed = seed * 214013u + 2531011u;
      return static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(range));
    };
    std::vector<qs::SortElem> elems;
    const int count = 50 + next(400);
    const int spread = 8 + next(60);
    for (int i = 0; i < count; ++i) {
      int32_t x = next(spread), y = next(6), z = next(spread);
      // The kind is drawn before the extents, as the recorded orders have it: each draw is a
      // statement of its own, since C++ leaves the order of a call's arguments open.
      const bool tile = next(3) == 0;
      const int32_t dx = 1 + next(10), dy = 1 + next(14), dz = 1 + next(10);
      elems.push_back(Elem({x, y, z, x + dx, y + dy, z + dz}, tile, static_cast<uint32_t>(i)));
    }
    uint64_t h = 1469598103934665603ull;
    for (int32_t v : Sorted(elems)) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    if (std::getenv("KORVANE_RECORD_ORDER")) std::printf("      {%uu, 0x%016llxull},\n", start, static_cast<unsigned long long>(h));
    EXPECT_EQ(h, digest) << "seed " << start;
  }
}

// Crowds, floors above floors, walls, degenerate and far-flung screen rectangles: the repair
// leaves every heap in the order the plain scan gives.
TEST(RenderOrder, TheRepairMatchesThePlainScan) {
  uint32_t seed = 99;
  auto next = [&seed](int range) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(range));
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<qs::SortElem> elems;
    const int kind = round % 4;
    const int count = 20 + next(kind == 0 ? 900 : 300);
    const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(count)));
    for (int i = 0; i < count; ++i) {
      qs::SortElem e;
      if (kind == 0) {  // a crowd on one floor, a cell apart
        const int32_t x = i % side, z = i / side;
        e = Elem({x - 2, 0, z - 2, x + 2, 12, z + 2}, false, static_cast<uint32_t>(i));
      } else if (kind == 1) {  // several floors, walls among the figures
        const int32_t x = next(30), y = 8 * next(3), z = next(30);
        const bool wall = next(4) == 0;
        e = wall ? Elem({x, y, z, x + 1, y + 12, z + 4}, true, static_cast<uint32_t>(i))
                 : Elem({x, y, z, x + 4, y + 12, z + 4}, false, static_cast<uint32_t>(i));
      } else if (kind == 2) {  // small random boxes, many of them touching
        const int32_t x = next(20), y = next(4), z = next(20);
        e = Elem({x, y, z, x + 1 + next(6), y + 1 + next(8), z + 1 + next(6)}, next(3) == 0, static_cast<uint32_t>(i));
      } else {  // rectangles of any shape, empty and inverted ones included, far apart or not
        const int32_t x = next(40), y = next(6), z = next(40);
        e = Elem({x, y, z, x + 1 + next(10), y + 1 + next(14), z + 1 + next(10)}, next(2) == 0, static_cast<uint32_t>(i));
        const int32_t rx = next(3000) - 1500, ry = next(3000) - 1500;
        e.rect = {rx, ry, rx + next(300) - 20, ry + next(300) - 20};
        if (next(50) == 0) e.rect = {-2000000000, -2000000000, 2000000000, 2000000000};
      }
      elems.push_back(e);
    }
    const std::vector<int32_t> want = ReferenceOrder(elems);
    EXPECT_EQ(Sorted(elems), want) << "round " << round << " kind " << kind;
  }
}

}  // namespace
