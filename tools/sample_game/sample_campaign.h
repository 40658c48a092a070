// The sample game's small campaign: a world map with tile art and a terrain map, three core
// missions, a special mission, a random force, a starting squad, recruits and stock.
#pragma once

#include <string>

// The pre-made characters' names, for their portraits and texts.
constexpr const char* kSamplePremades = "Maren,Idris,Sefa";

// Writes "campaigns/iwk.cam", "tables/campaign.txt", the squad's entity files and the campaign's
// yards (support/sample_game.h, each with its briefing) under `core`, over the sample game that
// WriteSampleGame wrote there.
void WriteSampleCampaign(const std::string& core);
