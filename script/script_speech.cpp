// Speech: a node's line shown over a unit, its voice file played through the mixer, and the
// speech event the line raises for the triggers.
#include "audio/audio.h"
#include "resource/util.h"
#include "rules/text.h"
#include "scene/scene.h"
#include "script/mission_script.h"

namespace game {

namespace {

bool Unusable(const std::string& text) { return text.empty() || SameNoCase(text, "None"); }

}  // namespace

void MissionScript::RaiseSpeechEvent(const std::string& name) {
  if (Unusable(name)) return;
  Logf("speech event: %s", name);
  // Conditions only ask whether a name was raised, so each is kept once; the list lives until
  // the next speech pass, which never comes while the engine is off, hence the bound.
  // A name raised again moves to the newest end, so the oldest give way first.
  std::erase_if(speechEvents, [&name](const std::string& raised) { return SameNoCase(raised, name); });
  if (speechEvents.size() >= kSpeechEventKeep) speechEvents.erase(speechEvents.begin());
  speechEvents.push_back(name);
}

void MissionScript::PlaySpeechNode(Scene& scene, int32_t entity, const std::string& nodeName) {
  const SpeechNode* node = nullptr;
  for (const SpeechNode& candidate : speechNodes) {
    if (SameNoCase(candidate.name, nodeName)) {
      node = &candidate;
      break;
    }
  }
  if (!node) {
    Logf("speech node not found: %s", nodeName);
    return;
  }
  for (int i = 0; i < 6; ++i) {
    if (Unusable(node->lines[i])) continue;
    if (floatingTexts.size() >= kFloatingTextKeep) floatingTexts.erase(floatingTexts.begin());
    floatingTexts.push_back({entity, node->lines[i], scene.clockMs + 4000});
    PlaySpeechLine(scene, entity, node->lines[i]);
    if (!node->events[i].empty()) RaiseSpeechEvent(node->events[i]);
    break;
  }
  Logf("speech '%s' by entity %d", nodeName, entity);
}

void MissionScript::PlaySpeechLine(Scene& scene, int32_t entity, const std::string& line) {
  if (!scene.audio || !scene.audio->ready || line.empty()) return;
  qs::SoundRequest request;
  request.name = "locale/missions/" + qs::FileStem(missionPath) + "/" + line + ".mp3";
  request.entity = entity;
  if (entity >= 0 && static_cast<size_t>(entity) < scene.entities.size()) {
    const LiveEntity& e = scene.entities[static_cast<size_t>(entity)];
    request.positional = true;
    request.x = e.worldX;
    request.y = e.worldY;
    request.z = e.worldZ;
  }
  request.channel = 6;
  request.volume = -1;
  request.reason = "speech";
  scene.audio->Play(request);
}

}  // namespace game
