// WAV reading, resampling and the clip cache.

#include <gtest/gtest.h>

#include <limits>

#include "audio/audio.h"
#include "audio/clip_decode.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/wav_builder.h"

namespace {

using fixture::Bytes;
using fixture::RiffWave;
using fixture::WavFormatBody;

// Packs samples as the bare body of a 16-bit data chunk, with no header, so that a test can place
// it anywhere among the chunks.
Bytes Pcm16(std::initializer_list<int16_t> samples) {
  fixture::ByteWriter w;
  for (int16_t s : samples) w.I16(s);
  return w.bytes;
}

struct Decoded {
  bool ok = false;
  qs::AudioClip clip;
  int64_t rate = 0;
};

// Keeps the result flag beside the clip and the rate, so that a test can assert success before it
// looks at the other two.
Decoded Decode(const Bytes& bytes) {
  Decoded d;
  d.ok = qs::DecodeWav(bytes, &d.clip, &d.rate);
  return d;
}

TEST(Wav, SampleFormats) {
  // 8-bit samples are unsigned with silence at 128 and become (value - 128) * 256: 0 gives -32768,
  // 255 gives 127 * 256 = 32512 and 1 gives -32512. The top of the 16-bit range is therefore not
  // reached.
  Decoded d8 = Decode(fixture::Wav8({0, 128, 255, 1}, 1, 22050));
  ASSERT_TRUE(d8.ok);
  EXPECT_EQ(d8.clip.samples, (std::vector<int16_t>{-32768, 0, 32512, -32512}));
  EXPECT_EQ(d8.rate, 22050);

  Decoded d16 = Decode(fixture::Wav16({1, -2, 32767, -32768}, 2, 44100));
  ASSERT_TRUE(d16.ok);
  EXPECT_EQ(d16.clip.channels, 2);
  EXPECT_EQ(d16.clip.samples, (std::vector<int16_t>{1, -2, 32767, -32768}));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Floats are limited to -1..1 and scaled by 32767, so 1.5 gives 32767 and -1 gives -32767. 0.5
  // is 16383.5 and rounds to 16384, 0.25 is 8191.75 and rounds to 8192. NaN has to be caught on
  // its own, because converting it to an integer is undefined; it becomes silence.
  Decoded df = Decode(fixture::WavFloat({1.5f, -1.0f, 0.5f, 0.0f, nan, -inf, 0.25f}, 1, 48000));
  ASSERT_TRUE(df.ok);
  EXPECT_EQ(df.clip.samples, (std::vector<int16_t>{32767, -32767, 16384, 0, 0, -32767, 8192}));

  // Five channels are kept as the file gives them.
  Decoded d5 = Decode(fixture::Wav16({1, 2, 3, 4, 5}, 5, 44100));
  ASSERT_TRUE(d5.ok);
  EXPECT_EQ(d5.clip.channels, 5);
}

TEST(Wav, ChunkWalk) {
  const Bytes fmt = WavFormatBody(1, 1, 44100, 16);
  struct Case {
    const char* what;
    Bytes file;
    bool ok;
    std::vector<int16_t> samples;
  };
  // A third value in a chunk replaces the size written in its head while the body keeps its real
  // length. The data chunk is read with the format known when the walk reaches it, so a format
  // that comes later, is too short or is missing makes the file fail. In the huge case the body
  // starts at offset 44, and 44 + 0xFFFFFFF4 in 32 bits would be 32, inside the format chunk.
  const Case cases[] = {
      {"odd chunk padded", RiffWave({{"LIST", Bytes(3, 'x')}, {"fmt ", fmt}, {"data", Pcm16({7, 8})}}), true, {7, 8}},
      {"data before fmt", RiffWave({{"data", Pcm16({7, 8, 9, 10, 11, 12})}, {"fmt ", fmt}}), false, {}},
      {"data size past the end is cut", RiffWave({{"fmt ", fmt}, {"data", Pcm16({7, 8, 9}), 1000}}), true, {7, 8, 9}},
      {"later fmt replaces", RiffWave({{"fmt ", WavFormatBody(1, 1, 44100, 8)}, {"fmt ", fmt}, {"data", Pcm16({5, 6, 7, 8, 9, 10})}}), true, {5, 6, 7, 8, 9, 10}},
      {"short fmt skipped", RiffWave({{"fmt ", Bytes(14, 0)}, {"junk", Bytes(10, 0)}, {"data", Pcm16({1, 2, 3, 4, 5, 6})}}), false, {}},
      {"zero channels", RiffWave({{"fmt ", WavFormatBody(1, 0, 44100, 16)}, {"data", Pcm16({1, 2, 3, 4, 5, 6})}}), false, {}},
      {"negative rate", RiffWave({{"fmt ", WavFormatBody(1, 1, 0x80000000u, 16)}, {"data", Pcm16({1, 2, 3, 4, 5, 6})}}), false, {}},
      {"24-bit", RiffWave({{"fmt ", WavFormatBody(1, 1, 44100, 24)}, {"data", Bytes(12, 0)}}), false, {}},
      {"adpcm", RiffWave({{"fmt ", WavFormatBody(2, 1, 44100, 16)}, {"data", Bytes(12, 0)}}), false, {}},
      // A chunk that claims nearly 4 GiB must end the walk: in 32 bits its end would wrap
      // around to an earlier offset and the walk would go back into the file.
      {"huge chunk size", RiffWave({{"fmt ", fmt}, {"big ", Bytes(4, 0), 0xFFFFFFF4}, {"data", Pcm16({1, 2, 3, 4, 5, 6})}}), false, {}},
      {"no data", RiffWave({{"fmt ", fmt}, {"junk", Bytes(20, 0)}}), false, {}},
  };
  for (const Case& c : cases) {
    Decoded d = Decode(c.file);
    EXPECT_EQ(d.ok, c.ok) << c.what;
    // A refused file leaves no samples worth comparing, and a wrong verdict was already reported
    // above.
    if (d.ok && c.ok) {
      EXPECT_EQ(d.clip.samples, c.samples) << c.what;
    }
  }
}

TEST(Wav, RejectsWhatIsNotRiffWave) {
  Bytes good = fixture::Wav16({1, 2, 3, 4, 5, 6, 7, 8}, 1, 44100);
  ASSERT_TRUE(Decode(good).ok);
  Bytes notRiff = good;
  notRiff[0] = 'X';
  Bytes notWave = good;
  notWave[8] = 'X';
  EXPECT_FALSE(Decode(notRiff).ok);
  EXPECT_FALSE(Decode(notWave).ok);
  // The plain header takes 12 + 24 + 8 = 44 bytes, so 43 cuts off the last byte of the data
  // chunk's size.
  EXPECT_FALSE(Decode(Bytes(good.begin(), good.begin() + 43)).ok);
  EXPECT_FALSE(Decode({}).ok);
}

TEST(Resample, LinearToMixRate) {
  std::vector<int16_t> one = {1234};
  // From 11025 to 44100 Hz each frame becomes four. A lone frame has no neighbour to blend with
  // and is repeated.
  ASSERT_TRUE(qs::Resample(&one, 1, 11025));
  EXPECT_EQ(one, (std::vector<int16_t>{1234, 1234, 1234, 1234}));

  std::vector<int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(100 * i));
  // Doubling the rate puts each source frame at an even index and the mean of two neighbours
  // between them: index 197 lies between 9800 and 9900.
  ASSERT_TRUE(qs::Resample(&ramp, 1, 22050));
  ASSERT_EQ(ramp.size(), 200u);
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[1], 50);
  EXPECT_EQ(ramp[2], 100);
  EXPECT_EQ(ramp[197], 9850);
  EXPECT_EQ(ramp[198], 9900);
  EXPECT_EQ(ramp[199], 9900);  // the last frame has no successor

  // Stereo keeps its channels apart; a trailing half frame is dropped.
  std::vector<int16_t> stereo = {0, 1000, 200, -1000, 77};
  // Five values are two frames and a half. The new middle frame is blended per channel, (0 + 200)
  // / 2 = 100 and (1000 - 1000) / 2 = 0; mixing neighbours in the array instead would blend left
  // with right.
  ASSERT_TRUE(qs::Resample(&stereo, 2, 22050));
  EXPECT_EQ(stereo, (std::vector<int16_t>{0, 1000, 100, 0, 200, -1000, 200, -1000}));

  // Halves round to even.
  std::vector<int16_t> half = {1, 2};
  ASSERT_TRUE(qs::Resample(&half, 1, 22050));
  EXPECT_EQ(half, (std::vector<int16_t>{1, 2, 2, 2}));  // 1.5 -> 2

  std::vector<int16_t> same = {5, 6};
  ASSERT_TRUE(qs::Resample(&same, 1, 44100));
  EXPECT_EQ(same, (std::vector<int16_t>{5, 6}));
  std::vector<int16_t> down(441, 9);
  ASSERT_TRUE(qs::Resample(&down, 1, 88200));
  // Half of 441 is 220.5, and the output length is rounded up, not cut.
  EXPECT_EQ(down.size(), 221u);
}

TEST(Resample, BoundsTheRateAndTheOutput) {
  // A rate far below any real sound would blow one sample up into tens of thousands.
  std::vector<int16_t> samples(1000, 1);
  // Accepted rates end at 768000 inclusive, and 999 is already too low. A refusal must leave the
  // samples as they were, which the size check below confirms.
  EXPECT_FALSE(qs::Resample(&samples, 1, 1));
  EXPECT_FALSE(qs::Resample(&samples, 1, 999));
  EXPECT_FALSE(qs::Resample(&samples, 1, 768001));
  EXPECT_EQ(samples.size(), 1000u);
  EXPECT_TRUE(qs::Resample(&samples, 1, 768000));
  // The output bound: 2^20 frames at 1000 Hz would give over 46 million frames per channel.
  std::vector<int16_t> longClip(size_t{1} << 23, 0);
  // This mono clip has 2^23 samples, and 44.1 times as many would be about 370 million. The
  // refusal has to come before the samples are touched.
  EXPECT_FALSE(qs::Resample(&longClip, 1, 1000));
  EXPECT_EQ(longClip.size(), size_t{1} << 23);
}

// The folder is declared before the audio object and so is destroyed after it: the files outlast
// the object that reads them.
struct ClipTree {
  fixture::TempDir dir;
  qs::Audio audio;
  std::string Write(const std::string& relative, const Bytes& bytes) {
    fixture::WriteFile(dir / relative, bytes);
    return dir / relative;
  }
};

TEST(ClipCache, LoadsOnceAndRemembersFailures) {
  ClipTree t;
  const std::string good = t.Write("sound/a.wav", fixture::Wav16({1, 2, 3, 4}, 2, 22050));
  std::shared_ptr<qs::AudioClip> clip = t.audio.LoadClip(good);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels, 2);
  // Two stereo frames at 22050 Hz become four: (1,2), the mean (2,3), (3,4) and its repeat. The
  // cache counts bytes after resampling, 8 samples of 2 bytes = 16.
  EXPECT_EQ(clip->samples, (std::vector<int16_t>{1, 2, 2, 3, 3, 4, 3, 4}));
  EXPECT_EQ(t.audio.clipBytes, 16u);
  // The second load returns the same object, not an equal copy.
  EXPECT_EQ(t.audio.LoadClip(good), clip);

  const std::string missing = t.dir / "sound/late.wav";
  EXPECT_FALSE(t.audio.LoadClip(missing));
  t.Write("sound/late.wav", fixture::Wav16({1, 2}, 1, 44100));
  EXPECT_FALSE(t.audio.LoadClip(missing));  // not retried
  // The key is looked up with count first, because operator[] would itself insert a null entry and
  // make the next check pass for a path that was never remembered.
  ASSERT_TRUE(t.audio.clipCache.count(missing));
  EXPECT_FALSE(t.audio.clipCache[missing]);

  // A sample rate out of range is a failed load, not a giant clip.
  const std::string slow = t.Write("sound/slow.wav", fixture::Wav16({1, 2, 3, 4}, 1, 1));
  EXPECT_FALSE(t.audio.LoadClip(slow));
  EXPECT_EQ(t.audio.clipBytes, 16u);
}

TEST(ClipCache, EvictsOnlyClipsNobodyHolds) {
  ClipTree t;
  qs::Audio& a = t.audio;
  // Puts a clip into the cache by hand and returns a second reference to it. A caller that drops
  // the result leaves the cache as the only owner; one that stores it in a voice or in the music
  // keeps the clip in use.
  auto put = [&](const std::string& name, size_t samples) {
    auto clip = std::make_shared<qs::AudioClip>();
    clip->samples.assign(samples, 0);
    a.clipCache[name] = clip;
    a.clipBytes += 2 * samples;
    return clip;
  };
  put("a-unused", 100);
  a.voices[3].clip = put("b-stopped-voice", 100);
  a.music.clip = put("c-music", 100);
  put("d-unused", 100);
  a.clipCache["e-failed"] = nullptr;
  // Bring the total just under the limit; the next load passes it.
  a.clipBytes = qs::kClipCacheLimit - 4;
  const std::string file = t.Write("sound/new.wav", fixture::Wav16({1, 2, 3}, 1, 44100));
  std::shared_ptr<qs::AudioClip> fresh = a.LoadClip(file);
  ASSERT_TRUE(fresh);
  // Dropping one unused clip would already free enough, but both go: eviction removes what nobody
  // holds and does not stop once the total fits. The null entry stays, so the failed path is still
  // remembered.
  EXPECT_FALSE(a.clipCache.count("a-unused"));
  EXPECT_FALSE(a.clipCache.count("d-unused"));
  EXPECT_TRUE(a.clipCache.count("b-stopped-voice"));
  EXPECT_TRUE(a.clipCache.count("c-music"));
  EXPECT_TRUE(a.clipCache.count("e-failed"));
  EXPECT_TRUE(a.clipCache.count(file));
  // The two dropped clips had 100 samples of 2 bytes each, hence 400 bytes less.
  EXPECT_EQ(a.clipBytes, qs::kClipCacheLimit - 4 + 6 - 400);
}

TEST(ClipCache, EndsWithIgnoresCase) {
  // The suffix may be the entire string, but a string shorter than the suffix never matches, and a
  // trailing space counts as a character.
  EXPECT_TRUE(qs::EndsWith("a/B.MP3", ".mp3"));
  EXPECT_TRUE(qs::EndsWith(".wav", ".WAV"));
  EXPECT_FALSE(qs::EndsWith("wav", ".wav"));
  EXPECT_FALSE(qs::EndsWith("a.wav ", ".wav"));
}

}  // namespace
