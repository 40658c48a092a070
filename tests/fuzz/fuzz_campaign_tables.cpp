// The campaign tables text: sections, rows of quoted fields and the plain form of the rules.
#include <string_view>

#include "campaign/campaign_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::CampaignTables tables;
  tables.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
