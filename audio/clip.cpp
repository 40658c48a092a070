// Loading clips once and keeping them in the clip cache.

#include <cstdio>

#include "audio/audio.h"
#include "audio/clip_decode.h"
#include "resource/mp3.h"
#include "resource/text_format.h"
#include "resource/vfs.h"

namespace qs {

namespace {

bool LoadWav(const std::string& file, AudioClip* clip) {
  std::vector<uint8_t> bytes;
  std::string error;
  int64_t rate = 0;
  if (!ReadWholeFile(file, &bytes, &error) || !DecodeWav(bytes, clip, &rate)) return false;
  return Resample(&clip->samples, clip->channels, rate);
}

// MP3 is the one format whose failures are worth a line: a broken music file is otherwise silent.
bool LoadMp3(const std::string& file, AudioClip* clip) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(file, &bytes, &error)) return false;
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  if (!DecodeMp3Buffer(bytes, &rate, &channels, &samples, &error)) {
    if (!bytes.empty()) qs::PrintVisible(stderr, "audio: %s: %s\n", file, error);
    return false;
  }
  const uint64_t frames = channels < 1 ? 0 : samples.size() / static_cast<uint64_t>(channels);
  if (!Resample(&samples, channels, rate)) return false;
  clip->channels = channels;
  clip->samples = std::move(samples);
  const double seconds = rate < 1 || channels < 1 ? 0.0 : static_cast<double>(frames) / rate;
  std::printf("audio: mp3 %s %d Hz %d ch %.2f s (%zu samples)\n", file.c_str(), rate, channels, seconds,
              clip->samples.size());
  std::fflush(stdout);
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> Audio::LoadClip(const std::string& file) {
  auto cached = clipCache.find(file);
  if (cached != clipCache.end()) return cached->second;

  auto clip = std::make_shared<AudioClip>();
  const bool loaded = EndsWith(file, ".mp3") ? LoadMp3(file, clip.get()) : LoadWav(file, clip.get());
  if (!loaded) clip.reset();
  clipCache[file] = clip;
  if (!clip) return clip;

  clipBytes += 2 * static_cast<uint64_t>(clip->samples.size());
  if (clipBytes > kClipCacheLimit) {
    // Only clips that nothing but the cache holds go; voices and music keep theirs.
    for (auto it = clipCache.begin(); it != clipCache.end();) {
      if (it->second && it->second.use_count() == 1) {
        clipBytes -= 2 * static_cast<uint64_t>(it->second->samples.size());
        it = clipCache.erase(it);
      } else {
        ++it;
      }
    }
  }
  return clip;
}

}  // namespace qs
