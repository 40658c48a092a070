// Save games: the header with its pictures, the blob list, the campaign and roster sections, and
// the save list's read of the header alone. A save that loads must save and load again.
#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/campaign_state.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::SaveGameHeader header;
  std::string error;
  game::CampaignState::ReadHeaderOnly(fuzz::BytesAsFile(data, size), &header, &error);

  game::CampaignState state;
  if (!state.LoadSaveBytes(std::vector<uint8_t>(data, data + size), &error)) return 0;
  game::CampaignState again;
  if (!again.LoadSaveBytes(state.SaveBytes("again"), &error)) std::abort();
  return 0;
}
