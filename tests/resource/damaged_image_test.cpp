// Damaged and hostile picture and sound files: ZAR images, tiles, JPEGs and MP3s. Every call
// must return, a refusal must say why, and a cut file that loses required data is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "resource/image_codec.h"
#include "resource/mp3.h"
#include "resource/tile.h"
#include "resource/zar.h"
#include "support/damage.h"
#include "support/files.h"
#include "support/jpeg_fixture.h"
#include "support/mission_builder.h"
#include "support/mp3_fixture.h"
#include "support/process.h"
#include "support/tile_builder.h"
#include "support/zar_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::ZarRuns;
using fixture::ZarSpec;

struct ImageOutcome {
  bool ok = false;
  std::string error;
};

// Every truncation must be refused when `cutsAreFatal`; every refusal must carry a message.
void CheckDamage(const Bytes& good, int mutations, bool cutsAreFatal,
                 const std::function<ImageOutcome(const Bytes&)>& attempt) {
  ASSERT_TRUE(attempt(good).ok) << attempt(good).error;
  for (const Bytes& cut : fixture::Truncations(good)) {
    ImageOutcome o = attempt(cut);
    if (cutsAreFatal) {
      EXPECT_FALSE(o.ok) << "cut to " << cut.size() << " of " << good.size() << " bytes";
    }
    if (!o.ok) {
      EXPECT_FALSE(o.error.empty()) << "cut to " << cut.size();
    }
  }
  int index = 0;
  for (const Bytes& damaged : fixture::Mutations(good, mutations, 11)) {
    ImageOutcome o = attempt(damaged);
    if (!o.ok) {
      EXPECT_FALSE(o.error.empty()) << "mutation " << index;
    }
    ++index;
  }
}

// A picture with opaque, translucent and transparent stretches, plus a shadow row.
ZarSpec GoodZar(int version) {
  fixture::Picture picture = fixture::BlankPicture(12, 6);
  fixture::FillRect(&picture, 1, 0, 7, 3, 0x336699, 255);
  fixture::FillRect(&picture, 5, 2, 12, 5, 0xCC8844, 120);
  ZarSpec zar = fixture::ZarFromPicture(picture);
  zar.version = version;
  zar.shadowIndex = 1;
  zar.height += 1;
  ZarRuns extra;
  extra.Shadow({10, 20, 30, 40}).Transparent(8);
  zar.runs.insert(zar.runs.end(), extra.bytes.begin(), extra.bytes.end());
  return zar;
}

ImageOutcome ReadAndDecodeZar(const Bytes& bytes) {
  ImageOutcome o;
  qs::ZarImage image;
  qs::Reader reader(bytes.data(), bytes.size());
  std::vector<uint8_t> rgba;
  o.ok = image.Read(reader, &o.error) && image.DecodeToRGBA({}, &rgba, &o.error);
  if (o.ok) {
    EXPECT_EQ(rgba.size(), size_t(image.width) * size_t(image.height) * 4);
  }
  return o;
}

TEST(DamagedZar, TruncatedAndMutatedImagesOfEveryVersion) {
  for (int version : {2, 3, 4}) {
    SCOPED_TRACE("version " + std::to_string(version));
    CheckDamage(fixture::ZarBytes(GoodZar(version)), 300, true, ReadAndDecodeZar);
  }
}

TEST(DamagedZar, HostileFieldsAreRefused) {
  auto sized = [](int32_t width, int32_t height, const Bytes& runs) {
    ZarSpec z;
    z.width = width;
    z.height = height;
    z.runs = runs;
    return z;
  };
  auto withPalette = [&](std::optional<uint32_t> count, size_t stored) {
    ZarSpec z = sized(1, 1, {0x04});
    z.hasPalette = true;
    z.palette.assign(stored, 0x123456);
    z.paletteCount = count;
    return z;
  };
  ZarSpec runLength = sized(2, 2, {0x08, 0x08});
  runLength.runLength = 0xFFFFFFFFu;
  ZarSpec version5 = sized(1, 1, {0x04});
  version5.version = 5;
  struct Case {
    const char* name;
    ZarSpec zar;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"version 5", version5, "Unknown zar file type: tag='<zar>'"},
      {"width 0x7FFFFFFF", sized(0x7FFFFFFF, 1, {}), "implausible zar dimensions"},
      {"negative height", sized(4, -1, {}), "implausible zar dimensions"},
      {"32768 x 32768 overflows 32 bits of RGBA", sized(32768, 32768, {}), "implausible zar dimensions"},
      {"palette count 0xFFFFFFFF", withPalette(0xFFFFFFFFu, 1), "implausible zar palette size"},
      {"palette count 0x7FFFFFFF", withPalette(0x7FFFFFFFu, 1), "implausible zar palette size"},
      {"palette of 256 with 2 stored", withPalette(256, 2), "zar payload truncated"},
      {"run length 0xFFFFFFFF", runLength, "zar payload truncated"},
      // A plausible 256 MiB picture from a few bytes: the rows are checked before any pixel.
      {"8192 x 8192 from two bytes", sized(8192, 8192, {0xFC, 0xFC}),
       "ZAR run data exhausted before the last row"},
      {"rows of empty runs only", sized(4, 3, Bytes(64, 0x00)), "ZAR run data exhausted before the last row"},
      {"run past the edge", sized(2, 1, ZarRuns().Opaque({1, 2, 3}).bytes), "ZAR run went past edge of image"},
      {"run payload past the end", sized(4, 1, {0xF9, 1, 2}), "ZAR run payload past end of data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageOutcome o = ReadAndDecodeZar(fixture::ZarBytes(c.zar));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
  }
}

// A tile of two frames: one drawn with the trailing palette, one with a palette of its own.
Bytes GoodTile(int version) {
  fixture::Picture picture = fixture::BlankPicture(10, 6);
  fixture::FillRect(&picture, 2, 1, 8, 5, 0x80A040, 255);
  fixture::FillRect(&picture, 0, 4, 10, 6, 0x204080, 90);
  fixture::TileSpec tile = fixture::TileFromPicture(picture, 3, 4);
  tile.version = version;
  tile.flags = 3;
  tile.frames.push_back({GoodZar(4), -2, 7});
  return fixture::TileBytes(tile);
}

ImageOutcome LoadAndDecodeTile(const Bytes& bytes) {
  ImageOutcome o;
  qs::Tile tile;
  o.ok = tile.Load(bytes, &o.error);
  for (size_t i = 0; o.ok && i < tile.frames.size(); ++i) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    o.ok = tile.DecodeFrame(static_cast<int>(i), &rgba, &width, &height, &o.error);
  }
  return o;
}

TEST(DamagedTile, TruncatedAndMutatedTilesOfEveryVersion) {
  for (int version = 6; version <= 10; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    CheckDamage(GoodTile(version), 200, true, LoadAndDecodeTile);
  }
}

TEST(DamagedTile, HostileFieldsAreRefused) {
  fixture::TileSpec base = fixture::TileFromPicture(fixture::BlankPicture(2, 2), 0, 0);
  auto with = [&](const std::function<void(fixture::TileSpec&)>& change) {
    fixture::TileSpec t = base;
    change(t);
    return fixture::TileBytes(t);
  };
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"version 11", with([](auto& t) { t.version = 11; }), "Unknown tile file type: tag='<tile>' version=11"},
      {"frame count 0xFFFFFFFF", with([](auto& t) { t.frameCount = 0xFFFFFFFFu; }),
       "implausible tiledata frame count 4294967295"},
      {"frame count 0x7FFFFFFF", with([](auto& t) { t.frameCount = 0x7FFFFFFFu; }),
       "implausible tiledata frame count 2147483647"},
      {"4096 frames stated, one stored", with([](auto& t) { t.frameCount = 4096; }), "frame 1: "},
      {"palette count 0xFFFFFFFF", with([](auto& t) { t.paletteCount = 0xFFFFFFFFu; }), "bad trailing palette"},
      {"palette count 256, none stored", with([](auto& t) { t.paletteCount = 256; }),
       "truncated trailing palette"},
      {"frame of 32768 x 32768", with([](auto& t) { t.frames[0].image.width = t.frames[0].image.height = 32768; }),
       "frame 0: implausible zar dimensions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qs::Tile tile;
    std::string error;
    EXPECT_FALSE(tile.Load(c.file, &error));
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
    EXPECT_GT(error.size(), 0u);
  }
  // Frame numbers from a caller are checked too.
  qs::Tile tile;
  std::string error;
  ASSERT_TRUE(tile.Load(fixture::TileBytes(base), &error)) << error;
  std::vector<uint8_t> rgba;
  for (int index : {-1, 1, 1 << 30}) {
    EXPECT_FALSE(tile.DecodeFrame(index, &rgba, nullptr, nullptr, &error));
    EXPECT_EQ(error, "frame index out of range");
  }
}

// A smooth picture, so the encoder writes real Huffman data.
Bytes GoodJpeg(int width, int height) {
  Bytes rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      p[2] = static_cast<uint8_t>((x + y) * 7);
    }
  }
  return fixture::EncodeJpeg(width, height, rgb, 80);
}

ImageOutcome DecodeJpeg(const Bytes& bytes) {
  ImageOutcome o;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  o.ok = qs::DecodeJpegToRGBA(bytes.data(), bytes.size(), &width, &height, &pixels, &o.error);
  if (o.ok) {
    EXPECT_EQ(pixels.size(), size_t(width) * size_t(height) * 4);
  }
  return o;
}

TEST(DamagedJpeg, TruncatedAndMutatedPicturesFailCleanly) {
  const Bytes good = GoodJpeg(24, 16);
  // The decoder fills a cut scan with zeros, so only cuts before the scan must be refused.
  CheckDamage(good, 400, false, DecodeJpeg);
  const size_t scan = fixture::JpegSegment(good, 0xDA);
  ASSERT_NE(scan, 0u);
  for (const Bytes& cut : fixture::Truncations(Bytes(good.begin(), good.begin() + static_cast<long>(scan)))) {
    EXPECT_FALSE(DecodeJpeg(cut).ok) << "cut to " << cut.size();
  }
}

// Inputs the fuzz targets found, kept as they were found.
TEST(DamagedJpeg, FuzzFindingsDecodeOrFailCleanly) {
  // A scan that meets a marker before its last block: the decoder went on with a negative bit
  // count and shifted its empty bit buffer by 33 (undefined behaviour, reported by the
  // sanitizer build).
  static const char kEarlyMarker[] =
      "\xff\xd8\xff\xc0\x00\x11\x08\x00\x09\x29\x11\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x01"
      "\xa2\x00\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05"
      "\x06\x07\x08\x09\x0a\x0b\x10\x00\x02\x01\x03\x03\x02\x04\x03\x05\x05\x04\x04\x00\x00\x01\x7d\x01"
      "\x02\x03\x00\x04\x11\x05\x12\x21\x31\x41\x06\x13\x51\x61\x07\x22\x71\x14\x32\x81\x91\xa1\x08\x23"
      "\x42\xb1\xc1\x15\x52\xd1\xf0\x24\x33\x62\x72\x82\x09\x0a\x16\x17\x18\x19\x1a\x25\x26\x27\x28\x29"
      "\x2a\x34\x35\x36\x37\x38\x39\x3a\x43\x44\x45\x46\x47\x48\x49\x4a\x53\x54\x55\x56\x57\x58\x59\x5a"
      "\x63\x64\x65\x66\x67\x68\x69\x6a\xb6\x74\x75\x8a\x88\x87\x81\x7a\x83\x84\x85\x86\x87\x88\x89\x8a"
      "\x92\x93\x94\x95\x96\x97\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xff\xff\xff\xff\xb5\xb6\xb7"
      "\xb8\xb9\xba\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe1\xe2\xe3"
      "\xe4\xe5\xe6\xe7\xe8\xe9\xea\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\x01\x00\x03\x01\x01\x01\x01"
      "\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x11\x00"
      "\x02\x01\x02\x04\x04\x03\x04\x07\x05\x04\x04\x00\x01\x02\x77\x00\x01\x02\x03\x11\x04\x05\x21\x31"
      "\x06\x12\x41\x51\x07\x61\x71\x13\x22\x32\x81\x08\x14\x42\x91\xa1\xb1\xc1\x09\x23\x33\x52\xf0\x15"
      "\x62\x72\xd1\x0a\x16\x24\x34\x0e\xb4\x05\x3e\x69\x77\xce\xf8\x00\xae\x30\x7f\xe8\xb1\x4d\xab\x7c"
      "\xbf\x00\xe1\xca\x84\x79\x94\xa5\xb5\x97\xea\x97\xea\x5e\xf3\x74\x3f\x2b\x0f\xff\x00\xe4\xbe\x99"
      "\xff\x00\xc5\xff\xff\xd9\x78\x79\x7a\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x92\x93\x94\x95\x96\x97"
      "\x98\x99\x9a\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xc2\xc3\xc4"
      "\xc5\xc6\xc7\xc8\xc9\xca\xd2\xd3\xd4\xd5\xd6\xd7\xd8\xd9\xda\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea"
      "\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9\xfa\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00\x6d"
      "\x45\x17\x16\x0f\xff\x00\xe4\xbe\x99\xff\x00\xc5\xff\xff\xd9";
  const Bytes early(kEarlyMarker, kEarlyMarker + sizeof kEarlyMarker - 1);
  ASSERT_EQ(early.size(), 471u);
  ImageOutcome o = DecodeJpeg(early);
  if (!o.ok) {
    EXPECT_EQ(o.error.rfind("jpeg decode failed: ", 0), 0u) << o.error;
  }
}

// What no segment or scan of a stream writes (a quantisation table never given, the plane of a
// frame without scans, the coefficients of a progressive frame without scans) decodes as zeros,
// never as whatever the heap held before. The sanitizer build fills fresh allocations with a
// non-zero byte, so there a decoder that reads them unset gives other pixels.
TEST(DamagedJpeg, WhatTheStreamNeverWritesDecodesAsZeros) {
  struct Case {
    const char* name;
    fixture::RawJpeg spec;
    uint8_t grey;  // of every pixel
  };
  auto spec = [](int frameTable, bool progressive, bool scan, int blocks = 4) {
    fixture::RawJpeg s;
    s.blocks = blocks;
    s.frameTable = frameTable;
    s.definedTables = {0};
    s.progressive = progressive;
    s.scan = scan;
    return s;
  };
  const std::vector<Case> cases = {
      // Table 0 holds ones: the block's DC, the largest step below 0, reaches the picture far
      // below black.
      {"scan with its table given", spec(0, false, true, 1), 0},
      // Zero coefficients are the mid grey of the level shift.
      {"scan with a table never given", spec(1, false, true), 128},
      {"baseline frame without a scan", spec(0, false, false), 0},
      {"progressive frame without a scan", spec(0, true, false), 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = fixture::BuildRawJpeg(c.spec);
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::string error;
    ASSERT_TRUE(qs::DecodeJpegToRGBA(jpeg.data(), jpeg.size(), &width, &height, &pixels, &error)) << error;
    ASSERT_EQ(width, c.spec.blocks * 8);
    ASSERT_EQ(height, 8);
    Bytes expected;
    for (int i = 0; i < width * height; ++i) expected.insert(expected.end(), {c.grey, c.grey, c.grey, 255});
    EXPECT_EQ(pixels, expected);
  }
}

// A DC sum that grows by the largest step block after block overflows int once multiplied by
// the quantisation value: after two blocks with a 16-bit table, after 300 with an 8-bit one.
// The picture is garbage but decodes; the sanitizer build reports no overflow.
TEST(DamagedJpeg, DcSumsPastTheIntRangeDecode) {
  for (auto [quantValue, blocks] : {std::pair<uint16_t, int>{65535, 4}, {255, 300}}) {
    SCOPED_TRACE(quantValue);
    fixture::RawJpeg spec;
    spec.definedTables = {0};
    spec.quantValue = quantValue;
    spec.blocks = blocks;
    const Bytes jpeg = fixture::BuildRawJpeg(spec);
    int width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(qs::DecodeJpegToRGBA(jpeg.data(), jpeg.size(), &width, &height, nullptr, &error)) << error;
    EXPECT_EQ(width, blocks * 8);
  }
}

TEST(DamagedJpeg, HostileSegmentsAreRefused) {
  const Bytes good = GoodJpeg(16, 16);
  const size_t frame = fixture::JpegSegment(good, 0xC0);
  const size_t dht = fixture::JpegSegment(good, 0xC4);
  const size_t sos = fixture::JpegSegment(good, 0xDA);
  ASSERT_TRUE(frame != 0 && dht != 0 && sos != 0);
  auto with = [&](size_t at, const Bytes& patch) {
    Bytes b = good;
    for (size_t i = 0; i < patch.size(); ++i) b[at + i] = patch[i];
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"zero width", with(frame + 7, {0, 0})},
      {"65535 x 65535", with(frame + 5, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"frame length 0xFFFF", with(frame + 2, {0xFF, 0xFF})},
      {"frame length below its header", with(frame + 2, {0x00, 0x01})},
      {"component count 0", with(frame + 9, {0})},
      {"table length 0xFFFF", with(dht + 2, {0xFF, 0xFF})},
      {"table class 7", with(dht + 4, {0x70})},
      {"scan of 4 components", with(sos + 4, {4})},
      {"scan length 0", with(sos + 2, {0, 0})},
      {"scan names table 15", with(sos + 6, {0xFF})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageOutcome o = DecodeJpeg(c.file);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error.rfind("jpeg decode failed: ", 0), 0u) << o.error;
  }
}

ImageOutcome DecodeMp3(const Bytes& bytes) {
  ImageOutcome o;
  std::vector<int16_t> samples;
  int rate = 0, channels = 0;
  o.ok = qs::DecodeMp3Buffer(bytes, &rate, &channels, &samples, &o.error);
  if (o.ok) {
    EXPECT_GT(rate, 0);
    EXPECT_TRUE(channels == 1 || channels == 2);
    EXPECT_FALSE(samples.empty());
  }
  return o;
}

#define REQUIRE_LAME()                                                              \
  if (fixture::LamePath().empty()) GTEST_SKIP() << "lame is not installed (scripts/deps installs it)"

// The tags around the sound are damaged as often as the frames: their sizes are the fields
// that decide where the decoder starts and stops.
TEST(DamagedMp3, TaggedFilesCutAndMutatedFailCleanly) {
  REQUIRE_LAME();
  std::string error;
  const Bytes tone = fixture::LameTone(22050, 1, 0.15, 440.0, &error);
  ASSERT_FALSE(tone.empty()) << error;
  const Bytes tagged = fixture::Join({fixture::Id3v2Tag(Bytes(40, 'a'), true), tone, Bytes(12, 'i'),
                             fixture::ApeFooter(44), fixture::Id3v1Tag("tone")});
  CheckDamage(tagged, 300, false, DecodeMp3);
  // Cuts that keep nothing but the leading tag have no sound to give.
  for (const Bytes& cut : fixture::Truncations(Bytes(tagged.begin(), tagged.begin() + 70))) {
    EXPECT_FALSE(DecodeMp3(cut).ok) << "cut to " << cut.size();
  }
}

TEST(DamagedMp3, HostileTagSizesAreRefused) {
  REQUIRE_LAME();
  std::string error;
  const Bytes tone = fixture::LameTone(22050, 1, 0.15, 440.0, &error);
  ASSERT_FALSE(tone.empty()) << error;
  Bytes id3 = fixture::Id3v2Tag(Bytes(16, 0), true);
  for (int i = 6; i < 10; ++i) id3[i] = 0xFF;  // the top bits are not part of the size
  Bytes apeAll = fixture::Join({tone, fixture::ApeFooter(static_cast<uint32_t>(tone.size() + 32))});
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"id3v2 size with every bit set", fixture::Join({id3, tone}), "no audio frames (tags only)"},
      {"ape tag claiming the whole file", apeAll, "no audio frames (tags only)"},
      {"ape size 0xFFFFFFFF before garbage", fixture::Join({Bytes(200, 0x11), fixture::ApeFooter(0xFFFFFFFFu)}),
       "no decodable MPEG audio frames"},
      {"frame syncs with nothing behind them", Bytes(4096, 0xFF), "no decodable MPEG audio frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageOutcome o = DecodeMp3(c.file);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
  }
}

// The real program on a mission whose floor tile is damaged: the mission still runs, the tile
// is counted as not decoded, and nothing crashes.
TEST(DamagedTile, KorvaneRunsAMissionWithADamagedFloorTile) {
  fixture::MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  m.FloorArea(floor, 0, 0, 8, 8, 0);
  fixture::TileSpec wrapping = fixture::TileFromPicture(fixture::BlankPicture(2, 2), 0, 0);
  wrapping.frames[0].image.width = 8192;
  wrapping.frames[0].image.height = 8192;
  wrapping.frames[0].image.runs = {0xFC};
  const Bytes good = GoodTile(10);
  struct Case {
    const char* name;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"cut in half", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"frame count 0xFFFFFFFF", [&] {
         Bytes b = good;
         const std::string token("<tiledata>\0" "1", 12);
         const size_t count = std::search(b.begin(), b.end(), token.begin(), token.end()) - b.begin() + 13;
         EXPECT_LT(count + 4, b.size());
         for (int i = 0; i < 4; ++i) b[count + i] = 0xFF;
         qs::Tile tile;
         std::string error;
         EXPECT_FALSE(tile.Load(b, &error));
         EXPECT_EQ(error, "implausible tiledata frame count 4294967295");
         return b;
       }()},
      {"8192 x 8192 frame of one run byte", fixture::TileBytes(wrapping)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    m.Write(dir.path);
    fixture::WriteFile(dir / "tiles/ground/dirt.til", c.file);
    fixture::RunResult r = fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--frames", "1",
                                                      "--screenshot", dir / "shot.png", dir / m.missionPath});
    EXPECT_FALSE(fixture::Crashed(r)) << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("tiles 0/1 protos"), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
