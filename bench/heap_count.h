// Heap accounting for the benchmarks' peak-memory figures: every allocation of the benchmark
// program is counted, at the cost of two relaxed atomic operations per call.
#pragma once

#include <cstdint>

namespace bench {

// Bytes the program holds on the heap now.
int64_t HeapNow();
// Starts a new peak at what the program holds now; returns that base.
int64_t StartHeapPeak();
// The most held since the last StartHeapPeak.
int64_t HeapPeak();

}  // namespace bench
