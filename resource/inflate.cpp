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
  // One byte past the limit, held at the top of the range: a limit of UINT64_MAX must not wrap
  // to a zero-byte cap.
  const uint64_t cap = limit < UINT64_MAX ? limit + 1 : limit;
  uint64_t start = std::min({sizeHint, inSize * kMaxInflateRatio + 64, cap});
  std::vector<uint8_t> buffer(std::max<uint64_t>(start, 1));

  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) return Stopped(InflateStatus::kInitFailed, Z_OK, 0);
  uint64_t produced = 0;
  uint64_t fed = 0;
  bool counting = false;  // past the limit, counting only
  uint64_t window = 0;    // bytes in the counting window
  int rc = Z_OK;
  InflateStatus status = InflateStatus::kOk;
  for (;;) {
    if (produced == buffer.size() && !counting) {
      if (buffer.size() > limit) {
        status = InflateStatus::kOverLimit;
        if (!countPastLimit) break;
        // The rest is only counted: a small window is reused for it.
        counting = true;
        buffer.assign(kCountWindow, 0);
        window = 0;
      } else {
        buffer.resize(std::min<uint64_t>(buffer.size() * 2, cap));
      }
    }
    if (counting && window == buffer.size()) window = 0;
    if (zs.avail_in == 0 && fed < inSize) {
      uInt chunk = static_cast<uInt>(std::min<uint64_t>(inSize - fed, UINT_MAX));
      zs.next_in = const_cast<Bytef*>(in + fed);
      zs.avail_in = chunk;
      fed += chunk;
    }
    uint64_t at = counting ? window : produced;
    uInt room = static_cast<uInt>(std::min<uint64_t>(buffer.size() - at, UINT_MAX));
    zs.next_out = buffer.data() + at;
    zs.avail_out = room;
    rc = inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    window += room - zs.avail_out;
    if (rc == Z_STREAM_END) {
      if (produced > limit) status = InflateStatus::kOverLimit;
      break;
    }
    if (rc != Z_OK) {
      status = InflateStatus::kZlibError;
      break;
    }
    // All input used with room to spare, yet no end: the stream is cut short.
    if (zs.avail_in == 0 && fed == inSize && (counting ? window : produced) < buffer.size()) {
      status = InflateStatus::kTruncated;
      rc = Z_BUF_ERROR;
      break;
    }
  }
  inflateEnd(&zs);
  if (status != InflateStatus::kOk) return Stopped(status, rc, produced);
  buffer.resize(produced);
  *out = std::move(buffer);
  return Stopped(InflateStatus::kOk, rc, produced);
}

}  // namespace qs
