/*
 * Checks game::ReadPng, which decodes a PNG held in memory into an RGBA Art. Files are built in
 * memory by the fixture builder or by HeaderOnly, and the broad sweep over colour types and
 * filters compares the pixels with those of stb_image. Inputs with deliberate rules of their own,
 * such as short palettes or unknown filter values, are compared with pixels written out by hand.
 * The failure cases check both the exact message and that the caller's Art is left as it was.
 */
#include "ui/png_reader.h"

#include <gtest/gtest.h>

#include "support/png_builder.h"

// A private copy of the reference decoder, PNG only, with internal linkage so that it cannot
// clash with the JPEG-only copy inside the resource library.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

using fixture::Bytes;
using fixture::PngSpec;

// The reader gives this one message for each header it refuses, including a missing one, so a
// failing case does not tell which check fired.
const char* kUnsupported = "unsupported png (8-bit non-interlaced only)";

// Deterministic sample bytes with enough variety to exercise every predictor.
Bytes Samples(uint64_t count, uint32_t seed) {
  Bytes out(count);
  uint32_t x = seed;
  for (auto& b : out) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on each platform.
    // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after few steps.
    // Seed 3 gives 3310558080, whose first byte is 83.
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return out;
}

Bytes Oracle(const Bytes& file, int* w, int* h) {
  int channels = 0;
  // Asking for four channels makes stb_image expand grey and palette images to RGBA, the layout
  // ReadPng produces, so the two buffers can be compared byte for byte. An empty result means the
  // decoder refused the file.
  stbi_uc* px = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), w, h, &channels, 4);
  if (!px) return {};
  Bytes out(px, px + static_cast<size_t>(*w) * *h * 4);
  stbi_image_free(px);
  return out;
}

TEST(PngReader, EveryColourTypeAndFilterMatchesTheReferenceDecoder) {
  for (uint8_t colourType : {0, 2, 3, 4, 6}) {
    // Width 1 leaves only pixels without a left neighbour, which the filters must treat as zero;
    // the wider rows exercise the real neighbours.
    for (int width : {1, 5, 17}) {
      PngSpec spec;
      spec.width = width;
      spec.height = 7;
      spec.colourType = colourType;
      spec.filters = {0, 1, 2, 3, 4};
      spec.samples = Samples(fixture::PngRowBytes(spec) * 7, colourType * 100u + width);
      if (colourType == 3) {
        spec.writePalette = true;
        // A full palette of 256 entries keeps any random index in range. The transparency table
        // stops at 200, so indices 200 to 255 also check the opaque default.
        spec.palette = Samples(256 * 3, 7);
        spec.writeTransparency = true;
        spec.transparency = Samples(200, 9);
      }
      // PNG lets one compressed stream be split over several IDAT chunks, so the pieces have to be
      // joined before they are inflated.
      spec.dataChunks = 3;
      Bytes file = fixture::BuildPng(spec);
      int w = 0, h = 0;
      Bytes want = Oracle(file, &w, &h);
      ASSERT_FALSE(want.empty()) << "colour type " << int(colourType);
      game::Art art;
      std::string error;
      ASSERT_TRUE(game::ReadPng(file, &art, &error)) << error;
      EXPECT_TRUE(art.valid);
      EXPECT_EQ(art.width, w);
      EXPECT_EQ(art.height, h);
      EXPECT_EQ(art.rgba, want) << "colour type " << int(colourType) << " width " << width;
    }
  }
}

TEST(PngReader, PaletteIndicesPastThePaletteAreBlackAndPastTheTableOpaque) {
  PngSpec spec;
  spec.width = 4;
  spec.colourType = 3;
  spec.samples = {0, 1, 2, 3};
  spec.writePalette = true;
  // Index 2 would need bytes 6, 7 and 8, but only eight bytes exist, so the partial entry counts
  // as absent and gives black. Only index 0 has a transparency byte; the other pixels get alpha
  // 255.
  spec.palette = {10, 20, 30, 40, 50, 60, 70, 80};  // two and a third entries
  spec.writeTransparency = true;
  spec.transparency = {0};
  game::Art art;
  std::string error;
  ASSERT_TRUE(game::ReadPng(fixture::BuildPng(spec), &art, &error)) << error;
  EXPECT_EQ(art.rgba, (Bytes{10, 20, 30, 0, 40, 50, 60, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(PngReader, TransparencyTableCountsOnlyForPaletteImages) {
  PngSpec spec;
  spec.width = 2;
  spec.colourType = 0;
  spec.samples = {5, 200};
  spec.writeTransparency = true;
  // In a grey image these two bytes name the sample value 5 as transparent, which is the first
  // pixel's value. The reader ignores that, so the pixel stays opaque, and for this reason the
  // case is checked by hand and not against stb_image.
  spec.transparency = {0, 5};
  game::Art art;
  std::string error;
  ASSERT_TRUE(game::ReadPng(fixture::BuildPng(spec), &art, &error)) << error;
  EXPECT_EQ(art.rgba, (Bytes{5, 5, 5, 255, 200, 200, 200, 255}));
}

TEST(PngReader, ChunksOfUnknownTypeAndAfterTheEndAreIgnored) {
  PngSpec spec;
  spec.width = 1;
  spec.samples = {1, 2, 3, 4};
  spec.beforeData = {{"tEXt", Bytes(30, 'x')}};
  // If data after the end chunk were gathered too, these bytes would be added to the compressed
  // stream.
  spec.afterEnd = {{"IDAT", Bytes(12, 0xEE)}};
  game::Art art;
  std::string error;
  ASSERT_TRUE(game::ReadPng(fixture::BuildPng(spec), &art, &error)) << error;
  EXPECT_EQ(art.rgba, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(art.width, 1);
  EXPECT_EQ(art.height, 1);
}

TEST(PngReader, FilterValuesAboveFourLeaveBytesUnchanged) {
  PngSpec spec;
  spec.width = 2;
  spec.colourType = 0;
  // PNG defines filters 0 to 4 only. The reader takes a row marked 9 as unfiltered and does not
  // reject the file.
  spec.filters = {9};
  spec.samples = {40, 50};
  game::Art art;
  std::string error;
  ASSERT_TRUE(game::ReadPng(fixture::BuildPng(spec), &art, &error)) << error;
  EXPECT_EQ(art.rgba, (Bytes{40, 40, 40, 255, 50, 50, 50, 255}));
}

// Signature, a header chunk of the given values and a small image-data chunk.
Bytes HeaderOnly(uint32_t width, uint32_t height, uint8_t depth, uint8_t interlace) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  // PNG stores integers with the high byte first: 32769 becomes 00 00 80 01.
  for (uint32_t v : {width, height})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<uint8_t>(v >> s));
  // The fixed 6 is the RGBA colour type, so a 3 by 3 image needs 3 * (1 + 3 * 4) = 39 inflated
  // bytes, one filter byte per row included.
  header.insert(header.end(), {depth, 6, 0, 0, interlace});
  Bytes ihdr = fixture::PngChunkBytes("IHDR", header);
  Bytes idat = fixture::PngChunkBytes("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  out.insert(out.end(), ihdr.begin(), ihdr.end());
  out.insert(out.end(), idat.begin(), idat.end());
  return out;
}

TEST(PngReader, FailuresLeaveTheArtUntouched) {
  PngSpec good;
  good.width = 2;
  good.height = 2;
  good.samples = Bytes(16, 1);
  Bytes cut = fixture::BuildPng(good);
  // The 20 bytes are the 12 of the end chunk, the 4 of the data chunk's checksum and the last 4 of
  // the data itself.
  cut.resize(cut.size() - 20);  // inside the image data
  PngSpec sixteen;
  sixteen.width = 1;
  sixteen.bitDepth = 16;
  sixteen.samples = Bytes(8, 3);
  PngSpec interlaced = good;
  interlaced.interlace = 1;
  PngSpec noHeader = good;
  noHeader.writeHeader = false;
  Bytes shortHeader = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // One byte short of the 13 a PNG header holds.
  Bytes tiny = fixture::PngChunkBytes("IHDR", Bytes(12, 1));
  shortHeader.insert(shortHeader.end(), tiny.begin(), tiny.end());

  struct Case {
    const char* name;
    Bytes file;
    std::string error;
  };
  // A height of 0x80000000 is negative once read as a signed 32-bit number. 32768 by 32768 passes
  // the limit per side that 32769 breaks, so its refusal comes from the total of 2^30 pixels.
  const Case cases[] = {
      {"empty", {}, "not a png"},
      {"seven bytes", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, "not a png"},
      {"wrong signature", Bytes(64, 'P'), "not a png"},
      {"signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, kUnsupported},
      {"16-bit", fixture::BuildPng(sixteen), kUnsupported},
      {"interlaced", fixture::BuildPng(interlaced), kUnsupported},
      {"no header", fixture::BuildPng(noHeader), kUnsupported},
      {"header of 12 bytes", shortHeader, kUnsupported},
      {"zero width", HeaderOnly(0, 5, 8, 0), kUnsupported},
      {"negative height", HeaderOnly(5, 0x80000000u, 8, 0), kUnsupported},
      {"side above the cap", HeaderOnly(32769, 1, 8, 0), kUnsupported},
      {"pixels above the budget", HeaderOnly(32768, 32768, 8, 0), kUnsupported},
      {"cut inside the data", cut, "png inflate failed"},
      {"data of another size", HeaderOnly(3, 3, 8, 0), "png inflate failed"},
  };
  for (const Case& c : cases) {
    game::Art art;
    // Marker values: a reader that stored the size or pixels before the decode had fully succeeded
    // would overwrite them.
    art.width = 77;
    art.rgba = {1, 2};
    std::string error;
    EXPECT_FALSE(game::ReadPng(c.file, &art, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(art.width, 77) << c.name;
    EXPECT_EQ(art.rgba, (Bytes{1, 2})) << c.name;
    EXPECT_FALSE(art.valid) << c.name;
  }
}

TEST(PngReader, NoImageDataFailsToInflate) {
  Bytes file = HeaderOnly(1, 1, 8, 0);
  // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so the header chunk takes
  // 4 + 4 + 13 + 4 = 25 bytes after the 8 of the signature.
  file.resize(8 + 25);  // signature and header chunk only
  game::Art art;
  std::string error;
  EXPECT_FALSE(game::ReadPng(file, &art, &error));
  EXPECT_EQ(error, "png inflate failed");
}

TEST(PngReader, ChunkLengthPastTheBufferEndsTheScanQuietly) {
  PngSpec spec;
  spec.width = 1;
  spec.samples = {9, 8, 7, 6};
  Bytes file = fixture::BuildPng(spec);
  // A trailing chunk whose length claims nearly 4 GiB: gathered data before it still counts.
  file.resize(file.size() - 12);  // drop IEND
  // The length is 0xFFFFFFF0. Added to an offset of 32 in 32-bit arithmetic it would wrap to 16
  // and seem to fit, so the bound has to be checked without that wrap.
  Bytes huge = {0xFF, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 1, 2, 3, 4, 5, 6, 7, 8};
  file.insert(file.end(), huge.begin(), huge.end());
  game::Art art;
  std::string error;
  ASSERT_TRUE(game::ReadPng(file, &art, &error)) << error;
  EXPECT_EQ(art.rgba, (Bytes{9, 8, 7, 6}));
}

TEST(PngReader, SidesUpToTheCapDecode) {
  PngSpec spec;
  spec.width = 32768;
  spec.colourType = 0;
  // Filter 1 adds to each byte the one on its left, so the last pixel comes out right only if the
  // whole row before it did.
  spec.filters = {1};
  spec.samples = Samples(32768, 3);
  game::Art art;
  std::string error;
  ASSERT_TRUE(game::ReadPng(fixture::BuildPng(spec), &art, &error)) << error;
  EXPECT_EQ(art.width, 32768);
  EXPECT_EQ(art.rgba[4 * 32767], spec.samples[32767]);
}

TEST(PngReader, OnePixelRgbaHoldsFourBytes) {
  game::Art art;
  std::string error;
  ASSERT_TRUE(game::ReadPng(fixture::PngRgba(1, 1, {1, 2, 3, 4}), &art, &error));
  EXPECT_EQ(art.rgba.size(), 4u);
}

}  // namespace
