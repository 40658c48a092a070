// The mission's music: started once when the mixer is ready, the second track when the first
// does not play, nothing at all for a mission without music.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "scene/scene.h"
#include "support/files.h"
#include "support/mp3_fixture.h"
#include "support/sound_tree.h"

namespace game {
namespace {

// A short MP3 track; empty when the encoder is not installed.
fixture::Bytes Track() {
  std::string error;
  return fixture::LameTone(44100, 1, 0.05, 440.0, &error);
}

TEST(MissionMusic, WaitsForTheMixerAndStartsOnce) {
  Scene s;
  s.script.musicName = "dusk";
  s.StartMissionMusic();
  EXPECT_FALSE(s.musicStarted);  // no mixer yet: it starts later

  const fixture::Bytes track = Track();
  if (track.empty()) GTEST_SKIP() << "no MP3 encoder";
  fixture::TempDir dir;
  fixture::SoundTree().Add("music/mission/dusk1.mp3", track).Add("music/mission/dusk2.mp3", track).WriteLoose(dir.path);
  qs::Audio audio, twin;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  ASSERT_TRUE(twin.Init(dir.path, false, false, nullptr));
  s.audio = &audio;
  s.StartMissionMusic();
  EXPECT_TRUE(s.musicStarted);
  const int32_t draw = twin.NextRandom();  // the mixer's own generator chooses the track
  EXPECT_EQ(audio.musicName, std::string("mission/dusk") + (draw % 2 == 0 ? "1" : "2") + ".MP3");
  audio.StopMusic();
  s.StartMissionMusic();
  EXPECT_TRUE(audio.musicName.empty());  // started once only
}

TEST(MissionMusic, TheOtherTrackWhenOneIsMissing) {
  const fixture::Bytes track = Track();
  if (track.empty()) GTEST_SKIP() << "no MP3 encoder";
  fixture::TempDir dir;
  fixture::SoundTree().Add("music/mission/dawn1.mp3", track).WriteLoose(dir.path);
  for (int i = 0; i < 2; ++i) {
    qs::Audio audio;
    ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
    if (i == 1) audio.NextRandom();  // the other parity on the second run
    Scene s;
    s.audio = &audio;
    s.script.musicName = "dawn";
    s.StartMissionMusic();
    EXPECT_EQ(audio.musicName, "mission/dawn1.MP3") << i;
  }
}

TEST(MissionMusic, AMissionWithoutMusicNeverPlaysAny) {
  fixture::TempDir dir;
  fixture::SoundTree().Wav("music/mission/dawn1.wav").WriteLoose(dir.path);
  qs::Audio audio, twin;
  ASSERT_TRUE(audio.Init(dir.path, false, false, nullptr));
  ASSERT_TRUE(twin.Init(dir.path, false, false, nullptr));
  Scene s;
  s.audio = &audio;
  s.StartMissionMusic();
  EXPECT_TRUE(s.musicStarted);
  s.script.musicName = "dawn";  // too late: the music was settled
  s.StartMissionMusic();
  EXPECT_TRUE(audio.musicName.empty());
  EXPECT_EQ(audio.NextRandom(), twin.NextRandom());  // and no draw was spent
}

TEST(Listener, OutsideTheGridItSitsAtHeightZero) {
  Scene s;
  s.SetListener(40, -8);
  EXPECT_EQ(s.listenerX, 10.0f);
  EXPECT_EQ(s.listenerY, 0.0f);
  EXPECT_EQ(s.listenerZ, -2.0f);
}

}  // namespace
}  // namespace game
