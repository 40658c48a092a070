// The offline mix as a WAV file, and the shell's audio set-up and end-of-run report.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audio/audio.h"

namespace qs {

// The most samples a dump may hold: the WAV header stores the byte count + 36 in 32 bits.
constexpr uint64_t kMaxDumpSamples = (0xFFFFFFFFull - 36) / 2;

// True when a dump of that many 16-bit samples can be described by a WAV header.
bool DumpFitsWav(uint64_t sampleCount);

// What the shell knows about the run when it opens the mixer.
struct AudioRunOptions {
  std::string root;            // the asset root
  bool volumesGiven = false;   // "--audio-volumes" was given
  std::array<int32_t, 4> volumes = {100, 60, 100, 100};  // its master, music, effects, speech
  bool audioLog = false;       // "--audio-log"
  bool headless = false;       // "--headless"
  std::string dumpPath;        // "--audio-dump", empty when not given
};

// The whole audio set-up of a run: bus volumes from root + "/iwk.cfg", the override, the event
// log flag, Init, then the "audio:" line on stdout or the error on stderr. True when ready.
bool StartRunAudio(Audio* audio, const AudioRunOptions& options);

// The end-of-run offline-mix report: when a dump path was given and the mixer is ready, writes
// the WAV and prints its summary on stdout, or "audio-dump: " + the error on stderr.
void ReportOfflineMix(Audio* audio, const std::string& dumpPath);

}  // namespace qs
