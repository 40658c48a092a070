// The sample game's computer side: its raiders think for themselves, so that a run of the
// sample mission shows them finding the rangers and a fight breaking out.
#pragma once

#include "support/mission_builder.h"

namespace fixture {

// Writes the sample game's AI table (raiders that attack what they see, answer fire, go to
// look at fights they hear and at fallen mates), one "Stationary" controller for team 1 and a
// "BaseAI" object on every actor of team 1 placed so far.
void SampleGameAi(MissionBuilder& m);

}  // namespace fixture
