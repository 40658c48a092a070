// Sounds that frame programs call for: footsteps, ladder steps and the voice of the body.
#include "audio/audio.h"
#include "audio/sound_naming.h"
#include "scene/scene.h"

namespace game {

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Off the grid, or past the end of a surface array shorter than the grid, the surface reads as 0,
// so the footstep lookup gets a value without an out-of-range read.
int SurfaceAt(const NavGrid& nav, const LiveEntity& e) {
  if (!nav.Inside(e.cellX, e.cellZ)) return 0;
  const size_t index = nav.Index(e.cellX, e.cellZ);
  return index < nav.surface.size() ? nav.surface[index] : 0;
}

// Tests run in order and the first match wins: a name with both "Dodge" and "Fidget" counts as a
// hit reaction. `reason` is written only on a match, so the caller presets it.
std::string VoiceStem(const LiveEntity& e, const char** reason) {
  const std::string& name = e.sequenceName;
  if (name.rfind("Death", 0) == 0) {
    *reason = "death";
    // Drops the five letters of "Death", so "DeathFire" passes on "Fire" and a bare "Death" passes
    // on an empty string.
    return qs::snd::DeathStem(e.voice, name.substr(5));
  }
  if (Contains(name, "Fallback") || Contains(name, "Dodge")) {
    *reason = "hit-reaction";
    return qs::snd::HitStem(e.voice);
  }
  if (Contains(name, "GetUp")) {
    *reason = "getup";
    return "sound/game/" + e.voice + "GetUp";
  }
  if (Contains(name, "Breathe") || Contains(name, "Fidget")) {
    *reason = "fidget";
    return qs::snd::FidgetStem(e.voice);
  }
  return "";
}

}  // namespace

void Scene::FrameEventSound(LiveEntity& e, int word) {
  if (audio == nullptr || !audio->ready) return;
  if ((word == -40 || word == -41) && e.isActor) {
    // Armour that is not valid gives an empty material, which the tier and footstep lookups still
    // receive.
    const std::string material = e.armour->valid ? e.armour->itemType : std::string();
    std::string stem;
    if (Contains(e.sequenceName, "Climb")) {
      stem = "sound/game/" + qs::snd::FootPosture(e.posture) + qs::snd::WeightClass(e.spriteName) +
             qs::snd::ArmourTier(material) + "Ladder";
    } else {
      stem = qs::snd::Footstep(e.posture, e.spriteName, material, SurfaceAt(nav, e));
    }
    PlaySoundStem(e, stem, 0, "footstep");
  } else if (word == -44 && !e.isDoor && !e.voice.empty()) {
    const char* reason = "";
    const std::string stem = VoiceStem(e, &reason);
    if (!stem.empty()) PlaySoundStem(e, stem, 6, reason);
  }
}

}  // namespace game
