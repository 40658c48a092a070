// The campaign lists of the text table "tables/campaign.txt": forces, core and special
// missions, encounter maps, pre-made characters, and the stock and recruit rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "campaign/campaign_file.h"

namespace game {

struct CampaignTables {
  std::vector<ForceDef> forces;
  std::vector<CoreMission> cores;
  std::vector<SpecialMission> specials;
  std::vector<std::string> landscapes;
  std::vector<std::string> prefabs;
  std::vector<StockEntry> stock;
  std::vector<RecruitEntry> recruits;

  // Empties every list, then reads the file. Only an unreadable file fails; missing sections
  // and malformed rows are passed over.
  bool Load(const std::string& path, std::string* error);
  // The same over text already in memory (never fails).
  void Parse(std::string_view text);
};

}  // namespace game
