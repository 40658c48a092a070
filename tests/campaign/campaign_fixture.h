// A small campaign for the campaign tests: a 4 x 3 world map of 32-pixel tiles, two core
// missions, two special missions, two forces, encounter maps, pre-made characters and rules.
#pragma once

#include <string>

#include "support/campaign_builder.h"
#include "support/files.h"

namespace campaign_test {

// Returned by value, so each test changes its own copy. The tests rely on the number and order of
// the records and on the file's length, so a change here has to be carried over to their indexes,
// summary text and cut positions.
inline fixture::CampaignFileBuilder SmallCampaign() {
  fixture::CampaignFileBuilder cam;
  cam.Grid(4, 3, 32);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) cam.TileAt(c, r);
  }
  // After loading, this is tile 1 * 3 + 1 = 4, and (2, 0) is tile 6.
  cam.TileAt(1, 1).forceWeights = {10, 5};
  cam.TileAt(1, 1).landscapeWeights = {1, 3};
  cam.TileAt(2, 0).specialChances = {100, 100};
  cam.currentMission = "start text";
  cam.Var("intro", "1").Var("gate", "closed");
  cam.spareX = 0.1f;
  cam.spareY = 2;
  cam.startX = 40;
  cam.startY = 40;
  cam.Core(fixture::CoreProps("Depot", "missions/depot.mis", 100, 50, 20, "UnCovered"));
  // No radius and an empty state: this core shows the loader's defaults next to the explicit
  // values of the first.
  cam.Core(fixture::CoreProps("Bunker", "missions/bunker.mis", 20, 80, {}, ""));
  // This special leaves out the radius and the once-only flag, and the next one sets both.
  cam.Special(fixture::EshBuilder().String("Name", "Wreck").String("MissionFile", "missions/wreck.mis", 25));
  cam.Special(fixture::EshBuilder()
                  .String("Name", "Camp")
                  .String("MissionFile", "missions/camp.mis", 25)
                  .Int("Radius", 30)
                  .Bool("Once Only", false));
  fixture::ForceSpec raiders;
  raiders.name = "Raiders";
  raiders.minCount = 2;
  raiders.maxCount = 4;
  raiders.units = {"entities/units/raider.ent", "entities/units/dog.ent"};
  // Counts and weights belong to the units by position.
  raiders.counts = {1, 3};
  raiders.weights = {3, 1};
  fixture::ForceSpec patrol;
  patrol.name = "Patrol";
  patrol.units = {"entities/units/trooper.ent"};
  patrol.counts = {1};
  patrol.weights = {1};
  cam.forces = {raiders, patrol};
  cam.landscapes = {"missions/desert.mis", "missions/ruins.mis"};
  cam.prefabs = {"entities/units/ranger.ent", "entities/units/medic.ent"};
  cam.stock = {{"mission00", "entities/items/rifle.ent", 2}, {"MISSION01", "entities/items/medkit.ent", 5}};
  // These rules are the last thing in the file, which is why a cut of a few bytes lands in them.
  cam.recruits = {{"mission00", "entities/units/ranger.ent", "add"},
                  {"mission00", "entities/units/medic.ent", "add"},
                  {"mission01", "entities/units/scout.ent", "add"}};
  return cam;
}

// A game folder holding the campaign file and, when not empty, the tables text.
inline void WriteGameFolder(const std::string& folder, const fixture::Bytes& cam, const std::string& tables = "") {
  fixture::WriteFile(folder + "/campaigns/iwk.cam", cam);
  if (!tables.empty()) fixture::WriteFile(folder + "/tables/campaign.txt", tables);
}

}  // namespace campaign_test
