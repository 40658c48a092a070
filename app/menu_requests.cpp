// The game menu's save, load and exit buttons during a mission.
#include <cstdio>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"

namespace game {

void HandleMenuRequest() {
  if (!(g.uiOn && g.ui.ready)) return;
  const int request = g.ui.menuRequest;
  g.ui.menuRequest = -1;
  if (request != 1 && request != 2 && request != 4) return;
  if (g.campaignMode && g.campaignUi) {
    if (request == 4) {
      CampaignLeaveMission();
      g.screen = kScreenMenu;
      g.campaignUi->status = "Left the mission.";
      return;
    }
    RefreshSaveSlots();
    g.returnScreen = kScreenNone;
    g.screen = request == 1 ? kScreenSave : kScreenLoad;
    return;
  }
  if (request == 1 || request == 2) {
    g.ui.PushMessage(request == 1 ? "Save needs the campaign shell: run with --campaign."
                                  : "Load needs the campaign shell: run with --campaign.");
    // Said where the player looks: the game bar below the menu turns to its messages.
    g.ui.barShowsMessages = true;
  }
  if (request == 4) {
    std::printf("menu: exit to main -- no campaign shell, quitting\n");
    g.running = false;
  }
}

}  // namespace game
