// Turning sound file bytes into 44100 Hz clips: the RIFF WAVE reader and the resampler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio.h"

namespace qs {

// Sample rates a clip may have; anything outside is not a sound file we can play.
constexpr int64_t kMinClipRate = 1000;
constexpr int64_t kMaxClipRate = 768000;
// Upper bound of the samples of one clip after resampling (512 MiB of 16-bit samples).
constexpr uint64_t kMaxClipSamples = uint64_t{1} << 28;

// Case-insensitive; false when the text is shorter than the suffix.
bool EndsWith(const std::string& text, const char* suffix);

// Reads a RIFF WAVE file: PCM 8 or 16 bits, or 32-bit float. On success `clip` holds the
// file's channel count and samples (not yet resampled) and `rate` its sample rate.
bool DecodeWav(const std::vector<uint8_t>& bytes, AudioClip* clip, int64_t* rate);

// Linear resampling to 44100 Hz in place, in double precision. Nothing happens for fewer than
// one channel, rate 44100 or no samples. False (samples untouched) when the rate is outside
// [kMinClipRate, kMaxClipRate] or the result would exceed kMaxClipSamples.
bool Resample(std::vector<int16_t>* samples, int channels, int64_t rate);

}  // namespace qs
