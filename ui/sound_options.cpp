// The sound-options page sets the four volume buses: a press on a bus track sets that bus to
// the point pressed, through the mixer, and writes the buses into the game's iwk.cfg.
#include <algorithm>

#include "audio/audio.h"
#include "resource/config.h"
#include "scene/scene.h"
#include "ui/draw_util.h"
#include "ui/ui.h"

namespace game {

namespace {

constexpr const char* kVolumeSettings[] = {"sound.masterVolume", "sound.musicVolume", "sound.sfxVolume",
                                       "sound.speechVolume"};

}  // namespace

bool Ui::SoundOptionsPress(Scene* scene, int x, int y) {
  if (screen != 8) return false;
  const int x0 = (viewportWidth - 560) / 2, y0 = viewportHeight - 568 < -1 ? 0 : (viewportHeight - 568) / 2;
  // A row's track runs from x0 + 240 to x0 + 440 at two pixels a step; the hot band is the
  // row's text height, a little taller than the track, and reaches one pixel past its end so
  // that 100 can be set.
  if (x < x0 + 240 || x > x0 + 440) return false;
  for (int i = 0; i < 4; ++i) {
    const int b = y0 + 46 + 26 * i;
    if (y < b - 12 || y >= b + 2) continue;
    std::string error;
    if (!SetVolume(scene, i, (x - (x0 + 240)) / 2, &error)) PushMessage(error);
    return true;
  }
  return false;
}

bool Ui::SetVolume(Scene* scene, int bus, int value, std::string* error) {
  if (bus < 0 || bus > 3) return true;
  shownVolumes[bus] = std::clamp(value, 0, 100);
  const std::array<int, 4>& v = shownVolumes;
  if (scene && scene->audio) scene->audio->SetBusVolumes(v[0], v[1], v[2], v[3]);
  // Only the bus the player changed is written: the others may never have been read from the
  // file (a run without sound shows the defaults).
  if (configPath.empty()) return true;
  std::string why;
  if (qs::WriteConfigValues(configPath, {{kVolumeSettings[bus], std::to_string(v[bus])}}, &why)) return true;
  if (error) *error = "sound options not saved: " + why;
  return false;
}

}  // namespace game
