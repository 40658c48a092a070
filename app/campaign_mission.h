// Entering and leaving campaign missions, the first frame of any mission, and saving and
// loading from the campaign shell.
#pragma once

#include <string>
#include <vector>

#include "campaign/campaign_state.h"

namespace game {

// Enters a mission (coreIndex -1: not a core mission); true when it loaded. Resumes the saved
// world in g.pendingWorld when there is one, else deploys the campaign's squad afresh.
bool CampaignEnterMission(const std::string& missionPath, int coreIndex);
// Ends the running campaign mission and writes its results into the campaign; nothing when no
// campaign mission runs.
void CampaignLeaveMission();
// Display names and the first selection of a mission that is in place.
void MissionStarted();
// The quartermaster's first issue to the squad of a single mission started as a campaign start.
void IssueStartingEquipment();
// Run in every mission frame of a campaign run, once the frame is drawn and its log lines are
// out.
void CampaignMissionEndCheck();
// A campaign loaded while a mission ran, whose save holds no mission, no longer has that mission:
// forgets it (true) so that neither a save nor its end writes it into the loaded campaign.
bool DropStaleMission();

// A mission path that comes from data (a save, a snapshot, the campaign file) must name a
// resource under the asset root: no host-absolute path, no ".." component, no drive or device
// name. False with the reason otherwise.
bool IsResourceName(const std::string& name, std::string* reason);

// The save files of a folder as list rows: the names of at least 5 characters that end with
// ".sav", in byte order, each with its header (empty when unreadable).
std::vector<SaveSlot> ListSaveSlots(const std::string& folder);
// "slot%02d.sav" numbered after the listed saves, or the first free number above that when a
// file of that name exists already: a new save never overwrites another.
std::string NextSaveName(const std::string& folder, size_t listed);

void RefreshSaveSlots();
// The save and load lists' Save (9) and Load (10) buttons.
void CampaignSaveAction();
void CampaignLoadAction();
void SaveMissionSnapshot();
void PrepareSaveHeaderFields();
bool RestoreMissionSnapshot();
// The game menu's save, load and exit requests during a mission.
void HandleMenuRequest();

}  // namespace game
