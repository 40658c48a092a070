#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "resource/image_codec.h"
#include "support/jpeg_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ImageSniff, FormatsByLeadingBytes) {
  struct Case {
    Bytes bytes;
    qs::ImageFormat format;
  };
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const Bytes zar = {'<', 'z', 'a', 'r', '>', 0};
  Bytes zarLong = zar;
  zarLong.insert(zarLong.end(), {'4', 0, 1, 2});
  const std::vector<Case> cases = {
      {png, qs::ImageFormat::png},
      {Bytes(png.begin(), png.begin() + 7), qs::ImageFormat::unknown},
      {zar, qs::ImageFormat::zar},
      {Bytes(zar.begin(), zar.begin() + 5), qs::ImageFormat::unknown},
      {{'<', 'z', 'a', 'r', '>', 0, '2'}, qs::ImageFormat::zar},
      {zarLong, qs::ImageFormat::zar},
      {{'B', 'M'}, qs::ImageFormat::bmp},
      {{'B', 'M', 0}, qs::ImageFormat::bmp},
      {{'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0}, qs::ImageFormat::bmp},
      {{'B'}, qs::ImageFormat::unknown},
      {{}, qs::ImageFormat::unknown},
      {{0xFF, 0xD8}, qs::ImageFormat::unknown},
      {{0xFF, 0xD8, 0xFF}, qs::ImageFormat::jpeg},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}, qs::ImageFormat::jpeg},
      {{'G', 'I', 'F', '8', '9', 'a'}, qs::ImageFormat::unknown},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Bytes& b = cases[i].bytes;
    // An empty vector's data() may be null; give a real pointer so only the size matters.
    const uint8_t spare = 0;
    EXPECT_EQ(qs::DetectImageFormat(b.empty() ? &spare : b.data(), b.size()), cases[i].format);
  }
  EXPECT_EQ(qs::DetectImageFormat(nullptr, 8), qs::ImageFormat::unknown);
}

TEST(ImageSniff, FormatNames) {
  EXPECT_STREQ(qs::ImageFormatName(qs::ImageFormat::unknown), "unknown");
  EXPECT_STREQ(qs::ImageFormatName(qs::ImageFormat::zar), "zar");
  EXPECT_STREQ(qs::ImageFormatName(qs::ImageFormat::png), "png");
  EXPECT_STREQ(qs::ImageFormatName(qs::ImageFormat::jpeg), "jpeg");
  EXPECT_STREQ(qs::ImageFormatName(qs::ImageFormat::bmp), "bmp");
  EXPECT_STREQ(qs::ImageFormatName(static_cast<qs::ImageFormat>(7)), "unknown");
  EXPECT_STREQ(qs::ImageFormatName(static_cast<qs::ImageFormat>(-1)), "unknown");
}

// A smooth picture with distinct colours in each corner, so flips and swaps show.
Bytes Gradient(int w, int h) {
  Bytes rgb;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      rgb.push_back(static_cast<uint8_t>(x * 255 / (w - 1)));
      rgb.push_back(static_cast<uint8_t>(y * 255 / (h - 1)));
      rgb.push_back(static_cast<uint8_t>(128));
    }
  }
  return rgb;
}

TEST(Jpeg, DecodesToRgbaRowsFromTheTop) {
  const int w = 40, h = 24;
  Bytes rgb = Gradient(w, h);
  Bytes jpeg = fixture::EncodeJpeg(w, h, rgb, 100);
  ASSERT_FALSE(jpeg.empty());
  EXPECT_EQ(qs::DetectImageFormat(jpeg.data(), jpeg.size()), qs::ImageFormat::jpeg);
  int width = -1, height = -1;
  Bytes pixels;
  std::string error = "untouched";
  ASSERT_TRUE(qs::DecodeJpegToRGBA(jpeg.data(), jpeg.size(), &width, &height, &pixels, &error));
  EXPECT_EQ(error, "untouched");
  ASSERT_EQ(width, w);
  ASSERT_EQ(height, h);
  ASSERT_EQ(pixels.size(), size_t{w} * h * 4);
  int worst = 0;
  for (int i = 0; i < w * h; ++i) {
    EXPECT_EQ(pixels[i * 4 + 3], 255);
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pixels[i * 4 + c] - rgb[i * 3 + c]));
  }
  EXPECT_LE(worst, 12);
  // Only the outs asked for are written.
  EXPECT_TRUE(qs::DecodeJpegToRGBA(jpeg.data(), jpeg.size(), nullptr, nullptr, nullptr, nullptr));
}

TEST(Jpeg, FailuresClearTheOutsAndSayWhy) {
  Bytes good = fixture::EncodeJpeg(8, 8, Gradient(8, 8), 90);
  Bytes damaged = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1};
  Bytes truncated(good.begin(), good.begin() + 20);
  const uint8_t one = 0;
  struct Case {
    const char* name;
    const uint8_t* bytes;
    size_t size;
    std::string message;  // exact, or the prefix when it ends in ": "
  };
  const std::vector<Case> cases = {
      {"null", nullptr, 10, "empty jpeg buffer"},
      {"empty", &one, 0, "empty jpeg buffer"},
      // The size is refused before a single byte is read.
      {"2 GiB", &one, 0x80000000ull, "jpeg too large"},
      {"header only", damaged.data(), damaged.size(), "jpeg decode failed: "},
      {"cut short", truncated.data(), truncated.size(), "jpeg decode failed: "},
      {"not a jpeg", reinterpret_cast<const uint8_t*>("BM not a jpeg at all"), 20, "jpeg decode failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 5, height = 6;
    Bytes pixels = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(qs::DecodeJpegToRGBA(c.bytes, c.size, &width, &height, &pixels, &error));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(pixels.empty());
    if (c.message.ends_with(": ")) {
      EXPECT_TRUE(error.starts_with(c.message)) << error;
      EXPECT_GT(error.size(), c.message.size()) << "the decoder's reason is missing";
    } else {
      EXPECT_EQ(error, c.message);
    }
    // Without an error out the call still fails, quietly.
    EXPECT_FALSE(qs::DecodeJpegToRGBA(c.bytes, c.size, nullptr, nullptr, nullptr, nullptr));
  }
}

// A header that claims an enormous picture must be refused before the decoder allocates for it.
TEST(Jpeg, RefusesHugeDeclaredSizes) {
  Bytes good = fixture::EncodeJpeg(16, 16, Gradient(16, 16), 90);
  size_t frame = fixture::JpegSegment(good, 0xC0);
  ASSERT_NE(frame, 0u);
  size_t at = frame + 5;  // height, then width, both big-endian
  struct Case {
    int height;
    int width;
  };
  for (Case c : {Case{20000, 20000}, Case{8192, 16384}, Case{30000, 30000}, Case{65535, 65535},
                 Case{65535, 1}, Case{1, 40000}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Bytes jpeg = good;
    jpeg[at] = static_cast<uint8_t>(c.height >> 8);
    jpeg[at + 1] = static_cast<uint8_t>(c.height);
    jpeg[at + 2] = static_cast<uint8_t>(c.width >> 8);
    jpeg[at + 3] = static_cast<uint8_t>(c.width);
    std::string error;
    EXPECT_FALSE(qs::DecodeJpegToRGBA(jpeg.data(), jpeg.size(), nullptr, nullptr, nullptr, &error));
    EXPECT_EQ(error, "jpeg decode failed: too large");
  }
}

// The size a picture's header declares, read without decoding: a JPEG's frame, a PNG's IHDR;
// nothing for other formats or a header cut short.
TEST(ImageSniff, DeclaredSizeIsReadFromTheHeader) {
  const Bytes jpeg = fixture::EncodeJpeg(24, 16, Gradient(24, 16), 90);
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
               0, 0, 0x10, 0x01, 0x80, 0, 0, 1};  // 4097 x 2147483649
  struct Case {
    const char* what;
    Bytes bytes;
    bool declared;
    int64_t width, height;
  };
  const Case cases[] = {
      {"jpeg", jpeg, true, 24, 16},
      {"png", png, true, 4097, 2147483649},
      {"png cut before its height", Bytes(png.begin(), png.end() - 1), false, 0, 0},
      {"zar", {'<', 'z', 'a', 'r', '>', 0, 1, 2}, false, 0, 0},
  };
  for (const Case& c : cases) {
    int64_t width = 0, height = 0;
    EXPECT_EQ(qs::DeclaredSize(c.bytes.data(), c.bytes.size(), &width, &height), c.declared) << c.what;
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height)) << c.what;
  }
}

// The packaged decoder writes past its tables when a Huffman table counts more than 256
// symbols, and reads uninitialised tables when a scan names one that was never defined.
TEST(Jpeg, RefusesHuffmanTablesTheDecoderCannotHold) {
  Bytes good = fixture::EncodeJpeg(16, 16, Gradient(16, 16), 90);
  size_t dht = fixture::JpegSegment(good, 0xC4);
  size_t sos = fixture::JpegSegment(good, 0xDA);
  ASSERT_NE(dht, 0u);
  ASSERT_NE(sos, 0u);
  struct Case {
    const char* name;
    Bytes jpeg;
    const char* message;
  };
  std::vector<Case> cases;
  Bytes counts = good;
  for (int i = 0; i < 16; ++i) counts[dht + 5 + i] = 0xFF;  // 4080 symbols in the first table
  cases.push_back({"oversized symbol count", counts, "jpeg decode failed: bad DHT header"});
  Bytes cut(counts.begin(), counts.begin() + static_cast<long>(dht + 12));
  cases.push_back({"count cut off by the end", cut, "jpeg decode failed: bad DHT header"});
  // Before the frame header the decoder skips padding byte by byte: tables behind padding
  // are seen too. Here the bad tables move in front of the frame header, behind padding.
  size_t second = 4 + (size_t{good[4]} << 8 | good[5]);  // the segment after the first
  size_t dhtLength = 2 + (size_t{good[dht + 2]} << 8 | good[dht + 3]);
  Bytes padded(good.begin(), good.begin() + static_cast<long>(second));
  padded.insert(padded.end(), {0x00, 0x12, 0x34});
  padded.insert(padded.end(), counts.begin() + static_cast<long>(dht),
                counts.begin() + static_cast<long>(dht + dhtLength));
  padded.insert(padded.end(), good.begin() + static_cast<long>(second), good.end());
  cases.push_back({"after padding", padded, "jpeg decode failed: bad DHT header"});
  Bytes selector = good;
  selector[sos + 6] = 0x33;  // the first component's DC and AC tables become table 3
  cases.push_back({"undefined table", selector, "jpeg decode failed: undefined huffman table"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(qs::DecodeJpegToRGBA(c.jpeg.data(), c.jpeg.size(), nullptr, nullptr, nullptr, &error));
    EXPECT_EQ(error, c.message);
  }
  // The unchanged picture still decodes, so the checks are not merely refusing everything.
  EXPECT_TRUE(qs::DecodeJpegToRGBA(good.data(), good.size(), nullptr, nullptr, nullptr, nullptr));
}

// Damaged data of every kind gives a clean failure or a picture of the declared size.
TEST(Jpeg, CorruptedBytesNeverCrash) {
  Bytes good = fixture::EncodeJpeg(24, 16, Gradient(24, 16), 75);
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    Bytes jpeg = good;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      size_t at = 2 + (seed >> 8) % (jpeg.size() - 2);
      jpeg[at] = static_cast<uint8_t>(seed >> 24);
    }
    if (round % 3 == 0) jpeg.resize(jpeg.size() * (round % 7 + 1) / 8);
    int width = 0, height = 0;
    Bytes pixels;
    std::string error;
    if (qs::DecodeJpegToRGBA(jpeg.data(), jpeg.size(), &width, &height, &pixels, &error)) {
      EXPECT_EQ(pixels.size(), size_t(width) * size_t(height) * 4);
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(pixels.empty());
    }
  }
}

}  // namespace
