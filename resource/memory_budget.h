// The memory a reader may spend on the records it builds from one file. A record in memory can
// take several times its bytes in the file (a 12-byte property record becomes a 72-byte
// property), so bounding the bytes read is not enough: records are charged before they are made,
// and a file whose records would take more than the budget is refused before it costs that.
#pragma once

#include <cstdint>

namespace qs {

struct MemoryBudget {
  uint64_t left = 0;

  // Takes `bytes` from what is left; false, taking nothing, when less is left.
  bool Take(uint64_t bytes) {
    if (bytes > left) return false;
    left -= bytes;
    return true;
  }
};

// The heap a block of `bytes` bytes takes, the allocator's bookkeeping included; none for 0.
constexpr uint64_t HeapBytes(uint64_t bytes) {
  if (bytes == 0) return 0;
  const uint64_t rounded = (bytes + 8 + 15) / 16 * 16;
  return rounded < 32 ? 32 : rounded;
}

// The heap a string of `length` characters takes besides its own object: none while the
// characters fit inside it (15 of them in the library's strings).
constexpr uint64_t StringHeapBytes(uint64_t length) { return length <= 15 ? 0 : HeapBytes(length + 1); }

}  // namespace qs
