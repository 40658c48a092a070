// JPEG images: the table check and the decoder.
#include <string>
#include <vector>

#include "resource/image_codec.h"
#include "resource/jpeg_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  qs::CheckJpegHuffmanTables(data, size, &problem);
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::string error;
  qs::DecodeJpegToRGBA(data, size, &width, &height, &pixels, &error);
  return 0;
}
