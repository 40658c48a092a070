/*
 * Derives broken inputs from a good file, either by cutting it short or by overwriting bytes in
 * copies. The input itself is never changed, and an empty one yields an empty list. All randomness
 * comes from a local generator seeded by the caller.
 */
#include "support/damage.h"

#include <cstring>

namespace fixture {

std::vector<Bytes> Truncations(const Bytes& good, size_t limit) {
  std::vector<Bytes> out;
  const size_t n = good.size();
  if (n == 0) return out;
  // The spread below divides by limit - 1, so 1 would divide by zero.
  if (limit < 2) limit = 2;
  std::vector<size_t> lengths;
  if (n <= limit) {
    for (size_t len = 0; len < n; ++len) lengths.push_back(len);
  } else {
    // With n = 1001 and limit = 5 this gives 0, 250, 500 and 750, and the line after adds 1000. As
    // n exceeds limit, no length repeats.
    for (size_t i = 0; i < limit - 1; ++i) lengths.push_back(i * (n - 1) / (limit - 1));
    lengths.push_back(n - 1);
  }
  for (size_t len : lengths) out.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
  return out;
}

namespace {

// Kept apart from the engine's generator so the damage does not depend on the code under test.
struct Random {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Takes the high bits, since the low bits of such a generator repeat quickly.
    return static_cast<uint32_t>(state >> 33);
  }
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }
};

// Needs a non-empty buffer, which Mutations ensures by returning early.
void DamageOnce(Bytes& b, Random& r) {
  static const uint8_t kBytes[] = {0x00, 0xFF, 0x7F, 0x80};
  static const uint32_t kWords[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x40000000u, 0x00FFFFFFu, 0x10000u};
  const size_t at = r.Below(b.size());
  switch (r.Below(3)) {
    case 0:
      b[at] = kBytes[r.Below(4)];
      break;
    case 1:
      b[at] = static_cast<uint8_t>(r.Next());
      break;
    default: {
      const uint32_t word = kWords[r.Below(sizeof kWords / sizeof kWords[0])];
      // Little-endian, and clipped at the end so the size stays the same.
      for (size_t i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<uint8_t>(word >> (8 * i));
    }
  }
}

}  // namespace

std::vector<Bytes> Mutations(const Bytes& good, int count, uint32_t seed) {
  std::vector<Bytes> out;
  if (good.empty()) return out;
  Random r{seed * 0x9E3779B97F4A7C15ULL + 1};
  for (int i = 0; i < count; ++i) {
    Bytes b = good;
    const size_t places = 1 + r.Below(4);
    for (size_t p = 0; p < places; ++p) DamageOnce(b, r);
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace fixture
