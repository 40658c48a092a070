/*
 * Gives one team of a mission its AI: a table file goes in first, then a scan of the slots already
 * placed picks out the team's actors, and each of these gets an AI object that refers back to it.
 * All of it lands in the one MissionBuilder, so an actor placed after the call gets no AI object.
 */
#include "support/sample_game_ai.h"

#include <string>
#include <vector>

namespace fixture {

namespace {

constexpr int32_t kRaiderTeam = 1;

// Whether a placed slot is an actor of that team.
bool ActorOfTeam(const EntityListBuilder& list, const EntityListBuilder::Slot& slot, int32_t team) {
  if (!slot.props || slot.classIndex >= list.classes.size() || list.classes[slot.classIndex] != "Actor") return false;
  // Building a one-property block encodes the team number as a record, so payloads can be compared
  // without decoding. The first record matching in name and type decides; a later duplicate is not
  // looked at.
  const EshBuilder::Record wanted = EshBuilder().Int("Player Index", team).records[0];
  for (const EshBuilder::Record& r : slot.props->records) {
    if (r.name == wanted.name && r.type == wanted.type) return r.payload == wanted.payload;
  }
  return false;
}

}  // namespace

AiTableText SampleAiTable() {
  AiTableText t;
  t.natures = {"Default", "Raider"};
  t.events = {"tookDamage", "seeTarget", "seeCorpse", "seeTrap", "hearCombat",
              "caughtThief", "overridePassify", "overrideFlee", "overrideAttack"};
  t.starting.assign(10, 0);
  // Columns: attack, flee, cover, wander, heal, eat corpse, lay trap, disarm trap, alarm,
  // investigate.
  t.versusNatures = {10, 0, 0, 0, 0, 0, 0, 0, 0, 5,  // Default
                     10, 2, 0, 0, 0, 0, 0, 0, 0, 6};  // Raider
  // Nine events by ten columns, row after row. The investigate weight of seeCorpse (row 2, column
  // 9) lands at 2 * 10 + 9 = 29 and is 7; the last four events have no row below and stay 0.
  t.versusEvents.assign(90, 0);
  const int32_t rows[5][10] = {{8, 2, 0, 0, 0, 0, 0, 0, 0, 3},   // tookDamage
                               {7, 0, 0, 0, 0, 0, 0, 0, 0, 2},   // seeTarget
                               {2, 0, 0, 0, 0, 0, 0, 0, 0, 7},   // seeCorpse
                               {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // seeTrap
                               {3, 0, 0, 0, 0, 0, 0, 0, 0, 6}};  // hearCombat
  for (size_t r = 0; r < 5; ++r) {
    for (size_t i = 0; i < 10; ++i) t.versusEvents[r * 10 + i] = rows[r][i];
  }
  return t;
}

void AiTeam(MissionBuilder& m, int32_t team, const std::string& nature) {
  std::vector<uint16_t> members;
  for (size_t i = 0; i < m.entities.slots.size(); ++i) {
    // References count from 1, so the actor in slots[0] is written as 1.
    if (ActorOfTeam(m.entities, m.entities.slots[i], team)) members.push_back(static_cast<uint16_t>(i + 1));
  }
  m.Place("Controller", EshBuilder().Int("Player Index", team));
  for (uint16_t slot : members) {
    EshBuilder ai;
    ai.String("Nature", nature);
    Ref(ai, "Attached", slot);
    m.Place("BaseAI", ai);
  }
}

void SampleGameAi(MissionBuilder& m) {
  m.File("tables/aitable.txt", SampleAiTable().Build());
  AiTeam(m, kRaiderTeam, "Raider");
}

}  // namespace fixture
