// The campaign summary of --campaign-dump: the campaign file, its mission graph, the lists and
// the starting squad, pool and stock of a new campaign.
#include <cstdio>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "resource/text_format.h"

namespace game {

// Works from g.campaign as it stands, so the campaign has to be loaded before the call. There is
// no failure path: the result is always 0.
int PrintCampaignSummary() {
  const CampaignState& c = g.campaign;
  std::puts(c.file.summary.c_str());
  // PrintVisible accepts std::string for %s and escapes bytes from the campaign file, which plain
  // printf would not.
  qs::PrintVisible(stdout, "start: %s   squad marker (%.0f, %.0f)   terrain %dx%d\n", c.file.currentMission, c.posX,
                   c.posY, c.file.terrain.width, c.file.terrain.height);
  std::printf("\nmission graph (%zu locations, campaign order):\n", c.cores.size());
  for (size_t i = 0; i < c.cores.size(); ++i) {
    const CoreMission& core = c.cores[i];
    // The printed index is the core index that MapClick derives from its ids: entry 3 belongs to
    // id 1003.
    qs::PrintVisible(stdout, "  %2zu  %-40s %-18s (%4d,%4d) r=%2d  %-9s %s\n", i, core.missionFile,
                     LocalText(core.name), core.locX, core.locY, core.radius, MissionStateWord(core.state),
                     core.isBunker ? "BUNKER" : "");
  }
  std::printf("\nspecials: %zu   landscapes: %zu   prefabs: %zu   forces: %zu\n", c.file.specials.size(),
              c.file.landscapes.size(), c.file.prefabs.size(), c.file.forces.size());
  for (size_t i = 0; i < c.file.prefabs.size(); ++i) {
    qs::PrintVisible(stdout, "  prefab %zu  %s\n", i, c.file.prefabs[i]);
  }
  std::puts("\nstarting squad (tag mission00) and pool (tag mission01):");
  for (const RosterMember& m : c.roster) qs::PrintVisible(stdout, "  squad %s\n", m.entityPath);
  for (const std::string& path : c.pool) qs::PrintVisible(stdout, "  pool  %s\n", path);
  std::printf("\nquartermaster at mission01: ");
  size_t shown = 0;
  for (const auto& [item, count] : c.stock) {
    // The count rises on each test, so six items are printed and the seventh ends the loop; with
    // ten in stock the line still closes with 10.
    if (shown++ == 6) break;
    qs::PrintVisible(stdout, "%s x%d  ", item, count);
  }
  std::printf("(%zu lines)\n", c.stock.size());
  return 0;
}

}  // namespace game
