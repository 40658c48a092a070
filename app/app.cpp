/*
 * Defines the one application object and the trace switches, with small helpers that print, test
 * or set parts of it.
 */
#include "app/app.h"

#include <cstdio>

namespace game {

App g;

std::string gTraceScreen;
std::vector<int> gTraceScreenIds;
bool gTraceMove = false;
bool gInterp = false;
bool gTrace = false;

void PrintFramePrefix() { std::printf("frame %lld: ", static_cast<long long>(g.frameCount)); }

bool InterfaceReady() { return g.uiOn && g.ui.ready; }

void SetCampaignStatus(const std::string& text) {
  if (g.campaignUi) g.campaignUi->status = text;
}

}  // namespace game
