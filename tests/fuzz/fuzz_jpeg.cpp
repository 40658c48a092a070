// JPEG images: the table check and the decoder, which must give one picture whatever fresh
// memory held.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "resource/image_codec.h"
#include "resource/jpeg_check.h"

namespace {

struct Decoded {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::string error;
  bool operator==(const Decoded&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  qs::CheckJpegHuffmanTables(data, size, &problem);
  fuzz::CheckSameWhateverFreshMemoryHeld("jpeg", [&] {
    Decoded d;
    d.ok = qs::DecodeJpegToRGBA(data, size, &d.width, &d.height, &d.pixels, &d.error);
    return d;
  });
  return 0;
}
