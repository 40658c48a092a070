// The trigger engine's tick with 500 polled triggers of 5 conditions each over 300 units, every
// trigger evaluated in every tick (period 0) and failing only at its last condition, so every
// condition is read: unit counts per player, team and unit with a zone, a variable, a timer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "scene/scene.h"
#include "support/esh_builder.h"
#include "support/script_builder.h"

namespace {

using fixture::EshBuilder;

// Unit i is placed from its number alone in BuildScene, so these three sizes fix the whole
// workload, and results compare only between runs with the same values.
constexpr int kUnits = 300;
constexpr int kPlayers = 6;
constexpr int kTriggers = 500;

// Builds the properties as bytes and reads them back through the property reader, so that a
// condition or action gets its values by parsing them from serialized form.
game::ScriptObj Obj(const std::string& kind, const EshBuilder& props) {
  game::ScriptObj obj;
  obj.kind = kind;
  // The reader works from a pointer into this buffer, so the bytes need a name and must outlive
  // the read.
  const fixture::Bytes bytes = props.Build();
  qs::Reader reader(bytes.data(), bytes.size());
  std::string error;
  obj.props.Read(reader, &error);
  return obj;
}

// Adds the two properties the quantity conditions share to those naming their subject. The builder
// is taken by value, so a caller may pass a temporary or keep its own unchanged. The bound fills
// both operands of the comparison.
EshBuilder Quantity(EshBuilder props, const std::string& kind, uint8_t op, int16_t bound) {
  props.Raw("type", fixture::kTypeStringPair, fixture::StringPairPayload(kind, ""));
  props.Raw("has", fixture::kTypeQualified, fixture::QualifiedPayload(op, bound, bound));
  return props;
}

std::unique_ptr<game::Scene> BuildScene() {
  auto scene = std::make_unique<game::Scene>();
  for (int i = 0; i < kUnits; ++i) {
    game::LiveEntity& e = scene->entities.emplace_back();
    e.isCombatant = true;
    // Gives 1 to 5 and never 0, the same range as the player references made below with 1 + t % 5;
    // a change to kPlayers must be carried over there.
    e.team = 1 + i % (kPlayers - 1);
    e.tag = "unit" + std::to_string(i);
    // Units 0, 7, 14 and so on up to 294 are dead, 43 of the 300, so the counts meet both living
    // and dead units.
    e.dead = i % 7 == 0;
    // Rows of 40 along x: unit 85 stands at x 5, z 2, and the last, unit 299, at x 19, z 7.
    e.worldX = static_cast<float>(i % 40);
    e.worldZ = static_cast<float>(i / 40);
    e.hitPoints = 20 + i % 11;
  }
  game::MissionScript& script = scene->script;
  script.loaded = true;
  for (int t = 0; t < 4; ++t) script.teams.push_back({"team" + std::to_string(t)});
  for (int p = 0; p < kPlayers; ++p) script.players.push_back({"player" + std::to_string(p), 0, p % 4});
  for (int z = 0; z < 8; ++z) {
    game::WorldZone zone;
    zone.name = "zone" + std::to_string(z);
    // Zones are 10 wide but start 5 apart, so neighbours overlap: zone 1 spans 5 to 15 and zone 2
    // spans 10 to 20.
    zone.boxMin[0] = static_cast<float>(z * 5);
    zone.boxMax[0] = static_cast<float>(z * 5 + 10);
    zone.boxMin[1] = -1;
    zone.boxMax[1] = 1;
    zone.boxMax[2] = 10;
    script.zones.push_back(zone);
  }
  script.missionVars["alarm"] = "off";
  script.timers["clock"] = {0, 600, true};
  for (int t = 0; t < kTriggers; ++t) {
    game::Trigger trigger;
    trigger.name = "trigger" + std::to_string(t);
    trigger.period = 0;
    trigger.nextCheck = -1;
    trigger.repeatable = true;
    EshBuilder player;
    player.Raw("Player", fixture::kTypePlayerRef, fixture::PlayerRefPayload(static_cast<uint8_t>(1 + t % 5)));
    player.String("at", "zone" + std::to_string(t % 8));
    trigger.conditions.push_back(Obj("Quantity - Player", Quantity(player, "Alive", 0, 1000)));
    // The team is named in capitals while the teams above are registered in lower case, so finding
    // it takes a match that ignores case.
    trigger.conditions.push_back(
        Obj("Quantity - Team", Quantity(EshBuilder().String("Team", "TEAM" + std::to_string(t % 4)), "Deaths", 0, 1000)));
    trigger.conditions.push_back(
        Obj("Quantity - Unit", Quantity(EshBuilder().String("Unit", "unit" + std::to_string((t * 7) % kUnits)),
                                        "Kills", 0, 1000)));
    trigger.conditions.push_back(
        Obj("Timer", EshBuilder().String("Timer", "clock").Raw("is", fixture::kTypeQualified,
                                                               fixture::QualifiedPayload(1, 0, 0))));
    // The variable was set to "off", so this condition fails. It has to stay last, or the
    // conditions after it might go unread.
    trigger.conditions.push_back(Obj("Variable", EshBuilder().String("Variable", "alarm").String("is Value", "on")));
    trigger.actions.push_back(Obj("Add Experience", EshBuilder().Int("XP amount", 1)));
    // Computed once the conditions and actions are complete, and before the trigger is moved into
    // the script.
    game::MissionScript::ComputeMask(trigger);
    script.triggers.push_back(std::move(trigger));
  }
  return scene;
}

void BM_ScriptTick500Triggers300Units(benchmark::State& state) {
  std::unique_ptr<game::Scene> scene = BuildScene();
  for (auto _ : state) {
    // Only the script is ticked here, not the whole scene, so the loop advances the tick count and
    // the clock itself.
    scene->tickCount += 1;
    scene->clockMs += 70;
    scene->script.Tick(*scene);
  }
  // Each firing would add 1 experience, so this stays 0 as long as the last condition holds every
  // trigger back.
  state.counters["fired"] = static_cast<double>(scene->script.experience);
  state.counters["log"] = static_cast<double>(scene->script.logWritten);
}
BENCHMARK(BM_ScriptTick500Triggers300Units)->Unit(benchmark::kMicrosecond);

}  // namespace
