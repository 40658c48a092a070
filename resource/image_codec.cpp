/*
 * Recognises an image by its leading bytes, reads the size its header declares, and turns JPEG
 * data into RGBA pixels. Decoding runs cheap checks first: buffer size, Huffman tables, then
 * declared pixel count. Only data that passes them reaches the decoder, whose buffer is copied out
 * and freed here. No state is kept between calls.
 */
#include "resource/image_codec.h"
#include "resource/util.h"

#include "resource/jpeg_check.h"
#include "resource/jpeg_stb.h"

#include <cstring>

namespace qs {

namespace {

// The closing zero is part of the token, so "<zar>" followed by any other byte does not match.
const uint8_t kZarToken[6] = {'<', 'z', 'a', 'r', '>', 0};

// The decoder allocates a plane per component before it reads any scan data, so a header
// that merely claims a huge picture would otherwise cost gigabytes. 8192 x 8192 is far
// beyond any background the game ships.
const int64_t kMaxJpegPixels = int64_t{1} << 26;

// Does no bounds check: the caller must already know that `count` bytes are there.
bool StartsWith(const uint8_t* bytes, const uint8_t* prefix, size_t count) {
  return std::memcmp(bytes, prefix, count) == 0;
}

// False when the header declares more pixels than we are willing to allocate for.
bool DeclaredSizeAcceptable(const uint8_t* bytes, size_t size) {
  int w = 0, h = 0;
  // An unreadable header passes here, so that the decoder gets to report its own reason.
  if (!StbJpegInfo(bytes, size, &w, &h)) return true;
  // Widened before multiplying, as 65535 x 65535 overflows a 32-bit int. 8192 x 8192 is exactly
  // the limit and still passes.
  return int64_t{w} * int64_t{h} <= kMaxJpegPixels;
}

}  // namespace

ImageFormat DetectImageFormat(const uint8_t* bytes, size_t size) {
  if (!bytes) return ImageFormat::unknown;
  if (size >= 8) {
    if (StartsWith(bytes, kPngSignature, 8)) return ImageFormat::png;
    if (StartsWith(bytes, kZarToken, 6)) return ImageFormat::zar;
  } else if (size >= 6) {
    if (StartsWith(bytes, kZarToken, 6)) return ImageFormat::zar;
  }
  // The JPEG test below reads a third byte, so shorter buffers must leave here.
  if (size <= 2) {
    return size == 2 && bytes[0] == 'B' && bytes[1] == 'M' ? ImageFormat::bmp : ImageFormat::unknown;
  }
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::jpeg;
  if (bytes[0] == 'B' && bytes[1] == 'M') return ImageFormat::bmp;
  return ImageFormat::unknown;
}

bool DeclaredSize(const uint8_t* bytes, size_t size, int64_t* width, int64_t* height) {
  switch (DetectImageFormat(bytes, size)) {
    case ImageFormat::png: {
      // The signature, then the IHDR chunk's length and name, then its width and height.
      if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
      // Big-endian: 00 00 02 80 gives 640. Widening each byte before its shift keeps a top byte of
      // 0x80 or more from turning the result negative.
      const auto be32 = [&](size_t at) {
        return int64_t{bytes[at]} << 24 | int64_t{bytes[at + 1]} << 16 | int64_t{bytes[at + 2]} << 8 | bytes[at + 3];
      };
      *width = be32(16);
      *height = be32(20);
      return true;
    }
    case ImageFormat::jpeg: {
      int w = 0, h = 0;
      if (!StbJpegInfo(bytes, size, &w, &h)) return false;
      *width = w;
      *height = h;
      return true;
    }
    default:
      return false;
  }
}

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::zar: return "zar";
    case ImageFormat::png: return "png";
    case ImageFormat::jpeg: return "jpeg";
    case ImageFormat::bmp: return "bmp";
    default: return "unknown";
  }
}

bool DecodeJpegToRGBA(const uint8_t* bytes, size_t size, int* width, int* height,
                      std::vector<uint8_t>* pixels, std::string* error) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (pixels) pixels->clear();
  if (!bytes || size == 0) {
    SetError(error, "empty jpeg buffer");
    return false;
  }
  // From this size on, the length no longer fits a signed 32-bit int.
  if (size >= 0x80000000ull) {
    SetError(error, "jpeg too large");
    return false;
  }
  std::string problem;
  if (!CheckJpegHuffmanTables(bytes, size, &problem)) {
    SetError(error, "jpeg decode failed: " + problem);
    return false;
  }
  if (!DeclaredSizeAcceptable(bytes, size)) {
    SetError(error, "jpeg decode failed: too large");
    return false;
  }
  int w = 0, h = 0;
  std::string reason;
  uint8_t* decoded = StbJpegDecode(bytes, size, &w, &h, &reason);
  if (!decoded) {
    SetError(error, "jpeg decode failed: " + reason);
    return false;
  }
  if (w <= 0 || h <= 0) {
    StbJpegFree(decoded);
    SetError(error, "jpeg has zero-sized image");
    return false;
  }
  if (pixels) {
    // Four bytes per pixel: 640 x 480 takes 1,228,800.
    size_t count = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    pixels->assign(decoded, decoded + count);
  }
  StbJpegFree(decoded);
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

}  // namespace qs
