// The action vocabulary: the names that keys, bar buttons and scheduled commands send to the
// interface, each with its button sound.
#include <algorithm>
#include <cstring>

#include "audio/audio.h"
#include "scene/scene.h"
#include "ui/ui.h"

namespace game {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The sentry prefix covers all three sentry modes. A name without a sound of its own gets the
// general one, so the result is never null.
const char* ActionSound(const std::string& name) {
  if (name == "character") return "sound/game/Butn_Character.wav";
  if (name == "knackbook") return "sound/game/Butn_Skill.wav";
  if (name == "wristdeck" || name == "wristdeckMap") return "sound/game/Butn_InGameMap.wav";
  if (name == "inventory") return "sound/game/Butn_ItemSwitch.wav";
  if (name == "menu") return "sound/game/Butn_BigRed.wav";
  if (StartsWith(name, "sentry")) return "sound/game/Butn_ReadyOn.wav";
  if (name == "endTurn") return "sound/game/endTurn.wav";
  return "sound/game/Butn_InGame.wav";
}

struct ScreenAction {
  const char* name;
  int screen;
};

// The numbers must agree with kBarButtons in ui/bar_layout.h, which pairs action names with
// screens too. Both wristdeck names share screen 3, so either closes what the other opened.
constexpr ScreenAction kScreenActions[] = {{"inventory", 1}, {"character", 2}, {"wristdeck", 3},
                                           {"wristdeckMap", 3}, {"knackbook", 4}, {"menu", 5}};

// Action only stores these names in armedSkill; "sneak" is not among them, as ToggleSneak uses it
// at once.
constexpr const char* kArmedSkills[] = {"lockpick", "steal", "traps", "firstAid", "doctor", "science", "repair"};

// The members a squad action works on: the selection, or the focus entity alone.
std::vector<int> Members(const Scene& scene) {
  if (!scene.selection.empty()) return std::vector<int>(scene.selection.begin(), scene.selection.end());
  if (scene.focus >= 0) return {scene.focus};
  return {};
}

// The one character after a prefix, when the name is exactly one longer than it.
bool DigitAfter(const std::string& name, const char* prefix, char* c) {
  // The exact length keeps "selectAll" from matching the prefix "select". The last character may
  // be anything, so callers check its range themselves.
  const size_t n = std::strlen(prefix);
  if (name.size() != n + 1 || !StartsWith(name, prefix)) return false;
  *c = name[n];
  return true;
}

// A mixed selection all takes to sneaking; a selection of one kind all switches over. The skill
// rules do the toggling (turn and action-point checks included); a refusal is shown, while a
// success already reaches the messages through the scene log.
void ToggleSneak(Ui& ui, Scene* scene, const std::vector<int>& members) {
  if (!scene) return;
  int sneaking = 0, walking = 0;
  for (int m : members) {
    if (!ValidEntity(scene, m)) continue;
    (scene->entities[m].sneaking ? sneaking : walking) += 1;
  }
  // With one of three members sneaking, only the two walkers are toggled; with all three sneaking,
  // mixed is false and all are toggled. The list is complete before the first UseSkill, so a
  // change of flags cannot alter who is chosen.
  const bool mixed = sneaking > 0 && walking > 0;
  std::vector<int> toggled;
  for (int m : members) {
    if (ValidEntity(scene, m) && !(mixed && scene->entities[m].sneaking)) toggled.push_back(m);
  }
  for (int m : toggled) {
    std::string error;
    if (!scene->UseSkill(m, "sneak", -1, &error) && !error.empty()) ui.PushMessage(error);
  }
}

}  // namespace

// Asking for the open screen closes it: with screen 2 open, target 2 gives 0 and target 4 gives 4.
void Ui::ToggleScreen(int target) {
  screen = screen == target ? 0 : target;
  DropPress();
}

// A squad set in the scene is returned whole. Otherwise the list holds up to six living combatants
// of the player's team, in entity order; a playerTeam of -1 is replaced by the focus entity's
// team. The select digits refer to positions in this list.
std::vector<int> Ui::SquadList(const Scene* scene) const {
  if (!scene) return {};
  if (!scene->squad.empty()) return std::vector<int>(scene->squad.begin(), scene->squad.end());
  int team = scene->playerTeam;
  if (team == -1) team = ValidEntity(scene, scene->focus) ? scene->entities[scene->focus].team : -1;
  std::vector<int> list;
  for (size_t i = 0; i < scene->entities.size() && list.size() < 6; ++i) {
    const LiveEntity& e = scene->entities[i];
    if (e.isCombatant && !e.dead && e.team == team) list.push_back(static_cast<int>(i));
  }
  return list;
}

// Returns true for a known name even when nothing came of it, and false only for an unknown one.
// The sound is requested before the name is looked up, so an unknown name gets one too. A null
// scene leaves members empty, which is why the loops over them can use scene unchecked.
bool Ui::Action(Scene* scene, const std::string& name) {
  if (scene && scene->audio) scene->audio->PlayUi(ActionSound(name), name.c_str());

  for (const ScreenAction& a : kScreenActions) {
    if (name == a.name) {
      ToggleScreen(a.screen);
      return true;
    }
  }
  const std::vector<int> members = scene ? Members(*scene) : std::vector<int>();
  if (name == "stand" || name == "crouch" || name == "prone") {
    std::string posture = name;
    posture[0] = static_cast<char>(posture[0] - 'a' + 'A');
    for (int m : members) scene->SetPosture(m, posture);
    return true;
  }
  if (name == "sentryOff" || name == "sentryScout" || name == "sentryOn") {
    const int mode = name == "sentryOff" ? 0 : name == "sentryScout" ? 1 : 2;
    for (int m : members) {
      if (m >= 0 && static_cast<size_t>(m) < scene->entities.size() && !scene->entities[m].dead) scene->SetSentry(m, mode);
    }
    return true;
  }
  if (name == "sneak") {
    ToggleSneak(*this, scene, members);
    armedSkill.clear();
    return true;
  }
  for (const char* skill : kArmedSkills) {
    if (name == skill) {
      armedSkill = name;
      screen = 0;
      return true;
    }
  }
  if (name == "reload") {
    for (int m : members) scene->Reload(m);
    return true;
  }
  if (name == "swapHands") {
    for (int m : members) scene->SwapHands(m);
    return true;
  }
  if (name == "stop") {
    for (int m : members) scene->StopMove(m);
    return true;
  }
  if (name == "characterEndTurn/stop" || name == "squadEndTurn") {
    if (scene && scene->turnBased) {
      scene->EndTurn();
    } else {
      for (int m : members) scene->StopMove(m);
    }
    return true;
  }
  if (name == "cycleWeaponModes") {
    for (int m : members) {
      if (!ValidEntity(scene, m)) continue;
      const LiveEntity& e = scene->entities[m];
      const WeaponDef& weapon = e.activeHand == 1 ? e.hand2 : e.hand1;
      const int count = static_cast<int>(weapon.modes.size());
      // One mode leaves nothing to cycle to, and a count of 0 would make the remainder below
      // divide by zero.
      if (!weapon.valid || count < 2) continue;
      // Without a current mode (-1) the first one comes next.
      int64_t next = (int64_t{weapon.currentMode} + 1) % count;
      // The remainder keeps the sign of a negative number: with 3 modes, a current mode of -3
      // gives -2, which becomes 1.
      if (next < 0) next += count;
      scene->SetWeaponMode(m, weapon.modes[static_cast<size_t>(next)].name);
    }
    return true;
  }
  char c = 0;
  if (DigitAfter(name, "select", &c)) {
    const std::vector<int> squad = SquadList(scene);
    // Digits count from 1, so "select2" takes squad[1]. '0' would give index -1, and a digit
    // beyond the squad selects nobody.
    if (scene && c > '0' && c - '1' < static_cast<int>(squad.size())) scene->SelectOnly(squad[c - '1']);
    return true;
  }
  if (DigitAfter(name, "modSelect", &c)) {
    const std::vector<int> squad = SquadList(scene);
    if (scene && c > '0' && c - '1' < static_cast<int>(squad.size())) scene->SelectToggle(squad[c - '1']);
    return true;
  }
  if (name == "selectAll") {
    if (scene) {
      const std::vector<int> squad = SquadList(scene);
      scene->SelectMany(std::vector<int32_t>(squad.begin(), squad.end()));
    }
    return true;
  }
  if (DigitAfter(name, "setGroup", &c)) {
    // "setGroup1" to "setGroup5" fill groups[0] to groups[4]. Only the selection is stored,
    // without falling back to the focus entity; an empty one clears the group, and recallGroup
    // then does nothing.
    if (scene && c >= '1' && c <= '5') groups[c - '1'].assign(scene->selection.begin(), scene->selection.end());
    return true;
  }
  if (DigitAfter(name, "recallGroup", &c)) {
    if (scene && c >= '1' && c <= '5' && !groups[c - '1'].empty()) {
      const std::vector<int>& group = groups[c - '1'];
      scene->SelectMany(std::vector<int32_t>(group.begin(), group.end()));
    }
    return true;
  }
  if (name == "cycleMembers") {
    const std::vector<int> squad = SquadList(scene);
    if (squad.empty()) return true;
    // Stays 0 when the focus entity is not in the squad, so the first member comes next. In a
    // squad of three the last member wraps round: (2 + 1) % 3 is 0.
    size_t next = 0;
    for (size_t i = 0; i < squad.size(); ++i) {
      if (squad[i] == scene->focus) next = (i + 1) % squad.size();
    }
    scene->SelectOnly(squad[next]);
    centreRequest = squad[next];
    return true;
  }
  return false;
}

}  // namespace game
