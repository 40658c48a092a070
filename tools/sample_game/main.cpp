// Writes the sample game, a small synthetic game folder to try korvane without the game, and
// its small campaign.
//
//   korvane_sample_game <folder>   writes <folder>/core and prints the mission's path
#include <cstdio>
#include <string>

#include "sample_campaign.h"
#include "support/campaign_screen_art.h"
#include "support/sample_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string mission = fixture::WriteSampleGame(argv[1]);
  WriteSampleCampaign(std::string(argv[1]) + "/core");
  fixture::WriteCampaignScreenArt(std::string(argv[1]) + "/core", kSamplePremades);
  std::printf("%s\n", mission.c_str());
  return 0;
}
