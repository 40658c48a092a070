#include "resource/mp3.h"
#include "resource/util.h"

#include <mpg123.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace qs {

namespace {

// The library's global set-up must run exactly once, whichever thread decodes first.
bool InitLibrary() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
  return ok;
}

struct HandleDeleter {
  void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Bytes taken by a leading ID3v2 tag, footer included, capped at the file size.
size_t Id3v2Size(const uint8_t* data, size_t len) {
  if (data[0] != 0x49 || data[1] != 0x44 || data[2] != 0x33) return 0;
  size_t size = size_t{data[6] & 0x7Fu} << 21 | size_t{data[7] & 0x7Fu} << 14 |
                size_t{data[8] & 0x7Fu} << 7 | size_t{data[9] & 0x7Fu};
  size += 10;
  if (data[5] & 0x10) size += 10;
  return size < len ? size : len;
}

// Bytes taken at the end by an ID3v1 tag and an APE tag before it.
size_t TrailingTagSize(const uint8_t* data, size_t len) {
  size_t tail = 0;
  if (len > 127 && std::memcmp(data + len - 128, "TAG", 3) == 0) tail = 128;
  size_t before = len - tail;
  if (before > 31 && std::memcmp(data + before - 32, "APETAGEX", 8) == 0) {
    uint32_t apeSize = ReadLE32(data + before - 32 + 12);
    if (apeSize <= before) tail += apeSize;
  }
  return tail;
}

// A decoder that passes every frame through as it stands: native rate and channel count,
// signed 16-bit output, no gapless trimming and an info frame decoded like any other.
Handle OpenDecoder() {
  if (!InitLibrary()) return nullptr;
  Handle handle(mpg123_new(nullptr, nullptr));
  if (!handle) return nullptr;
  mpg123_handle* mh = handle.get();
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0);
  mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0);
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(mh) != MPG123_OK) return nullptr;
  return handle;
}

// Decodes frames until the data ends, an error, or a change of rate or channel count.
void DecodeFrames(mpg123_handle* mh, int* rate, int* channels, std::vector<int16_t>* samples) {
  bool fixed = false;
  for (;;) {
    off_t frameNumber = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    int rc = mpg123_decode_frame(mh, &frameNumber, &audio, &bytes);
    long frameRate = 0;
    int frameChannels = 0, encoding = 0;
    if (rc == MPG123_NEW_FORMAT) {
      mpg123_getformat(mh, &frameRate, &frameChannels, &encoding);
      if (fixed && (frameRate != *rate || frameChannels != *channels)) return;
      continue;
    }
    if (rc != MPG123_OK) return;
    if (bytes == 0 || !audio) continue;
    if (!fixed) {
      mpg123_getformat(mh, &frameRate, &frameChannels, &encoding);
      *rate = static_cast<int>(frameRate);
      *channels = frameChannels;
      fixed = true;
    }
    size_t count = bytes / sizeof(int16_t);
    size_t start = samples->size();
    samples->resize(start + count);
    std::memcpy(samples->data() + start, audio, count * sizeof(int16_t));
  }
}

}  // namespace

bool DecodeMp3Buffer(const std::vector<uint8_t>& bytes, int* sampleRate, int* channels,
                     std::vector<int16_t>* samples, std::string* error) {
  std::vector<int16_t> scratch;
  std::vector<int16_t>& out = samples ? *samples : scratch;
  out.clear();
  const uint8_t* data = bytes.data();
  size_t len = bytes.size();
  size_t head = 0, tail = 0;
  if (len > 9) {
    head = Id3v2Size(data, len);
    tail = TrailingTagSize(data, len);
  }
  if (head + tail >= len) {
    SetError(error, "no audio frames (tags only)");
    return false;
  }
  int rate = 0, channelCount = 0;
  Handle decoder = OpenDecoder();
  if (decoder && mpg123_feed(decoder.get(), data + head, len - tail - head) == MPG123_OK) {
    DecodeFrames(decoder.get(), &rate, &channelCount, &out);
  }
  decoder.reset();
  if (rate <= 0 || out.empty()) {
    SetError(error, "no decodable MPEG audio frames");
    return false;
  }
  if (sampleRate) *sampleRate = rate;
  if (channels) *channels = channelCount;
  return true;
}

}  // namespace qs
