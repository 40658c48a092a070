// Inflating a zlib or gzip stream whose output size is only hinted at.
#pragma once

#include <cstdint>
#include <vector>

namespace qs {

// Deflate never expands one input byte into more than this many output bytes.
constexpr uint64_t kMaxInflateRatio = 1032;

enum class InflateStatus {
  kOk,
  kOverLimit,   // the stream goes on past `limit` bytes
  kTruncated,   // the input ended before the stream did
  kZlibError,   // inflate failed; its code is in `zlibCode`
  kInitFailed,  // inflateInit2 failed
};

struct InflateResult {
  InflateStatus status = InflateStatus::kOk;
  int zlibCode = 0;       // inflate's return code; Z_BUF_ERROR for a truncated stream
  uint64_t produced = 0;  // bytes inflated before the stop, up to limit + 1 unless counted on
  uint64_t consumed = 0;  // input bytes inflate took, up to the stream's end
  bool ok() const { return status == InflateStatus::kOk; }
};

// Inflates the stream in [in, in + inSize); `windowBits` as for inflateInit2 (15 zlib, 47 zlib
// or gzip). The buffer starts at `sizeHint`, capped by what the input can expand to, and doubles
// as needed, but never holds more than `limit` bytes: past the limit a single byte tells a
// longer stream from one of exactly `limit` bytes (`produced` is then limit + 1). On success
// `out` holds the bytes; on failure it is left empty. With `countPastLimit` a stream that goes
// on past the limit is inflated to its end without keeping the rest, so that `produced` is its
// whole length (or the stream's error is reported); deflate's expansion ratio bounds that work
// by the input size.
InflateResult InflateGrowing(const uint8_t* in, uint64_t inSize, int windowBits, uint64_t sizeHint,
                             uint64_t limit, std::vector<uint8_t>* out, bool countPastLimit = false);

}  // namespace qs
