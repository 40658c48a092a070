// Bus volumes from iwk.cfg, the offline mix file, onset counting and the shell's audio lines.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "audio/audio.h"
#include "audio/offline.h"
#include "support/bytes.h"
#include "support/process.h"
#include "support/files.h"
#include "support/wav_builder.h"

namespace {

struct Volumes {
  int master, music, sfx, speech;
  bool operator==(const Volumes&) const = default;
};

Volumes Of(const qs::Audio& a) { return {a.masterVolume, a.musicVolume, a.sfxVolume, a.speechVolume}; }

TEST(AudioConfig, ReadsTheFourBusVolumes) {
  struct Case {
    const char* text;
    Volumes expected;
  };
  const Case cases[] = {
      {"{sound.sfxVolume}{40}", {100, 60, 40, 100}},
      {"{sound.sfxVolume} {40}\n", {100, 60, 40, 100}},
      {"{sound.sfxVolume} = {40} // comment\r\n", {100, 60, 40, 100}},
      {"{Sound.sfxVolume}{40}", {100, 60, 100, 100}},
      {"{sound.sfxVolume}", {100, 60, 100, 100}},
      {"{sound.sfxVolume}{40", {100, 60, 100, 100}},
      {"{sound.musicVolume}{abc}", {100, 0, 100, 100}},
      {"{sound.masterVolume}{150}", {150, 60, 100, 100}},
      {"{sound.masterVolume}{ -20x}", {-20, 60, 100, 100}},
      {"{sound.masterVolume}{+7}", {7, 60, 100, 100}},
      {"{sound.masterVolume}{99999999999999}", {2147483647, 60, 100, 100}},
      {"{sound.speechVolume}{10}\n{sound.speechVolume}{20}", {100, 60, 100, 20}},
      {"{game.runMode}{2}\n{sound.musicVolume}{5}\n\n{sound.masterVolume}{1}{2}", {1, 5, 100, 100}},
      {"}{sound.sfxVolume}{3}", {100, 60, 3, 100}},  // a "}" before the first "{" is not looked at
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    fixture::WriteFile(dir / "iwk.cfg", std::string(c.text));
    qs::Audio audio;
    audio.LoadConfig(dir / "iwk.cfg");
    EXPECT_EQ(Of(audio), c.expected) << c.text;
  }
  qs::Audio audio;
  audio.masterVolume = 77;
  audio.LoadConfig("/nonexistent/iwk.cfg");
  EXPECT_EQ(audio.masterVolume, 77);
}

TEST(OfflineMix, WritesTheDumpAsWav) {
  fixture::TempDir dir;
  qs::Audio audio;
  audio.dump = {1, -2, 300, -32768};
  std::string error;
  ASSERT_TRUE(audio.WriteDumpWav(dir / "mix.wav", &error)) << error;
  fixture::ByteWriter w;
  w.Text("RIFF").U32(44).Text("WAVE").Text("fmt ").U32(16).U16(1).U16(2).U32(44100).U32(176400).U16(4).U16(16);
  w.Text("data").U32(8).I16(1).I16(-2).I16(300).I16(-32768);
  EXPECT_EQ(fixture::ReadFile(dir / "mix.wav"), w.bytes);

  // Only the finished file is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

TEST(OfflineMix, WriteFailures) {
  fixture::TempDir dir;
  qs::Audio audio;
  audio.dump = {1, 2};
  std::string error;
  const std::string nowhere = dir / "missing/mix.wav";
  EXPECT_FALSE(audio.WriteDumpWav(nowhere, &error));
  EXPECT_EQ(error, "cannot write " + nowhere);
  EXPECT_FALSE(audio.WriteDumpWav(nowhere, nullptr));

  // A full disk: every byte must be accounted for. A child process limits its file size, so
  // the write comes up short; it must fail, leave no target and no temporary file behind.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    qs::Audio big;
    big.dump.assign(1 << 20, 5);
    std::string message;
    const std::string target = dir / "full.wav";
    bool failed = !big.WriteDumpWav(target, &message) && message == "cannot write " + target;
    int left = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) left += e.is_regular_file() ? 1 : 0;
    _exit(failed && left == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // An older file survives a failed write: the target is a folder, so the rename fails.
  fixture::WriteFile(dir / "old.wav", std::string("old"));
  ASSERT_EQ(mkdir((dir / "taken.wav").c_str(), 0755), 0);
  EXPECT_FALSE(audio.WriteDumpWav(dir / "taken.wav", &error));
  EXPECT_EQ(fixture::ReadText(dir / "old.wav"), "old");
}

TEST(OfflineMix, SizeFieldsBoundTheDump) {
  // 2 x samples + 36 must fit the header's 32-bit RIFF size.
  EXPECT_TRUE(qs::DumpFitsWav(0));
  EXPECT_TRUE(qs::DumpFitsWav(2147483629ull));   // 4294967258 + 36 = 0xFFFFFFFE
  EXPECT_FALSE(qs::DumpFitsWav(2147483630ull));  // one more and the header would wrap
  EXPECT_FALSE(qs::DumpFitsWav(uint64_t{1} << 40));
}

// A dump of `windows` 10 ms windows, each at the given RMS (a constant signal of that level).
std::vector<int16_t> Windows(const std::vector<int>& levels) {
  std::vector<int16_t> out;
  for (int level : levels) out.insert(out.end(), 882, static_cast<int16_t>(level));
  return out;
}

TEST(OnsetCount, BuiltSignals) {
  struct Case {
    const char* what;
    std::vector<int> levels;
    int onsets;
  };
  std::vector<int> silence(40, 0);
  std::vector<int> oneSound(20, 0);
  oneSound.insert(oneSound.end(), 20, 1000);
  std::vector<int> twoSounds = oneSound;
  twoSounds.insert(twoSounds.end(), 20, 0);
  twoSounds.insert(twoSounds.end(), 20, 1000);
  std::vector<int> steps(20, 0);  // a sound that settles, then jumps louder: two onsets
  steps.insert(steps.end(), 10, 100);
  steps.insert(steps.end(), 10, 1000);
  std::vector<int> rising(20, 0);  // a jump before the level settles is the same onset
  rising.insert(rising.end(), 3, 100);
  rising.insert(rising.end(), 10, 300);
  std::vector<int> steady(40, 1000);
  std::vector<int> bed(20, 100);  // a step on a bed of noise, below the 1.8 ratio
  bed.insert(bed.end(), 20, 170);
  const Case cases[] = {
      {"silence", silence, 0},
      {"one sound after silence counts once", oneSound, 1},
      {"two sounds with a gap", twoSounds, 2},
      {"a sound that settles, then jumps", steps, 2},
      {"a sound still rising", rising, 1},
      {"a steady signal", steady, 0},
      {"a small step", bed, 0},
      {"too short", std::vector<int>(15, 1000), 0},
  };
  for (const Case& c : cases) {
    qs::Audio audio;
    audio.dump = Windows(c.levels);
    EXPECT_EQ(audio.CountDumpOnsets(), c.onsets) << c.what;
  }
}

TEST(OnsetCount, CountsAtTheSecondWindowOfASound) {
  // The onset is counted where the ratio first passes 1.8: 16 windows of silence and a sound
  // two windows long count 1; one window long counts 0 (its first window only arms).
  qs::Audio audio;
  std::vector<int> levels(16, 0);
  levels.push_back(1000);
  audio.dump = Windows(levels);
  EXPECT_EQ(audio.CountDumpOnsets(), 0);
  levels.push_back(1000);
  audio.dump = Windows(levels);
  EXPECT_EQ(audio.CountDumpOnsets(), 1);
}

TEST(OnsetCount, ShortDumpsCountNothing) {
  qs::Audio audio;
  audio.dump.assign(14111, 20000);  // 28222 bytes
  EXPECT_EQ(audio.CountDumpOnsets(), 0);
}

struct RunTree {
  fixture::TempDir dir;
  RunTree() {
    fixture::WriteFile(dir / "sound/game/bang.wav", fixture::Wav16(fixture::Constant(4410, 1, 8000), 1, 44100));
    fixture::WriteFile(dir / "iwk.cfg", std::string("{sound.masterVolume}{90}\n{sound.sfxVolume}{80}\n"));
  }
};

TEST(RunAudio, SetUpLineAndOfflineReport) {
  RunTree t;
  qs::Audio audio;
  qs::AudioRunOptions options;
  options.root = t.dir.path;
  options.dumpPath = t.dir / "out.wav";
  options.audioLog = true;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(qs::StartRunAudio(&audio, options));
  EXPECT_FALSE(audio.deviceOpen);
  EXPECT_TRUE(audio.dumpEnabled);
  for (int frame = 0; frame < 30; ++frame) {
    audio.logTick = frame;
    if (frame == 10) {
      qs::SoundRequest r;
      r.name = "sound/game/bang";
      r.reason = "weapon-fire";
      ASSERT_TRUE(audio.Play(r));
    }
    audio.Update(33);
  }
  qs::ReportOfflineMix(&audio, options.dumpPath);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fixture::Lines(out).front(), "audio: offline (--audio-dump)  master 90 music 60 sfx 80 speech 100  [--audio-log]");
  EXPECT_EQ(fixture::Lines(out).back(),
            "audio-dump: " + options.dumpPath + "  43650 frames (0.99 s)  onsets 1  events 1");
  const fixture::Bytes wav = fixture::ReadFile(options.dumpPath);
  EXPECT_EQ(wav.size(), 44u + 43650u * 4);
  // The bang plays at 90 x 80 / 100 = 72 percent.
  const size_t firstSound = 44 + 10 * 1455 * 4;
  EXPECT_EQ(wav[firstSound] | (wav[firstSound + 1] << 8), 5760);
}

TEST(RunAudio, ModesOverridesAndFailures) {
  RunTree t;
  {
    qs::Audio audio;
    qs::AudioRunOptions options;
    options.root = t.dir.path;
    options.headless = true;
    options.volumesGiven = true;
    options.volumes = {1, 2, 3, 4};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(qs::StartRunAudio(&audio, options));
    qs::ReportOfflineMix(&audio, "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "audio: offline (headless)  master 1 music 2 sfx 3 speech 4\n");
    EXPECT_FALSE(audio.dumpEnabled);
  }
  {
    fixture::TempDir empty;
    qs::Audio audio;
    qs::AudioRunOptions options;
    options.root = empty.path;
    options.dumpPath = empty / "x.wav";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(qs::StartRunAudio(&audio, options));
    qs::ReportOfflineMix(&audio, options.dumpPath);  // not ready: no report
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "audio: no sound/ or music/ under " + empty.path +
                  " (mount sound_0.iwk and sound_amb.iwk, or extract them and copy data/core/music)\n");
  }
  {
    qs::Audio audio;
    qs::AudioRunOptions options;
    options.root = t.dir.path;
    options.dumpPath = t.dir / "no/such/folder.wav";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(qs::StartRunAudio(&audio, options));
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    qs::ReportOfflineMix(&audio, options.dumpPath);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "audio-dump: cannot write " + options.dumpPath + "\n");
  }
}

}  // namespace
