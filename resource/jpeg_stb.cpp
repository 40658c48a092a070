#include "resource/jpeg_stb.h"

// The decoder is built for JPEG only, private to this file, and refuses absurd sides itself.
// When a damaged scan reaches a marker before its last block, stb_image 2.27 goes on with a
// negative bit count and then shifts its empty (zero) bit buffer by 32 or more: undefined in
// the language, harmless in effect, and mended in later versions of the header. The sanitizer
// builds leave that check out for this file alone (see CMakeLists.txt). The file is built with
// -fwrapv: on hostile scans the DC sum grows block by block until its product with the
// quantisation value overflows int, and the product is cut to 16 bits at once.
//
// The decoder reads parts of its state that a stream need not write: the quantisation table a
// component names but no segment gives, the plane of a component no scan covers, the
// coefficients of a progressive frame whose scans are missing. Every block it allocates starts
// zeroed, so such a stream decodes to one picture (zero tables and coefficients give the mid
// grey, a plane never written is zero) instead of one made of whatever the heap held. The
// blocks are cleared here rather than by calloc, which takes memory fresh from the system to be
// zero: the fuzz targets fill fresh memory on purpose to find reads of unwritten bytes.
#include <cstdlib>
#include <cstring>

namespace {

void* ZeroedBlock(size_t size) {
  void* block = std::malloc(size);
  if (block) std::memset(block, 0, size);
  return block;
}

}  // namespace

#define STBI_MALLOC(size) ZeroedBlock(size)
#define STBI_REALLOC(block, size) std::realloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 32768
// Hostile data must fail the decode, never stop the program, whatever the build type.
#define STBI_ASSERT(x) ((void)0)
#include <stb_image.h>

namespace qs {

bool StbJpegInfo(const uint8_t* bytes, size_t size, int* width, int* height) {
  int comp = 0;
  return stbi_info_from_memory(bytes, static_cast<int>(size), width, height, &comp) != 0;
}

uint8_t* StbJpegDecode(const uint8_t* bytes, size_t size, int* width, int* height, std::string* reason) {
  int comp = 0;
  stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), width, height, &comp, 4);
  if (!decoded && reason) {
    const char* text = stbi_failure_reason();
    *reason = text ? text : "?";
  }
  return decoded;
}

void StbJpegFree(uint8_t* pixels) { stbi_image_free(pixels); }

}  // namespace qs
