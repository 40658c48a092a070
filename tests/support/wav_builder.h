// RIFF WAVE files and test tones for the audio tests, written from the format description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

namespace fixture {

// One chunk of a RIFF WAVE file. `declaredSize` < 0 stores the body's own size; anything else is
// written into the size field as given (to describe a body longer than the file).
struct WavChunk {
  std::string id;
  Bytes body;
  int64_t declaredSize = -1;
};

// The 16-byte body of a "fmt " chunk.
Bytes WavFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);

// "RIFF", size, "WAVE", then the chunks in order, each odd body followed by one pad byte.
Bytes RiffWave(const std::vector<WavChunk>& chunks);

// Canonical files: "fmt " then "data".
Bytes Wav16(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate);
Bytes Wav8(const std::vector<uint8_t>& samples, uint16_t channels, uint32_t rate);
Bytes WavFloat(const std::vector<float>& samples, uint16_t channels, uint32_t rate);

// `frames` frames of a sine tone of the given peak on every channel, interleaved.
std::vector<int16_t> Tone(int64_t frames, int channels, double frequency, double peak, uint32_t rate);
// `frames` frames of one constant value on every channel.
std::vector<int16_t> Constant(int64_t frames, int channels, int16_t value);

}  // namespace fixture
