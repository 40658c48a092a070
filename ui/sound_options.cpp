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

constexpr const char* kVolumeKeys[] = {"sound.masterVolume", "sound.musicVolume", "sound.sfxVolume",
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
    std::array<int, 4> volumes = shownVolumes;
    volumes[i] = std::clamp((x - (x0 + 240)) / 2, 0, 100);
    std::string error;
    if (!ApplyVolumes(scene, volumes, &error)) PushMessage(error);
    return true;
  }
  return false;
}

bool Ui::ApplyVolumes(Scene* scene, const std::array<int, 4>& volumes, std::string* error) {
  shownVolumes = volumes;
  if (scene && scene->audio) scene->audio->SetBusVolumes(volumes[0], volumes[1], volumes[2], volumes[3]);
  if (configPath.empty()) return true;
  std::vector<qs::ConfigEntry> values;
  for (int i = 0; i < 4; ++i) values.push_back({kVolumeKeys[i], std::to_string(volumes[i])});
  std::string why;
  if (qs::WriteConfigValues(configPath, values, &why)) return true;
  if (error) *error = "sound options not saved: " + why;
  return false;
}

}  // namespace game
