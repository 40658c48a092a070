// Mixer arithmetic through the offline mix: gains, pan law, distance, buses, voice limits,
// music repeats and the event log.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/audio.h"
#include "support/files.h"
#include "support/wav_builder.h"

namespace {

using fixture::Constant;

// A mixer opened offline (no device, dumping) over a one-file sound tree, with clips added
// straight into its index and cache.
struct Mixer {
  // Members are destroyed in reverse order, so audio goes away before the directory it was opened
  // on.
  fixture::TempDir dir;
  qs::Audio audio;

  // One real WAV goes on disk first because Init refuses a root with neither sound/ nor music/.
  // The flags ask for no device and for dumping, so mixing happens inside Update on the test's own
  // thread. The doubled slash gives InitStripsRootAndNeedsSounds something to strip. gtest's
  // ASSERT macros cannot be used in a constructor, so a failed Init is reported but the test body
  // still runs.
  Mixer() {
    fixture::WriteFile(dir / "sound/ui/click.wav", fixture::Wav16(Constant(10, 1, 1), 1, 44100));
    std::string error;
    EXPECT_TRUE(audio.Init(dir.path + "//", false, true, &error)) << error;
  }

  // Maps the name to a made-up path in the index and that path to the clip in the cache, so a
  // lookup ends at the cached clip and needs no file. Samples are interleaved: with two channels,
  // 2000 values make 1000 frames. Music is added with its folder and extension, since
  // PlayMusic("theme") finds "music/theme.wav".
  void Add(const std::string& name, std::vector<int16_t> samples, int channels = 1) {
    auto clip = std::make_shared<qs::AudioClip>();
    clip->channels = channels;
    clip->samples = std::move(samples);
    audio.soundIndex[name] = "mem:" + name;
    audio.clipCache["mem:" + name] = clip;
  }

  // Mixes `ms` milliseconds offline and returns the new part of the dump.
  std::vector<int16_t> Mix(int64_t ms) {
    // Update appends to the dump, so the old size marks where this call's output starts. The
    // output is interleaved stereo at 44100 Hz with the fraction of a frame dropped: 10 ms gives
    // 441 frames or 882 values, 1 ms gives 44 frames.
    const size_t before = audio.dump.size();
    audio.Update(ms);
    return std::vector<int16_t>(audio.dump.begin() + static_cast<std::ptrdiff_t>(before), audio.dump.end());
  }

  // A volume of -1 leaves the level to the channel's bus; other values are scaled by that bus. No
  // position is set, so distance plays no part.
  bool Play(const std::string& name, int channel = 0, int volume = -1) {
    qs::SoundRequest r;
    r.name = name;
    r.channel = channel;
    r.volume = volume;
    return audio.Play(r);
  }

  // A voice that runs out keeps its flag until a mix reaches the end of its clip, so a test that
  // never mixes sees its started voices as active.
  int Active() const {
    int n = 0;
    for (const auto& v : audio.voices) n += v.active ? 1 : 0;
    return n;
  }
};

// The listener starts at the origin with its right along +x, so a positive x is heard on the
// right. Height, channel and volume keep their defaults. With nearDistance at 0 the channel's own
// near and cut-off distances apply, whatever cutoff says.
qs::SoundRequest At(const std::string& name, float x, float z, float nearDistance = 0, float cutoff = 0) {
  qs::SoundRequest r;
  r.name = name;
  r.positional = true;
  r.x = x;
  r.z = z;
  r.nearDistance = nearDistance;
  r.cutoffDistance = cutoff;
  return r;
}

TEST(Mixer, InitStripsRootAndNeedsSounds) {
  Mixer m;
  EXPECT_EQ(m.audio.root, m.dir.path);
  EXPECT_TRUE(m.audio.ready);
  EXPECT_FALSE(m.audio.deviceOpen);
  // Eight channels of three voices fill this pool, which AllVoicesBusyDropsTheSound relies on.
  EXPECT_EQ(m.audio.voices.size(), 24u);

  fixture::TempDir empty;
  qs::Audio audio;
  std::string error;
  EXPECT_FALSE(audio.Init(empty.path + "/", false, false, &error));
  // The message shows the root without the slash that was passed in, so the path is stripped
  // before it is reported.
  EXPECT_EQ(error, "no sound/ or music/ under " + empty.path +
                       " (mount sound_0.iwk and sound_amb.iwk, or extract them and copy data/core/music)");
  EXPECT_FALSE(audio.ready);
  // A null error pointer is accepted; the failure then shows only in the return value.
  EXPECT_FALSE(audio.Init(empty.path, false, false, nullptr));
}

TEST(Mixer, PanLawOnMonoClips) {
  struct Case {
    float x, z;
    int left, right;
  };
  // A near radius of 1000 keeps every source at full volume, so only the pan changes.
  const Case cases[] = {
      {-5, 0, 14142, 0},     // full left: 1.4142 x gain
      {5, 0, 0, 14142},      // full right
      {0, 5, 10000, 10000},  // centre: cos(pi/4) x 1.4142, about the gain itself
  };
  for (const Case& c : cases) {
    // A fresh mixer for each case keeps the earlier source out of the sum.
    Mixer m;
    m.Add("tone", Constant(2000, 1, 10000));
    ASSERT_TRUE(m.audio.Play(At("tone", c.x, c.z, 1000)));
    std::vector<int16_t> out = m.Mix(10);
    ASSERT_EQ(out.size(), 882u);
    EXPECT_NEAR(out[0], c.left, 1) << c.x << "," << c.z;
    EXPECT_NEAR(out[1], c.right, 1) << c.x << "," << c.z;
    // Index 880 is the left value of the last frame, so the gain holds from the first frame to the
    // last.
    EXPECT_EQ(out[880], out[0]);
  }
}

TEST(Mixer, StereoClipsAreNotPanned) {
  Mixer m;
  std::vector<int16_t> stereo;
  for (int i = 0; i < 1000; ++i) stereo.insert(stereo.end(), {10000, -20000});
  m.Add("stereo", stereo, 2);
  // At x = -5 a mono clip would lose its right side entirely. Here both sides take only the
  // volume: 10000 x 0.8 = 8000 and -20000 x 0.8 = -16000.
  qs::SoundRequest r = At("stereo", -5, 0, 1000);
  r.volume = 80;
  ASSERT_TRUE(m.audio.Play(r));
  std::vector<int16_t> out = m.Mix(10);
  EXPECT_EQ(out[0], 8000);
  EXPECT_EQ(out[1], -16000);
}

TEST(Mixer, DistanceAttenuationAndDefaults) {
  struct Case {
    float x;
    int channel;
    float nearDistance, cutoff;
    bool plays;
    int volume;
  };
  const Case cases[] = {
      {3, 0, 0, 0, true, 100},    // inside channel 0's near radius of 6
      {12, 0, 0, 0, true, 50},    // 100 x 6 / 12
      {40, 0, 0, 0, true, 15},    // at channel 0's cut-off of 40: 15 after rounding
      {41, 0, 0, 0, false, 0},    // beyond it
      {59, 3, 0, 0, true, 17},    // channel 3: near 10, cut-off 60; 16.95 rounds to 17
      {61, 3, 0, 0, false, 0},
      {61, 3, 0, 30, false, 0},   // an own cut-off without an own near distance is replaced
      {61, 3, 5, 100, true, 8},   // own near 5 keeps own cut-off 100: 100 x 5 / 61 = 8.2
      {500, 9, 0, 0, true, 100},  // channel 9 has no defaults: no attenuation, no cut-off
      {100, 5, 0, 0, true, 100},  // ambient channel: near and cut-off 0
      {9, 0, 6, -1, true, 67},    // 66.67 rounds to 67
  };
  for (const Case& c : cases) {
    Mixer m;
    // A stereo clip escapes the pan law, so the output shows the distance volume alone: at volume
    // 50, 10000 becomes 5000, which is volume x 100.
    m.Add("tone", Constant(2000, 2, 10000), 2);
    qs::SoundRequest r = At("tone", c.x, 0, c.nearDistance, c.cutoff);
    r.channel = c.channel;
    EXPECT_EQ(m.audio.Play(r), c.plays) << c.x;
    // A refused one-shot takes no voice, so there is nothing further to compare.
    if (!c.plays) continue;
    EXPECT_EQ(m.audio.voices[0].volume, c.volume) << c.x;
    std::vector<int16_t> out = m.Mix(10);
    EXPECT_EQ(out[0], c.volume * 100) << c.x;
  }
}

TEST(Mixer, ListenerDirectionTurnsThePan) {
  Mixer m;
  m.Add("tone", Constant(2000, 1, 1000));
  // The length of 2 is normalised away, leaving a right vector of (0, 1). Without that the pan
  // would grow with the length of the vector passed in.
  m.audio.SetListener(0, 0, 0, 0, 2);  // right points along +z
  EXPECT_FLOAT_EQ(m.audio.rightZ, 1.0f);
  m.audio.SetListener(0, 0, 0, 0, 0);  // no direction: keep the old one
  EXPECT_FLOAT_EQ(m.audio.rightX, 0.0f);
  EXPECT_FLOAT_EQ(m.audio.rightZ, 1.0f);
  ASSERT_TRUE(m.audio.Play(At("tone", 0, 3)));
  EXPECT_FLOAT_EQ(m.audio.voices[0].pan, 1.0f);
  // Height does not pan.
  qs::SoundRequest above = At("tone", 0, 0);
  above.y = 3;
  ASSERT_TRUE(m.audio.Play(above));
  EXPECT_FLOAT_EQ(m.audio.voices[1].pan, 0.0f);
}

TEST(Mixer, BusVolumes) {
  struct Case {
    int master, music, sfx, speech, channel, request, base;
  };
  const Case cases[] = {
      {100, 60, 100, 100, 0, 80, 80},   {50, 60, 100, 100, 6, -1, 50},
      {100, 60, 40, 100, 3, -1, 40},    {100, 60, 40, 100, 1, -1, 60},
      {80, 60, 50, 100, 2, 50, 20},     {150, 60, 100, 100, 0, -1, 150},
      {-50, 60, 100, 100, 0, -1, -50},  {100, 60, 33, 100, 0, 33, 10},
      {100, 60, 100, 100, 42, -1, 100},
  };
  for (const Case& c : cases) {
    Mixer m;
    m.audio.masterVolume = c.master;
    m.audio.musicVolume = c.music;
    m.audio.sfxVolume = c.sfx;
    m.audio.speechVolume = c.speech;
    m.Add("tone", Constant(100, 1, 1000));
    // Buses multiply as percentages and the result is truncated: 80 x 50 x 50 gives 20, while 33 x
    // 33 gives 10.89 and is stored as 10. Channel 1 follows the music volume, channels 0, 2 and 3
    // the effects volume. A master of 150 or -50 passes through unclamped.
    m.Play("tone", c.channel, c.request);
    EXPECT_EQ(m.audio.voices[0].baseVolume, c.base) << c.channel << " " << c.request;
  }
}

TEST(Mixer, ExtremeVolumesNeitherOverflowNorWrap) {
  Mixer m;
  const int32_t big = std::numeric_limits<int32_t>::max();
  m.audio.masterVolume = big;
  m.audio.sfxVolume = big;
  m.audio.musicVolume = big;
  m.Add("tone", Constant(1000, 1, 1000));
  m.Add("low", Constant(1000, 1, -1000));
  m.Add("music/theme.wav", Constant(1000, 1, 1000));
  // Master times effects volume is far beyond 32 bits here, so the product has to be held at the
  // largest value and not wrap to a negative or small one.
  EXPECT_EQ(m.audio.BusVolume(0), big);
  ASSERT_TRUE(m.Play("tone", 0, big));
  EXPECT_EQ(m.audio.voices[0].baseVolume, big);
  ASSERT_TRUE(m.audio.PlayMusic("theme.wav", -1, "test"));
  std::vector<int16_t> out = m.Mix(1);
  EXPECT_EQ(out[0], 32767);
  // The track and the first tone are both positive and must be gone before the negative clip
  // plays, or they would pull the sum away from the lower limit.
  m.audio.StopMusic();
  m.audio.StopEntity(-1);
  ASSERT_TRUE(m.Play("low", 0, big));
  out = m.Mix(1);
  EXPECT_EQ(out[1], -32768);
  // A far positional voice of a huge base volume stays in range too.
  ASSERT_TRUE(m.audio.Play(At("tone", 7, 0)));
  // Distance 7 lies past channel 0's near radius of 6, so the volume is scaled by 6 / 7.
  // Multiplying the huge base by 6 in 32 bits would overflow, and a wrapped result could turn
  // negative.
  EXPECT_GT(m.audio.voices[1].volume, 0);
}

TEST(Mixer, OverlappingVoicesClamp) {
  Mixer m;
  m.Add("loud", Constant(1000, 2, 30000), 2);
  m.Add("quiet", Constant(1000, 2, -30000), 2);
  ASSERT_TRUE(m.Play("loud", 0));
  ASSERT_TRUE(m.Play("loud", 2));
  std::vector<int16_t> out = m.Mix(5);
  // The true sum is 60000, which would wrap to a negative value if it were cast to 16 bits without
  // a clamp.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], 32767);
  // Ends the voices that were played without an entity of their own. Left running, the loud pair
  // would cancel the quiet one to zero.
  m.audio.StopEntity(-1);
  ASSERT_TRUE(m.Play("quiet", 0));
  ASSERT_TRUE(m.Play("quiet", 2));
  out = m.Mix(5);
  EXPECT_EQ(out[0], -32768);
}

TEST(Mixer, ThreeVoicesPerChannelThenTheQuietestIsStolen) {
  Mixer m;
  m.Add("a", Constant(10000, 1, 100));
  // Nothing is mixed in this test, so no voice can run out and free a place by itself.
  ASSERT_TRUE(m.Play("a", 0, 30));
  ASSERT_TRUE(m.Play("a", 0, 20));
  ASSERT_TRUE(m.Play("a", 0, 20));
  EXPECT_EQ(m.Active(), 3);
  // The fourth replaces the quietest, the earliest of equals, even though 21 voices are idle.
  ASSERT_TRUE(m.Play("a", 0, 90));
  EXPECT_EQ(m.Active(), 3);
  // Voices 1 and 2 tie at 20 and the lower index loses its place.
  EXPECT_EQ(m.audio.voices[1].volume, 90);
  EXPECT_EQ(m.audio.voices[2].volume, 20);
  EXPECT_FALSE(m.audio.voices[3].active);
  // Another channel has its own three.
  ASSERT_TRUE(m.Play("a", 2));
  // The count is kept per channel, so this sound goes to the first idle voice and steals nothing.
  EXPECT_TRUE(m.audio.voices[3].active);
}

TEST(Mixer, AmbientChannelDropsTheFourthSound) {
  Mixer m;
  m.Add("wind", Constant(10000, 1, 100));
  for (int volume : {10, 20, 30}) ASSERT_TRUE(m.Play("wind", 5, volume));
  // Even a louder request is refused here, unlike on channel 0, where it would replace the voice
  // of volume 10.
  EXPECT_FALSE(m.Play("wind", 5, 90));
  EXPECT_EQ(m.Active(), 3);
  EXPECT_EQ(m.audio.voices[0].volume, 10);
}

TEST(Mixer, AllVoicesBusyDropsTheSound) {
  Mixer m;
  m.Add("a", Constant(10000, 1, 100));
  for (int channel = 10; channel < 18; ++channel) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m.Play("a", channel));
  }
  EXPECT_EQ(m.Active(), 24);
  // Channel 0 holds no voice it could steal and none is idle, so the request fails; other
  // channels' voices are left alone.
  EXPECT_FALSE(m.Play("a", 0));
  EXPECT_TRUE(m.Play("a", 10));  // a full channel still steals from itself
}

TEST(Mixer, OneShotsEndAndLoopsRepeat) {
  Mixer m;
  std::vector<int16_t> ramp;
  // Frame i holds i + 1 on the left and its negative on the right, so an output value tells which
  // clip frame it came from.
  for (int i = 0; i < 300; ++i) ramp.insert(ramp.end(), {static_cast<int16_t>(i + 1), static_cast<int16_t>(-i - 1)});
  m.Add("ramp", ramp, 2);
  ASSERT_TRUE(m.Play("ramp", 0));
  qs::SoundRequest loop;
  loop.name = "ramp";
  loop.loop = true;
  loop.channel = 2;
  loop.volume = 200;
  ASSERT_TRUE(m.audio.Play(loop));
  std::vector<int16_t> out = m.Mix(10);  // 441 frames
  // The one-shot plays at gain 1 and the loop at gain 2, so both together give three times the
  // ramp: 1 + 2 = 3 here, and 300 x 3 = 900 at frame 299.
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[2 * 299], 900);
  EXPECT_EQ(out[2 * 300], 2);  // the one-shot has ended, the loop starts over
  EXPECT_EQ(out[2 * 300 + 1], -2);
  EXPECT_FALSE(m.audio.voices[0].active);
  EXPECT_TRUE(m.audio.voices[1].active);
}

TEST(Mixer, SilentVoicesStillRunOut) {
  Mixer m;
  m.Add("a", Constant(500, 1, 10000));
  ASSERT_TRUE(m.Play("a", 0, 0));
  std::vector<int16_t> out = m.Mix(10);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  // 441 of the 500 frames have passed. Skipping silent one-shots in the mixer would leave them
  // active for good and use up their channel's places.
  EXPECT_TRUE(m.audio.voices[0].active);
  m.Mix(2);  // 441 + 88 frames pass the clip's 500
  EXPECT_FALSE(m.audio.voices[0].active);
}

TEST(Mixer, LoopBeyondCutOffWaitsForTheListener) {
  Mixer m;
  m.Add("hum", Constant(100, 2, 1000), 2);
  qs::SoundRequest r = At("hum", 100, 0);
  r.loop = true;
  // At distance 100 a one-shot would be refused under channel 0's cut-off of 40. A loop is
  // accepted at volume 0 and keeps its voice.
  ASSERT_TRUE(m.audio.Play(r));
  EXPECT_EQ(m.audio.voices[0].volume, 0);
  std::vector<int16_t> out = m.Mix(10);
  EXPECT_EQ(out[0], 0);
  // A loop out of range is held at its start, whereas a one-shot at volume 0 keeps advancing.
  EXPECT_EQ(m.audio.voices[0].position, 0u);
  // Update takes the distances before it mixes, so the frame that brings the listener back sounds.
  m.audio.SetListener(97, 0, 0, 1, 0);
  // The source is now 3 away, inside the near radius of 6, so the full volume returns without a
  // new Play.
  out = m.Mix(10);
  EXPECT_EQ(m.audio.voices[0].volume, 100);
  EXPECT_EQ(out[0], 1000);
}

TEST(Mixer, StopEntityAndLifecycle) {
  Mixer m;
  m.Add("a", Constant(1000, 1, 100));
  qs::SoundRequest r;
  r.name = "a";
  r.entity = 7;
  ASSERT_TRUE(m.audio.Play(r));
  r.entity = 8;
  ASSERT_TRUE(m.audio.Play(r));
  m.audio.StopEntity(7);
  EXPECT_FALSE(m.audio.voices[0].active);
  EXPECT_TRUE(m.audio.voices[1].active);
  EXPECT_FALSE(m.Play(""));
  m.audio.Shutdown();
  EXPECT_FALSE(m.Play("a"));
  EXPECT_FALSE(m.audio.PlayMusic("a", 1, ""));
  // After Shutdown the call has no effect, so the voice keeps the flag it had.
  m.audio.StopEntity(8);
  EXPECT_TRUE(m.audio.voices[1].active);

  qs::Audio fresh;
  qs::SoundRequest any;
  any.name = "a";
  EXPECT_FALSE(fresh.Play(any));
  // The music state is set by hand to show that StopMusic clears it even on an object that was
  // never initialised.
  fresh.music.playing = true;
  fresh.musicName = "x";
  fresh.StopMusic();
  EXPECT_FALSE(fresh.music.playing);
  EXPECT_TRUE(fresh.musicName.empty());
}

// Looks at the left value of each stereo frame only, so a clip that is silent on the left would
// count as silent.
int SoundingFrames(const std::vector<int16_t>& out) {
  int n = 0;
  for (size_t i = 0; i < out.size(); i += 2) n += out[i] != 0 ? 1 : 0;
  return n;
}

TEST(Mixer, MusicPlaysItsRepeats) {
  // Pairs a repeat count with the frames that sound out of 441. Counts of 0 and 1 both play the
  // 100-frame clip once, 3 gives 300 frames, and a negative count repeats without end and fills
  // the block.
  const std::pair<int, int> cases[] = {{0, 100}, {1, 100}, {3, 300}, {-1, 441}};
  for (const auto& c : cases) {
    Mixer m;
    m.Add("music/theme.wav", Constant(100, 1, 1000));
    ASSERT_TRUE(m.audio.PlayMusic("theme", c.first, "test"));
    std::vector<int16_t> out = m.Mix(10);
    EXPECT_EQ(SoundingFrames(out), c.second) << c.first;
    EXPECT_EQ(out[0], 600);  // master 100 x music 60: a mono track is not panned
    EXPECT_EQ(out[1], 600);
    EXPECT_EQ(m.audio.music.playing, c.first < 0) << c.first;
    // The name stays as it was passed in, even after the track has run out.
    EXPECT_EQ(m.audio.musicName, "theme");
  }
}

TEST(Mixer, SecondTrackCutsTheFirst) {
  Mixer m;
  m.Add("music/a.wav", Constant(1000, 1, 1000));
  std::vector<int16_t> b;
  for (int i = 0; i < 1000; ++i) b.insert(b.end(), {2000, -2000});
  m.Add("music/b.wav", b, 2);
  ASSERT_TRUE(m.audio.PlayMusic("a", -1, ""));
  EXPECT_EQ(m.Mix(1)[0], 600);
  ASSERT_TRUE(m.audio.PlayMusic("b", -1, ""));
  std::vector<int16_t> out = m.Mix(1);
  // 2000 x 0.6 = 1200. If the first track were still mixed in, the left side would read 1800.
  EXPECT_EQ(out[0], 1200);
  EXPECT_EQ(out[1], -1200);
  m.audio.StopMusic();
  EXPECT_EQ(m.Mix(1)[0], 0);
  // Stopping also lets go of the clip, so the music state no longer shares ownership of it.
  EXPECT_FALSE(m.audio.music.clip);
  EXPECT_FALSE(m.audio.PlayMusic("missing", 1, ""));
}

TEST(Mixer, EmptyClipsNeverReadPastTheirEnd) {
  Mixer m;
  m.Add("empty", {});
  m.Add("half", {5}, 2);  // fewer samples than one stereo frame
  m.Add("music/empty.wav", {});
  qs::SoundRequest r;
  r.name = "empty";
  // Looping is the risky case: going back to the start of a clip with no whole frame makes no
  // progress, so the mixer has to notice that there is nothing to play.
  r.loop = true;
  ASSERT_TRUE(m.audio.Play(r));
  r.name = "half";
  ASSERT_TRUE(m.audio.Play(r));
  ASSERT_TRUE(m.audio.PlayMusic("empty", -1, ""));
  for (int16_t s : m.Mix(5)) ASSERT_EQ(s, 0);
  // Endless repeats do not keep an empty track alive.
  EXPECT_FALSE(m.audio.music.playing);
}

TEST(Mixer, RandomMusicAvoidsTheCurrentTrack) {
  Mixer m;
  m.Add("music/combat/one.mp3", Constant(100, 1, 1));
  m.Add("music/combat/two.wav", Constant(100, 1, 1));
  // Only .mp3 and .wav files directly in the folder are candidates, so the text file and the track
  // in the subfolder must never be picked. The folder name matches without regard to case.
  m.Add("music/combat/notes.txt", Constant(100, 1, 1));
  m.Add("music/combat/old/three.wav", Constant(100, 1, 1));
  m.Add("music/calm/other.wav", Constant(100, 1, 1));
  std::string last;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(m.audio.PlayRandomMusic("Combat", ""));
    // With two candidates and the current one excluded, the picks have to alternate. The first
    // pass compares with an empty name and so accepts either.
    EXPECT_NE(m.audio.musicName, last);
    EXPECT_TRUE(m.audio.musicName == "combat/one.mp3" || m.audio.musicName == "combat/two.wav")
        << m.audio.musicName;
    last = m.audio.musicName;
    EXPECT_EQ(m.audio.music.loops, 1);
  }
  EXPECT_FALSE(m.audio.PlayRandomMusic("silence", ""));
  // A single candidate that is already playing starts again.
  ASSERT_TRUE(m.audio.PlayRandomMusic("calm", ""));
  ASSERT_TRUE(m.audio.PlayRandomMusic("calm", ""));
  EXPECT_EQ(m.audio.musicName, "calm/other.wav");
}

TEST(Mixer, NextRandomIsTheGameGenerator) {
  qs::Audio audio;
  // Each call advances the generator's state, so the order of these lines matters. A new object
  // gives this sequence without Init.
  EXPECT_EQ(audio.NextRandom(), 41);
  EXPECT_EQ(audio.NextRandom(), 18467);
  EXPECT_EQ(audio.NextRandom(), 6334);
}

TEST(Mixer, OfflineUpdateDropsTheFractionEveryCall) {
  Mixer m;
  for (int i = 0; i < 3; ++i) m.audio.Update(33);
  // 33 ms is 1455.3 frames, of which 1455 are mixed, with two values each.
  EXPECT_EQ(m.audio.dump.size(), 3u * 1455 * 2);
  m.audio.Update(0);
  // Zero and negative times add nothing, so they are not turned into a huge unsigned count.
  m.audio.Update(-5);
  EXPECT_EQ(m.audio.dump.size(), 3u * 1455 * 2);
  // Without dumping, nothing is mixed and voices never reach their end.
  qs::Audio quiet;
  fixture::TempDir dir;
  fixture::WriteFile(dir / "sound/a.wav", fixture::Wav16(Constant(10, 1, 5), 1, 44100));
  ASSERT_TRUE(quiet.Init(dir.path, false, false, nullptr));
  qs::SoundRequest r;
  r.name = "sound/a";
  ASSERT_TRUE(quiet.Play(r));
  quiet.Update(1000);
  EXPECT_TRUE(quiet.dump.empty());
  // The clip has only 10 frames and would have ended long ago had the second been mixed.
  EXPECT_TRUE(quiet.voices[0].active);
}

TEST(MixerLog, EventLinesAndEntries) {
  Mixer m;
  m.audio.logEvents = true;
  m.audio.logTick = 42;
  m.Add("sound/game/step1", Constant(100, 1, 1));
  m.Add("music/theme.wav", Constant(100, 1, 1));
  qs::SoundRequest r = At("sound/game/step1", 12, 0);
  r.reason = "footstep";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Channel 0's near radius of 6 at distance 12 halves the volume, which gives the vol=50 and the
  // full right pan of the first log line.
  ASSERT_TRUE(m.audio.Play(r));
  ASSERT_TRUE(m.audio.PlayMusic("theme", 1, "mission"));
  // An empty name fails without a message, so no line for it appears in the expected error output.
  EXPECT_FALSE(m.Play(""));
  qs::SoundRequest missing;
  missing.name = "nothing/here";
  missing.reason = "weapon-fire";
  EXPECT_FALSE(m.audio.Play(missing));
  EXPECT_FALSE(m.audio.PlayMusic("gone", 1, ""));
  // Offsets of 30 and 40 give the distance 50.0, past channel 0's cut-off of 40. The extra height
  // of 2 does not show at one decimal.
  qs::SoundRequest far = At("sound/game/step1", 30, 40);
  far.y = 2;
  far.reason = "impact";
  EXPECT_FALSE(m.audio.Play(far));
  // A null cache entry marks a file whose decoding failed. The index finds it under the name
  // without ".wav", and the message names the path, not the sound.
  m.audio.clipCache["mem:bad"] = nullptr;
  m.audio.soundIndex["bad.wav"] = "mem:bad";
  EXPECT_FALSE(m.Play("bad"));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out,
            "audio     42  sound/game/step1                             vol= 50 pan=+1.00 dist=   12.0 ch=0  footstep\n"
            "audio     42  music/theme                                  vol= 60 pan=+0.00 dist=    0.0 ch=1  mission\n");
  EXPECT_EQ(err,
            "audio: file not found: nothing/here (weapon-fire)\n"
            "audio: no music gone\n"
            "audio: DROPPED (50.0 > cutoff 40.0) sound/game/step1 (impact) src(30.0,2.0,40.0) lis(0.0,0.0,0.0)\n"
            "audio: could not decode mem:bad\n");
  // Only the sound and the track that started are recorded; the five failed calls leave no entry.
  ASSERT_EQ(m.audio.eventLog.size(), 2u);
  const qs::Audio::LogEntry& e = m.audio.eventLog[0];
  EXPECT_EQ(e.tick, 42);
  EXPECT_EQ(e.name, "sound/game/step1");
  EXPECT_EQ(e.volume, 50);
  EXPECT_FLOAT_EQ(e.pan, 1.0f);
  EXPECT_FLOAT_EQ(e.distance, 12.0f);
  EXPECT_EQ(e.channel, 0);
  EXPECT_EQ(e.reason, "footstep");
  EXPECT_EQ(m.audio.eventLog[1].name, "music/theme");
  EXPECT_EQ(m.audio.eventLog[1].channel, 1);
}

// Both a failed lookup and a successful play must leave the two streams and the event list
// untouched while logEvents is at its default.
TEST(MixerLog, QuietWithoutTheLogFlag) {
  Mixer m;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  qs::SoundRequest r;
  r.name = "nothing";
  EXPECT_FALSE(m.audio.Play(r));
  m.Add("a", Constant(10, 1, 1));
  EXPECT_TRUE(m.Play("a"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(m.audio.eventLog.empty());
}

}  // namespace
