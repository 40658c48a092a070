// Missions for the AI: the walkers' open floor with armed units whose "BaseAI" objects hand
// them to the computer, a tuned AI table, and a team controller each.
#pragma once

#include <string>
#include <vector>

#include "walk_fixture.h"

namespace game {

// Natures "Default" (attacks, investigates) and "Coward" (flees); events raise attack and
// flight on a hit, attack on a sighting, investigation on the noise of a fight.
inline fixture::AiTableText SoldierTable() {
  fixture::AiTableText t;
  t.natures = {"Default", "Coward"};
  t.events = {"tookDamage", "seeTarget", "seeCorpse", "seeTrap", "hearCombat",
              "caughtThief", "overridePassify", "overrideFlee", "overrideAttack"};
  t.starting.assign(10, 0);
  t.versusNatures = {10, 0, 0, 0, 0, 0, 0, 0, 0, 5,  //
                     1, 10, 0, 0, 0, 0, 0, 0, 0, 1};
  t.versusEvents.assign(90, 0);
  const int tookDamage[10] = {8, 8, 0, 0, 0, 0, 0, 0, 0, 3};
  const int seeTarget[10] = {6, 6, 0, 0, 0, 0, 0, 0, 0, 2};
  const int hearCombat[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 6};
  for (int i = 0; i < 10; ++i) {
    t.versusEvents[static_cast<size_t>(i)] = tookDamage[i];
    t.versusEvents[static_cast<size_t>(10 + i)] = seeTarget[i];
    t.versusEvents[static_cast<size_t>(40 + i)] = hearCombat[i];
  }
  return t;
}

struct AiUnitSpec {
  std::string tag;
  fixture::Cell cell;
  int team = 1;
  std::string nature = "Default";  // empty: no AI
};

// A `size` x `size` floor with a gunner prototype (a carbine of 30 m with 8 rounds and 40
// spare, `height` cells tall) and the units given, each with its AI; one "Stationary"
// controller per team 1 and 2.
inline fixture::MissionBuilder AiMission(int size, const std::vector<AiUnitSpec>& units, uint8_t height = 12) {
  WalkerLook look;
  look.transitions = false;
  look.height = height;
  fixture::MissionBuilder m = WalkMission(size, look);
  m.File("tables/aitable.txt", SoldierTable().Build());
  fixture::EshBuilder gunner;
  gunner.String("Sprite", "sprites/units/walker").String("Display Name", "Gunner");
  gunner.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}));
  fixture::SlotEntity(gunner, "Hand1", "Weapon", fixture::FirearmProps("Carbine", 6, 14, 8, "9mm", 0));
  fixture::SlotEntity(gunner, "Inventory", "Pack", fixture::AmmoPackProps("9mm", 40));
  m.Prototype("entities/units/gunner.ent", "Actor", gunner);
  for (int team = 1; team <= 2; ++team) m.Place("Controller", fixture::EshBuilder().Int("Player Index", team));
  for (const AiUnitSpec& u : units) {
    const uint16_t slot =
        m.Actor("entities/units/gunner.ent", u.cell, u.team, fixture::EshBuilder().String("Tag Name", u.tag));
    if (u.nature.empty()) continue;
    fixture::EshBuilder ai;
    ai.String("Nature", u.nature);
    fixture::Ref(ai, "Attached", slot);
    m.Place("BaseAI", ai);
  }
  return m;
}

}  // namespace game
