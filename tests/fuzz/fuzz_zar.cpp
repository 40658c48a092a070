// ZAR images: reading and decoding with a fallback palette.
#include <string>
#include <vector>

#include "resource/reader.h"
#include "resource/zar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> kFallback(256, 0x808080);
  qs::Reader reader(data, size);
  qs::ZarImage image;
  std::string error;
  if (!image.Read(reader, &error)) return 0;
  std::vector<uint8_t> rgba;
  image.DecodeToRGBA(kFallback, &rgba, &error);
  return 0;
}
