// The mixer's callback against its time budget, resampling, and the first play of a long track.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "audio/audio.h"
#include "audio/clip_decode.h"
#include "support/files.h"
#include "support/mp3_fixture.h"
#include "support/sound_tree.h"
#include "support/wav_builder.h"

namespace {

// One device buffer: 1024 frames at 44100 Hz.
constexpr double kCallbackBudgetSeconds = 1024.0 / 44100.0;

// A ready offline mixer whose 24 voices all play (mono and stereo, positional, some looping)
// under a stereo music track.
struct BusyMixer {
  fixture::TempDir dir;
  qs::Audio audio;

  BusyMixer() {
    fixture::SoundTree().Wav("sound/ui/click.wav").WriteLoose(dir.path);
    audio.Init(dir.path, false, false, nullptr);
    Add("mono", fixture::Tone(441000, 1, 440.0, 8000.0, 44100), 1);
    Add("stereo", fixture::Tone(441000, 2, 220.0, 8000.0, 44100), 2);
    Add("music/theme.wav", fixture::Tone(441000, 2, 110.0, 6000.0, 44100), 2);
    for (int i = 0; i < qs::kVoiceCount; ++i) {
      qs::SoundRequest r;
      r.name = i % 2 ? "stereo" : "mono";
      r.channel = 10 + i / 3;  // three per channel: every voice busy
      r.positional = i % 3 != 0;
      r.x = static_cast<float>(i % 9) - 4.0f;
      r.z = 3.0f;
      r.loop = true;
      audio.Play(r);
    }
    audio.PlayMusic("theme", -1, "bench");
  }

  void Add(const std::string& name, std::vector<int16_t> samples, int channels) {
    auto clip = std::make_shared<qs::AudioClip>();
    clip->channels = channels;
    clip->samples = std::move(samples);
    audio.soundIndex[name] = "mem:" + name;
    audio.clipCache["mem:" + name] = clip;
  }
};

void BM_MixCallback24VoicesAndMusic(benchmark::State& state) {
  BusyMixer mixer;
  std::vector<uint8_t> buffer(1024 * 4);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qs::Audio::SDLCallback(&mixer.audio, buffer.data(), static_cast<int>(buffer.size()));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(buffer.data());
  }
  // The share of the 23.2 ms a callback may take.
  state.counters["budget_share"] = seconds / static_cast<double>(state.iterations()) / kCallbackBudgetSeconds;
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixCallback24VoicesAndMusic);

void BM_ResampleThreeMinutes22050Stereo(benchmark::State& state) {
  const std::vector<int16_t> source = fixture::Tone(180 * 22050, 2, 440.0, 10000.0, 22050);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int16_t> samples = source;
    state.ResumeTiming();
    qs::Resample(&samples, 2, 22050);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations() * 180 * 44100);
}
BENCHMARK(BM_ResampleThreeMinutes22050Stereo)->Unit(benchmark::kMillisecond);

void BM_FirstPlayDecodeThreeMinuteMp3(benchmark::State& state) {
  // A 3-minute stereo track at 44100 Hz.
  fixture::TempDir dir;
  std::string error;
  const fixture::Bytes mp3 = fixture::LameTone(44100, 2, 180.0, 220.0, &error);
  if (mp3.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  fixture::WriteFile(dir / "theme.mp3", mp3);
  for (auto _ : state) {
    qs::Audio audio;  // an empty cache: every load is a first play
    std::shared_ptr<qs::AudioClip> clip = audio.LoadClip(dir / "theme.mp3");
    benchmark::DoNotOptimize(clip.get());
  }
}
BENCHMARK(BM_FirstPlayDecodeThreeMinuteMp3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
