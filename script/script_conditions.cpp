// The condition vocabulary of the mission scripts.
#include <string>

#include "rules/text.h"
#include "scene/scene.h"
#include "script/mission_script.h"
#include "script/script_scene.h"

namespace game {

namespace {

bool Living(const Scene& scene, int32_t i) { return !scene.entities[static_cast<size_t>(i)].dead; }

bool VariableHolds(const MissionScript& script, const ScriptObj& condition) {
  const auto& vars = condition.Bool("Campaign", false) ? script.campaignVars : script.missionVars;
  auto found = vars.find(condition.Str("Variable"));
  return found != vars.end() && SameNoCase(found->second, condition.Str("is Value"));
}

bool SpeechOccurred(const MissionScript& script, const ScriptObj& condition) {
  const std::string event = condition.Str("Speech Event was");
  for (const std::string& raised : script.speechEvents) {
    if (SameNoCase(raised, event)) return true;
  }
  return false;
}

bool TimerHolds(const MissionScript& script, const ScriptObj& condition) {
  auto found = script.timers.find(condition.Str("Timer"));
  if (found == script.timers.end()) return false;
  const MissionScript::TimerState& timer = found->second;
  const float elapsed = script.time - timer.start;
  const float value = timer.descending ? timer.duration - elapsed : elapsed;
  return condition.Qual("is").Evaluate(static_cast<int64_t>(value));
}

}  // namespace

bool MissionScript::EvaluateCondition(const Scene& scene, ScriptObj& condition) {
  const std::string& kind = condition.kind;
  // A name the mission does not have is logged once for the modder; the condition still reads
  // it as the rules do: a player or team without units and a tag without an entity count
  // nothing, and a zone that is not there means anywhere. A player reference below 0 (a missing
  // or damaged one reads -1) names nobody, not the combatants that belong to no player.
  auto unitsOf = [&](int32_t player, std::vector<int32_t>* scratch) -> const std::vector<int32_t>& {
    if (player < 0 || static_cast<size_t>(player) >= players.size()) {
      ReportMissing(condition, "player", std::to_string(player));
    }
    if (player >= 0) return PlayerUnits(scene, player, scratch);
    scratch->clear();
    return *scratch;
  };
  auto taggedEntity = [&]() {
    const std::string tag = condition.Str("Unit");
    const int32_t entity = CachedEntityByTag(scene, tag);
    if (entity < 0) ReportMissing(condition, "entity", tag);
    return entity;
  };
  // The quantity properties shared by the three quantity conditions.
  auto quantityHolds = [&](const std::vector<int32_t>& list) -> bool {
    const std::string at = condition.Str("at");
    const WorldZone* zone = nullptr;
    if (!at.empty() && !SameNoCase(at, "Anywhere")) {
      zone = Zone(at);
      if (!zone) ReportMissing(condition, "zone", at);
    }
    const int32_t count = Quantity(scene, list, condition.Pair("type"), zone, condition.Bool("inLocation", true));
    return condition.Qual("has").Evaluate(count);
  };

  if (kind == "Always") return true;
  if (kind == "Variable") return VariableHolds(*this, condition);
  if (kind == "Speech Occured") return SpeechOccurred(*this, condition);
  if (kind == "Timer") return TimerHolds(*this, condition);
  if (kind == "Quantity - Player") {
    std::vector<int32_t> scratch;
    return quantityHolds(unitsOf(condition.PlayerRef("Player"), &scratch));
  }
  if (kind == "Quantity - Team") {
    const std::string team = condition.Str("Team");
    const int32_t index = TeamIndex(team);
    if (index < 0) ReportMissing(condition, "team", team);
    std::vector<int32_t> scratch;
    return quantityHolds(TeamUnits(scene, index, &scratch));
  }
  if (kind == "Quantity - Unit") {
    const int32_t entity = taggedEntity();
    return quantityHolds(entity < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{entity});
  }
  if (kind == "Object Script State") {
    const int32_t entity = taggedEntity();
    auto found = entity < 0 ? objectStates.end() : objectStates.find(entity);
    const bool state = found == objectStates.end() || found->second;
    return state == condition.Bool("ScriptState", true);
  }
  if (kind == "Can See") {
    std::vector<int32_t> scratchA, scratchB;
    const std::vector<int32_t>& seers = unitsOf(condition.PlayerRef("Player1"), &scratchA);
    const std::vector<int32_t>& seen = unitsOf(condition.PlayerRef("Player2"), &scratchB);
    for (int32_t i : seers) {
      if (!Living(scene, i)) continue;
      for (int32_t j : seen) {
        if (Living(scene, j) && SceneLineOfSight(scene, i, j)) return true;
      }
    }
    return false;
  }
  if (kind == "All Alive at Exit Grid") {
    std::vector<int32_t> scratch;
    const std::vector<int32_t>& units = unitsOf(condition.PlayerRef("Players at Exit Grid"), &scratch);
    const WorldZone* zone = Zone("Start Point");
    if (!zone) {
      ReportMissing(condition, "zone", "Start Point");
      return false;
    }
    bool any = false;
    for (int32_t i : units) {
      const LiveEntity& e = scene.entities[static_cast<size_t>(i)];
      if (e.dead) continue;
      if (!zone->Contains(e.worldX, e.worldY, e.worldZ)) return false;
      any = true;
    }
    return any;
  }
  // "Never", and the event-only conditions that merely shape the trigger's mask.
  return false;
}

}  // namespace game
