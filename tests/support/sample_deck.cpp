#include "support/sample_deck.h"

#include "support/gui_tree.h"
#include "support/script_builder.h"

namespace fixture {

namespace {

TriggerSpec Trigger(const std::string& name) {
  TriggerSpec t;
  t.name = name;
  t.period = 0.1f;
  return t;
}

ScriptObjSpec VariableIs(const std::string& name) {
  return ScriptObj("Variable", EshBuilder().String("Variable", name).String("is Value", "1"));
}

ScriptObjSpec SetDeckVariable(const std::string& name) {
  return ScriptObj("Set Variable", EshBuilder().String("Variable", name).String("Value", "1"));
}

// Holds when the number of the player's living units (inside the zone, when one is named)
// compares to `bound` by `op` (0 less, 1 greater, 2 equal). Units are counted by their player,
// not by tags: a campaign drops the map's own rangers and puts its roster in their place,
// untagged.
ScriptObjSpec DeckAliveCount(uint8_t player, uint8_t op, int16_t bound, const std::string& zone = "") {
  EshBuilder props;
  props.Raw("Player", kTypePlayerRef, PlayerRefPayload(player))
      .Raw("type", kTypeStringPair, StringPairPayload("Alive", ""));
  if (!zone.empty()) props.String("at", zone);
  props.Raw("has", kTypeQualified, QualifiedPayload(op, bound, bound));
  return ScriptObj("Quantity - Player", props);
}

constexpr uint8_t kDeckSquadPlayer = 0;
constexpr uint8_t kDeckRaiderPlayer = 1;
constexpr uint8_t kDeckMore = 1, kDeckExactly = 2;

}  // namespace

void AddDeckScreens(MissionBuilder& m, const std::string& briefingText) {
  TriggerSpec briefing = Trigger("briefing");
  briefing.conditions.push_back(ScriptObj("Always", {}));
  briefing.actions.push_back(ScriptObj("Add Objective", EshBuilder().String("Add Objective", "sample_obj_pen")));
  briefing.actions.push_back(ScriptObj("Add Objective", EshBuilder().String("Add Objective", "sample_obj_raiders")));

  // Each objective ticks when it is met; the mission is won once both are.
  TriggerSpec pen = Trigger("pen");
  pen.conditions.push_back(DeckAliveCount(kDeckSquadPlayer, kDeckMore, 0, "pen"));
  pen.actions.push_back(ScriptObj("Complete Objective", EshBuilder().String("Complete Objective", "sample_obj_pen")));
  pen.actions.push_back(SetDeckVariable("pen_reached"));

  TriggerSpec raiders = Trigger("raiders");
  raiders.conditions.push_back(DeckAliveCount(kDeckRaiderPlayer, kDeckExactly, 0));
  raiders.actions.push_back(
      ScriptObj("Complete Objective", EshBuilder().String("Complete Objective", "sample_obj_raiders")));
  raiders.actions.push_back(SetDeckVariable("raiders_gone"));

  TriggerSpec won = Trigger("won");
  won.conditions.push_back(VariableIs("pen_reached"));
  won.conditions.push_back(VariableIs("raiders_gone"));
  won.actions.push_back(SetDeckVariable("mission_over"));

  TriggerSpec welcome = Trigger("welcome");
  welcome.conditions.push_back(VariableIs("show_welcome"));
  welcome.actions.push_back(ScriptObj("Display World Text", EshBuilder().String("Text Label", "sample_welcome")));

  TriggerSpec ending = Trigger("ending");
  ending.conditions.push_back(VariableIs("mission_over"));
  ending.actions.push_back(ScriptObj("Complete Objective", EshBuilder().String("Complete Objective", "sample_obj_pen")));
  ending.actions.push_back(
      ScriptObj("Add text to Debrief text list", EshBuilder().Int("Position", 2).String("Keyname", "sample_debrief_raiders")));
  ending.actions.push_back(
      ScriptObj("Add text to Debrief text list", EshBuilder().Int("Position", 1).String("Keyname", "sample_debrief_pen")));
  ending.actions.push_back(ScriptObj("Add Experience", EshBuilder().Int("XP amount", 250)));
  ending.actions.push_back(ScriptObj("Add Reputation", EshBuilder().Int("Reputation Amount", 3)));
  ending.actions.push_back(ScriptObj("Display Debrief window and text", {}));
  // In a campaign the yard is won: back to the world map.
  ending.actions.push_back(ScriptObj("End Mission", EshBuilder().String("Exit to", "World Map")));

  // Lost: the whole squad (player 0, the spawn point's: the map's two rangers, or the campaign's
  // roster in their place) is dead. The mission says so and ends on the death screen.
  TriggerSpec lost = Trigger("lost");
  lost.conditions.push_back(DeckAliveCount(kDeckSquadPlayer, kDeckExactly, 0));
  lost.actions.push_back(
      ScriptObj("Add text to Debrief text list", EshBuilder().Int("Position", 1).String("Keyname", "sample_debrief_lost")));
  lost.actions.push_back(ScriptObj("Display Debrief window and text", {}));
  lost.actions.push_back(ScriptObj("End Mission", EshBuilder().String("Exit to", "Death Screen")));

  SpeechNodeSpec hail;
  hail.name = "sample_hail";
  hail.lines[0] = "sample_hail_line";

  ScriptBuilder script;
  // Inside the pen's fence, [5, 16) x [1, 12) in cells; the gate itself is not inside.
  script.Zone("pen", {1.25f, -1.0f, 0.25f}, {3.99f, 4.0f, 2.99f});
  script.SpeechList(Relations()).SpeechNode(hail).Triggers({briefing, pen, raiders, won, welcome, ending, lost});
  m.sections.push_back(script.Build());

  m.files["gui/back/Wristdeck.zar"] = ZarSolid(800, 472, kWristdeckColour);
  m.files["gui/back/Tutor.zar"] = ZarSolid(400, 472, kTutorColour);
  m.files["gui/misc/mmap/circle1.zar"] = ZarSolid(7, 7, 0xffffff);
  // The mission's own texts, with the wristdeck's and the world text's labels beside them.
  const std::string texts =
      "{wristdeck_briefings} = {Briefings}\n{wristdeck_dialogue} = {Dialogue}\n{wristdeck_map} = {Map}\n"
      "{wristdeck_archives} = {Archives}\n{wristdeck_off} = {Off}\n{wristdeck_back} = {Back}\n"
      "{genericGui_done} = {Done}\n{objective_complete} = {Objectives updated}\n"
      "{sample_obj_pen} = {Get into the pen by its gate.}\n"
      "{sample_obj_raiders} = {Drive the two raiders out of the yard.}\n"
      "{title_sample_welcome} = {The yard}\n"
      "{sample_welcome} = {Click a ranger to select him and click the ground to send him there. "
      "The pen's gate opens for whoever comes close.}\n"
      "{title_sample_debrief_pen} = {YARD SECURED}\n"
      "{sample_debrief_pen} = {The rangers reached the pen.}\n"
      "{sample_debrief_raiders} = {The raiders fled the yard.}\n"
      "{title_sample_debrief_lost} = {MISSION LOST}\n"
      "{sample_debrief_lost} = {The whole squad fell. The raiders hold the yard.}\n"
      "{sample_hail_line} = {Over here!}\n{MISSION_BRIEF} = {" + briefingText + "}\n";
  const std::string stem = m.missionPath.substr(m.missionPath.find_last_of('/') + 1);
  m.files["locale/missions/" + stem.substr(0, stem.rfind('.')) + "/deck.txt"] = Bytes(texts.begin(), texts.end());
}

}  // namespace fixture
