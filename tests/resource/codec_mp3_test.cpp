/*
 * Decodes MP3 data with qs::DecodeMp3Buffer and checks the rate, channels, samples and error text.
 * The input is mostly short tones that Tone() has lame encode and then caches, with tags joined
 * on, a second tone appended or bytes damaged. The tag, joining and thread tests compare against a
 * plain decode of the same tone. Tests that need a tone begin with REQUIRE_LAME() and are skipped
 * without the encoder; the one on files without audio builds its own bytes and runs regardless.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "resource/mp3.h"
#include "support/mp3_fixture.h"
#include "support/files.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
  bool ok = false;
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  std::string error;
};

Decoded Decode(const Bytes& file) {
  Decoded d;
  d.ok = qs::DecodeMp3Buffer(file, &d.rate, &d.channels, &d.samples, &d.error);
  return d;
}

// Tones are made once per test program: lame takes a moment per file.
const Bytes& Tone(int rate, int channels, double seconds = 0.5) {
  // A std::map keeps its elements in place, so a returned reference stays good while later calls
  // add tones. The map has no lock: a test that starts threads must fetch its tone first.
  static std::map<std::tuple<int, int, double>, Bytes> cache;
  auto key = std::make_tuple(rate, channels, seconds);
  auto it = cache.find(key);
  if (it == cache.end()) {
    std::string error;
    Bytes mp3 = fixture::LameTone(rate, channels, seconds, 440.0, &error);
    EXPECT_FALSE(mp3.empty()) << error;
    it = cache.emplace(key, std::move(mp3)).first;
  }
  return it->second;
}

// A macro, because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave just the helper and the test would run on.
#define REQUIRE_LAME()                                                              \
  if (fixture::LamePath().empty()) GTEST_SKIP() << "lame is not installed (scripts/deps installs it)"

// Zero crossings per second of one channel, over the middle of the sound.
double Frequency(const std::vector<int16_t>& samples, int channels, int channel, int rate) {
  size_t frames = samples.size() / channels;
  // The middle half leaves out the encoder's delay and padding at the ends.
  size_t from = frames / 4, to = frames * 3 / 4;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    int16_t a = samples[(i - 1) * channels + channel], b = samples[i * channels + channel];
    if ((a < 0) != (b < 0)) ++crossings;
  }
  // A tone crosses zero twice per period: 220 crossings over 11025 frames at 44100 Hz give 110 *
  // 44100 / 11025 = 440.
  return crossings / 2.0 * rate / static_cast<double>(to - from);
}

TEST(Mp3, DecodesTonesAtTheirOwnRateAndChannels) {
  REQUIRE_LAME();
  for (int rate : {44100, 22050}) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
      Decoded d = Decode(Tone(rate, channels));
      ASSERT_TRUE(d.ok) << d.error;
      EXPECT_EQ(d.rate, rate);
      EXPECT_EQ(d.channels, channels);
      // Whole frames (1152 samples in MPEG-1, 576 in MPEG-2), nothing trimmed: at least
      // the input, at most the encoder's delay and padding and an info frame more.
      size_t frame = (rate == 44100 ? 1152u : 576u) * channels;
      EXPECT_EQ(d.samples.size() % frame, 0u);
      // Samples of both channels are counted together. Half a second of 44100 Hz stereo is 44100
      // samples, so the upper bound is 44100 + 9216 = 53316. At 22050 Hz the same slack amounts to
      // eight 576-sample frames.
      size_t input = static_cast<size_t>(rate / 2) * channels;
      EXPECT_GE(d.samples.size(), input);
      EXPECT_LE(d.samples.size(), input + 4 * 1152 * channels);
      EXPECT_NEAR(Frequency(d.samples, channels, 0, rate), 440.0, 15.0);
      if (channels == 2) {
        // The second channel carries twice the pitch, so swapped or merged channels would show.
        EXPECT_NEAR(Frequency(d.samples, channels, 1, rate), 880.0, 25.0);
      }
    }
  }
}

TEST(Mp3, TagsAroundTheAudioAreSkipped) {
  REQUIRE_LAME();
  const Bytes& tone = Tone(44100, 2);
  Decoded bare = Decode(tone);
  ASSERT_TRUE(bare.ok) << bare.error;
  // Tag contents that are themselves valid MPEG audio: decoded as sound if not skipped.
  const Bytes& blip = Tone(44100, 2, 0.1);
  Bytes apeItems = fixture::Join({blip, Bytes(7, 'x')});
  // The size in the footer counts the items and the footer's own 32 bytes.
  Bytes ape = fixture::Join({apeItems, fixture::ApeFooter(static_cast<uint32_t>(apeItems.size() + 32))});
  struct Case {
    const char* name;
    Bytes file;
  };
  // In "ape before id3v1" the APE footer is not at the end of the file; looking for it only there
  // would leave the blip to be decoded as sound.
  const std::vector<Case> cases = {
      {"id3v2", fixture::Join({fixture::Id3v2Tag(Bytes(300, 0), false), tone})},
      {"id3v2 with footer", fixture::Join({fixture::Id3v2Tag(blip, true), tone})},
      {"id3v1", fixture::Join({tone, fixture::Id3v1Tag("tone")})},
      {"ape", fixture::Join({tone, ape})},
      {"ape before id3v1", fixture::Join({tone, ape, fixture::Id3v1Tag("tone")})},
      {"all of them",
       fixture::Join({fixture::Id3v2Tag(Bytes(40, 0), true), tone, ape, fixture::Id3v1Tag("all")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = Decode(c.file);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.samples.size(), bare.samples.size());
    EXPECT_TRUE(d.samples == bare.samples);
  }
}

TEST(Mp3, TagsOnlyAndUndecodableFiles) {
  Bytes noSync(4096);
  uint32_t seed = 99;
  for (uint8_t& b : noSync) {
    seed = seed * 214013u + 2531011u;
    b = static_cast<uint8_t>((seed >> 16) % 255);  // never 0xFF: no frame sync anywhere
  }
  Bytes smallJunk(noSync.begin(), noSync.begin() + 100);
  Bytes hugeId3 = fixture::Id3v2Tag(Bytes(50, 0), false);
  // Byte 6 is the top byte of the tag size, which uses seven bits per byte, so 0x7F alone stands
  // for 127 * 2^21 = 266,338,304 bytes.
  hugeId3[6] = 0x7F;  // declares far more than the file holds
  const std::string tagsOnly = "no audio frames (tags only)";
  const std::string noFrames = "no decodable MPEG audio frames";
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  // The message depends on what is left once tags are taken off: nothing gives tagsOnly, also for
  // an empty file, while leftover bytes give noFrames. An ID3v2 tag with too large a size still
  // counts as a tag, but an APE footer claiming 100000 bytes in a 132-byte file does not.
  // ApeFooter(32) covers only itself and leaves the 100 junk bytes, and nine bytes are one short
  // of an ID3v2 header.
  const std::vector<Case> cases = {
      {"empty file", {}, tagsOnly},
      {"138-byte id3v2 tag", fixture::Id3v2Tag(Bytes(128, 0), false), tagsOnly},
      {"id3v2 tag whose footer ends the file", fixture::Id3v2Tag(Bytes(100, 0), true), tagsOnly},
      {"id3v2 size past the end", hugeId3, tagsOnly},
      {"id3v1 tag", fixture::Id3v1Tag("only"), tagsOnly},
      {"ape footer", fixture::ApeFooter(32), tagsOnly},
      {"ape tag and id3v1", fixture::Join({Bytes(20, 'i'), fixture::ApeFooter(52), fixture::Id3v1Tag("x")}), tagsOnly},
      {"id3v2 and id3v1", fixture::Join({fixture::Id3v2Tag(Bytes(10, 0), false), fixture::Id3v1Tag("x")}), tagsOnly},
      {"random bytes", noSync, noFrames},
      {"ape size larger than the file", fixture::Join({smallJunk, fixture::ApeFooter(100000)}), noFrames},
      {"ape tag after junk", fixture::Join({smallJunk, fixture::ApeFooter(32)}), noFrames},
      {"nine bytes that start like id3v2", {'I', 'D', '3', 3, 0, 0, 0, 0, 0x7F}, noFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failure must empty samples but leave rate and channels as the caller set them, hence start
    // values that no decode would give.
    int rate = -5, channels = -6;
    std::vector<int16_t> samples = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(qs::DecodeMp3Buffer(c.file, &rate, &channels, &samples, &error));
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(rate, -5);
    EXPECT_EQ(channels, -6);
    // Every out is optional.
    EXPECT_FALSE(qs::DecodeMp3Buffer(c.file, nullptr, nullptr, nullptr, nullptr));
  }
}

// Joined streams keep the first part's format and stop where it changes.
TEST(Mp3, StopsAtTheFirstChangeOfRateOrChannels) {
  REQUIRE_LAME();
  struct Case {
    int rate1, channels1, rate2, channels2;
  };
  for (Case c : {Case{44100, 2, 22050, 2}, Case{44100, 2, 22050, 1}, Case{44100, 2, 44100, 1},
                 Case{22050, 1, 44100, 1}, Case{22050, 1, 22050, 2}}) {
    SCOPED_TRACE(std::to_string(c.rate1) + "/" + std::to_string(c.channels1) + " then " +
                 std::to_string(c.rate2) + "/" + std::to_string(c.channels2));
    Decoded first = Decode(Tone(c.rate1, c.channels1));
    ASSERT_TRUE(first.ok) << first.error;
    Decoded joined = Decode(fixture::Join({Tone(c.rate1, c.channels1), Tone(c.rate2, c.channels2)}));
    ASSERT_TRUE(joined.ok) << joined.error;
    EXPECT_EQ(joined.rate, c.rate1);
    EXPECT_EQ(joined.channels, c.channels1);
    EXPECT_EQ(joined.samples.size(), first.samples.size());
    EXPECT_TRUE(joined.samples == first.samples);
  }
  // Two parts of one format are one sound.
  Decoded one = Decode(Tone(44100, 2));
  Decoded two = Decode(fixture::Join({Tone(44100, 2), Tone(44100, 2)}));
  ASSERT_TRUE(two.ok) << two.error;
  // Exactly double: nothing is trimmed or lost where the parts meet.
  EXPECT_EQ(two.samples.size(), 2 * one.samples.size());
}

// Damaged or cut files decode what they can, or fail with a message; never crash or hang.
TEST(Mp3, DamagedFilesNeverCrash) {
  REQUIRE_LAME();
  const Bytes& tone = Tone(22050, 2);
  Decoded whole = Decode(tone);
  // If the undamaged tone did not decode, the rounds below could all take the failure branch and
  // prove little.
  ASSERT_TRUE(whole.ok);
  uint32_t seed = 7;
  for (int round = 0; round < 200; ++round) {
    Bytes file = tone;
    for (int k = 0; k < 6; ++k) {
      // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
      seed = seed * 1103515245u + 12345u;
      file[(seed >> 8) % file.size()] = static_cast<uint8_t>(seed >> 24);
    }
    // Even rounds also cut the file to between one and nine tenths of its length: round 4 keeps
    // 5/10.
    if (round % 2 == 0) file.resize(file.size() * (round % 9 + 1) / 10);
    Decoded d = Decode(file);
    if (d.ok) {
      EXPECT_GT(d.rate, 0);
      EXPECT_TRUE(d.channels == 1 || d.channels == 2);
      EXPECT_FALSE(d.samples.empty());
    } else {
      EXPECT_FALSE(d.error.empty());
    }
  }
}

// The decoder keeps no shared state: concurrent calls give the same samples.
TEST(Mp3, DecodesOnSeveralThreadsAtOnce) {
  REQUIRE_LAME();
  const Bytes& tone = Tone(44100, 1);
  Decoded reference = Decode(tone);
  ASSERT_TRUE(reference.ok);
  // Sized before the threads start, because each one writes through a reference to its own
  // element, and growing the vector would leave those references dangling.
  std::vector<Decoded> results(4);
  std::vector<std::thread> threads;
  for (Decoded& r : results) threads.emplace_back([&r, &tone] { r = Decode(tone); });
  for (std::thread& t : threads) t.join();
  for (const Decoded& r : results) {
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.samples == reference.samples);
  }
}

}  // namespace
