// A squad member's gear between the campaign roster and a mission: what its unit carries out
// of a mission, and handing it over again in the next one.
#pragma once

#include "campaign/campaign_state.h"
#include "scene/scene.h"

namespace game {

// The unit's hands, armour, rounds and pack into the member's record, whole: items that no
// entity file gives back keep their definition.
void TakeGear(const LiveEntity& unit, RosterMember& member);
// The member's gear onto its freshly placed unit. A member that carried its gear out of a mission
// gets exactly that, in place of what the unit's file starts with; any other gets the items of
// its paths on top of the file's (failures are skipped).
void HandOverGear(Scene& scene, int unit, const RosterMember& member);

}  // namespace game
