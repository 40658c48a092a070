// The real SDL audio device, through SDL's dummy driver: the callback thread mixes while the
// main thread plays, stops and updates.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "audio/audio.h"
#include "support/files.h"
#include "support/sound_tree.h"

namespace {

// Reads the mixer's shared state the way the main thread must: under the device lock.
template <typename T>
T Locked(qs::Audio& audio, const std::function<T()>& read) {
  SDL_LockAudioDevice(audio.device);
  T value = read();
  SDL_UnlockAudioDevice(audio.device);
  return value;
}

// Waits on the state, with a deadline generous enough for a loaded machine under ThreadSanitizer.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(AudioDevice, CallbackThreadMixesThroughTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fixture::TempDir dir;
  fixture::SoundTree tree;
  tree.Wav("sound/game/hum.wav", 1000, 4410).Wav("sound/game/tick.wav", 2000, 100).Wav("music/theme.wav", 500, 2000);
  tree.WriteLoose(dir.path);

  qs::Audio audio;
  std::string error;
  ASSERT_TRUE(audio.Init(dir.path, true, false, &error)) << error;
  ASSERT_TRUE(audio.deviceOpen);
  ASSERT_NE(audio.device, 0u);

  qs::SoundRequest hum;
  hum.name = "sound/game/hum";
  hum.loop = true;
  hum.entity = 1;
  ASSERT_TRUE(audio.Play(hum));
  EXPECT_TRUE(WaitFor([&] { return Locked<uint64_t>(audio, [&] { return audio.voices[0].position; }) > 0; }));

  // A one-shot of 100 frames ends on the callback thread.
  qs::SoundRequest tick;
  tick.name = "sound/game/tick";
  tick.channel = 2;
  ASSERT_TRUE(audio.Play(tick));
  EXPECT_TRUE(WaitFor([&] { return !Locked<bool>(audio, [&] { return audio.voices[1].active; }); }));

  // The main thread keeps changing what the callback reads while it runs.
  for (int i = 0; i < 200; ++i) {
    audio.SetListener(static_cast<float>(i % 7), 0, 0, 1, 0);
    tick.channel = i % 8;
    audio.Play(tick);
    if (i % 10 == 0) audio.PlayMusic("theme", 2, "test");
    if (i % 25 == 0) audio.StopMusic();
    if (i % 3 == 0) audio.StopEntity(-1);
    audio.Update(1);
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Pauses between the calls let the callback run in between, where an unlocked change of shared
  // state would show up under ThreadSanitizer.
  for (int i = 0; i < 30; ++i) {
    audio.Play(hum);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    audio.StopEntity(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  audio.StopEntity(1);
  EXPECT_FALSE(Locked<bool>(audio, [&] { return audio.voices[0].active; }));
  EXPECT_TRUE(audio.dump.empty());  // a device run never mixes offline

  audio.Shutdown();
  EXPECT_FALSE(audio.deviceOpen);
  EXPECT_FALSE(audio.ready);
  EXPECT_EQ(audio.device, 0u);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
