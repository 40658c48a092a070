// A bare scene for the AI rules: the combat fixture's hand-placed combatants on a floored grid,
// a small AI table set by hand, and AI states attached to chosen units.
#pragma once

#include <algorithm>
#include <string>

#include "combat_fixture.h"

namespace game::testing {

// Demeanour indices of the AI table.
enum : int { kAttack = 0, kFlee = 1, kCover = 2, kWander = 3, kInvestigate = 9 };

struct AiScene : CombatScene {
  AiScene() {
    Scene& s = *scene;
    std::fill(s.nav.floor.begin(), s.nav.floor.end(), int16_t{0});
    AiTable& t = s.aiTable;
    t.natures = {"Default", "Coward"};
    t.events = {"tookDamage", "seeTarget", "seeCorpse", "seeTrap", "hearCombat",
                "caughtThief", "overridePassify", "overrideFlee", "overrideAttack"};
    t.demeanours.assign(kDemeanourCount, "d");
    t.startingDemeanours = {};
    //                           Att Fle Cov Wan Hea Eat Lay Dis Ala Inv
    t.demeanoursVersusNatures = {{10, 0, 0, 0, 0, 0, 0, 0, 0, 5},
                                 {2, 10, 0, 0, 0, 0, 0, 0, 0, 1}};
    t.demeanoursVersusEvents = {{8, 8, 0, 0, 0, 0, 0, 0, 0, 3},   // tookDamage
                                {6, 0, 0, 0, 0, 0, 0, 0, 0, 2},   // seeTarget
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // seeCorpse
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // seeTrap
                                {1, 0, 0, 0, 0, 0, 0, 0, 0, 6},   // hearCombat
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  }

  // Gives the unit an AI state of the nature (its weights from the table), facing +z with
  // eight directions; returns the state's index.
  int Attach(int unit, int natureIndex = 0, int controller = -1) {
    Scene& s = *scene;
    BaseAiState state;
    state.entity = unit;
    state.controller = controller;
    state.natureIndex = natureIndex;
    state.nature = s.aiTable.natures[static_cast<size_t>(natureIndex)];
    for (int i = 0; i < kDemeanourCount; ++i) {
      state.weight[static_cast<size_t>(i)] =
          static_cast<float>(s.aiTable.demeanoursVersusNatures[static_cast<size_t>(natureIndex)][static_cast<size_t>(i)]) *
          0.1f;
    }
    s.aiStates.push_back(state);
    const int index = static_cast<int>(s.aiStates.size()) - 1;
    s.entities[static_cast<size_t>(unit)].aiState = index;
    s.entities[static_cast<size_t>(unit)].directions = 8;
    if (controller >= 0) s.controllers[static_cast<size_t>(controller)].units.push_back(unit);
    return index;
  }

  // A controller for `player`; returns its index.
  int Controller(int player, const std::string& moveType) {
    ControllerState c;
    c.player = player;
    c.moveType = moveType;
    scene->controllers.push_back(c);
    return static_cast<int>(scene->controllers.size()) - 1;
  }

  BaseAiState& State(int index) { return scene->aiStates[static_cast<size_t>(index)]; }
  void SetNow(double seconds) { scene->tickCount = static_cast<int64_t>(seconds / 0.07 + 0.5); }
};

// The value of the next draw of a generator at `state`, as the AI sees it.
inline float PeekDraw(uint32_t state) {
  qs::Lcg probe;
  probe.state = state;
  return static_cast<float>(probe.Next()) / 32767.0f;
}

}  // namespace game::testing
