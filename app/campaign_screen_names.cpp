// The names of the campaign screens, shared by the scheduled "screen" command and the state
// report.
#include <string>

#include "app/campaign_shell.h"

namespace game {
namespace {

constexpr const char* kScreenNames[] = {"none", "title",   "menu", "tutorials", "custom",  "charselect", "briefing",
                                        "map",  "recruit", "save", "load",      "loading", "endscreen"};

}  // namespace

const char* CampaignScreenName(int screen) {
  if (screen < 1 || screen > kScreenEnd) return "none";
  return kScreenNames[screen];
}

int CampaignScreenByName(const std::string& name) {
  for (int i = 1; i <= kScreenEnd; ++i) {
    if (name == kScreenNames[i]) return i;
  }
  return kScreenNone;
}

}  // namespace game
