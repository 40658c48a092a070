// Damaged and hostile PNG files, read as interface pictures and as font glyph strips. Every
// call must return, a refusal must say why, and a file cut inside its image data is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/damage.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/png_builder.h"
#include "ui/canvas_frame.h"
#include "ui/font.h"
#include "ui/png_reader.h"

namespace {

using fixture::Bytes;
using fixture::PngSpec;

// A palette picture with transparency, every row filter and the data split over three chunks.
Bytes GoodPalettePng() {
  PngSpec spec;
  spec.width = 7;
  spec.height = 5;
  spec.colourType = 3;
  spec.writePalette = true;
  for (int i = 0; i < 6; ++i) spec.palette.insert(spec.palette.end(), {uint8_t(40 * i), 90, uint8_t(250 - 30 * i)});
  spec.writeTransparency = true;
  spec.transparency = {0, 128, 255};
  for (int i = 0; i < 35; ++i) spec.samples.push_back(static_cast<uint8_t>(i * 5 % 7));
  spec.filters = {0, 1, 2, 3, 4};
  spec.dataChunks = 3;
  return fixture::BuildPng(spec);
}

Bytes GoodRgbaPng() {
  PngSpec spec;
  spec.width = 6;
  spec.height = 4;
  for (int i = 0; i < 6 * 4 * 4; ++i) spec.samples.push_back(static_cast<uint8_t>(i * 37));
  spec.filters = {4, 3, 2, 1};
  return fixture::BuildPng(spec);
}

struct FontOutcome {
  bool ok = false;
  std::string error;
};

FontOutcome Read(const Bytes& bytes) {
  FontOutcome o;
  game::Art art;
  o.ok = game::ReadPng(bytes, &art, &o.error);
  if (o.ok) {
    EXPECT_TRUE(art.valid);
    EXPECT_EQ(art.rgba.size(), size_t(art.width) * size_t(art.height) * 4);
  } else {
    EXPECT_FALSE(art.valid);
  }
  return o;
}

TEST(DamagedPng, CutAndMutatedFilesFailWithAMessage) {
  for (const Bytes& good : {GoodPalettePng(), GoodRgbaPng()}) {
    ASSERT_TRUE(Read(good).ok) << Read(good).error;
    // Only the closing chunk may go: everything before it carries the picture.
    const size_t end = good.size() - 12;
    for (const Bytes& cut : fixture::Truncations(good)) {
      FontOutcome o = Read(cut);
      if (cut.size() < end) {
        EXPECT_FALSE(o.ok) << "cut to " << cut.size() << " of " << good.size();
      }
      if (!o.ok) {
        EXPECT_FALSE(o.error.empty()) << "cut to " << cut.size();
      }
    }
    int index = 0;
    for (const Bytes& damaged : fixture::Mutations(good, 300, 3)) {
      FontOutcome o = Read(damaged);
      if (!o.ok) {
        EXPECT_FALSE(o.error.empty()) << "mutation " << index;
      }
      ++index;
    }
  }
}

// Signature, a header chunk and one image-data chunk holding `data`.
Bytes Headed(uint32_t width, uint32_t height, uint8_t colourType, const Bytes& data) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  for (uint32_t v : {width, height}) {
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<uint8_t>(v >> s));
  }
  header.insert(header.end(), {8, colourType, 0, 0, 0});
  for (const Bytes& chunk : {fixture::PngChunkBytes("IHDR", header), fixture::PngChunkBytes("IDAT", data),
                             fixture::PngChunkBytes("IEND", {})}) {
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

TEST(DamagedPng, HostileHeadersAndDataAreRefused) {
  const char* unsupported = "unsupported png (8-bit non-interlaced only)";
  const Bytes empty = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  // A stream of a megabyte of zeros behind a one-pixel header.
  PngSpec bomb;
  bomb.width = 1024;
  bomb.height = 1024;
  bomb.colourType = 0;
  bomb.samples = Bytes(1024 * 1024, 0);
  Bytes bombData = fixture::BuildPng(bomb);
  Bytes bombStream(bombData.begin() + 8 + 25 + 8, bombData.end() - 12 - 4);
  Bytes lengthPastEnd = Headed(1, 1, 6, empty);
  lengthPastEnd[8 + 25] = 0x7F;  // the data chunk's length becomes some 2 GiB
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"width 0xFFFFFFFF", Headed(0xFFFFFFFFu, 1, 6, empty), unsupported},
      {"width 0x7FFFFFFF", Headed(0x7FFFFFFFu, 1, 6, empty), unsupported},
      {"65536 x 65536 wraps 32 bits", Headed(65536, 65536, 6, empty), unsupported},
      // Within the pixel budget, but eight bytes of data can never fill 128 MiB of rows:
      // refused before the rows are allocated.
      {"8192 x 4096 from eight bytes", Headed(8192, 4096, 6, empty), "png inflate failed"},
      {"data chunk length past the end", lengthPastEnd, "png inflate failed"},
      {"more data than the picture holds", Headed(1, 1, 0, bombStream), "png inflate failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontOutcome o = Read(c.file);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
  }
}

// Loads a strip file as a font and draws every byte; the font must stay usable or be refused.
FontOutcome LoadAndDraw(const fixture::TempDir& dir, const Bytes& strip) {
  static int written = 0;
  const std::string path = dir / ("strip" + std::to_string(written++) + ".png");
  fixture::WriteFile(path, strip);
  game::Font font;
  FontOutcome o;
  o.ok = font.Load(path, -1, &o.error);
  if (o.ok) {
    EXPECT_FALSE(font.glyphs.empty());
    std::string text;
    for (int b = 1; b < 256; ++b) text.push_back(static_cast<char>(b));
    fixture::Frame frame(40, 12);
    font.Draw(frame.canvas, -3, 2, text, 0xFFFFFF);
    font.DrawAligned(frame.canvas, 0, 0, 40, 12, text, 0x808080, 2);
  }
  return o;
}

TEST(DamagedFont, CutAndMutatedStripsAreRefusedOrDrawInBounds) {
  fixture::TempDir dir;
  const Bytes good = fixture::FontStrip({3, 4, 5, 2, 6}, 7);
  ASSERT_TRUE(LoadAndDraw(dir, good).ok);
  for (const Bytes& cut : fixture::Truncations(good, 120)) {
    FontOutcome o = LoadAndDraw(dir, cut);
    if (cut.size() < good.size() - 12) {
      EXPECT_FALSE(o.ok) << "cut to " << cut.size();
    }
    if (!o.ok) {
      EXPECT_FALSE(o.error.empty());
    }
  }
  for (const Bytes& damaged : fixture::Mutations(good, 200, 9)) {
    FontOutcome o = LoadAndDraw(dir, damaged);
    if (!o.ok) {
      EXPECT_FALSE(o.error.empty());
    }
  }
}

}  // namespace
