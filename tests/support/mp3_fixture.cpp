/*
 * Produces MP3 test input in memory. LameTone synthesises a WAV with WavTone, passes it through
 * the encoder that LamePath finds, using a temporary folder, and returns the encoded bytes. The
 * tag functions are independent of the encoder and build their bytes directly, for a caller to
 * join to a stream.
 */
#include "support/mp3_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "support/bytes.h"
#include "support/files.h"
#include "support/process.h"

namespace fixture {

namespace {

std::vector<uint8_t> WavTone(int rate, int channels, double seconds, double frequency) {
  const double kTwoPi = 6.283185307179586;
  int frames = static_cast<int>(rate * seconds);
  ByteWriter w;
  uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36, plus the
  // samples.
  w.Text("RIFF").U32(36 + dataBytes).Text("WAVE");
  w.Text("fmt ").U32(16).U16(1).U16(static_cast<uint16_t>(channels)).U32(static_cast<uint32_t>(rate));
  w.U32(static_cast<uint32_t>(rate * channels * 2)).U16(static_cast<uint16_t>(channels * 2)).U16(16);
  w.Text("data").U32(dataBytes);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // Channel 0 carries the frequency and channel 1 its double, for example 440 and 880 Hz.
      double f = frequency * (c + 1);
      w.I16(static_cast<int16_t>(std::lround(12000.0 * std::sin(kTwoPi * f * i / rate))));
    }
  }
  return w.bytes;
}

}  // namespace

std::string LamePath() {
  const char* path = std::getenv("PATH");
  // Without a PATH variable only /usr/bin is searched; otherwise the first folder with an
  // executable lame wins.
  std::stringstream folders(path ? path : "/usr/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::string candidate = folder + "/lame";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::vector<uint8_t> LameTone(int rate, int channels, double seconds, double frequency,
                              std::string* error) {
  std::string lame = LamePath();
  if (lame.empty()) {
    *error = "lame is not installed";
    return {};
  }
  TempDir dir;
  WriteFile(dir / "tone.wav", WavTone(rate, channels, seconds, frequency));
  // Constant bit rate and no resampling keep every frame at the input rate.
  RunResult run = Run(lame, {"--quiet", "-b", "64", "--resample", std::to_string(rate / 1000.0),
                             "-m", channels == 1 ? "m" : "s", dir / "tone.wav", dir / "tone.mp3"});
  if (run.exit_code != 0) {
    *error = "lame failed: " + run.err;
    return {};
  }
  return ReadFile(dir / "tone.mp3");
}

std::vector<uint8_t> Id3v2Tag(const std::vector<uint8_t>& body, bool footer) {
  uint32_t size = static_cast<uint32_t>(body.size());
  // Each size byte carries seven bits with the top bit clear: a 300-byte body gives 0, 0, 2, 44,
  // since 2 * 128 + 44 = 300. Four such bytes hold sizes below 2^28.
  uint8_t syncsafe[4] = {static_cast<uint8_t>((size >> 21) & 0x7F), static_cast<uint8_t>((size >> 14) & 0x7F),
                         static_cast<uint8_t>((size >> 7) & 0x7F), static_cast<uint8_t>(size & 0x7F)};
  ByteWriter w;
  w.Text("ID3").U8(footer ? 4 : 3).U8(0).U8(footer ? 0x10 : 0).Raw(syncsafe, 4).Raw(body);
  if (footer) w.Text("3DI").U8(4).U8(0).U8(0x10).Raw(syncsafe, 4);
  return w.bytes;
}

std::vector<uint8_t> Id3v1Tag(const std::string& title) {
  ByteWriter w;
  w.Text("TAG").Text(title.substr(0, 30));
  // Zero padding to 127 bytes puts the genre in the last of the 128; the title is cut to 30
  // characters so it stays within its field.
  w.bytes.resize(127, 0);
  w.U8(12);  // genre
  return w.bytes;
}

std::vector<uint8_t> ApeFooter(uint32_t size) {
  ByteWriter w;
  // Eight characters and six 32-bit words make a 32-byte footer.
  w.Text("APETAGEX").U32(2000).U32(size).U32(0).U32(0).U32(0).U32(0);
  return w.bytes;
}

}  // namespace fixture
