// Draw order: the box comparison and the key sort with its pair-by-pair repair.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
