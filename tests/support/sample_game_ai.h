// The sample game's computer side: its raiders think for themselves, so that a run of the
// sample mission shows them finding the rangers and a fight breaking out.
#pragma once

#include <cstdint>
#include <string>

#include "support/aitable_builder.h"
#include "support/mission_builder.h"

namespace fixture {

// The sample game's AI table: natures "Default" and "Raider", both attacking what they see and
// answering fire, the raiders also going to look at fights they hear and at fallen mates.
AiTableText SampleAiTable();

// One "Stationary" controller for `team` and a "BaseAI" object of that nature on every actor
// of the team placed so far.
void AiTeam(MissionBuilder& m, int32_t team, const std::string& nature);

// Writes the sample game's AI table (raiders that attack what they see, answer fire, go to
// look at fights they hear and at fallen mates), one "Stationary" controller for team 1 and a
// "BaseAI" object on every actor of team 1 placed so far.
void SampleGameAi(MissionBuilder& m);

}  // namespace fixture
