// The mixer: voices, music, distance and pan, and the mix itself.
//
// Threads: every method runs on the main thread except SDLCallback and MixInto, which run on
// SDL's audio thread while SDL holds the device lock. The main thread takes the same lock only
// while it changes what the callback reads; decoding and reference counting stay outside the
// callback, which never copies or releases a clip reference.

#include "audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "audio/volume.h"
#include "resource/text_format.h"
#include "resource/util.h"

namespace qs {

// Near and cutoff distance by channel, used by Play for positional requests that bring no near
// distance. A zero switches off that part of ApplyDistance: no fading, or no cutoff.
const float kChannelDistance[8][2] = {
    {6.0f, 40.0f}, {0.0f, 0.0f}, {6.0f, 40.0f},  {10.0f, 60.0f},
    {6.0f, 40.0f}, {0.0f, 0.0f}, {20.0f, 120.0f}, {6.0f, 40.0f},
};

namespace {

constexpr int kMusicChannel = 1;
constexpr int kAmbientChannel = 5;
constexpr int kSpeechChannel = 6;
constexpr int kVoicesPerChannel = 3;
// The mix accumulates this many frames at a time in a stack buffer: the callback must not
// allocate, and cutting a mix into pieces changes nothing since every voice keeps its place.
constexpr int kMixChunkFrames = 512;

const char* Text(const char* text) { return text ? text : ""; }

bool HasDefaults(int32_t channel) { return channel >= 0 && channel < 8; }

float Distance(float dx, float dy, float dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }

// Float to int16 with the clamp first, rounding to nearest even.
int16_t ToSample(float value) {
  // The negated comparison is also true for NaN, which becomes 0. The clamp has to precede the
  // cast, since converting an out-of-range float to an integer is undefined.
  if (!(value >= -32768.0f)) value = value != value ? 0.0f : -32768.0f;
  if (value > 32767.0f) value = 32767.0f;
  return static_cast<int16_t>(std::nearbyint(value));
}

}  // namespace

// The pool is sized once. Play reuses its slots, so starting a sound does not move the voices the
// callback walks.
Audio::Audio() : voices(kVoiceCount) {}

// The device must be closed before the members go away, because the callback reaches them through
// its user pointer.
Audio::~Audio() { Shutdown(); }

// Without an open device there is no callback to exclude, so the lock and unlock pair does nothing
// in offline runs.
void Audio::LockDevice() {
  if (deviceOpen) SDL_LockAudioDevice(device);
}

void Audio::UnlockDevice() {
  if (deviceOpen) SDL_UnlockAudioDevice(device);
}

// Indexes the sound files first and fails if there are none, before SDL is touched. Without a
// device the mixer is ready at once, and dumpMode decides whether Update mixes into the dump. Each
// failure leaves through a return ahead of the assignment to ready.
bool Audio::Init(const std::string& assetRoot, bool openDevice, bool dumpMode, std::string* error) {
  root = assetRoot;
  while (!root.empty() && root.back() == '/') root.pop_back();
  BuildIndex();
  if (soundIndex.empty()) {
    if (error) {
      *error = "no sound/ or music/ under " + root +
               " (mount sound_0.iwk and sound_amb.iwk, or extract them and copy data/core/music)";
    }
    return false;
  }
  if (!openDevice) {
    dumpEnabled = dumpMode;
    ready = true;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL_InitSubSystem(AUDIO): ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want;
  SDL_memset(&want, 0, sizeof(want));
  want.freq = kMixRate;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Audio::SDLCallback;
  want.userdata = this;
  SDL_AudioSpec have;
  // Passing 0 for the allowed changes makes SDL convert to the requested format if the hardware
  // differs, so MixInto can rely on 16-bit stereo at kMixRate.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    if (error) *error = std::string("SDL_OpenAudioDevice: ") + SDL_GetError();
    return false;
  }
  device = id;
  deviceOpen = true;
  // A device opens paused. The callback starts only from here, after device and deviceOpen are
  // set.
  SDL_PauseAudioDevice(id, 0);
  ready = true;
  return true;
}

void Audio::SDLCallback(void* user, uint8_t* buffer, int length) {
  SDL_memset(buffer, 0, static_cast<size_t>(std::max(length, 0)));
  // SDL passes a length in bytes, and a stereo 16-bit frame takes 4: 4096 bytes are 1024 frames.
  static_cast<Audio*>(user)->MixInto(reinterpret_cast<int16_t*>(buffer), length / 4);
}

void Audio::Shutdown() {
  if (deviceOpen) {
    SDL_CloseAudioDevice(device);  // returns once the callback has finished
    deviceOpen = false;
    device = 0;
  }
  ready = false;
}

// Steps the generator from randomState and stores the new state back, so the same starting state
// gives the same sequence of picks.
int32_t Audio::NextRandom() {
  Lcg lcg{randomState};
  int32_t value = lcg.Next();
  randomState = lcg.state;
  return value;
}

// Needs no lock, as the callback reads only the volume and pan already worked out by
// ApplyDistance. Voices follow the new position at the next Update.
void Audio::SetListener(float x, float y, float z, float rightDirX, float rightDirZ) {
  listenerX = x;
  listenerY = y;
  listenerZ = z;
  float length = std::sqrt(rightDirX * rightDirX + rightDirZ * rightDirZ);
  // A right vector of almost no length cannot be normalized, so the previous direction stays.
  // Otherwise (3, 4) becomes (0.6, 0.8).
  if (length > 1e-6f) {
    rightX = rightDirX / length;
    rightZ = rightDirZ / length;
  }
}

int32_t Audio::BusVolume(int32_t channel) const {
  int32_t bus = channel == kMusicChannel ? musicVolume
                : channel == kSpeechChannel ? speechVolume
                                            : sfxVolume;
  return ScaleVolume(masterVolume, bus);
}

// Works out volume and pan afresh from baseVolume, so calling it on each Update does not compound
// the fading. It writes fields the callback reads, so callers hold the device lock.
void Audio::ApplyDistance(Voice& voice) const {
  if (!voice.positional) {
    voice.volume = voice.baseVolume;
    voice.pan = 0.0f;
    return;
  }
  float dx = voice.x - listenerX;
  float dy = voice.y - listenerY;
  float dz = voice.z - listenerZ;
  float d = Distance(dx, dy, dz);
  if (voice.nearDistance > 0.0f && d > 0.0f && d >= voice.nearDistance) {
    // Volume falls with the inverse of distance beyond the near distance: base 80 with near 6
    // gives 40 at distance 12 and 20 at 24.
    voice.volume = RoundVolume(static_cast<float>(voice.baseVolume) * (voice.nearDistance / d));
  } else {
    voice.volume = voice.baseVolume;
  }
  if (d > 0.001f) {
    // The pan is the part of the unit direction that lies along the listener's right: 1 is fully
    // right, -1 fully left. Height counts in d, so a source high above moves towards the centre.
    voice.pan = std::clamp(dx / d * rightX + dz / d * rightZ, -1.0f, 1.0f);
  } else {
    voice.pan = 0.0f;
  }
  if (voice.cutoffDistance > 0.0f && d > voice.cutoffDistance) {
    // A loop is only muted, so it can be heard again when the listener returns. A one-shot ends
    // for good.
    if (voice.loop) {
      voice.volume = 0;
    } else {
      voice.active = false;
    }
  }
}

// Resolves and decodes the clip before taking the lock, so slow file work does not hold up the
// callback. Returns true only when a voice is really playing: a missing file, a refused slot or a
// one-shot beyond its cutoff gives false.
bool Audio::Play(const SoundRequest& request) {
  if (!ready || request.name.empty()) return false;
  const char* reason = Text(request.reason);
  std::string file = Resolve(request.name);
  if (file.empty()) {
    if (logEvents) qs::PrintVisible(stderr, "audio: file not found: %s (%s)\n", request.name, reason);
    return false;
  }
  std::shared_ptr<AudioClip> clip = LoadClip(file);
  if (!clip) {
    if (logEvents) qs::PrintVisible(stderr, "audio: could not decode %s\n", file);
    return false;
  }

  LockDevice();
  int firstFree = -1;
  int onChannel = 0;
  int quietest = -1;
  for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
    const Voice& v = voices[i];
    if (!v.active) {
      if (firstFree < 0) firstFree = i;
      continue;
    }
    if (v.channel != request.channel) continue;
    ++onChannel;
    if (quietest < 0 || v.volume < voices[quietest].volume) quietest = i;
  }
  // A channel holding fewer than three voices takes the first free slot, or is refused if the pool
  // is full. At three, the ambient channel refuses the new sound, and other channels replace their
  // quietest voice, the lowest slot on a tie.
  int chosen = onChannel < kVoicesPerChannel ? firstFree
               : request.channel == kAmbientChannel ? -1
                                                    : quietest;
  if (chosen < 0) {
    UnlockDevice();
    return false;
  }
  Voice& voice = voices[chosen];
  // Resetting the slot clears what the previous sound left behind. Its clip reference is dropped
  // here, on the main thread.
  voice = Voice();
  voice.clip = std::move(clip);
  voice.active = true;
  voice.loop = request.loop;
  voice.channel = request.channel;
  voice.entity = request.entity;
  voice.positional = request.positional;
  voice.x = request.x;
  voice.y = request.y;
  voice.z = request.z;
  voice.nearDistance = request.nearDistance;
  voice.cutoffDistance = request.cutoffDistance;
  if (request.positional && HasDefaults(request.channel) && request.nearDistance <= 0.0f) {
    voice.nearDistance = kChannelDistance[request.channel][0];
    voice.cutoffDistance = kChannelDistance[request.channel][1];
  }
  // The bus volume is folded in once, at the start. ApplyDistance later scales this stored value.
  voice.baseVolume = RequestVolume(request.volume, BusVolume(request.channel));
  voice.name = request.name;
  ApplyDistance(voice);
  // Read back while the lock is held: once it is released the callback may end the voice.
  const bool playing = voice.active;
  const int32_t volume = voice.volume;
  const float pan = voice.pan;
  UnlockDevice();

  float d = request.positional
                ? Distance(request.x - listenerX, request.y - listenerY, request.z - listenerZ)
                : 0.0f;
  if (playing) {
    if (logEvents) {
      eventLog.push_back({logTick, request.name, volume, pan, d, request.channel, reason});
      qs::PrintVisible(stdout, "audio %6lld  %-44s vol=%3d pan=%+0.2f dist=%7.1f ch=%d  %s\n",
                       static_cast<long long>(logTick), request.name, volume, pan, d, request.channel, reason);
    }
    return true;
  }
  // Only a one-shot that ApplyDistance ended beyond its cutoff gets here.
  if (logEvents) {
    float cutoff = request.cutoffDistance > 0.0f         ? request.cutoffDistance
                   : HasDefaults(request.channel) ? kChannelDistance[request.channel][1]
                                                  : 0.0f;
    qs::PrintVisible(stderr,
                     "audio: DROPPED (%.1f > cutoff %.1f) %s (%s) src(%.1f,%.1f,%.1f) lis(%.1f,%.1f,%.1f)\n", d,
                     cutoff, request.name, reason, request.x, request.y, request.z, listenerX, listenerY, listenerZ);
  }
  return false;
}

bool Audio::PlayUi(const std::string& name, const char* reason) {
  SoundRequest request;
  request.name = name;
  request.reason = reason;
  return Play(request);
}

// Clamps each value to 0 to 100, so 130 is held at 100. The lock is needed because MixInto reads
// the master and music volumes. Music follows at the next mix, while voices already started keep
// the baseVolume they were given.
void Audio::SetBusVolumes(int32_t master, int32_t musicBus, int32_t sfx, int32_t speech) {
  auto held = [](int32_t v) { return std::clamp<int32_t>(v, 0, 100); };
  LockDevice();
  masterVolume = held(master);
  musicVolume = held(musicBus);
  sfxVolume = held(sfx);
  speechVolume = held(speech);
  UnlockDevice();
}

void Audio::StopEntity(int32_t entity) {
  if (!ready) return;
  LockDevice();
  for (Voice& v : voices) {
    // Clearing the flag is enough to silence the voice; the clip stays referenced until Play
    // reuses the slot.
    if (v.active && v.entity == entity) v.active = false;
  }
  UnlockDevice();
}

// Replaces the current track only after the new one has been found and decoded, so a failure
// leaves the old music playing. loops is the number of times the track is played, where 0 also
// plays it once and a negative number repeats it without end.
bool Audio::PlayMusic(const std::string& name, int32_t loops, const char* reason) {
  if (!ready) return false;
  std::string file = Resolve("music/" + name);
  if (file.empty()) {
    if (logEvents) qs::PrintVisible(stderr, "audio: no music %s\n", name);
    return false;
  }
  std::shared_ptr<AudioClip> clip = LoadClip(file);
  if (!clip) return false;
  LockDevice();
  music.clip = std::move(clip);
  music.position = 0;
  music.loops = loops;
  music.playing = true;
  UnlockDevice();
  musicName = name;
  if (logEvents) {
    int32_t volume = ScaleVolume(masterVolume, musicVolume);
    std::string logged = "music/" + name;
    eventLog.push_back({logTick, logged, volume, 0.0f, 0.0f, kMusicChannel, Text(reason)});
    std::printf("audio %6lld  %-44s vol=%3d pan=+0.00 dist=    0.0 ch=1  %s\n",
                static_cast<long long>(logTick), logged.c_str(), volume, Text(reason));
  }
  return true;
}

bool Audio::PlayRandomMusic(const std::string& folder, const char* reason) {
  const std::string prefix = Lower("music/" + folder + "/");
  std::vector<std::string> candidates;
  for (const auto& entry : soundIndex) {
    const std::string& key = entry.first;
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    // Only files directly in the folder count: a further slash after the prefix means a subfolder.
    if (key.find('/', prefix.size()) != std::string::npos) continue;
    std::string lower = Lower(key);
    if (!lower.ends_with(".mp3") && !lower.ends_with(".wav")) continue;
    // Dropping the 6 characters of "music/" gives the name PlayMusic expects, as it adds that
    // prefix again.
    candidates.push_back(key.substr(6));
  }
  if (candidates.empty()) return false;
  const size_t count = candidates.size();
  size_t k = static_cast<size_t>(NextRandom()) % count;
  const std::string current = Lower(musicName);
  // Moves on to the next candidate to avoid repeating the last track. The bound on tries ends the
  // search when the folder holds just that track, which is then played again.
  for (size_t tries = 0; tries < count && candidates[k] == current; ++tries) k = (k + 1) % count;
  return PlayMusic(candidates[k], 1, reason);
}

void Audio::StopMusic() {
  LockDevice();
  music.playing = false;
  music.clip.reset();
  UnlockDevice();
  musicName.clear();
}

// Refreshes the distance effects of active voices after the listener has moved. In a dump run it
// also advances the mix by the elapsed time, which the callback does when a device is open.
void Audio::Update(int64_t elapsedMs) {
  if (!ready) return;
  LockDevice();
  for (Voice& v : voices) {
    if (v.active) ApplyDistance(v);
  }
  UnlockDevice();
  if (!deviceOpen && dumpEnabled) MixOffline(elapsedMs);
}

namespace {

// Adds one voice's next `frames` frames to `acc` and advances it.
void MixVoice(Audio::Voice& v, float* acc, int frames) {
  const AudioClip& clip = *v.clip;
  const uint64_t c = static_cast<uint64_t>(std::max(clip.channels, 1));
  const uint64_t n = clip.samples.size();
  // A silent one-shot still moves on, so it ends on time: 512 stereo frames advance it by 1024
  // samples. A muted loop keeps its place.
  if (v.volume < 1) {
    if (!v.loop) {
      v.position += static_cast<uint64_t>(frames) * c;
      if (v.position >= n) v.active = false;
    }
    return;
  }
  const float g = static_cast<float>(v.volume) / 100.0f;
  float left = g;
  float right = g;
  if (c != 2) {
    // Constant-power pan: the angle runs from 0 to a quarter turn. At pan 0 both sides get about
    // 0.7071 * 1.4142 = 1 times the gain; at pan 1 the right gets 1.4142 and the left almost
    // nothing. Stereo clips are not panned.
    const float theta = (v.pan + 1.0f) * 0.25f * 3.1415927f;
    left = g * std::cos(theta) * 1.4142f;
    right = g * std::sin(theta) * 1.4142f;
  }
  const int16_t* s = clip.samples.data();
  const uint64_t step = c == 2 ? 2 : 1;
  for (int i = 0; i < frames; ++i) {
    // position counts samples, not frames. A stereo clip of 5 samples ends at position 4, since no
    // whole frame is left.
    if (v.position + c > n) {
      // An empty clip cannot restart: it ends even when looping.
      if (!v.loop || c > n) {
        v.active = false;
        return;
      }
      v.position = 0;
    }
    const float l = s[v.position];
    const float r = c == 2 ? s[v.position + 1] : l;
    acc[2 * i] += l * left;
    acc[2 * i + 1] += r * right;
    v.position += step;
  }
}

void MixMusic(Audio::MusicStream& m, float gain, float* acc, int frames) {
  const AudioClip& clip = *m.clip;
  const uint64_t c = static_cast<uint64_t>(std::max(clip.channels, 1));
  const uint64_t n = clip.samples.size();
  const int16_t* s = clip.samples.data();
  for (int i = 0; i < frames; ++i) {
    if (m.position + c > n) {
      if (m.loops >= 0) {
        // With loops at 2, the first end finds 2 and restarts, and the second finds 1 and stops.
        const int32_t before = m.loops--;
        if (before < 2) {
          m.playing = false;
          return;
        }
      }
      m.position = 0;
      if (c > n) {  // an empty track has nothing to repeat
        m.playing = false;
        return;
      }
    }
    const float l = s[m.position];
    const float r = c == 2 ? s[m.position + 1] : l;
    acc[2 * i] += l * gain;
    acc[2 * i + 1] += r * gain;
    m.position += c;
  }
}

}  // namespace

// Overwrites `out` with 2 * frames interleaved samples. Voices and music are summed as floats and
// clamped only at the end, so two voices at 30000 give 32767 instead of wrapping.
void Audio::MixInto(int16_t* out, int32_t frames) {
  float acc[2 * kMixChunkFrames];
  const float musicGain = static_cast<float>(ScaleVolume(masterVolume, musicVolume)) / 100.0f;
  for (int32_t done = 0; done < frames;) {
    const int chunk = std::min<int32_t>(frames - done, kMixChunkFrames);
    std::fill(acc, acc + 2 * chunk, 0.0f);
    for (Voice& v : voices) {
      if (v.active && v.clip) MixVoice(v, acc, chunk);
    }
    if (music.playing && music.clip) MixMusic(music, musicGain, acc, chunk);
    int16_t* o = out + 2 * static_cast<int64_t>(done);
    for (int k = 0; k < 2 * chunk; ++k) o[k] = ToSample(acc[k]);
    done += chunk;
  }
}

}  // namespace qs
