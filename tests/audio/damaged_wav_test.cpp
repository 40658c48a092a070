// Damaged and hostile WAV files and sound trees: a clip is refused or read in part, never a
// crash, a hang or an allocation out of proportion; a refused clip is logged and not played.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "audio/clip_decode.h"
#include "support/bytes.h"
#include "support/damage.h"
#include "support/files.h"
#include "support/sound_tree.h"
#include "support/wav_builder.h"

namespace {

using fixture::Bytes;
using fixture::RiffWave;
using fixture::WavFormatBody;

// A rising ramp in steps of 37, so that neighbouring samples differ. The counts used here stay far
// below the 16-bit limit.
Bytes DamagedWavPcm16(int count) {
  fixture::ByteWriter w;
  for (int i = 0; i < count; ++i) w.I16(static_cast<int16_t>(i * 37));
  return w.bytes;
}

// What the reader gives must be a clip the mixer can walk: a channel count, samples no more
// than the file's bytes could hold, and resampling that ends within its bound.
void DecodeAndResample(const Bytes& file, const std::string& what) {
  qs::AudioClip clip;
  int64_t rate = 0;
  // Being refused is a valid outcome for a damaged file; the checks below apply only to what was
  // accepted.
  if (!qs::DecodeWav(file, &clip, &rate)) return;
  EXPECT_GE(clip.channels, 1) << what;
  EXPECT_GT(rate, 0) << what;
  // 8-bit audio is the densest format read, with one sample per byte, so no format can give more
  // samples than the file has bytes. A larger count would mean that a size in the header was
  // believed.
  EXPECT_LE(clip.samples.size(), file.size()) << what;
  if (qs::Resample(&clip.samples, clip.channels, rate)) {
    EXPECT_LE(clip.samples.size(), qs::kMaxClipSamples) << what;
  }
}

TEST(DamagedWav, TruncatedAndMutatedCopies) {
  const Bytes fmt8 = WavFormatBody(1, 1, 11025, 8);
  const struct {
    const char* name;
    Bytes good;
  } goods[] = {
      {"16-bit stereo", fixture::Wav16(fixture::Tone(200, 2, 440, 9000, 22050), 2, 22050)},
      {"8-bit with an odd chunk", RiffWave({{"LIST", Bytes(5, 'x')}, {"fmt ", fmt8}, {"data", Bytes(301, 200)}})},
      {"float", fixture::WavFloat(std::vector<float>(300, 0.25f), 1, 48000)},
  };
  for (const auto& g : goods) {
    qs::AudioClip clip;
    int64_t rate = 0;
    // Each file must decode undamaged, or the refusals below would prove nothing about the damage.
    ASSERT_TRUE(qs::DecodeWav(g.good, &clip, &rate)) << g.name;
    // The header and the chunk heads are needed; the samples may be cut short.
    const std::string_view data = "data";
    // Finds the tag of the data chunk, whose head ends 8 bytes later. With the 5-byte LIST chunk
    // and its pad, the tag is at 12 + 14 + 24 = 50, so that file needs 58 bytes, not 44.
    const size_t dataAt =
        static_cast<size_t>(std::search(g.good.begin(), g.good.end(), data.begin(), data.end()) - g.good.begin());
    for (const Bytes& cut : fixture::Truncations(g.good, 200)) {
      const std::string what = std::string(g.name) + " cut to " + std::to_string(cut.size());
      qs::AudioClip part;
      // Only cuts that lose part of the heads have a fixed answer. Longer ones may be accepted or
      // refused, but whatever is accepted has to pass the checks in DecodeAndResample.
      if (cut.size() < 44 || cut.size() < dataAt + 8) {
        EXPECT_FALSE(qs::DecodeWav(cut, &part, &rate)) << what;
      }
      DecodeAndResample(cut, what);
    }
    int index = 0;
    for (const Bytes& copy : fixture::Mutations(g.good, 300, 31)) {
      DecodeAndResample(copy, std::string(g.name) + " mutation " + std::to_string(index++));
    }
  }
}

TEST(DamagedWav, HostileChunksAndFormats) {
  const Bytes fmt = WavFormatBody(1, 1, 44100, 16);
  // One extra byte makes the format chunk odd, so a pad byte follows it and the walk must step
  // over 18 bytes, not 17.
  Bytes fmt17 = fmt;
  fmt17.push_back(0);
  std::vector<fixture::WavChunk> manyEmpty = {{"fmt ", fmt}};
  // An empty chunk moves the walk on by only its 8-byte head. The walk has to advance each time
  // and reach the data behind all of them.
  for (int i = 0; i < 100000; ++i) manyEmpty.push_back({"junk", {}});
  manyEmpty.push_back({"data", DamagedWavPcm16(4)});
  // 8-bit mono at 1000 Hz whose 44.1-fold resampling would pass the clip bound.
  const size_t tooLong = (qs::kMaxClipSamples / 44) + 1000;

  struct Case {
    const char* name;
    Bytes file;
    bool decodes;
    size_t samples;    // decoded, before resampling
    bool resamples;
  };
  // Decoding and resampling are judged separately: a rate of 1 or 0x7FFFFFFF decodes, as the
  // reader only hands it on, and is then refused by Resample. A data size beyond the file is cut
  // to what is there, while a format size beyond the file ends the walk with no format known. One
  // byte of 16-bit data holds no whole sample and gives an empty but accepted clip.
  const Case cases[] = {
      {"data size 0xFFFFFFFF", RiffWave({{"fmt ", fmt}, {"data", DamagedWavPcm16(6), 0xFFFFFFFF}}), true, 6, true},
      {"data size 0x7FFFFFFF", RiffWave({{"fmt ", fmt}, {"data", DamagedWavPcm16(6), 0x7FFFFFFF}}), true, 6, true},
      {"data of one odd byte", RiffWave({{"fmt ", fmt}, {"data", Bytes(1, 9)}, {"junk", Bytes(8, 0)}}), true, 0, true},
      {"an empty data chunk", RiffWave({{"fmt ", fmt}, {"data", {}}, {"junk", Bytes(8, 0)}}), true, 0, true},
      {"fmt size 0xFFFFFFFF", RiffWave({{"fmt ", fmt, 0xFFFFFFFF}, {"data", DamagedWavPcm16(6)}}), false, 0, false},
      {"fmt size 0x7FFFFFFF", RiffWave({{"fmt ", fmt, 0x7FFFFFFF}, {"data", DamagedWavPcm16(6)}}), false, 0, false},
      {"fmt of odd size 17 and its pad", RiffWave({{"fmt ", fmt17}, {"data", DamagedWavPcm16(6)}}), true, 6, true},
      {"an odd chunk missing its pad byte",
       [&] {
         Bytes b = RiffWave({{"LIST", Bytes(3, 'x')}, {"fmt ", fmt}, {"data", DamagedWavPcm16(6)}});
         // The pad byte sits behind the RIFF header (12), the chunk head (8) and the 3 bytes of
         // body, at offset 23. With it gone the format tag starts at 23, but the walk goes on at
         // 24, so neither the format nor the data is recognised.
         b.erase(b.begin() + 12 + 8 + 3);  // the walk now lands one byte into the next head
         return b;
       }(),
       false, 0, false},
      {"100000 empty chunks", RiffWave(manyEmpty), true, 4, true},
      {"65535 channels", RiffWave({{"fmt ", WavFormatBody(1, 65535, 22050, 16)}, {"data", DamagedWavPcm16(7)}}), true, 7, true},
      {"rate 1", RiffWave({{"fmt ", WavFormatBody(1, 1, 1, 16)}, {"data", DamagedWavPcm16(6)}}), true, 6, false},
      {"rate 0x7FFFFFFF", RiffWave({{"fmt ", WavFormatBody(1, 2, 0x7FFFFFFF, 16)}, {"data", DamagedWavPcm16(6)}}), true, 6,
       false},
      {"a clip that would resample past its bound",
       RiffWave({{"fmt ", WavFormatBody(1, 1, 1000, 8)}, {"data", Bytes(tooLong, 128)}}), true, tooLong, false},
      {"32-bit PCM", RiffWave({{"fmt ", WavFormatBody(1, 1, 44100, 32)}, {"data", DamagedWavPcm16(6)}}), false, 0, false},
      {"float of 16 bits", RiffWave({{"fmt ", WavFormatBody(3, 1, 44100, 16)}, {"data", DamagedWavPcm16(6)}}), false, 0, false},
      {"RIFF head only", Bytes{'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'}, false, 0, false},
  };
  for (const Case& c : cases) {
    qs::AudioClip clip;
    int64_t rate = 0;
    const bool decodes = qs::DecodeWav(c.file, &clip, &rate);
    EXPECT_EQ(decodes, c.decodes) << c.name;
    if (!decodes) continue;
    EXPECT_EQ(clip.samples.size(), c.samples) << c.name;
    EXPECT_EQ(qs::Resample(&clip.samples, clip.channels, rate), c.resamples) << c.name;
    // A refused resampling must leave the decoded samples as they were.
    if (!c.resamples) {
      EXPECT_EQ(clip.samples.size(), c.samples) << c.name;
    }
  }
}

TEST(DamagedWav, RefusedClipsAreLoggedAndOddOnesMix) {
  fixture::TempDir dir;
  fixture::SoundTree tree;
  const Bytes good = fixture::Wav16(fixture::Constant(300, 1, 4000), 1, 44100);
  // 40 bytes end in the middle of the data chunk's head. The slow file is well formed and fails
  // only on its rate, while the wide one has 7 samples for 3 channels, two frames and a rest of
  // one.
  tree.Add("sound/game/cut.wav", Bytes(good.begin(), good.begin() + 40))
      .Add("sound/game/junk.wav", Bytes(5000, 0xFF))
      .Add("sound/game/slow.wav", RiffWave({{"fmt ", WavFormatBody(1, 1, 1, 16)}, {"data", DamagedWavPcm16(6)}}))
      .Add("sound/game/wide.wav", RiffWave({{"fmt ", WavFormatBody(1, 3, 44100, 16)}, {"data", DamagedWavPcm16(7)}}))
      .Add("sound/game/empty.wav", RiffWave({{"fmt ", WavFormatBody(1, 2, 44100, 16)}, {"data", {}}, {"junk", {}}}))
      .Add("sound/game/long.wav", RiffWave({{"fmt ", WavFormatBody(1, 1, 44100, 16)}, {"data", DamagedWavPcm16(40), 0xFFFFFFFF}}))
      .Add("sound/game/\xff\xfe.wav", Bytes(64, 0));
  tree.WriteLoose(dir.path);

  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, true, nullptr));
  audio.logEvents = true;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The slow clip fails in resampling and not in reading, yet it must be refused and logged with
  // the same line as the others.
  for (const char* name : {"cut", "junk", "slow", "\xff\xfe"}) {
    qs::SoundRequest request;
    request.name = std::string("sound/game/") + name;
    request.reason = "test";
    EXPECT_FALSE(audio.Play(request)) << name;
  }
  for (const char* name : {"wide", "empty", "long"}) {
    qs::SoundRequest request;
    request.name = std::string("sound/game/") + name;
    request.reason = "test";
    // These clips have at most 40 samples, so looping is what keeps them going through several
    // updates. The empty one has no frame to start over from, and the mixer has to cope with that
    // without spinning.
    request.loop = true;
    EXPECT_TRUE(audio.Play(request)) << name;
  }
  for (int frame = 0; frame < 5; ++frame) audio.Update(33);
  const std::string err = testing::internal::GetCapturedStderr();
  // The text is not needed, but the capture has to be ended, or the next one in this program would
  // fail.
  testing::internal::GetCapturedStdout();
  // A name from the disk is shown escaped.
  for (const char* name : {"cut", "junk", "slow", "\\xff\\xfe"}) {
    // The bytes FF and FE are not valid UTF-8. In the log they appear as the eight plain
    // characters \xff\xfe, which is why the names in this list have doubled backslashes, unlike
    // those passed to Play.
    const std::string line = "audio: could not decode " + dir.path + "/sound/game/" + name + ".wav\n";
    EXPECT_NE(err.find(line), std::string::npos) << name << "\n" << err;
  }
  EXPECT_GT(audio.dump.size(), 0u);
}

TEST(DamagedSoundTree, DeepFoldersAndOddNamesIndex) {
  fixture::TempDir dir;
  std::string deep = "sound";
  for (int i = 0; i < 100; ++i) deep += "/d";
  fixture::SoundTree tree;
  tree.Wav(deep + "/step.wav").Wav("sound/\xff\xfe/\x80.WAV").Wav(std::string("music/a\tb.wav"));
  tree.WriteLoose(dir.path);
  qs::Audio audio;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  // Both the sound and the music folder are indexed, at any of these depths, and an upper-case
  // extension counts too.
  EXPECT_EQ(audio.soundIndex.size(), 3u);
  // Lookup ignores case and accepts backslashes as separators, but the result has the spelling on
  // the disk, which a case-sensitive file system needs to open the file.
  EXPECT_EQ(audio.Resolve(deep + "/STEP"), dir / (deep + "/step.wav"));
  EXPECT_EQ(audio.Resolve("sound\\\xff\xfe\\\x80"), dir / "sound/\xff\xfe/\x80.WAV");
  // A name far longer than any indexed one is simply not found and counts zero variants.
  EXPECT_EQ(audio.CountVariants(std::string(5000, 'x')), 0);
}

}  // namespace
