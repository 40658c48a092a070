// MP3 clips: decoded once at the first play, resampled, reported, and failures remembered.

#include <gtest/gtest.h>

#include <cstdio>

#include "audio/audio.h"
#include "resource/vfs.h"
#include "support/files.h"
#include "support/mp3_fixture.h"
#include "support/sound_tree.h"
#include "support/wav_builder.h"

namespace {

// Mounts live in global VFS state, so it is reset on both sides of each test; otherwise the
// archive mounted by one test could answer lookups in another. The audio object is not initialised
// here, as LoadClip works without Init and only the archive test needs more.
class Mp3Clip : public testing::Test {
 protected:
  void SetUp() override { qs::VfsReset(); }
  void TearDown() override { qs::VfsReset(); }
  fixture::TempDir dir;
  qs::Audio audio;

  // Returns the full path, which serves both as the argument to LoadClip and as the text expected
  // in its messages.
  std::string Write(const std::string& relative, const fixture::Bytes& bytes) {
    fixture::WriteFile(dir / relative, bytes);
    return dir / relative;
  }
};

TEST_F(Mp3Clip, DecodesResamplesAndReports) {
  std::string error;
  const fixture::Bytes mono = fixture::LameTone(22050, 1, 1.0, 440.0, &error);
  // The encoder helper returns no bytes when it fails and puts the reason in error.
  ASSERT_FALSE(mono.empty()) << error;
  const std::string file = Write("sound/game/tone.mp3", mono);
  testing::internal::CaptureStdout();
  std::shared_ptr<qs::AudioClip> clip = audio.LoadClip(file);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels, 1);
  // About one second at 44100 Hz, plus the encoder's delay and padding.
  EXPECT_NEAR(static_cast<double>(clip->samples.size()), 44100.0, 6000.0);
  const std::string head = "audio: mp3 " + file + " 22050 Hz 1 ch ";
  // rfind with position 0 matches only at the start, so this is a prefix check. The line gives the
  // file's own rate of 22050 Hz, not the 44100 Hz of the finished clip.
  ASSERT_EQ(out.rfind(head, 0), 0u) << out;
  double seconds = 0.0;
  size_t samples = 0;
  char end = 0;
  // A count of 3 needs the final %c to match, which happens only if the text up to the closing
  // bracket was right too.
  ASSERT_EQ(std::sscanf(out.c_str() + head.size(), "%lf s (%zu samples)%c", &seconds, &samples, &end), 3) << out;
  EXPECT_EQ(end, '\n');
  EXPECT_EQ(samples, clip->samples.size());
  // The reported length is the decoded one, which the resampled clip matches.
  EXPECT_NEAR(seconds * 44100.0, static_cast<double>(clip->samples.size()), 300.0);
  // The tone survives: its peak is near what was encoded.
  int peak = 0;
  for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_NEAR(peak, 12000, 1500);
  // Each 16-bit sample counts as two bytes, measured after resampling.
  EXPECT_EQ(audio.clipBytes, 2 * clip->samples.size());

  const fixture::Bytes stereo = fixture::LameTone(44100, 2, 0.1, 220.0, &error);
  testing::internal::CaptureStdout();
  // The upper-case extension must be recognised as MP3 as well.
  std::shared_ptr<qs::AudioClip> two = audio.LoadClip(Write("music/song.MP3", stereo));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(two);
  EXPECT_EQ(two->channels, 2);
}

TEST_F(Mp3Clip, FailuresPrintTheDecoderErrorOnce) {
  const std::string tags = Write("sound/tags.mp3", fixture::Id3v2Tag(fixture::Bytes(10, 0), false));
  const std::string junk = Write("sound/junk.mp3", fixture::Bytes(3000, 0x55));
  const std::string empty = Write("sound/empty.mp3", fixture::Bytes());
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(audio.LoadClip(tags));
  EXPECT_FALSE(audio.LoadClip(tags));  // remembered: no second message
  EXPECT_FALSE(audio.LoadClip(junk));
  // An empty or missing file yields a null clip without a message; only data that was read but
  // held no audio is reported.
  EXPECT_FALSE(audio.LoadClip(empty));
  EXPECT_FALSE(audio.LoadClip(dir / "sound/missing.mp3"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "audio: " + tags + ": no audio frames (tags only)\n"
            "audio: " + junk + ": no decodable MPEG audio frames\n");
  // Remembered failures add nothing to the cache's byte count.
  EXPECT_EQ(audio.clipBytes, 0u);
}

TEST_F(Mp3Clip, PlaysFromAnArchive) {
  std::string error;
  const fixture::Bytes mp3 = fixture::LameTone(44100, 1, 0.1, 440.0, &error);
  ASSERT_FALSE(mp3.empty()) << error;
  fixture::SoundTree tree;
  tree.Add("music/battle/drums.mp3", mp3);
  tree.WriteArchive(dir / "core/music.iwk");
  // The archive has to be mounted before Init, which looks for sounds under the same root.
  ASSERT_EQ(qs::VfsMountAssetRoot(dir / "core", nullptr), 1);
  ASSERT_TRUE(audio.Init(dir / "core", false, true, nullptr));
  // Capturing starts only now because decoding, and with it the report, happens at the first play
  // and not in Init.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(audio.PlayRandomMusic("battle", "test"));
  const std::string out = testing::internal::GetCapturedStdout();
  // Paths inside an archive begin with the byte 1, which sets them apart from loose files. The hex
  // escape ends at the "m"; a name starting with a to f would be swallowed by it.
  EXPECT_EQ(out.rfind(std::string("audio: mp3 \x01music/battle/drums.mp3 44100 Hz 1 ch "), 0), 0u) << out;
  EXPECT_EQ(audio.musicName, "battle/drums.mp3");
  // The encoder's delay leads the tone with about 50 ms of near silence.
  audio.Update(150);
  int loud = 0;
  for (int16_t s : audio.dump) loud += std::abs(s) > 1000 ? 1 : 0;
  EXPECT_GT(loud, 100);
}

}  // namespace
