/*
 * Turns the bytes of a RIFF WAVE buffer into 16-bit samples and, as a separate step, brings
 * samples to the mix rate. DecodeWav walks the chunks, keeps the format fields it meets and hands
 * the data chunk to DecodeSamples, which picks a conversion by format tag and bit depth. The
 * samples leave DecodeWav at the file's own rate, which it returns because Resample needs it. The
 * byte readers do not check bounds, so the range must be tested before they are called.
 */
#include "audio/clip_decode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace qs {

namespace {

uint16_t U16At(const std::vector<uint8_t>& b, uint64_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t ClipU32At(const std::vector<uint8_t>& b, uint64_t at) {
  // The casts come before the shifts: a byte of 0x80 or more shifted left by 24 would not fit a
  // signed int.
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool IdAt(const std::vector<uint8_t>& b, uint64_t at, const char* id) {
  return std::memcmp(b.data() + at, id, 4) == 0;
}

struct WavFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
};

bool DecodeSamples(const std::vector<uint8_t>& b, uint64_t at, uint64_t length, const WavFormat& f,
                   std::vector<int16_t>* out) {
  if (f.tag == 1 && f.bits == 16) {
    out->resize(length / 2);
    for (uint64_t i = 0; i < out->size(); ++i) (*out)[i] = static_cast<int16_t>(U16At(b, at + 2 * i));
    return true;
  }
  if (f.tag == 1 && f.bits == 8) {
    out->resize(length);
    // Eight-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
    // 32512.
    for (uint64_t i = 0; i < length; ++i) (*out)[i] = static_cast<int16_t>((b[at + i] - 128) * 256);
    return true;
  }
  if (f.tag == 3 && f.bits == 32) {
    out->resize(length / 4);
    for (uint64_t i = 0; i < out->size(); ++i) {
      uint32_t bits = ClipU32At(b, at + 4 * i);
      float v;
      std::memcpy(&v, &bits, 4);
      if (v != v) v = 0.0f;  // NaN has no sample value
      v = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
      (*out)[i] = static_cast<int16_t>(std::nearbyint(v * 32767.0f));
    }
    return true;
  }
  return false;
}

}  // namespace

bool EndsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    // std::tolower is undefined for negative arguments, which a plain char above 127 can produce.
    unsigned char a = static_cast<unsigned char>(text[text.size() - n + i]);
    unsigned char b = static_cast<unsigned char>(suffix[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

bool DecodeWav(const std::vector<uint8_t>& b, AudioClip* clip, int64_t* rate) {
  const uint64_t size = b.size();
  if (size < 44 || !IdAt(b, 0, "RIFF") || !IdAt(b, 8, "WAVE")) return false;
  WavFormat format;
  // Offsets in 64 bits: a chunk size near 4 GiB must end the walk, not wrap it.
  uint64_t at = 12;
  while (true) {
    if (at + 8 > size) return false;
    const uint64_t body = at + 8;
    const uint64_t bodySize = ClipU32At(b, at + 4);
    if (IdAt(b, at, "fmt ") && bodySize >= 16 && body + 16 <= size) {
      format.tag = U16At(b, body);
      format.channels = U16At(b, body + 2);
      format.rate = ClipU32At(b, body + 4);
      format.bits = U16At(b, body + 14);
    } else if (IdAt(b, at, "data")) {
      // The format chunk must come before the data; without one, channels is still 0 here.
      if (format.channels == 0 || static_cast<int32_t>(format.rate) <= 0) return false;
      // A chunk that claims more than the buffer holds is cut to the bytes present. The check of
      // at + 8 above keeps the subtraction from wrapping.
      const uint64_t length = std::min(bodySize, size - body);
      AudioClip decoded;
      decoded.channels = format.channels;
      if (!DecodeSamples(b, body, length, format, &decoded.samples)) return false;
      *clip = std::move(decoded);
      *rate = static_cast<int32_t>(format.rate);
      return true;
    }
    // Chunk bodies are padded to an even length: a 5-byte body at 20 puts the next header at 26.
    at = body + bodySize + (bodySize & 1);
  }
}

bool Resample(std::vector<int16_t>* samples, int channels, int64_t rate) {
  if (channels < 1 || rate == kMixRate || samples->empty()) return true;
  if (rate < kMinClipRate || rate > kMaxClipRate) return false;
  const uint64_t c = static_cast<uint64_t>(channels);
  const uint64_t frames = samples->size() / c;
  const double exact = static_cast<double>(frames) * 44100.0 / static_cast<double>(rate) + 0.5;
  if (exact >= static_cast<double>(kMaxClipSamples / c + 1)) return false;
  const uint64_t out = static_cast<uint64_t>(exact);
  std::vector<int16_t> result(out * c);
  const int16_t* s = samples->data();
  // Two frames at 22050 Hz give four: output 1 falls at 0.5, halfway between them, and output 3 at
  // 1.5, where j and k are both the last frame, so its value is held.
  for (uint64_t i = 0; i < out; ++i) {
    const double t = static_cast<double>(i) * static_cast<double>(rate) / 44100.0;
    const uint64_t j = std::min(static_cast<uint64_t>(t), frames - 1);
    const double f = t - static_cast<double>(j);
    const uint64_t k = std::min(j + 1, frames - 1);
    for (uint64_t ch = 0; ch < c; ++ch) {
      const double a = s[j * c + ch];
      const double v = (s[k * c + ch] - a) * f + a;
      result[i * c + ch] = static_cast<int16_t>(std::nearbyint(v));
    }
  }
  samples->swap(result);
  return true;
}

}  // namespace qs
