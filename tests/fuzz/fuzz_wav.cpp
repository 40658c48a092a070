// WAV sounds: decoding and resampling to the mixer's rate.
#include <vector>

#include "audio/audio.h"
#include "audio/clip_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::AudioClip clip;
  int64_t rate = 0;
  if (qs::DecodeWav(std::vector<uint8_t>(data, data + size), &clip, &rate)) {
    qs::Resample(&clip.samples, clip.channels, rate);
  }
  return 0;
}
