// What the sample game's wristdeck, debrief and world texts read: the mission's objectives,
// debrief lines, a welcome text and a hail, their texts, and the panels they are drawn on.
//
// The script of the sample mission: at the start two objectives ("sample_obj_pen",
// "sample_obj_raiders"). The first is completed once a unit of player 0 (the squad) stands
// inside the zone "pen", the fenced pen's inside, the second once no unit of player 1 (the
// raiders) is alive; with both the script sets "mission_over" = 1. The mission variable
// "show_welcome" = 1 shows the world text "sample_welcome"; "mission_over" = 1 completes the
// first objective (with the objective popup), adds two debrief lines, 250 experience and 3
// reputation, opens the debrief and ends the mission toward the world map. Once no unit of
// player 0 is alive, the debrief reads "sample_debrief_lost" and the mission ends on the death
// screen. The speech node "sample_hail" says "sample_hail_line" over the unit it is played for.
#pragma once

#include <string>

#include "support/mission_builder.h"

namespace fixture {

// Solid colours of the panels the builder writes.
constexpr uint32_t kWristdeckColour = 0x203040;  // gui/back/Wristdeck.zar, 800 x 472
constexpr uint32_t kTutorColour = 0x302818;      // gui/back/Tutor.zar, 400 x 472

// `briefing` becomes the mission's "MISSION_BRIEF" text, the page the campaign shows before it.
void AddDeckScreens(MissionBuilder& m, const std::string& briefing);

}  // namespace fixture
