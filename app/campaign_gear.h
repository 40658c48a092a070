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

// The member's record of a slot (0 hand 1, 2 armour): whether it holds an item there, by path or,
// for gear carried out of a mission, by its definition.
bool RecordHolds(const RosterMember& member, int slot);
// An item the quartermaster issues by path into hand 1 (a weapon with `rounds` loaded) or the
// armour slot (0 or 2) of the member's record.
void IssueToRecord(RosterMember& member, int slot, const std::string& path, int32_t rounds);

}  // namespace game
