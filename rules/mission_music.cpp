// The mission's music: one of its two numbered tracks, started once per scene.
#include "audio/audio.h"
#include "scene/scene.h"

namespace game {

void Scene::StartMissionMusic() {
  // Without a ready mixer the flag stays clear, so the music starts once the mixer is up.
  if (musicStarted || audio == nullptr || !audio->ready) return;
  musicStarted = true;
  const std::string& name = script.musicName;
  if (name.empty()) return;
  const bool even = audio->NextRandom() % 2 == 0;
  const std::string first = "mission/" + name + (even ? "1" : "2") + ".MP3";
  const std::string second = "mission/" + name + (even ? "2" : "1") + ".MP3";
  if (!audio->PlayMusic(first, -1, "mission-music")) audio->PlayMusic(second, -1, "mission-music");
}

}  // namespace game
