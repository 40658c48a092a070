#include "resource/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace qs {

namespace {

constexpr uint64_t kCountWindow = 64 * 1024;

InflateResult Stopped(InflateStatus status, int code, uint64_t produced) {
  InflateResult result;
  result.status = status;
  result.zlibCode = code;
  result.produced = produced;
  return result;
}

}  // namespace

InflateResult InflateGrowing(const uint8_t* in, uint64_t inSize, int windowBits, uint64_t sizeHint,
                             uint64_t limit, std::vector<uint8_t>* out, bool countPastLimit) {
  out->clear();
  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) return Stopped(InflateStatus::kInitFailed, Z_OK, 0);
  const uint64_t first = std::min({sizeHint, inSize * kMaxInflateRatio + 64, limit});
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max<uint64_t>(first, 1)));
  // Past the limit nothing more is kept: one byte tells a longer stream from one of exactly
  // `limit` bytes, or a small window, reused, counts the rest.
  std::vector<uint8_t> spill;
  uint64_t spilled = 0;  // bytes in the spill window
  uint64_t produced = 0;
  uint64_t fed = 0;
  int rc = Z_OK;
  InflateStatus status = InflateStatus::kOk;
  for (;;) {
    const uint64_t kept = std::min<uint64_t>(buffer.size(), limit);
    if (spill.empty() && produced == kept) {
      if (kept < limit) {
        // Exactly the new size: growing the vector by resize alone may double its capacity, and
        // at the limit that would be twice the largest stream ever kept.
        const uint64_t grown = std::min<uint64_t>(buffer.size() * 2, limit);
        buffer.reserve(static_cast<size_t>(grown));
        buffer.resize(static_cast<size_t>(grown));
      } else {
        spill.assign(countPastLimit ? kCountWindow : 1, 0);
      }
    }
    if (!spill.empty() && spilled == spill.size()) spilled = 0;
    if (zs.avail_in == 0 && fed < inSize) {
      uInt chunk = static_cast<uInt>(std::min<uint64_t>(inSize - fed, UINT_MAX));
      zs.next_in = const_cast<Bytef*>(in + fed);
      zs.avail_in = chunk;
      fed += chunk;
    }
    uint8_t* at = spill.empty() ? buffer.data() + produced : spill.data() + spilled;
    const uint64_t space = spill.empty() ? std::min<uint64_t>(buffer.size(), limit) - produced : spill.size() - spilled;
    const uInt room = static_cast<uInt>(std::min<uint64_t>(space, UINT_MAX));
    zs.next_out = at;
    zs.avail_out = room;
    rc = inflate(&zs, Z_NO_FLUSH);
    const uint64_t made = room - zs.avail_out;
    produced += made;
    if (!spill.empty()) spilled += made;
    if (rc == Z_STREAM_END) {
      if (produced > limit) status = InflateStatus::kOverLimit;
      break;
    }
    if (rc != Z_OK) {
      status = InflateStatus::kZlibError;
      break;
    }
    if (produced > limit && !countPastLimit) {
      status = InflateStatus::kOverLimit;
      break;
    }
    // All input used with room to spare, yet no end: the stream is cut short.
    if (zs.avail_in == 0 && fed == inSize && zs.avail_out > 0) {
      status = InflateStatus::kTruncated;
      rc = Z_BUF_ERROR;
      break;
    }
  }
  const uint64_t consumed = zs.total_in;
  inflateEnd(&zs);
  InflateResult result = Stopped(status, rc, produced);
  result.consumed = consumed;
  if (status != InflateStatus::kOk) return result;
  buffer.resize(static_cast<size_t>(produced));
  *out = std::move(buffer);
  return result;
}

}  // namespace qs
