/*
 * Builds zar images from a spec, reads them with qs::ZarImage and decodes them to RGBA, comparing
 * pixels, row offsets and messages. The work has two stages that fail separately: Read checks the
 * tag, sizes, palette and payload length, while DecodeToRGBA walks the runs and finds faults in
 * them. Most tests go through ReadAndDecode, which decodes only after a good read. The tests on
 * shadow bytes and read errors drive the reader themselves, because they also check its state.
 */
#include "resource/zar.h"

#include <gtest/gtest.h>

#include "resource/util.h"
#include "support/zar_builder.h"

namespace {

using fixture::ZarRuns;
using fixture::ZarSpec;
using Bytes = std::vector<uint8_t>;

// The outcome of both stages. When the read fails, decodeOk stays false and rgba stays empty. The
// image is kept so that a test can look at its row offsets or decode it a second time.
struct ZarDecoded {
  bool readOk = false;
  bool decodeOk = false;
  std::string error;
  Bytes rgba;
  qs::ZarImage image;
};

// The fallback palette is for images that bring none; left out, it is empty and their colours come
// out black.
ZarDecoded ReadAndDecode(const Bytes& bytes, const std::vector<uint32_t>& fallback = {}) {
  ZarDecoded d;
  qs::Reader reader(bytes.data(), bytes.size());
  d.readOk = d.image.Read(reader, &d.error);
  if (d.readOk) d.decodeOk = d.image.DecodeToRGBA(fallback, &d.rgba, &d.error);
  return d;
}

Bytes Px(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }

Bytes Join(std::initializer_list<Bytes> pixels) {
  Bytes out;
  for (const Bytes& p : pixels) out.insert(out.end(), p.begin(), p.end());
  return out;
}

ZarSpec Spec(int width, int height, const Bytes& runs) {
  ZarSpec z;
  z.width = width;
  z.height = height;
  z.runs = runs;
  return z;
}

TEST(ZarImage, DecodesEveryRunKind) {
  ZarSpec z = Spec(4, 2, {});
  z.hasPalette = true;
  z.palette = {0x112233, 0xFF445566, 0x778899};  // the top byte is ignored
  // Shadow pixels take their colour from this palette entry, 0x778899, and only their alpha from
  // the run.
  z.shadowIndex = 2;
  z.runs = ZarRuns()
               .Transparent(1)
               .Opaque({0, 1})
               .Shadow({0x40})
               .Translucent({{1, 0x80}, {5, 0x10}})  // index 5 is past the palette: black
               .Raw({0x00})                          // an empty run adds nothing
               .Opaque({2, 0})
               .bytes;
  ZarDecoded d = ReadAndDecode(fixture::ZarBytes(z));
  ASSERT_TRUE(d.decodeOk) << d.error;
  EXPECT_EQ(d.rgba, Join({Px(0, 0, 0, 0), Px(0x11, 0x22, 0x33, 255), Px(0x44, 0x55, 0x66, 255),
                          Px(0x77, 0x88, 0x99, 0x40), Px(0x44, 0x55, 0x66, 0x80),
                          Px(0, 0, 0, 0x10), Px(0x77, 0x88, 0x99, 255),
                          Px(0x11, 0x22, 0x33, 255)}));
  // Offsets into the run data, with the end as last entry. Row 0 uses 1 + 3 + 2 = 6 bytes. Row 1
  // adds 5 for the translucent pairs, 1 for the empty run and 3 for the opaque run, which gives
  // 15.
  EXPECT_EQ(d.image.rowOffsets, (std::vector<uint32_t>{0, 6, 15}));
}

TEST(ZarImage, PaletteChoice) {
  // One pixel of each coloured kind: index 1 opaque, index 0 with alpha 0x20, and a shadow with
  // alpha 0x30.
  Bytes runs = ZarRuns().Opaque({1}).Translucent({{0, 0x20}}).Shadow({0x30}).bytes;
  std::vector<uint32_t> fallback = {0xA0B0C0, 0x010203};

  ZarSpec none = Spec(3, 1, runs);
  none.version = 3;
  // Without a palette of its own the image uses the caller's; the shadow index is 0 then.
  ZarDecoded withFallback = ReadAndDecode(fixture::ZarBytes(none), fallback);
  ASSERT_TRUE(withFallback.decodeOk) << withFallback.error;
  EXPECT_EQ(withFallback.rgba,
            Join({Px(1, 2, 3, 255), Px(0xA0, 0xB0, 0xC0, 0x20), Px(0xA0, 0xB0, 0xC0, 0x30)}));

  // With no palette on either side every colour is black, but the alpha values still come from the
  // runs.
  ZarDecoded empty = ReadAndDecode(fixture::ZarBytes(none), {});
  ASSERT_TRUE(empty.decodeOk) << empty.error;
  EXPECT_EQ(empty.rgba, Join({Px(0, 0, 0, 255), Px(0, 0, 0, 0x20), Px(0, 0, 0, 0x30)}));

  ZarSpec own = none;
  own.hasPalette = true;
  own.palette = {0x0000FF, 0x00FF00};
  // The image's own palette goes before the caller's. Version 3 has no shadow byte, so the shadow
  // pixel again uses index 0, here blue.
  ZarDecoded ownWins = ReadAndDecode(fixture::ZarBytes(own), fallback);
  ASSERT_TRUE(ownWins.decodeOk) << ownWins.error;
  EXPECT_EQ(ownWins.rgba, Join({Px(0, 255, 0, 255), Px(0, 0, 255, 0x20), Px(0, 0, 255, 0x30)}));
}

TEST(ZarImage, ShadowByteOnlyInVersionFourWithPalette) {
  struct Case {
    int version;
    bool palette;
    uint8_t expectedShadow;
  };
  for (Case c : {Case{2, true, 0}, Case{3, true, 0}, Case{4, true, 7}, Case{4, false, 0}}) {
    ZarSpec z = Spec(1, 1, ZarRuns().Shadow({9}).bytes);
    z.version = c.version;
    z.hasPalette = c.palette;
    // Eight entries, so that the shadow index 7 names the last one.
    if (c.palette) z.palette = {1, 2, 3, 4, 5, 6, 7, 0x123456};
    z.shadowIndex = 7;
    Bytes bytes = fixture::ZarBytes(z);
    bytes.push_back(0xEE);  // the next block's first byte must stay unread
    qs::ZarImage image;
    qs::Reader reader(bytes.data(), bytes.size());
    std::string error;
    ASSERT_TRUE(image.Read(reader, &error)) << c.version << " " << error;
    // Exactly one byte is left over. A shadow byte read where there is none, or missed where there
    // is one, would shift the position and the runs.
    EXPECT_EQ(reader.position, bytes.size() - 1) << c.version;
    EXPECT_EQ(image.version, c.version);
    EXPECT_EQ(image.shadowIndex, c.expectedShadow) << c.version;
    EXPECT_EQ(image.runs, z.runs);
  }
}

TEST(ZarImage, PicturesRoundTrip) {
  // A picture wider than one run can hold, with every kind of pixel.
  fixture::Picture picture = fixture::BlankPicture(150, 7);
  fixture::FillRect(&picture, 3, 0, 140, 5, 0x336699, 255);
  fixture::FillRect(&picture, 20, 2, 90, 7, 0xCC8800, 100);
  fixture::FillRect(&picture, 100, 1, 101, 6, 0xFFFFFF, 255);
  // The colours go either into the image itself or into a palette shared by the caller, which is
  // then passed as the fallback. In the first case the fallback stays empty, so the image must
  // bring its own.
  for (bool shared : {false, true}) {
    std::vector<uint32_t> palette;
    ZarSpec z = fixture::ZarFromPicture(picture, shared ? &palette : nullptr);
    ZarDecoded d = ReadAndDecode(fixture::ZarBytes(z), palette);
    ASSERT_TRUE(d.decodeOk) << d.error;
    EXPECT_EQ(d.rgba, picture.rgba);
  }
}

TEST(ZarImage, EmptyImagesDecodeToNothing) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
    // The run bytes would be an overrun if they were decoded, as 0xFF announces 63 pixels. With no
    // pixels to fill they are not looked at.
    ZarDecoded d = ReadAndDecode(fixture::ZarBytes(Spec(w, h, {0xFF, 0x13})));
    EXPECT_TRUE(d.decodeOk) << d.error;
    EXPECT_TRUE(d.rgba.empty());
  }
}

TEST(ZarImage, BytesAfterTheLastRowAreIgnored) {
  // The two transparent pixels complete the only row, so decoding ends before the 0xFF run that
  // would pass the edge.
  ZarDecoded d = ReadAndDecode(fixture::ZarBytes(Spec(2, 1, ZarRuns().Transparent(2).Raw({0xFF, 0x07}).bytes)));
  EXPECT_TRUE(d.decodeOk) << d.error;
  EXPECT_EQ(d.rgba, Bytes(8, 0));
}

TEST(ZarImage, ReadErrors) {
  struct Case {
    const char* what;
    ZarSpec spec;
    std::string message;
    // When true, the reader must also be marked as failed. When false, its state is simply not
    // checked.
    bool marksReader;
  };
  // Starts from a sound 2 by 1 image and changes one thing, so each message can be traced to a
  // single cause.
  auto with = [](auto change) {
    ZarSpec z = Spec(2, 1, ZarRuns().Transparent(2).bytes);
    change(z);
    return z;
  };
  // Several values are one past a limit accepted in the next test: 32769 for a side and 257 for
  // the palette. For "payload" the length claims 3 bytes where the single transparent run takes 1.
  // The length 0xFFFFFFFF must be refused against the bytes left, without trying to hold that
  // much.
  std::vector<Case> cases = {
      {"tag", with([](ZarSpec& z) { z.tag = "<zaX>"; }), "Unknown zar file type: tag='<zaX>'", true},
      {"version 5", with([](ZarSpec& z) { z.version = 5; }), "Unknown zar file type: tag='<zar>'", true},
      {"version 1", with([](ZarSpec& z) { z.version = 1; }), "Unknown zar file type: tag='<zar>'", true},
      {"version text", with([](ZarSpec& z) { z.versionText = "4x"; }),
       "Unknown zar file type: tag='<zar>'", true},
      {"width", with([](ZarSpec& z) { z.width = 32769; }), "implausible zar dimensions", true},
      {"negative", with([](ZarSpec& z) { z.height = -1; }), "implausible zar dimensions", true},
      // Each side fits, but the RGBA output would pass 256 MiB.
      {"area", with([](ZarSpec& z) { z.width = 8192, z.height = 8193; }),
       "implausible zar dimensions", true},
      {"palette", with([](ZarSpec& z) { z.hasPalette = true, z.palette.assign(257, 0); }),
       "implausible zar palette size", true},
      {"palette short", with([](ZarSpec& z) { z.hasPalette = true, z.paletteCount = 200; }),
       "zar payload truncated", true},
      {"payload", with([](ZarSpec& z) { z.runLength = 3; }), "zar payload truncated", false},
      {"huge payload", with([](ZarSpec& z) { z.runLength = 0xFFFFFFFF; }), "zar payload truncated", false},
  };
  for (const Case& c : cases) {
    Bytes bytes = fixture::ZarBytes(c.spec);
    qs::Reader reader(bytes.data(), bytes.size());
    qs::ZarImage image;
    std::string error;
    EXPECT_FALSE(image.Read(reader, &error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
    if (c.marksReader) {
      EXPECT_TRUE(reader.failed) << c.what;
    }
  }
}

TEST(ZarImage, LimitsThatAreAccepted) {
  // The widest row allowed. A run header has six bits for its length, so at most 63 pixels fit in
  // one run and the row needs many of them.
  ZarSpec wide = Spec(32768, 1, ZarRuns().Transparent(32768).bytes);
  ZarDecoded d = ReadAndDecode(fixture::ZarBytes(wide));
  EXPECT_TRUE(d.decodeOk) << d.error;
  EXPECT_EQ(d.rgba.size(), 32768u * 4);

  // Exactly 256 MiB of output is still allowed (read only: no need to decode it here).
  ZarSpec big = Spec(8192, 8192, {});
  qs::ZarImage image;
  Bytes bytes = fixture::ZarBytes(big);
  qs::Reader reader(bytes.data(), bytes.size());
  std::string error;
  EXPECT_TRUE(image.Read(reader, &error)) << error;

  ZarSpec full = Spec(1, 1, ZarRuns().Opaque({255}).bytes);
  full.hasPalette = true;
  full.palette.assign(256, 0);
  // The last entry of a full palette is the one used, so an index of 255 has to reach it.
  full.palette[255] = 0xABCDEF;
  d = ReadAndDecode(fixture::ZarBytes(full));
  ASSERT_TRUE(d.decodeOk) << d.error;
  EXPECT_EQ(d.rgba, Px(0xAB, 0xCD, 0xEF, 255));
}

TEST(ZarImage, BadRunDataFailsEveryDecode) {
  struct Case {
    const char* what;
    int width, height;
    Bytes runs;
    const char* message;
  };
  // A header byte holds the length above its two kind bits. "payload" announces three opaque
  // pixels but has two bytes, and "pairs" needs four bytes for two translucent pixels but has
  // three. "past edge" puts 2 + 2 pixels in a row of 3. Empty runs use up data without filling
  // pixels, so "zero runs" ends as exhausted.
  std::vector<Case> cases = {
      {"past edge", 3, 1, ZarRuns().Transparent(2).Opaque({1, 1}).bytes, "ZAR run went past edge of image"},
      {"exhausted", 2, 2, ZarRuns().Transparent(2).bytes, "ZAR run data exhausted before the last row"},
      {"payload", 3, 1, {(3 << 2) | 1, 0, 0}, "ZAR run payload past end of data"},
      {"pairs", 2, 1, {(2 << 2) | 2, 0, 0, 0}, "ZAR run payload past end of data"},
      {"zero runs", 2, 1, {0, 0, 0}, "ZAR run data exhausted before the last row"},
  };
  for (const Case& c : cases) {
    ZarDecoded d = ReadAndDecode(fixture::ZarBytes(Spec(c.width, c.height, c.runs)));
    // Read accepts these images, since the faults lie in the runs and show only on decoding.
    ASSERT_TRUE(d.readOk) << c.what;
    EXPECT_FALSE(d.decodeOk) << c.what;
    EXPECT_EQ(d.error, c.message) << c.what;
    EXPECT_TRUE(d.image.rowOffsets.empty()) << c.what;
    std::string again;
    Bytes rgba;
    // The second try must fail in the same way; a half-filled row table left from the first could
    // otherwise pass as a finished one.
    EXPECT_FALSE(d.image.DecodeToRGBA({}, &rgba, &again));
    EXPECT_EQ(again, c.message) << c.what;
  }
}

TEST(ZarImage, DamagedBytesAreRefusedWithAMessageOrReadWhole) {
  ZarSpec z = fixture::ZarFromPicture([] {
    fixture::Picture p = fixture::BlankPicture(20, 6);
    fixture::FillRect(&p, 2, 1, 18, 5, 0x445566, 255);
    fixture::FillRect(&p, 5, 0, 9, 6, 0x112233, 77);
    return p;
  }());
  Bytes good = fixture::ZarBytes(z);
  qs::Lcg rng;
  // The first rounds cut the image to every length from 0 to one short of whole. The rest
  // overwrite one to four bytes at random places, and some of those images may still be valid.
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = good;
    if (round < static_cast<int>(good.size())) {
      bytes.resize(round);  // every truncation
    } else {
      for (int flips = 1 + rng.Next() % 4; flips > 0; --flips) {
        bytes[rng.Next() % bytes.size()] = static_cast<uint8_t>(rng.Next());
      }
    }
    // Refused with a message, or read whole: every pixel decoded; a cut image is refused.
    ZarDecoded d = ReadAndDecode(bytes, {1, 2, 3});
    const std::string what = round < static_cast<int>(good.size()) ? "cut to " + std::to_string(round)
                                                                   : "round " + std::to_string(round);
    if (round < static_cast<int>(good.size())) {
      EXPECT_FALSE(d.decodeOk) << what;
    }
    if (!d.decodeOk) {
      EXPECT_FALSE(d.error.empty()) << what;
    }
    if (d.decodeOk) {
      // The expected size follows the width and height that were read, as the damage may have
      // changed them.
      EXPECT_EQ(d.rgba.size(), size_t(d.image.width) * size_t(d.image.height) * 4) << what;
    }
  }
}

}  // namespace
