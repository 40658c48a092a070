#include "support/jpeg_fixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>  // the support library builds without the stb include folder

namespace fixture {

namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality) {
  std::vector<uint8_t> out;
  if (!stbi_write_jpg_to_func(Append, &out, width, height, 3, rgb.data(), quality)) out.clear();
  return out;
}

size_t JpegSegment(const std::vector<uint8_t>& jpeg, uint8_t marker) {
  size_t pos = 2;
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
    if (jpeg[pos + 1] == marker) return pos;
    if (jpeg[pos + 1] == 0xDA) break;
    pos += 2 + (size_t{jpeg[pos + 2]} << 8 | jpeg[pos + 3]);
  }
  return 0;
}

}  // namespace fixture
