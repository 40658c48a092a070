// Bus volumes from the configuration file, the offline mix, its WAV file and its onset count.


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"
#include "audio/offline.h"

#include "resource/config.h"
#include "resource/file_write.h"
#include "resource/vfs.h"

namespace qs {

namespace {

// Ties a configuration key to the Audio field it sets, so LoadConfig can handle them all in one
// loop.
struct ConfigKey {
  const char* key;
  int32_t Audio::*member;
};

const ConfigKey kVolumeKeys[] = {
    {"sound.masterVolume", &Audio::masterVolume},
    {"sound.musicVolume", &Audio::musicVolume},
    {"sound.sfxVolume", &Audio::sfxVolume},
    {"sound.speechVolume", &Audio::speechVolume},
};

// Writes byte by byte, low byte first, so the file is little-endian whatever the host's byte
// order.
void PutU16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* at, uint32_t v) {
  PutU16(at, v);
  PutU16(at + 2, v >> 16);
}

void DumpHeader(uint32_t dataBytes, uint8_t* h) {
  std::copy_n("RIFF", 4, h);
  // The RIFF size leaves out its own first 8 bytes, so 36 of the 44 header bytes count. One second
  // of sound is 176400 data bytes and gives 176436.
  PutU32(h + 4, dataBytes + 36);
  std::copy_n("WAVEfmt ", 8, h + 8);
  PutU32(h + 16, 16);
  PutU16(h + 20, 1);
  PutU16(h + 22, 2);
  PutU32(h + 24, kMixRate);
  PutU32(h + 28, kMixRate * 4);
  PutU16(h + 32, 4);
  PutU16(h + 34, 16);
  std::copy_n("data", 4, h + 36);
  PutU32(h + 40, dataBytes);
}

bool WriteSamples(std::FILE* file, const std::vector<int16_t>& samples) {
  uint8_t block[65536];
  const size_t perBlock = sizeof(block) / 2;
  for (size_t at = 0; at < samples.size(); at += perBlock) {
    const size_t count = std::min(perBlock, samples.size() - at);
    for (size_t i = 0; i < count; ++i) PutU16(block + 2 * i, static_cast<uint16_t>(samples[at + i]));
    if (std::fwrite(block, 1, 2 * count, file) != 2 * count) return false;
  }
  return true;
}

}  // namespace

bool DumpFitsWav(uint64_t sampleCount) { return sampleCount <= kMaxDumpSamples; }

// Entries with other keys are ignored, and a volume without an entry keeps its value.
void Audio::LoadConfig(const std::string& path) {
  ReadConfigFile(path, [this](const ConfigEntry& entry) {
    for (const ConfigKey& k : kVolumeKeys) {
      if (entry.key == k.key) this->*k.member = ConfigInt(entry.value);
    }
  });
}

void Audio::MixOffline(int64_t elapsedMs) {
  if (elapsedMs <= 0) return;
  // Whole frames only: 10 ms gives 441.
  const int64_t frames = elapsedMs * kMixRate / 1000;
  if (frames <= 0) return;
  const size_t start = dump.size();
  // The resize may move the buffer, so the pointer for MixInto is taken afterwards.
  dump.resize(start + 2 * static_cast<size_t>(frames), 0);
  // MixInto takes an int32 count; a long step is mixed in pieces, which changes nothing.
  for (int64_t done = 0; done < frames;) {
    const int32_t part = static_cast<int32_t>(std::min<int64_t>(frames - done, 1 << 20));
    MixInto(dump.data() + start + 2 * done, part);
    done += part;
  }
}

bool Audio::WriteDumpWav(const std::string& path, std::string* error) const {
  auto fail = [&] {
    if (error) *error = "cannot write " + path;
    return false;
  };
  // The header holds the size in 32 bits: a longer mix cannot be described, so it is refused.
  if (!DumpFitsWav(dump.size())) return fail();
  uint8_t header[44];
  DumpHeader(static_cast<uint32_t>(2 * dump.size()), header);
  auto write = [&](std::FILE* file) {
    return std::fwrite(header, 1, sizeof(header), file) == sizeof(header) && WriteSamples(file, dump);
  };
  if (!WriteFileAtomicWith(path, write, nullptr)) return fail();
  return true;
}

// Counts sudden rises in loudness. Each 10 ms window gets its RMS level, which is compared with
// the mean of the eight windows before it. After a hit the counter stays disarmed until the level
// settles, so one sound is not counted repeatedly.
int32_t Audio::CountDumpOnsets() const {
  constexpr size_t kWindow = 882;  // 441 stereo frames, 10 ms
  // The limit equals 14112 samples or 16 windows, so the quartile index and the eight-window
  // history below stay in range.
  if (2 * static_cast<uint64_t>(dump.size()) < 28224) return 0;
  const size_t n = dump.size() / kWindow;
  std::vector<float> w(n);
  for (size_t i = 0; i < n; ++i) {
    double sum = 0.0;
    for (size_t k = 0; k < kWindow; ++k) {
      const double s = dump[i * kWindow + k];
      sum += s * s;
    }
    w[i] = static_cast<float>(std::sqrt(sum / kWindow));
  }
  std::vector<float> sorted = w;
  std::sort(sorted.begin(), sorted.end());
  const float floor = sorted[n / 4];
  if (sorted.back() < 1.0f) return 0;
  bool armed = true;
  int32_t count = 0;
  for (size_t i = 8; i < n; ++i) {
    double sum = 0.0;
    for (size_t k = i - 8; k < i; ++k) sum += w[k];
    const double mean = sum * 0.125;
    // Near silence rearms the counter and avoids a division by zero. A sound starting from silence
    // can therefore be counted only from its second window.
    if (mean <= 1.0) {
      armed = true;
      continue;
    }
    const float ratio = static_cast<float>(w[i] / mean);
    // With a mean and floor of 100, a jump to 200 gives ratio 2 and counts. If the level stays at
    // 200, the ratio falls to 1.78, then 1.6, and rearms at 1.14 once six loud windows are in the
    // mean.
    if (armed && ratio > 1.8f && w[i] > 1.5f * floor) {
      ++count;
      armed = false;
    } else if (!armed && ratio < 1.2f) {
      armed = true;
    }
  }
  return count;
}

}  // namespace qs
