/*
 * Builds tile files from a small spec, loads them with qs::Tile and checks the fields, the decoded
 * pixels and the exact error messages. A tile is a versioned header, a block of frames and a
 * trailing palette. Load reads all of it but leaves the pixel runs undecoded, so faults in them
 * come out later, in DecodeFrame. The damage test therefore has to go through both calls before it
 * may call a file good.
 */
#include "resource/tile.h"

#include <gtest/gtest.h>

#include <functional>

#include "resource/util.h"
#include "support/tile_builder.h"

namespace {

using fixture::TileSpec;
using Bytes = std::vector<uint8_t>;

fixture::ZarSpec TileDot(uint8_t index) {
  fixture::ZarSpec z;
  z.width = 1;
  z.height = 1;
  z.runs = fixture::ZarRuns().Opaque({index}).bytes;
  return z;
}

// The common starting point. Its single pixel uses index 1, not 0, so a correct decode gives
// 0x112233 and can't be confused with black or zeroed memory.
TileSpec OneFrameTile() {
  TileSpec tile;
  tile.frames.push_back({TileDot(1), 3, -4});
  tile.palette = {0x000000, 0x112233};
  return tile;
}

// The flags take a different number of bytes in different versions but always end up in one 16-bit
// value. Reading too few or too many would shift the <tiledata> block that comes later, so the
// frame checks also guard the length.
TEST(Tile, FlagLayoutsOfEveryVersion) {
  struct Case {
    int version;
    Bytes flagBytes;
    uint16_t flags;
  };
  // Version 10 reads two bytes, low byte first: EF BE gives 0xBEEF. Version 9 has one byte. In
  // version 8 the bytes 77 05 give 5, so the first one has no part in the value. The three bytes
  // of version 7 and the four of version 6 come down to 1 and 3.
  std::vector<Case> cases = {
      {10, {0xEF, 0xBE}, 0xBEEF}, {9, {0xFF}, 255},
      {8, {0x77, 0x05}, 5},       {7, {0x00, 0x03, 0x02}, 1},
      {6, {0xAA, 0x01, 0xBB, 0x01}, 3},
  };
  for (const Case& c : cases) {
    TileSpec spec = OneFrameTile();
    spec.version = c.version;
    spec.flagBytes = c.flagBytes;
    for (int i = 0; i < 5; ++i) spec.headerBytes[i] = static_cast<uint8_t>(i + 1);
    spec.headerValues[0] = 40;
    spec.headerValues[1] = -20;
    spec.headerValues[2] = 7;
    spec.headerValues[3] = 0x7FFFFFFF;
    qs::Tile tile;
    std::string error;
    ASSERT_TRUE(tile.Load(fixture::TileBytes(spec), &error)) << c.version << " " << error;
    EXPECT_EQ(tile.header.version, c.version);
    EXPECT_EQ(tile.header.flags, c.flags) << c.version;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tile.header.headerBytes[i], i + 1);
    EXPECT_EQ(tile.header.headerValues[0], 40);
    EXPECT_EQ(tile.header.headerValues[1], -20);
    EXPECT_EQ(tile.header.headerValues[3], 0x7FFFFFFF);
    ASSERT_EQ(tile.frames.size(), 1u);
    EXPECT_EQ(tile.frames[0].x, 3);
    EXPECT_EQ(tile.frames[0].y, -4);
  }
  // The builder's own layouts read back the same flags.
  for (int version = 6; version <= 10; ++version) {
    TileSpec spec = OneFrameTile();
    spec.version = version;
    spec.flags = 3;
    // Filler is set to ones instead of zeros, so filler that was taken for flags would change the
    // expected 3.
    spec.padding = 0xFF;
    qs::Tile tile;
    std::string error;
    ASSERT_TRUE(tile.Load(fixture::TileBytes(spec), &error)) << error;
    EXPECT_EQ(tile.header.flags, 3) << version;
  }
}

// The header fields can also be read on their own, without the token in front. The version is then
// not in the bytes, so ReadV10Payload has to set it to 10 itself.
TEST(Tile, Version10PayloadWithoutToken) {
  TileSpec spec;
  spec.version = 10;
  spec.flags = 0x1234;
  spec.headerBytes[4] = 9;
  spec.headerValues[2] = -3;
  fixture::ByteWriter out;
  fixture::WriteTileHeaderFields(out, spec);
  qs::TileHeader header;
  qs::Reader reader(out.bytes.data(), out.Size());
  ASSERT_TRUE(header.ReadV10Payload(reader));
  // The payload has to be used up exactly, so that a caller can go on reading behind it: 3 + 16 +
  // 2 + 2 = 23 bytes.
  EXPECT_EQ(reader.position, out.Size());
  EXPECT_EQ(header.version, 10);
  EXPECT_EQ(header.flags, 0x1234);
  EXPECT_EQ(header.headerBytes[4], 9);
  EXPECT_EQ(header.headerValues[2], -3);

  qs::Reader shortReader(out.bytes.data(), out.Size() - 1);
  EXPECT_FALSE(header.ReadV10Payload(shortReader));
}

TEST(Tile, NoFramesMeansNoPalette) {
  TileSpec spec;
  Bytes bytes = fixture::TileBytes(spec);
  // With no frames the reader stops before the palette, so these extra bytes neither fail the load
  // nor turn into colours.
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  qs::Tile tile;
  std::string error;
  ASSERT_TRUE(tile.Load(bytes, &error)) << error;
  EXPECT_TRUE(tile.frames.empty());
  EXPECT_TRUE(tile.palette.empty());
}

// The limit itself is allowed; 4097 is the first count refused, as LoadErrors shows. The plain
// 4096 below pins the constant's value.
TEST(Tile, MostFramesAccepted) {
  TileSpec spec;
  spec.frames.assign(qs::kTileMaxFrames, {TileDot(0), 0, 0});
  qs::Tile tile;
  std::string error;
  ASSERT_TRUE(tile.Load(fixture::TileBytes(spec), &error)) << error;
  EXPECT_EQ(tile.frames.size(), 4096u);
}

TEST(Tile, LoadErrors) {
  struct Case {
    const char* what;
    std::function<void(TileSpec&)> change;
    std::string message;
  };
  // A frame error is prefixed with the frame's index, counted from 0. In "frames short" three
  // frames are claimed and one is written, so the fault is found at frame 1. The "data version"
  // message shows a correct tag, because that text leaves the version out.
  std::vector<Case> cases = {
      {"tag", [](auto& t) { t.tag = "<tilx>"; }, "Unknown tile file type: tag='<tilx>' version=10"},
      {"version 11", [](auto& t) { t.version = 11; }, "Unknown tile file type: tag='<tile>' version=11"},
      {"version 5", [](auto& t) { t.version = 5; }, "Unknown tile file type: tag='<tile>' version=5"},
      {"data tag", [](auto& t) { t.dataTag = "<tiledat>"; }, "Unknown tiledata file type: tag='<tiledat>'"},
      {"data version", [](auto& t) { t.dataVersion = 2; }, "Unknown tiledata file type: tag='<tiledata>'"},
      {"frame count", [](auto& t) { t.frameCount = 4097; }, "implausible tiledata frame count 4097"},
      {"huge frame count", [](auto& t) { t.frameCount = 0xFFFFFFFF; },
       "implausible tiledata frame count 4294967295"},
      {"frame image", [](auto& t) { t.frames.push_back({TileDot(0), 0, 0}), t.frames[1].image.width = -1; },
       "frame 1: implausible zar dimensions"},
      {"frames short", [](auto& t) { t.frameCount = 3, t.palette.clear(); }, "frame 1: Unknown zar file type: tag=''"},
      {"palette", [](auto& t) { t.palette.assign(257, 0); }, "bad trailing palette"},
      {"palette short", [](auto& t) { t.paletteCount = 9; }, "truncated trailing palette"},
  };
  for (const Case& c : cases) {
    TileSpec spec = OneFrameTile();
    c.change(spec);
    qs::Tile tile;
    std::string error;
    EXPECT_FALSE(tile.Load(fixture::TileBytes(spec), &error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST(Tile, TruncatedFiles) {
  TileSpec spec = OneFrameTile();
  Bytes full = fixture::TileBytes(spec);
  const size_t token = 7 + 3;  // "<tile>" NUL "10" NUL
  // 10 bytes of token and 23 of fields put the end of the header at 33.
  const size_t header = token + 3 + 16 + 2 + 2;
  struct Case {
    size_t cut;
    std::string message;
  };
  // The cut is the number of bytes kept. header + 13 keeps the <tiledata> token, which is 10
  // characters, a NUL, one digit and a NUL, but loses the frame count after it.
  for (Case c : {Case{token + 5, "truncated <tile> header"}, Case{header - 1, "truncated <tile> header"},
                 Case{header + 13, "truncated <tiledata>"}, Case{full.size() - 10, "bad trailing palette"},
                 Case{full.size() - 1, "truncated trailing palette"}}) {
    qs::Tile tile;
    std::string error;
    EXPECT_FALSE(tile.Load(Bytes(full.begin(), full.begin() + c.cut), &error)) << c.cut;
    EXPECT_EQ(error, c.message) << c.cut;
  }
}

// A frame with its own palette uses that one; a frame without falls back to the tile's trailing
// palette. Both frames use index 1, so the colour shows which palette was taken.
TEST(Tile, DecodeFramePalettes) {
  TileSpec spec = OneFrameTile();
  fixture::ZarSpec own = TileDot(1);
  own.hasPalette = true;
  own.palette = {0, 0xA1B2C3};
  spec.frames.push_back({own, 0, 0});
  fixture::Picture picture = fixture::BlankPicture(5, 3);
  fixture::FillRect(&picture, 1, 0, 4, 3, 0x405060, 255);
  // Together the two fills give untouched pixels, opaque ones and a row with an alpha of 90, so
  // the round trip covers all three.
  fixture::FillRect(&picture, 0, 1, 5, 2, 0x102030, 90);
  qs::Tile tile;
  std::string error;
  ASSERT_TRUE(tile.Load(fixture::TileBytes(spec), &error)) << error;
  Bytes rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(tile.DecodeFrame(0, &rgba, &w, &h, &error)) << error;
  EXPECT_EQ(rgba, (Bytes{0x11, 0x22, 0x33, 255}));  // trailing palette
  EXPECT_EQ(w, 1);
  ASSERT_TRUE(tile.DecodeFrame(1, &rgba, &w, &h, &error)) << error;
  EXPECT_EQ(rgba, (Bytes{0xA1, 0xB2, 0xC3, 255}));  // its own palette wins
  EXPECT_FALSE(tile.DecodeFrame(2, &rgba, &w, &h, &error));
  EXPECT_EQ(error, "frame index out of range");
  EXPECT_FALSE(tile.DecodeFrame(-1, &rgba, &w, &h, &error));

  TileSpec fromPicture = fixture::TileFromPicture(picture, 0, 0);
  // Loads into a tile that already holds two frames; the old frames and palette must not show
  // through.
  ASSERT_TRUE(tile.Load(fixture::TileBytes(fromPicture), &error)) << error;
  ASSERT_TRUE(tile.DecodeFrame(0, &rgba, &w, &h, &error)) << error;
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(rgba, picture.rgba);
}

// The width and height are set even when decoding fails, so a caller can still tell how big the
// frame was meant to be. Load accepts this tile because it does not compare the runs with the
// width.
TEST(Tile, SizesReportedWhenDecodeFails) {
  TileSpec spec = OneFrameTile();
  spec.frames[0].image.width = 6;  // the run covers one pixel of six
  qs::Tile tile;
  std::string error;
  ASSERT_TRUE(tile.Load(fixture::TileBytes(spec), &error)) << error;
  Bytes rgba;
  int w = 0, h = 0;
  EXPECT_FALSE(tile.DecodeFrame(0, &rgba, &w, &h, &error));
  EXPECT_EQ(error, "ZAR run data exhausted before the last row");
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 1);
}

TEST(Tile, DamagedBytesAreRefusedWithAMessageOrReadWhole) {
  fixture::Picture picture = fixture::BlankPicture(12, 8);
  fixture::FillRect(&picture, 1, 1, 11, 7, 0x405060, 255);
  TileSpec spec = fixture::TileFromPicture(picture, 1, 2);
  // A second frame makes the damage also hit data that follows another frame, where an error in
  // the first one's length would show.
  spec.frames.push_back(spec.frames[0]);
  Bytes good = fixture::TileBytes(spec);
  qs::Lcg rng;
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = good;
    // At least one byte is always lost, so these rounds may never pass. The odd rounds may, if the
    // overwritten bytes happen to leave a valid tile.
    if (round % 2 == 0) {
      bytes.resize(rng.Next() % good.size());
    } else {
      for (int flips = 1 + rng.Next() % 4; flips > 0; --flips) {
        bytes[rng.Next() % bytes.size()] = static_cast<uint8_t>(rng.Next());
      }
    }
    // Refused with a message, or read whole: every frame decoded to its size; a cut tile is
    // refused somewhere.
    const std::string what = "round " + std::to_string(round) + " of " + std::to_string(bytes.size()) + " bytes";
    qs::Tile tile;
    std::string error;
    bool ok = tile.Load(bytes, &error);
    // Stops at the first frame that fails, so that its message is the one checked at the end.
    for (size_t i = 0; ok && i < tile.frames.size(); ++i) {
      Bytes rgba;
      int w = 0, h = 0;
      ok = tile.DecodeFrame(static_cast<int>(i), &rgba, &w, &h, &error);
      if (ok) {
        EXPECT_EQ(rgba.size(), size_t(w) * size_t(h) * 4) << what;
      }
    }
    if (round % 2 == 0) {
      EXPECT_FALSE(ok) << what;
    }
    if (!ok) {
      EXPECT_FALSE(error.empty()) << what;
    }
  }
}

}  // namespace
