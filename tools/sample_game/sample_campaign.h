// The sample game's small campaign: a world map with tile art and a terrain map, three core
// missions, a special mission, a random force, a starting squad, recruits and stock.
#pragma once

#include <string>

// Writes "campaigns/iwk.cam", "tables/campaign.txt" and the squad's entity files under `core`.
// `mission` is the path of the sample mission, which every campaign mission plays.
void WriteSampleCampaign(const std::string& core, const std::string& mission);
