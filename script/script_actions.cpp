// The action vocabulary of the mission scripts: what each action changes in the script or
// asks of the scene, and the log line it writes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "audio/audio.h"
#include "rules/text.h"
#include "scene/scene.h"
#include "script/mission_script.h"
#include "script/script_scene.h"

namespace game {

namespace {

using Action = void (*)(MissionScript& script, Scene& scene, ScriptObj& action);

// The sum is taken in 64 bits and clamped, so a total at INT32_MAX stays there when more is added
// instead of turning negative.
int32_t SaturatingAdd(int32_t total, int32_t amount) {
  const int64_t sum = static_cast<int64_t>(total) + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The entity a tag names; logs once when it names none.
int32_t Tagged(MissionScript& script, const Scene& scene, ScriptObj& action, const char* property) {
  const std::string tag = action.Str(property);
  const int32_t entity = script.EntityByTag(scene, tag);
  if (entity < 0) script.ReportMissing(action, "entity", tag);
  return entity;
}

// A player is an index into `players`, so this has to pass before one is used as a subscript. A
// negative reference, as PlayerRef gives for a short payload, fails here and is logged.
bool ValidPlayer(MissionScript& script, ScriptObj& action, int32_t player) {
  if (player >= 0 && static_cast<size_t>(player) < script.players.size()) return true;
  script.ReportMissing(action, "player", std::to_string(player));
  return false;
}

// The last team of that name ignoring case, -1 when none.
int32_t LastTeam(const MissionScript& script, const std::string& name) {
  int32_t found = -1;
  for (size_t i = 0; i < script.teams.size(); ++i) {
    // The search runs on after a match, so a later team of the same name wins. TeamIndex takes the
    // first one instead.
    if (SameNoCase(script.teams[i].name, name)) found = static_cast<int32_t>(i);
  }
  return found;
}

// A timer's length is kept in the low bound of the action's last unnamed 5-byte property.
float TimerDuration(const ScriptObj& action) {
  float duration = 0;
  for (const qs::EshProp& prop : action.props.props) {
    if (!prop.name.empty() || prop.payload.size() != 5) continue;
    duration = static_cast<float>(static_cast<int16_t>(prop.payload[1] | prop.payload[2] << 8));
  }
  return duration;
}

// A missing "Campaign" property means a mission variable. Setting a variable again replaces its
// value.
void SetVariable(MissionScript& script, Scene&, ScriptObj& action) {
  auto& vars = action.Bool("Campaign", false) ? script.campaignVars : script.missionVars;
  vars[action.Str("Variable")] = action.Str("Value");
}

// Takes kinds that are known but change nothing, which keeps them out of the "not implemented" log
// line.
void Accepted(MissionScript&, Scene&, ScriptObj&) {}

// An objective already listed is left as it is: its done mark stays, and neither the popup nor the
// log line comes again. Names are compared with case.
void AddObjective(MissionScript& script, Scene&, ScriptObj& action) {
  const std::string name = action.Str("Add Objective");
  for (const Objective& objective : script.objectives) {
    if (objective.name == name) return;
  }
  script.objectives.push_back({name, false});
  if (action.Bool("with popup box", false)) script.objectivePopup = true;
  script.Logf("objective added: %s", name);
}

void CompleteObjective(MissionScript& script, Scene&, ScriptObj& action) {
  const std::string name = action.Str("Complete Objective");
  for (Objective& objective : script.objectives) {
    if (objective.name == name) objective.done = true;
  }
  script.objectivePopup = true;
  script.Logf("objective complete: %s", name);
}

void WorldText(MissionScript& script, Scene& scene, ScriptObj& action) {
  script.worldText = action.Str("Text Label");
  // The text stays for 5 seconds of the scene clock, which counts milliseconds, unlike the
  // script's own `time` in seconds. A newer text replaces it and starts the 5 seconds afresh.
  script.worldTextUntil = scene.clockMs + 5000;
  script.Logf("world text: %s", script.worldText);
}

void AddDebriefLine(MissionScript& script, Scene&, ScriptObj& action) {
  script.debriefLines.emplace_back(action.Int("Position", 0), action.Str("Keyname"));
}

void ShowDebrief(MissionScript& script, Scene&, ScriptObj&) {
  // Stable, so lines with the same position keep the order in which the script added them.
  std::stable_sort(script.debriefLines.begin(), script.debriefLines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  script.debriefShown = true;
  script.Logf("debrief shown (%zu lines)", script.debriefLines.size());
}

// An exit that matches none of the three names leaves the exit code as it was, though the line is
// still logged.
void EndMission(MissionScript& script, Scene&, ScriptObj& action) {
  const std::string exit = action.Str("Exit to");
  if (exit == "World Map") script.exitCode = 1;
  if (exit == "Fail Screen") script.exitCode = 2;
  if (exit == "Death Screen") script.exitCode = 3;
  script.Logf("end mission: %s", exit);
}

void MissionComplete(MissionScript& script, Scene&, ScriptObj& action) {
  script.Logf("mission complete: %s", action.Str("Complete Mission"));
}

// Nothing blocks here: the action only notes the script time at which its wait is over. At time
// 12.5 a duration of 3 gives 15.5.
void Wait(MissionScript& script, Scene&, ScriptObj& action) {
  action.waitUntil = script.time + static_cast<float>(action.Int("Duration (secs)", 0));
}

void ToggleExitGrids(MissionScript& script, Scene&, ScriptObj& action) {
  // With the property given this sets the state; without it the fallback is the opposite of the
  // current state, which makes it a toggle.
  script.exitGridsOn = action.Bool("Exit Grids On", !script.exitGridsOn);
  script.Logf("exit grids %s", script.exitGridsOn ? "on" : "off");
}

// The log shows the amount asked for, while the total beside it is the clamped one, so the two can
// differ at the limits.
void AddExperience(MissionScript& script, Scene&, ScriptObj& action) {
  const int32_t amount = action.Int("XP amount", 0);
  script.experience = SaturatingAdd(script.experience, amount);
  script.Logf("+%d XP (total %d)", amount, script.experience);
}

void AddReputation(MissionScript& script, Scene&, ScriptObj& action) {
  const int32_t amount = action.Int("Reputation Amount", 0);
  script.reputation = SaturatingAdd(script.reputation, amount);
  script.Logf("reputation %+d (total %d)", amount, script.reputation);
}

void SetAlignmentMatrix(MissionScript& script, Scene&, ScriptObj& action) {
  const std::string from = action.Str("Change");
  const std::string toward = action.Str("Alignment towards");
  const int32_t value = action.Int("to (-10enemy..0neutral..10friend)", 0);
  const int32_t a = LastTeam(script, from);
  const int32_t b = LastTeam(script, toward);
  // An action reports one missing name at most, so when both teams are unknown only the first is
  // logged.
  if (a < 0) script.ReportMissing(action, "team", from);
  if (b < 0) script.ReportMissing(action, "team", toward);
  script.SetAlignment(a, b, value);
  script.Logf("alignment %s -> %s = %d", from, toward, value);
}

// Keyed by entity index, so a later action for the same unit replaces its speech node.
void SetClickSpeech(MissionScript& script, Scene& scene, ScriptObj& action) {
  const int32_t entity = Tagged(script, scene, action, "Set Click Speech for Unit");
  if (entity >= 0) script.clickSpeech[entity] = action.Str("to");
}

void ForceSpeech(MissionScript& script, Scene& scene, ScriptObj& action) {
  // An empty tag speaks without a unit, which is how narration is written.
  const std::string tag = action.Str("Unit");
  // A tag that finds no unit is logged but does not stop the speech: the node is still played,
  // with a negative entity.
  const int32_t entity = tag.empty() ? -1 : Tagged(script, scene, action, "Unit");
  script.PlaySpeechNode(scene, entity, action.Str("will use speech node"));
}

void GiveItem(MissionScript& script, Scene& scene, ScriptObj& action) {
  const std::string tag = action.Str("Unit");
  const std::string item = action.Str("Item");
  // The lookup serves only as a check and for its log entry, since SceneGiveItem takes the tag and
  // not the index. The success line is written only when the scene reports that the item was
  // given.
  if (Tagged(script, scene, action, "Unit") < 0) return;
  if (SceneGiveItem(scene, tag, item)) script.Logf("%s gives %s to the squad", tag, item);
}

void KillEntity(MissionScript& script, Scene& scene, ScriptObj& action) {
  const int32_t entity = Tagged(script, scene, action, "Unit");
  if (entity >= 0) SceneKill(scene, entity);
}

// The fallback of true matches the rule that an entity without an entry counts as true.
void SetObjectState(MissionScript& script, Scene& scene, ScriptObj& action) {
  const int32_t entity = Tagged(script, scene, action, "Set Unit");
  if (entity >= 0) script.objectStates[entity] = action.Bool("Object State", true);
}

// The timer stores its start and length rather than a running count, so it needs no update from
// tick to tick. Setting a name again replaces the whole entry and restarts it from the current
// script time.
void SetTimer(MissionScript& script, Scene&, ScriptObj& action) {
  const std::string name = action.Str("to Timer");
  MissionScript::TimerState timer;
  timer.start = script.time;
  timer.duration = TimerDuration(action);
  timer.descending = action.Bool("Decending", true);
  script.timers[name] = timer;
  script.Logf("timer '%s' set to %g s", name, static_cast<double>(timer.duration));
}

// Erasing a name that has no timer changes nothing.
void StopTimer(MissionScript& script, Scene&, ScriptObj& action) { script.timers.erase(action.Str("Timer")); }

void ChangePlayer(MissionScript& script, Scene& scene, ScriptObj& action) {
  const int32_t player = action.PlayerRef("to Player");
  if (player < 0) return;  // no player given: nothing to do
  const int32_t entity = Tagged(script, scene, action, "Change Unit");
  // The player is checked only once the unit is found, so a missing unit is what gets logged when
  // both are wrong. Both checks come before the scene is changed.
  if (entity < 0 || !ValidPlayer(script, action, player)) return;
  SceneSetPlayer(scene, entity, player);
  script.Logf("%s joins player %d", action.Str("Change Unit"), player);
}

// Moves a whole player, not a unit, to another team. Both names are checked before anything is
// written, and the team is checked first, so it is the one reported when both are wrong.
void ChangeTeam(MissionScript& script, Scene&, ScriptObj& action) {
  const int32_t player = action.PlayerRef("Player");
  const std::string team = action.Str("Team");
  if (LastTeam(script, team) < 0) {
    script.ReportMissing(action, "team", team);
    return;
  }
  if (!ValidPlayer(script, action, player)) return;
  // Each team of that name is assigned in turn and logged, so the last one stands, in agreement
  // with LastTeam.
  for (size_t i = 0; i < script.teams.size(); ++i) {
    if (!SameNoCase(script.teams[i].name, team)) continue;
    script.players[static_cast<size_t>(player)].team = static_cast<int32_t>(i);
    script.Logf("player %d joins team %s", player, team);
  }
}

void LockDoor(MissionScript& script, Scene&, ScriptObj& action) {
  script.Logf("door '%s' lock -> %s", action.Str("Door"),
              action.Bool("LockState", true) ? "locked" : "unlocked");
}

void CenterView(MissionScript& script, Scene& scene, ScriptObj& action) {
  const int32_t entity = Tagged(script, scene, action, "on Unit");
  // A unit that is not found leaves an earlier request in place.
  if (entity >= 0) scene.centreRequest = entity;
  script.Logf("centre view on %s", action.Str("on Unit"));
}

void SetMissionState(MissionScript& script, Scene&, ScriptObj& action) {
  const std::string state = action.Str("State");
  const std::string mission = action.Str("Set Mission");
  // States other than these two, spelled exactly so, are recorded as 0. Changes are appended in
  // order and not merged, so one mission can appear several times.
  const int32_t code = state == "UnCovered" ? 1 : state == "Visited" ? 2 : 0;
  script.missionStateChanges.emplace_back(mission, code);
  script.Logf("mission '%s' state -> %s", mission, state);
}

void PlayMovie(MissionScript& script, Scene&, ScriptObj& action) {
  script.Logf("play bink: %s", action.Str("Bink File"));
}

// The sound plays everywhere, as the scripts use it for cues rather than for noises in the world.
void PlaySound(MissionScript& script, Scene& scene, ScriptObj& action) {
  const std::string name = action.Str("Wav File");
  script.Logf("play wav: %s", name);
  // The line is logged before this check, so the cue can be seen in the log even when there is no
  // audio or it is not ready.
  if (!scene.audio || !scene.audio->ready || name.empty()) return;
  qs::SoundRequest request;
  request.name = name;
  request.channel = 0;
  request.reason = "script";
  scene.audio->Play(request);
}

void MoveState(MissionScript& script, Scene& scene, ScriptObj& action) {
  const int32_t player = action.PlayerRef("Player");
  if (!ValidPlayer(script, action, player)) return;
  // The prefix "Player Move State -" is 19 characters long and a space follows it, so the mode
  // starts at 20: "Player Move State - Follow" gives "Follow". The length test keeps substr from
  // throwing on a kind that ends early.
  const std::string mode = action.kind.size() > 20 ? action.kind.substr(20) : std::string();
  // The mode itself is the default type, so modes without a branch below reach the scene under
  // their own name. The branches rename some of them and fetch the target or zone they need.
  std::string type = mode, target, zone;
  if (mode == "WayPoint") {
    type = "Waypoints";
    target = action.Str("First Point");
  } else if (mode == "Random WayPoint" || mode == "RandomWayPoint") {
    type = "RandomWaypoints";
    target = action.Str("First Point");
  } else if (mode == "Follow") {
    target = action.Str("Follow Target");
    // "Follow Target" comes first; "Unit" is read only when that is empty.
    if (target.empty()) target = action.Str("Unit");
  } else if (mode == "Perimeter" || mode == "PerimeterZone") {
    type = "PerimeterZone";
    zone = action.Str("Zone");
  } else if (mode == "Wander") {
    type = "Stationary";
  }
  SceneSetMoveState(scene, player, type, target, zone);
}

void Priority(MissionScript& script, Scene& scene, ScriptObj& action) {
  const int32_t player = action.PlayerRef("Player");
  if (!ValidPlayer(script, action, player)) return;
  // Here the prefix "Player Priority -" has 17 characters, so the name starts at 18, after the
  // space.
  const std::string name = action.kind.size() > 18 ? action.kind.substr(18) : std::string();
  // The level may be stored under any of three property names, tried in turn. -1 marks one that is
  // absent, so a stored negative level is passed over as well, and the last lookup falls back to
  // 0.
  int32_t level = action.Int("Level (0-10)", -1);
  if (level < 0) level = action.Int("level (0-10)", -1);
  if (level < 0) level = action.Int("With Urgency (0-10)", 0);
  // Killing a unit needs a target as well as a level, so it sets the move state and then the
  // priority. "Kill Player" sets only the priority.
  if (name == "Kill Unit") {
    SceneSetMoveState(scene, player, "", action.Str("Kill Unit"), "");
    SceneSetPriority(scene, player, "Aggression", level);
  } else if (name == "Kill Player") {
    SceneSetPriority(scene, player, "Aggression", level);
  } else if (name == "Move State") {
    // "Move State" is known to the scene as "Mobility"; names without a branch are passed on
    // unchanged.
    SceneSetPriority(scene, player, "Mobility", level);
  } else {
    SceneSetPriority(scene, player, name, level);
  }
}

// Maps the exact kind to its handler; several kinds may share one. The table is built on the first
// call and kept. Its keys are views of string literals, which live as long as the program; a key
// made from a temporary string would dangle.
const std::unordered_map<std::string_view, Action>& Actions() {
  static const std::unordered_map<std::string_view, Action> kActions = {
      {"Set Variable", SetVariable},
      {"Set Death Text", Accepted},
      {"Add Objective", AddObjective},
      {"Complete Objective", CompleteObjective},
      {"Display World Text", WorldText},
      {"Add text to Debrief text list", AddDebriefLine},
      {"Display Debrief window and text", ShowDebrief},
      {"End Mission", EndMission},
      {"Mission Complete", MissionComplete},
      {"Wait", Wait},
      {"Toggle Exit Grids", ToggleExitGrids},
      {"Add Experience To Player", AddExperience},
      {"Add Experience", AddExperience},
      {"Add Reputation", AddReputation},
      {"Set Team Alignment Matrix", SetAlignmentMatrix},
      {"Set Click Speech", SetClickSpeech},
      {"Set Random Speech", Accepted},
      {"Force Speech", ForceSpeech},
      {"Give Item from NPC to Human", GiveItem},
      {"Give Item to Human", GiveItem},
      {"Kill Entity", KillEntity},
      {"Set object script state", SetObjectState},
      {"Set Timer", SetTimer},
      {"Stop Timer", StopTimer},
      {"Change Player", ChangePlayer},
      {"Change Team", ChangeTeam},
      {"Lock/Unlock Door", LockDoor},
      {"Center View", CenterView},
      {"Set Mission State", SetMissionState},
      {"Play Bink Movie", PlayMovie},
      {"Play Wav", PlaySound},
      {"Play Sound", PlaySound},
  };
  return kActions;
}

}  // namespace

// Exact kinds are looked up first. The two player families are matched by prefix because the rest
// of their kind carries the mode or priority name, which their handlers cut out. An unknown kind
// is only logged, so the script goes on.
void MissionScript::ExecuteAction(Scene& scene, ScriptObj& action) {
  const auto& actions = Actions();
  auto found = actions.find(action.kind);
  if (found != actions.end()) {
    found->second(*this, scene, action);
  } else if (action.kind.starts_with("Player Move State -")) {
    MoveState(*this, scene, action);
  } else if (action.kind.starts_with("Player Priority -")) {
    Priority(*this, scene, action);
  } else {
    Logf("action not implemented: %s", action.kind);
  }
}

}  // namespace game
