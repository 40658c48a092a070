// Image format sniffing and JPEG decoding to RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qs {

enum class ImageFormat : int { unknown = 0, zar = 1, png = 2, jpeg = 3, bmp = 4 };

// Guesses the format from the first bytes; a null buffer is unknown.
ImageFormat DetectImageFormat(const uint8_t* bytes, size_t size);

// "zar", "png", "jpeg", "bmp", or "unknown" for any other value.
const char* ImageFormatName(ImageFormat format);

// The width and height a PNG's or a JPEG's header declares, read before anything is decoded;
// false for other formats or a header that says none.
bool DeclaredSize(const uint8_t* bytes, size_t size, int64_t* width, int64_t* height);

// Decodes a JPEG to width x height pixels R, G, B, A (alpha 255), rows from the top.
// Every out may be null; the outs are cleared first and stay cleared on failure.
bool DecodeJpegToRGBA(const uint8_t* bytes, size_t size, int* width, int* height,
                      std::vector<uint8_t>* pixels, std::string* error);

}  // namespace qs
