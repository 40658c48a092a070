// Arithmetic on sheet values. Sheets come from files, so sums are formed in 64 bits and
// wrapped back to 32 the way the stored integers would, with no undefined overflow.
#pragma once

#include <cstdint>

namespace game {

inline int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

inline void Add(int32_t& target, int64_t amount) { target = Wrap(static_cast<int64_t>(target) + amount); }

}  // namespace game
