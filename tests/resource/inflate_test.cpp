#include "resource/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "support/sprite_builder.h"

namespace {

using qs::InflateGrowing;
using qs::InflateStatus;

std::vector<uint8_t> InflateSample(size_t size) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>((i * 7 + i / 13) & 0xFF);
  return data;
}

// A hint far too small (and one of zero) still gives the whole stream, zlib or gzip alike.
TEST(InflateGrowing, GrowsFromATooSmallHint) {
  std::vector<uint8_t> data = InflateSample(100000);
  struct Case {
    std::vector<uint8_t> packed;
    int windowBits;
    uint64_t hint;
  };
  const Case cases[] = {{fixture::ZlibBytes(data), 15, 1},
                        {fixture::ZlibBytes(data), 15, 0},
                        {fixture::GzipBytes(data), 47, 3},
                        {fixture::ZlibBytes(data), 47, 1 << 30}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    qs::InflateResult result = InflateGrowing(c.packed.data(), c.packed.size(), c.windowBits, c.hint, 1 << 20, &out);
    EXPECT_EQ(result.status, InflateStatus::kOk) << c.hint;
    EXPECT_EQ(result.produced, data.size());
    EXPECT_EQ(out, data);
  }
}

// A stream of exactly `limit` bytes fits; one byte more is over the limit, reported with
// limit + 1 bytes produced and no output kept.
TEST(InflateGrowing, StopsOneBytePastTheLimit) {
  std::vector<uint8_t> data = InflateSample(5000);
  std::vector<uint8_t> packed = fixture::ZlibBytes(data);
  std::vector<uint8_t> out;
  qs::InflateResult fits = InflateGrowing(packed.data(), packed.size(), 15, 16, 5000, &out);
  EXPECT_EQ(fits.status, InflateStatus::kOk);
  EXPECT_EQ(out, data);

  for (uint64_t hint : {uint64_t{16}, uint64_t{1} << 30}) {
    qs::InflateResult over = InflateGrowing(packed.data(), packed.size(), 15, hint, 4999, &out);
    EXPECT_EQ(over.status, InflateStatus::kOverLimit);
    EXPECT_EQ(over.produced, 5000u);
    EXPECT_TRUE(out.empty());
  }
}

// Growing from a small hint, the buffer never holds more than the limit: a stream of exactly
// `limit` bytes ends in a buffer of that size, where a doubling would have taken 8192.
TEST(InflateGrowing, NeverHoldsMoreThanTheLimit) {
  std::vector<uint8_t> data = InflateSample(5000);
  std::vector<uint8_t> packed = fixture::ZlibBytes(data);
  std::vector<uint8_t> out;
  ASSERT_TRUE(InflateGrowing(packed.data(), packed.size(), 15, 16, 5000, &out).ok());
  EXPECT_EQ(out, data);
  EXPECT_EQ(out.capacity(), 5000u);
}

TEST(InflateGrowing, ReportsADamagedOrCutStream) {
  std::vector<uint8_t> data = InflateSample(5000);
  std::vector<uint8_t> packed = fixture::ZlibBytes(data);
  std::vector<uint8_t> out;

  std::vector<uint8_t> cut(packed.begin(), packed.begin() + packed.size() / 2);
  qs::InflateResult truncated = InflateGrowing(cut.data(), cut.size(), 15, 64, 1 << 20, &out);
  EXPECT_EQ(truncated.status, InflateStatus::kTruncated);
  EXPECT_EQ(truncated.zlibCode, Z_BUF_ERROR);
  EXPECT_GT(truncated.produced, 0u);
  EXPECT_TRUE(out.empty());

  std::vector<uint8_t> damaged = packed;
  damaged[0] = 0xFF;  // not a zlib header
  qs::InflateResult bad = InflateGrowing(damaged.data(), damaged.size(), 15, 64, 1 << 20, &out);
  EXPECT_EQ(bad.status, InflateStatus::kZlibError);
  EXPECT_EQ(bad.zlibCode, Z_DATA_ERROR);
  EXPECT_TRUE(out.empty());

  // A gzip stream is not a zlib one.
  std::vector<uint8_t> gzip = fixture::GzipBytes(data);
  qs::InflateResult wrapped = InflateGrowing(gzip.data(), gzip.size(), 15, 64, 1 << 20, &out);
  EXPECT_EQ(wrapped.status, InflateStatus::kZlibError);

  qs::InflateResult init = InflateGrowing(packed.data(), packed.size(), 99, 64, 1 << 20, &out);
  EXPECT_EQ(init.status, InflateStatus::kInitFailed);
}

}  // namespace
