// Entering and leaving campaign missions, and saving and loading from the campaign shell.
#pragma once

#include <string>

namespace game {

// Enters a mission (coreIndex -1: not a core mission); true when it loaded.
bool CampaignEnterMission(const std::string& missionPath, int coreIndex);
// Ends the running campaign mission and writes its results into the campaign.
void CampaignLeaveMission();
void MissionStarted();
void IssueStartingEquipment();
// Run in every mission frame of a campaign run, after the scene's update.
void CampaignMissionEndCheck();

void RefreshSaveSlots();
// The save and load lists' Save (9) and Load (10) buttons.
void CampaignSaveAction();
void CampaignLoadAction();
void SaveMissionSnapshot();
void PrepareSaveHeaderFields();
bool RestoreMissionSnapshot();
// The game menu's save, load and exit requests during a campaign mission.
void HandleMenuRequest();

}  // namespace game
