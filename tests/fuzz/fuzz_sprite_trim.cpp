// The sprite trimmer: trimming a damaged sprite and verifying the result against it.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "resource/sprite_trim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int kind = 0;
  if (!fuzz::TakeSelector(&data, &size, 3, &kind)) return 0;
  std::vector<uint8_t> input(data, data + size);
  qs::TrimOptions options;
  if (kind >= 1) options.keep = {"walk", "stand", "anim0"};
  options.keepUnreferenced = kind != 2;
  std::vector<uint8_t> output;
  qs::TrimStats stats;
  std::string error;
  if (qs::TrimSprite(input, options, &output, &stats, &error)) qs::VerifyTrim(input, output, &error);
  return 0;
}
