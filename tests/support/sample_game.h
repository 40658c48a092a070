// The sample game: a small synthetic game folder to try korvane without the game. A 64 x 64
// yard with a stone court, a roofed hut, a fenced pen [4, 16) x [0, 12) whose door (entity 5,
// cell (10, 0, 12)) opens for whoever comes close, two crates, a barrel, lamps, two rangers of
// the player's team (entities 0 and 1, cells (22, 0, 20) and (26, 0, 20), ten action points
// each) and two raiders (entities 2 and 3, cells (52, 0, 26) and (12, 0, 50)) that the computer
// drives, all of them walking figures armed with rifles or carbines; a mission script with
// objectives that the play meets, a welcome text, a hail and a debrief (support/sample_deck.h);
// the tables, an "iwk.cfg" that walks on a click and runs with shift, the interface tree with
// light text on its dark panels, loading pictures and sounds, partly packed into ".iwk"
// archives as the game ships its data. It is test data made by the fixture builders, not game
// content.
#pragma once

#include <string>

#include "support/mission_builder.h"

namespace fixture {

// The demo's mission lies outside "campaigns/": the campaign's Custom mission list offers every
// mission file under that folder, and this yard, played there in real time with the squad in
// the raiders' sight, would be decided before a player could act.
constexpr const char* kSampleMission = "missions/sample.mis";

// A ranger's entity properties: the soldier sprite, a sheet of ten action points, a "Sarn Rifle"
// (7 mm, 10 rounds) in his hand and a pack of 30 rounds, all defined in the entity itself, and
// `name` as his "Display Name". The sample mission's rangers are "Ranger".
EshBuilder SampleRangerProps(const std::string& name);

MissionBuilder SampleGameMission();

// A yard of the sample campaign: the sample mission's yard and script with a walled gatehouse
// [40, 60) x [0, 16) at its near corner, open only by a doorway at z [4, 12) in its west wall,
// and the spawn point (50, 0, 8) inside it, so that the squad a campaign places there starts out
// of the raiders' sight. `briefing` is the mission's briefing text ("MISSION_BRIEF").
MissionBuilder SampleCampaignMission(const std::string& path, const std::string& briefing);

// Writes such a yard at `path` under `core`, with its own texts; the files it shares with the
// sample mission are the ones WriteSampleGame wrote.
void WriteSampleCampaignMission(const std::string& core, const std::string& path, const std::string& briefing);

// Replaces `folder`/core with the whole game folder, keeping its "user" folder (the player's
// saves); returns the mission's path. Its fonts draw readable letters; `barFonts` writes the
// plain bars of PrintableWidths() instead, for tests that measure drawn text by those widths.
std::string WriteSampleGame(const std::string& folder, bool barFonts = false);

}  // namespace fixture
