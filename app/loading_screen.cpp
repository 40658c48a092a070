#include "app/loading_screen.h"

#include "app/app.h"
#include "app/campaign_shell.h"
#include "app/present.h"
#include "ui/canvas.h"

namespace game {

void PaintLoadingScreen(const std::string& missionPath, float progress) {
  // A headless run without the interface has nothing to paint with.
  if (!g.campaignUi || !(g.uiOn && g.ui.ready) || g.frame.empty()) return;
  CampaignUi& screens = *g.campaignUi;
  screens.loadingArt = LoadingArtPath(missionPath);
  screens.loadingProgress = progress;
  const int shown = g.screen;
  g.screen = kScreenLoading;
  Canvas canvas;
  canvas.pixels = g.frame.data();
  canvas.width = g.width;
  canvas.height = g.height;
  canvas.SetClip(0, 0, g.width, g.height);
  screens.DrawLoading(canvas, g.width, g.height);
  // The paint is a frame of its own: its scheduled screenshots show the loading screen.
  TakeScheduledShots();
  PresentFrame(0);
  g.screen = shown;
}

}  // namespace game
