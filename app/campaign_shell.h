// The campaign shell: which campaign screen is shown between missions and what a click on it
// does, the scheduled campaign commands and the exported state report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The name of a screen number ("title" ... "endscreen"), "none" for 0 and anything unknown.
const char* CampaignScreenName(int screen);
// The screen of a name; 0 for an unknown name.
int CampaignScreenByName(const std::string& name);

// Starts the campaign from the asset root and shows the title. False when the campaign file
// cannot be loaded: the message is printed and the run is to end.
bool CampaignBoot();
void CampaignNewGame();
// One left click on the current campaign screen, in frame pixels.
void CampaignClick(int x, int y);
void OpenBriefing(const std::string& missionPath, int coreIndex);
void OpenDebrief(const BriefingData& page);
void CampaignQuartermaster();
// Travel, arrival and random encounters on every frame a campaign screen is shown.
void CampaignWorldStep(int64_t frameMs);

// The number formed by every digit of a stem in order ("tut2a" gives 2); saturates at
// kMaxMissionNumber however many digits a name holds.
constexpr int32_t kMaxMissionNumber = 99999999;
int32_t MissionNumberOfStem(const std::string& stem);
// The core mission whose circle holds the squad's position (truncated to whole pixels), or -1.
int CoreUnderSquad();
// The first core mission that plays this mission file and whose circle holds the squad; -1 for
// none (the squad is not at any of them: an encounter on that map).
int CoreOfMission(const std::string& missionPath);
// The locale text of a key while the interface is ready, else the key.
std::string LocalText(const std::string& key);

// Pre-made characters and the mission pickers.
void LoadPrefabs();
void BuildTutorialList();
// Custom campaign files (true) or custom mission files (false) under "campaigns/".
void BuildCustomList(bool campaigns);

// Runs every scheduled campaign command that is due this frame.
void RunCamScript();
// Whether a scheduled campaign command of that verb exists.
bool IsCampaignCommand(const std::string& verb);
// The verbs of the scheduled campaign commands, in table order.
std::vector<std::string> CampaignCommandVerbs();

// One frame while a campaign screen is shown: the scheduled commands, the world-map step,
// the campaign log, the screen itself and the pointer, screenshots and presentation.
void CampaignScreenFrame(int64_t stepMs);
// Draws the current campaign screen into the frame buffer.
void DrawCampaignScreen();
// The end of a campaign-screen frame: the screen, the scheduled screenshots, presentation.
void FinishCampaignFrame(int64_t stepMs);

// The campaign summary of --campaign-dump; returns the exit code.
int PrintCampaignSummary();

// The state report's text, rebuilt from the application object.
std::string CampaignStateJson();

}  // namespace game

// The state report for an embedding host: a JSON text valid until the next call.
extern "C" const char* hv_campaign_state();
