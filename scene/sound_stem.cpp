// Sounds an entity makes, placed at its position.
#include "audio/audio.h"
#include "scene/scene.h"

namespace game {

bool Scene::PlaySoundStem(const LiveEntity& e, const std::string& stem, int channel, const char* reason) {
  // Silence is an ordinary outcome: no audio, an empty stem or no variant found returns false
  // before a request is built.
  if (audio == nullptr || !audio->ready || stem.empty()) return false;
  const std::string name = audio->PickVariant(stem);
  if (name.empty()) return false;
  qs::SoundRequest request;
  request.name = name;
  // The index comes from the address, so e must be an element of entities, not a copy.
  request.entity = static_cast<int32_t>(&e - entities.data());
  request.positional = true;
  request.x = e.worldX;
  request.y = e.worldY;
  request.z = e.worldZ;
  request.channel = channel;
  request.reason = reason;
  return audio->Play(request);
}

}  // namespace game
