// A frame while a campaign screen is shown: no scene update, no mission drawing.
#include <cstdio>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "app/present.h"
#include "resource/util.h"

namespace game {
namespace {

// The canvas points straight into g.frame without a copy, so it must not outlive a resize of that
// buffer.
Canvas FrameCanvas() {
  Canvas canvas;
  canvas.pixels = g.frame.data();
  canvas.width = g.width;
  canvas.height = g.height;
  canvas.SetClip(0, 0, g.width, g.height);
  return canvas;
}

// The lines quote names from the campaign file and the save: their bytes are escaped.
void PrintCampaignLog() {
  for (const std::string& line : g.campaign.log) std::printf("CAMPAIGN %s\n", qs::Visible(line).c_str());
  // Cleared so that a line is printed once, not again on the next frame.
  g.campaign.log.clear();
}

}  // namespace

void DrawCampaignScreen() {
  // Needs four bytes per pixel, 1024 x 768 x 4 = 3145728 at the default size; with a smaller
  // buffer nothing is drawn.
  if (!g.campaignUi || g.frame.size() < static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 4) return;
  CampaignUi& ui = *g.campaignUi;
  Canvas canvas = FrameCanvas();
  ui.pointerX = g.mouseX;
  ui.pointerY = g.mouseY;
  const int w = g.width, h = g.height;
  switch (g.screen) {
    case kScreenTitle: ui.DrawTitleMenu(canvas, w, h); break;
    case kScreenMenu: ui.DrawMainMenu(canvas, w, h); break;
    case kScreenTutorials:
    case kScreenCustom: ui.DrawListMenu(canvas, w, h); break;
    case kScreenCharSelect: ui.DrawCharSelect(canvas, w, h); break;
    case kScreenBriefing: ui.DrawBriefing(canvas, w, h); break;
    case kScreenMap: ui.DrawWorldMap(canvas, w, h, g.campaign); break;
    case kScreenRecruit: ui.DrawRecruit(canvas, w, h, g.campaign); break;
    case kScreenSave: ui.DrawSaveLoad(canvas, w, h, true); break;
    case kScreenLoad: ui.DrawSaveLoad(canvas, w, h, false); break;
    case kScreenLoading: ui.DrawLoading(canvas, w, h); break;
    case kScreenEnd: ui.DrawEndScreen(canvas, w, h); break;
    default: break;
  }
  if (g.mouseIn) g.ui.DrawPointer(canvas, g.mouseX, g.mouseY);
}

// Shots come after drawing, so they show this frame's picture.
void FinishCampaignFrame(int64_t stepMs) {
  DrawCampaignScreen();
  TakeScheduledShots();
  PresentFrame(stepMs);
}

// Commands and the world step come first so that this frame's log and picture show their effects.
// A command that enters a mission sets the screen to none: the frame is then presented without a
// campaign screen drawn.
void CampaignScreenFrame(int64_t stepMs) {
  RunCamScript();
  CampaignWorldStep(stepMs);
  PrintCampaignLog();
  FinishCampaignFrame(stepMs);
}

}  // namespace game
