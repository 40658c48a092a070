// The sound mixer: 24 voices on eight channels with distance and pan, one music track, four
// volume buses; mixed on SDL's audio callback thread or, without a device, offline into a buffer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qs {

struct VisitedFolders;

// A decoded sound at 44100 Hz, shared by the clip cache, the voices and the music.
struct AudioClip {
  int32_t channels = 1;          // interleaving of `samples`; a WAV may give more than 2
  std::vector<int16_t> samples;  // interleaved
};

struct SoundRequest {
  std::string name;
  int32_t entity = -1;
  bool positional = false;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float nearDistance = 0.0f;    // 0 or less: the channel's default
  float cutoffDistance = 0.0f;  // 0 or less: none
  bool loop = false;
  int32_t channel = 0;
  int32_t volume = -1;  // negative: the bus volume; otherwise percent of it
  const char* reason = "";
};

// Default near and cut-off distances of positional sounds, channels 0 to 7.
extern const float kChannelDistance[8][2];

constexpr int kVoiceCount = 24;
constexpr int kMixRate = 44100;
// The clip cache sheds unused clips once its samples pass this many bytes.
constexpr uint64_t kClipCacheLimit = 201326592;

struct Audio {
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    uint64_t position = 0;  // next sample index (samples, not frames)
    bool active = false;
    bool loop = false;
    int32_t channel = 0;
    int32_t entity = -1;
    bool positional = false;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float nearDistance = 0.0f;
    float cutoffDistance = 0.0f;
    int32_t baseVolume = 0;  // percent before distance
    int32_t volume = 0;      // percent after distance; what the mix uses
    float pan = 0.0f;        // -1 left .. +1 right
    std::string name;
  };

  struct MusicStream {
    std::shared_ptr<AudioClip> clip;
    uint64_t position = 0;
    int32_t loops = 0;  // plays left; negative: without end
    bool playing = false;
  };

  struct LogEntry {
    int64_t tick = 0;
    std::string name;
    int32_t volume = 0;
    float pan = 0.0f;
    float distance = 0.0f;
    int32_t channel = 0;
    std::string reason;
  };

  bool ready = false;
  bool deviceOpen = false;
  bool logEvents = false;
  std::string root;
  int32_t masterVolume = 100;
  int32_t musicVolume = 60;
  int32_t sfxVolume = 100;
  int32_t speechVolume = 100;
  uint32_t device = 0;
  std::map<std::string, std::string> soundIndex;
  std::map<std::string, std::shared_ptr<AudioClip>> clipCache;
  uint64_t clipBytes = 0;
  std::vector<Voice> voices;
  MusicStream music;
  std::string musicName;
  float listenerX = 0.0f;
  float listenerY = 0.0f;
  float listenerZ = 0.0f;
  float rightX = 1.0f;
  float rightZ = 0.0f;
  uint32_t randomState = 1;
  int64_t logTick = 0;
  std::vector<LogEntry> eventLog;
  std::vector<int16_t> dump;
  bool dumpEnabled = false;

  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Mixer (mixer.cpp).
  bool Init(const std::string& assetRoot, bool openDevice, bool dumpMode, std::string* error);
  static void SDLCallback(void* user, uint8_t* buffer, int length);
  void Shutdown();
  int32_t NextRandom();
  void SetListener(float x, float y, float z, float rightDirX, float rightDirZ);
  int32_t BusVolume(int32_t channel) const;
  void ApplyDistance(Voice& voice) const;
  bool Play(const SoundRequest& request);
  bool PlayUi(const std::string& name, const char* reason);
  void StopEntity(int32_t entity);
  bool PlayMusic(const std::string& name, int32_t loops, const char* reason);
  bool PlayRandomMusic(const std::string& folder, const char* reason);
  void StopMusic();
  // Sets the four bus volumes (master, music, effects, speech), each held to 0..100.
  void SetBusVolumes(int32_t master, int32_t musicBus, int32_t sfx, int32_t speech);
  void Update(int64_t elapsedMs);
  void MixInto(int16_t* out, int32_t frames);

  // Sound index (sound_index.cpp).
  void BuildIndex();
  void IndexTree(const std::string& folder, const std::string& prefix, VisitedFolders* visited = nullptr);
  std::string Resolve(const std::string& name) const;
  int32_t CountVariants(const std::string& stem) const;
  std::string PickVariant(const std::string& stem);

  // Clip loading and cache (clip.cpp).
  std::shared_ptr<AudioClip> LoadClip(const std::string& file);

  // Configuration and offline mix (offline.cpp).
  void LoadConfig(const std::string& path);
  void MixOffline(int64_t elapsedMs);
  bool WriteDumpWav(const std::string& path, std::string* error) const;
  int32_t CountDumpOnsets() const;

 private:
  void LockDevice();
  void UnlockDevice();
};

}  // namespace qs
