// A set of sound files laid out as the game ships them: loose under a root, or inside an
// ".iwk" archive.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace fixture {

struct SoundTree {
  std::vector<std::pair<std::string, Bytes>> files;  // relative name ("sound/game/x.wav"), bytes

  SoundTree& Add(const std::string& name, const Bytes& bytes);
  // A short 16-bit mono WAV at 44100 Hz whose samples all hold `value`.
  SoundTree& Wav(const std::string& name, int16_t value = 1000, int frames = 64);

  // Writes every file below `root`, creating folders.
  void WriteLoose(const std::string& root) const;
  // Writes every file as a stored member of one zip archive at `path`.
  void WriteArchive(const std::string& path) const;
};

}  // namespace fixture
