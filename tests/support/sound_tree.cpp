/*
 * Collects named files in memory and writes the same list as loose files or as one archive;
 * writing leaves the list unchanged, so one tree can serve both.
 */
#include "support/sound_tree.h"

#include "support/wav_builder.h"
#include "support/zip_builder.h"

namespace fixture {

SoundTree& SoundTree::Add(const std::string& name, const Bytes& bytes) {
  files.emplace_back(name, bytes);
  return *this;
}

SoundTree& SoundTree::Wav(const std::string& name, int16_t value, int frames) {
  // One channel at 44100 Hz, so 22050 frames last half a second.
  return Add(name, Wav16(Constant(frames, 1, value), 1, 44100));
}

void SoundTree::WriteLoose(const std::string& root) const {
  for (const auto& file : files) WriteFile(root + "/" + file.first, file.second);
}

void SoundTree::WriteArchive(const std::string& path) const {
  ZipBuilder zip;
  for (const auto& file : files) zip.Stored(file.first, file.second);
  zip.Write(path);
}

}  // namespace fixture
