// Damaged copies of a good file, for checking that a reader refuses them cleanly: no crash,
// no hang, no allocation out of proportion to the input. Deterministic, so a failure repeats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/files.h"

namespace fixture {

// Proper prefixes of `good`: every length when there are at most `limit` of them, otherwise
// `limit` lengths spread evenly (the empty file and the last byte cut always among them).
std::vector<Bytes> Truncations(const Bytes& good, size_t limit = 400);

// `count` copies of `good`, each changed in one to four places: a byte set to 0x00, 0xFF, 0x7F,
// 0x80 or a random value, or a 32-bit field set to a huge or negative number. The same seed
// gives the same copies.
std::vector<Bytes> Mutations(const Bytes& good, int count, uint32_t seed = 1);

}  // namespace fixture
