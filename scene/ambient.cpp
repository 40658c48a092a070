// Per-frame sound of the mission: its ambient sounds and the switch to and from combat music.
#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/audio.h"
#include "resource/util.h"
#include "scene/scene.h"

namespace game {
namespace {

constexpr int kAmbientVoice = 5;
constexpr int64_t kCombatMusicHoldMs = 10000;
constexpr int kNightPhase = 4;

// Seconds to add to the minimum delay: a draw below the delay range, when there is a range.
int64_t DelayDraw(qs::Audio& audio, const AmbientSound& sound) {
  // Subtracted in 64 bits so that extreme delays can't overflow. With delays of 5 and 15 the range
  // is 10 and the draw stays below it, so the maximum itself is not reached.
  const int64_t range = int64_t{sound.maxDelay} - sound.minDelay;
  return range > 0 ? audio.NextRandom() % range : 0;
}

// Delays are in seconds, the clock in milliseconds: at 20000 with a minimum of 5 and a draw of 3
// the next start is 28000.
int64_t NextStartMs(int64_t clockMs, const AmbientSound& sound, int64_t draw) {
  return clockMs + (int64_t{sound.minDelay} + draw) * 1000;
}

// The record's volume, lowered by up to its variation.
int32_t AmbientVolume(qs::Audio& audio, const AmbientSound& sound) {
  // Written as a negation so that a NaN variation also returns the plain volume.
  if (!(sound.volumeVariation > 0)) return sound.volume;
  // With a variation of 0.5, a draw of 400 gives a spread of 0.2, and a volume of 100 drops to 80.
  const float spread = static_cast<float>(audio.NextRandom() % 1000) / 1000.0f * sound.volumeVariation;
  const float volume = (1.0f - spread) * static_cast<float>(sound.volume);
  // Converting a float outside the int range is undefined, so both ends are limited first; the
  // negated test sends NaN here as well.
  if (!(volume > static_cast<float>(INT_MIN))) return INT_MIN;
  if (volume >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int32_t>(volume);
}

}  // namespace

void Scene::UpdateAmbient(int64_t) {
  if (audio == nullptr || !audio->ready) return;
  StartMissionMusic();

  // Hours 20 to 23 and 0 to 5 count as night; without a clock the phase is 0.
  const int phase = options.hasClock && (options.clockHour < 6 || options.clockHour > 19) ? kNightPhase : 0;
  for (AmbientSound& sound : script.ambientSounds) {
    if (sound.sounds.empty()) continue;
    if (!sound.zone.empty() && sound.zone != "none") {
      // A zone name that isn't found doesn't silence the sound: it then plays wherever the
      // listener is.
      const WorldZone* zone = script.Zone(sound.zone);
      if (zone && !zone->Contains(listenerX, listenerY, listenerZ)) continue;
    }
    // A sound with timeOfDay 4 is skipped by day and plays at night; invertTimeOfDay swaps the
    // two. A timeOfDay of 0 plays at any hour.
    if (sound.timeOfDay != 0 && (sound.timeOfDay == phase) == sound.invertTimeOfDay) continue;
    if (sound.loop && sound.started) continue;
    // Zero means not yet scheduled. A loop is due at once, while other sounds first wait out a
    // delay.
    if (sound.nextStart == 0) {
      const int64_t draw = DelayDraw(*audio, sound);
      sound.nextStart = sound.loop ? clockMs : NextStartMs(clockMs, sound, draw);
    }
    if (!sound.loop && clockMs < sound.nextStart) continue;

    const int32_t count = static_cast<int32_t>(std::min<size_t>(sound.sounds.size(), INT32_MAX));
    int32_t pick = 0;
    if (count >= 2) {
      // In fixed order three sounds go 0, 1, 2, 0; a negative or outdated lastIndex starts again
      // at 0.
      pick = sound.randomOrder ? audio->NextRandom() % count
                               : (sound.lastIndex < 0 || sound.lastIndex >= count - 1 ? 0 : sound.lastIndex + 1);
    }
    sound.lastIndex = pick;

    qs::SoundRequest request;
    request.name = sound.sounds[static_cast<size_t>(pick)];
    request.entity = ~sound.id;  // ambient sounds are named apart from every entity
    request.channel = kAmbientVoice;
    request.loop = sound.loop;
    request.reason = "ambient";
    if (sound.positional) {
      request.positional = true;
      request.x = sound.position[0];
      request.y = sound.position[1];
      request.z = sound.position[2];
      request.nearDistance = static_cast<float>(sound.nearDistance);
      request.cutoffDistance = static_cast<float>(sound.cutoffDistance);
    }
    request.volume = AmbientVolume(*audio, sound);
    audio->Play(request);
    sound.started = true;
    // The next delay runs from the moment this sound starts, not from its end.
    if (!sound.loop) sound.nextStart = NextStartMs(clockMs, sound, DelayDraw(*audio, sound));
  }

  // Combat music: on while any living combatant has a target, and for 10 s after.
  for (const LiveEntity& e : entities) {
    if (e.isCombatant && !e.dead && e.attackTarget >= 0) {
      combatMusicUntil = clockMs + kCombatMusicHoldMs;
      break;
    }
  }
  const bool inCombat = clockMs < combatMusicUntil;
  // Music is touched only when the state changes, otherwise the track would be requested again
  // every frame.
  if (inCombat == combatMusic) return;
  combatMusic = inCombat;
  if (inCombat) {
    audio->PlayMusic("battle/MX_BA_GEN.MP3", -1, "combat-music");
  } else {
    // Cleared before the call so that the mission music counts as not started.
    musicStarted = false;
    StartMissionMusic();
  }
}

}  // namespace game
