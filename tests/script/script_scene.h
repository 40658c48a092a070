// A small built mission for the trigger engine: two squad members of the player "Hero" inside
// the zone "Camp", two raiders of the player "Raiders" outside it, a crate that is no
// combatant, and whatever script the test gives.
//
// Players: 0 "Nature" (team 0), 1 "Hero" (team 1 "Squad", side 2), 2 "Raiders" (team 2
// "Raiders"); the squad and the raiders are enemies. Zones: "Camp" and "Start Point", both
// holding cells 0..20 on x and z.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/mission_fixture.h"
#include "support/script_builder.h"

namespace game {

// Tags of the built units, in entity order after the crate.
inline const char* const kUnitTags[] = {"hero1", "hero2", "raider1", "raider2"};

inline fixture::ScriptBuilder BaseScript() {
  fixture::ScriptBuilder script;
  script.Zone("Camp", {0, -1, 0}, {5, 5, 5}).Zone("Start Point", {0, -1, 0}, {5, 5, 5});
  script.Player("Nature", 0, 0).Player("Hero", 2, 1).Player("Raiders", 0, 2);
  script.Team("Neutral").Team("Squad").Team("Raiders");
  script.SpeechList(fixture::Relations().Mutual(1, 2, -10));
  return script;
}

// The mission with `script` (its triggers added by the caller) as its script sections.
inline fixture::MissionBuilder ScriptMission(const fixture::ScriptBuilder& script) {
  using fixture::EshBuilder;
  fixture::MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til", 1);
  m.FloorArea(floor, 0, 0, 64, 64, 0);
  m.RaceTables().AiTable();
  m.Sprite("sprites/units/soldier.spr");
  m.Sprite("sprites/props/crate.spr", fixture::FigureLook{1, 1, 20, 16, 0x806020, {4, 4, 4}});
  EshBuilder soldier;
  soldier.String("Sprite", "sprites/units/soldier").String("Display Name", "Soldier").String("Race Type", "Human");
  soldier.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
  m.Prototype("entities/units/soldier.ent", "Actor", soldier);
  m.Prototype("entities/props/crate.ent", "Container", EshBuilder().String("Sprite", "sprites/props/crate"));
  m.SpawnPoint({8, 0, 8}, 1);
  m.Placed("Container", "entities/props/crate.ent", {40, 0, 8}, EshBuilder().String("Tag Name", "crate"));
  m.Actor("entities/units/soldier.ent", {8, 0, 8}, 1, EshBuilder().String("Tag Name", "hero1"));
  m.Actor("entities/units/soldier.ent", {12, 0, 8}, 1, EshBuilder().String("Tag Name", "hero2"));
  m.Actor("entities/units/soldier.ent", {40, 0, 40}, 2, EshBuilder().String("Tag Name", "raider1"));
  m.Actor("entities/units/soldier.ent", {44, 0, 40}, 2, EshBuilder().String("Tag Name", "raider2"));
  m.sections.push_back(script.Build());
  return m;
}

struct ScriptScene {
  std::unique_ptr<LoadedMission> loaded;

  Scene& scene() { return *loaded->scene; }
  MissionScript& script() { return loaded->scene->script; }
  LiveEntity& Unit(const std::string& tag) {
    const int i = script().EntityByTag(scene(), tag);
    EXPECT_GE(i, 0) << tag;
    return scene().entities.at(static_cast<size_t>(i < 0 ? 0 : i));
  }
  int Index(const std::string& tag) { return script().EntityByTag(scene(), tag); }
  // Runs the scene's tick count on and the engine once, as the scene's tick does.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      scene().tickCount += 1;
      scene().clockMs += 70;
      script().Tick(scene());
    }
  }
  // Log lines that contain `text`.
  int LogCount(const std::string& text) {
    int n = 0;
    for (const std::string& line : script().log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

inline ScriptScene BuildScene(const fixture::ScriptBuilder& script) {
  ScriptScene s;
  s.loaded = LoadMission(ScriptMission(script));
  EXPECT_TRUE(s.loaded->ok) << s.loaded->error;
  EXPECT_TRUE(s.loaded->scene->script.loaded) << s.loaded->scene->loadSummary;
  return s;
}

inline ScriptScene BuildScene(const std::vector<fixture::TriggerSpec>& triggers) {
  fixture::ScriptBuilder script = BaseScript();
  script.Triggers(triggers);
  return BuildScene(script);
}

// The same mission with a movement controller for each of the players 1 and 2, in that order:
// type "Guard", aggression, communication and mobility 1.
inline ScriptScene BuildSceneWithControllers(const std::vector<fixture::TriggerSpec>& triggers) {
  fixture::ScriptBuilder script = BaseScript();
  script.Triggers(triggers);
  fixture::MissionBuilder m = ScriptMission(script);
  for (int player : {1, 2}) {
    m.Place("Controller", fixture::EshBuilder()
                              .Int("Player Index", player)
                              .String("Controller Type", "Guard")
                              .Int("Aggression", 1)
                              .Int("Communicate", 1)
                              .Int("Mobility", 1));
  }
  ScriptScene s;
  s.loaded = LoadMission(m);
  EXPECT_TRUE(s.loaded->ok) << s.loaded->error;
  EXPECT_EQ(s.loaded->scene->controllers.size(), 2u);
  return s;
}

// Property shorthands.
inline fixture::EshBuilder Props() { return fixture::EshBuilder(); }
inline fixture::EshBuilder Qual(fixture::EshBuilder props, const std::string& name, uint8_t op, int16_t bound) {
  return props.Raw(name, fixture::kTypeQualified, fixture::QualifiedPayload(op, bound, bound));
}
inline fixture::EshBuilder Pair(fixture::EshBuilder props, const std::string& name, const std::string& first,
                                 const std::string& second = "") {
  return props.Raw(name, fixture::kTypeStringPair, fixture::StringPairPayload(first, second));
}
inline fixture::EshBuilder PlayerRef(fixture::EshBuilder props, const std::string& name, uint8_t player) {
  return props.Raw(name, fixture::kTypePlayerRef, fixture::PlayerRefPayload(player));
}

inline fixture::TriggerSpec TestTrigger(const std::string& name, float period = 0, bool repeatable = false) {
  fixture::TriggerSpec t;
  t.name = name;
  t.period = period;
  t.nextCheck = -1;
  t.repeatable = repeatable;
  return t;
}

}  // namespace game
