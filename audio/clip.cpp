// Loading clips once and keeping them in the clip cache.

#include <cstdio>

#include "audio/audio.h"
#include "audio/clip_decode.h"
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

}  // namespace

std::shared_ptr<AudioClip> Audio::LoadClip(const std::string& file) {
  auto cached = clipCache.find(file);
  if (cached != clipCache.end()) return cached->second;

  auto clip = std::make_shared<AudioClip>();
  if (!LoadWav(file, clip.get())) clip.reset();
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
