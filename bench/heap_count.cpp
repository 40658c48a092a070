/*
 * Replaces the program's global new and delete with wrappers over malloc and free that keep a
 * running byte total and its high mark in two atomics. Call StartHeapPeak before the work to be
 * measured and HeapPeak after it.
 */
#include "bench/heap_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_heapNow{0};
std::atomic<int64_t> g_heapPeak{0};

void* CountedAllocate(size_t size) {
  // malloc(0) may return null, which would be taken for a failure here.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  // The usable size is counted, not the size asked for, because the release has only the pointer
  // and must subtract the same number.
  const auto usable = static_cast<int64_t>(malloc_usable_size(p));
  const int64_t now = g_heapNow.fetch_add(usable, std::memory_order_relaxed) + usable;
  int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once another thread has stored a higher mark.
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return p;
}

void CountedRelease(void* p) {
  if (!p) return;
  g_heapNow.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(size_t size) { return CountedAllocate(size); }
void* operator new[](size_t size) { return CountedAllocate(size); }
void operator delete(void* p) noexcept { CountedRelease(p); }
void operator delete[](void* p) noexcept { CountedRelease(p); }
void operator delete(void* p, size_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, size_t) noexcept { CountedRelease(p); }

namespace bench {

int64_t HeapNow() { return g_heapNow.load(); }

int64_t StartHeapPeak() {
  const int64_t base = g_heapNow.load();
  g_heapPeak.store(base);
  return base;
}

int64_t HeapPeak() { return g_heapPeak.load(); }

}  // namespace bench
