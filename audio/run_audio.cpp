// The shell's audio steps around a run: opening the mixer and reporting the offline mix.

#include <cstdio>

#include "audio/audio.h"
#include "audio/offline.h"
#include "resource/text_format.h"

namespace qs {

// The order matters: the configuration is read first so that given volumes replace it, and both
// are set before Init, which may start the audio thread. These direct writes take no lock, so they
// must not move after it.
bool StartRunAudio(Audio* audio, const AudioRunOptions& options) {
  audio->LoadConfig(options.root + "/iwk.cfg");
  if (options.volumesGiven) {
    audio->masterVolume = options.volumes[0];
    audio->musicVolume = options.volumes[1];
    audio->sfxVolume = options.volumes[2];
    audio->speechVolume = options.volumes[3];
  }
  audio->logEvents = options.audioLog;
  const bool dumping = !options.dumpPath.empty();
  std::string error;
  // A dump or a headless run opens no device. If both are asked for, the dump decides the mode.
  if (!audio->Init(options.root, !dumping && !options.headless, dumping, &error)) {
    qs::PrintVisible(stderr, "audio: %s\n", error);
    return false;
  }
  const char* mode = dumping ? "offline (--audio-dump)" : options.headless ? "offline (headless)" : "SDL2 device";
  std::printf("audio: %s  master %d music %d sfx %d speech %d%s\n", mode, audio->masterVolume,
              audio->musicVolume, audio->sfxVolume, audio->speechVolume,
              audio->logEvents ? "  [--audio-log]" : "");
  return true;
}

void ReportOfflineMix(Audio* audio, const std::string& dumpPath) {
  if (dumpPath.empty() || !audio->ready) return;
  std::string error;
  if (!audio->WriteDumpWav(dumpPath, &error)) {
    qs::PrintVisible(stderr, "audio-dump: %s\n", error);
    return;
  }
  // The dump holds interleaved stereo, so 88200 samples are 44100 frames, or 1.00 s.
  const long long frames = static_cast<long long>(audio->dump.size() / 2);
  std::printf("audio-dump: %s  %lld frames (%.2f s)  onsets %d  events %zu\n", dumpPath.c_str(), frames,
              static_cast<double>(frames) / 44100.0, audio->CountDumpOnsets(), audio->eventLog.size());
}

}  // namespace qs
