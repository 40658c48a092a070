// PNG images, as the interface reads them.
#include <string>
#include <vector>

#include "ui/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::Art art;
  std::string error;
  game::ReadPng(std::vector<uint8_t>(data, data + size), &art, &error);
  return 0;
}
