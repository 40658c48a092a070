// MP3 sounds: tags skipped and frames decoded.
#include <string>
#include <vector>

#include "resource/mp3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int rate = 0, channels = 0;
  std::vector<int16_t> samples;
  std::string error;
  qs::DecodeMp3Buffer(std::vector<uint8_t>(data, data + size), &rate, &channels, &samples, &error);
  return 0;
}
