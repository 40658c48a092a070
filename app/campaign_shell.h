// The campaign shell: which campaign screen is shown between missions and what a click on it
// does, the scheduled campaign commands and the exported state report.
#pragma once

#include <cstdint>
#include <string>

#include "campaign/campaign_ui.h"

namespace game {

// Campaign screen numbers kept in g.screen.
enum CampaignScreen : int {
  kScreenNone = 0,
  kScreenTitle = 1,
  kScreenMenu = 2,
  kScreenTutorials = 3,
  kScreenCustom = 4,
  kScreenCharSelect = 5,
  kScreenBriefing = 6,
  kScreenMap = 7,
  kScreenRecruit = 8,
  kScreenSave = 9,
  kScreenLoad = 10,
  kScreenLoading = 11,
  kScreenEnd = 12,
};

void CampaignBoot();
void CampaignNewGame();
// One left click on the current campaign screen, in frame pixels.
void CampaignClick(int x, int y);
void OpenBriefing(const std::string& missionPath, int coreIndex);
void OpenDebrief(const BriefingData& page);
void CampaignQuartermaster();
// Travel, arrival and random encounters on every frame a campaign screen is shown.
void CampaignWorldStep(int64_t frameMs);

// Pre-made characters and the mission pickers.
void LoadPrefabs();
void BuildTutorialList();
void BuildCustomList();

// Runs every scheduled campaign command that is due this frame.
void RunCamScript();

}  // namespace game

// The state report for an embedding host: a JSON text valid until the next call.
extern "C" const char* hv_campaign_state();
