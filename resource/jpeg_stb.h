// The packaged JPEG decoder (stb_image), kept in a file of its own so that nothing else
// shares its build settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qs {

// The sides the file's header declares; false when the header cannot be read.
bool StbJpegInfo(const uint8_t* bytes, size_t size, int* width, int* height);

// Decodes to width x height RGBA pixels; null with the decoder's reason on failure. The
// pixels are freed with StbJpegFree.
uint8_t* StbJpegDecode(const uint8_t* bytes, size_t size, int* width, int* height, std::string* reason);
void StbJpegFree(uint8_t* pixels);

}  // namespace qs
