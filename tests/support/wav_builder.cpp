/*
 * Builds WAVE files in memory and the samples to put in them. The Wav functions turn samples into
 * a data chunk, pair it with a format chunk from WavFormatBody and pass both to RiffWave, which
 * does the framing.
 */
#include "support/wav_builder.h"

#include <cmath>

#include "support/bytes.h"

namespace fixture {

Bytes WavFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  // Bytes per frame: 16-bit stereo gives 4, and at 44100 Hz a byte rate of 176400.
  const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
  ByteWriter w;
  w.U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
  return w.bytes;
}

Bytes RiffWave(const std::vector<WavChunk>& chunks) {
  ByteWriter w;
  w.Text("RIFF").U32(0).Text("WAVE");
  for (const WavChunk& chunk : chunks) {
    const uint32_t size = chunk.declaredSize < 0 ? static_cast<uint32_t>(chunk.body.size())
                                                 : static_cast<uint32_t>(chunk.declaredSize);
    w.Text(chunk.id).U32(size).Raw(chunk.body);
    // The pad byte follows the real body length and is not counted in the chunk's own size.
    if (chunk.body.size() % 2 == 1) w.U8(0);
  }
  // The size leaves out the first 8 bytes. 64 mono 16-bit frames make 172 bytes, so 164 is stored.
  w.PatchU32(4, static_cast<uint32_t>(w.Size() - 8));
  return w.bytes;
}

Bytes Wav16(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
  ByteWriter data;
  for (int16_t s : samples) data.I16(s);
  return RiffWave({{"fmt ", WavFormatBody(1, channels, rate, 16)}, {"data", data.bytes}});
}

Bytes Wav8(const std::vector<uint8_t>& samples, uint16_t channels, uint32_t rate) {
  return RiffWave({{"fmt ", WavFormatBody(1, channels, rate, 8)}, {"data", samples}});
}

Bytes WavFloat(const std::vector<float>& samples, uint16_t channels, uint32_t rate) {
  ByteWriter data;
  for (float s : samples) data.F32(s);
  return RiffWave({{"fmt ", WavFormatBody(3, channels, rate, 32)}, {"data", data.bytes}});
}

std::vector<int16_t> Tone(int64_t frames, int channels, double frequency, double peak, uint32_t rate) {
  std::vector<int16_t> out;
  out.reserve(static_cast<size_t>(frames * channels));
  for (int64_t i = 0; i < frames; ++i) {
    // `peak` must stay within the 16-bit range, as the cast does not clamp. A quarter of the rate
    // gives 0, peak, 0, -peak.
    const double v = peak * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(std::lround(v)));
  }
  return out;
}

std::vector<int16_t> Constant(int64_t frames, int channels, int16_t value) {
  return std::vector<int16_t>(static_cast<size_t>(frames * channels), value);
}

}  // namespace fixture
