/*
 * Builds two campaign folders on disk, piece by piece through the fixture builders, and starts the
 * shell over such a folder inside the test's own process. The writers only leave files under
 * `core` and share no state with each other, so a test calls one of them first and then either
 * runs the real program on the folder or calls BootInProcess. That last step works on the global
 * game::g and the mounted file system, which outlive the call.
 */
#include "shell_game.h"

#include <algorithm>
#include <memory>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "app/depot_mission.h"
#include "resource/vfs.h"
#include "support/campaign_builder.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/mission_builder.h"

namespace shell_fixture {
namespace {

// `withStored` separates a unit with no stored section at all from one whose stored value is 0:
// Ann gets no "Current Attributes", Dan gets one holding 0.
void WriteUnit(const std::string& core, const std::string& name, int storedHitPoints, bool withStored) {
  fixture::EshBuilder props;
  props.String("Display Name", name).String("Race Type", "Human");
  props.Nested("Attributes", fixture::SheetProps({6, 6, 6, 6, 6, 6, 6}, 40));
  if (withStored) props.Nested("Current Attributes", fixture::EshBuilder().Int("hitPoints", storedHitPoints));
  std::string file = name;
  // Only ASCII capitals are lowered, so "Ann" becomes entities/units/ann.ent, the spelling the
  // prefab and squad lists use.
  for (char& c : file) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  fixture::WriteFile(core + "/entities/units/" + file + ".ent", fixture::EntityFileBytes("Actor", props));
}

}  // namespace

void WriteShellGame(const std::string& core, const ShellGame& game) {
  fixture::WriteGuiTree(core);
  fixture::CampaignFileBuilder cam;
  cam.Grid(4, 4, 64);
  cam.startX = kStartX;
  cam.startY = kStartY;
  cam.Core(fixture::CoreProps("Depot", "campaigns/missions/core/mission01.mis", kStartX, kStartY, 30, "UnCovered"));
  cam.Core(fixture::CoreProps("Ridge", "campaigns/missions/core/mission02.mis", 200, 60, 20, ""));
  cam.Core(
      fixture::CoreProps("Vault", "campaigns/missions/core/mission03.mis", 200, 200, 20, "").Bool("Is Bunker", true));
  cam.prefabs = {"entities/units/ann.ent", "entities/units/bob.ent", "entities/units/cid.ent",
                 "entities/units/ghost.ent", "entities/units/dan.ent"};
  for (const std::string& path : game.squad) cam.recruits.push_back({"mission00", path, "add"});
  for (const std::string& path : game.pool) cam.recruits.push_back({"mission01", path, "add"});
  fixture::WriteFile(core + "/campaigns/iwk.cam", cam.Build());

  std::string tables = "// shell test lists\nquarterMaster {\n";
  for (const auto& [item, count] : game.stock) {
    // One rule per stock entry; the default gives { "mission01; 1;
    // entities/weapons/Pistols/p9.ent" }.
    tables += "  { \"mission01; " + std::to_string(count) + "; " + item + "\" }\n";
  }
  tables += "}\n";
  fixture::WriteFile(core + "/tables/campaign.txt", tables);
  for (const auto& [item, count] : game.stock) {
    // The rule written above stays in the table, so an unshipped item is still in stock but has no
    // entity file.
    if (std::find(game.unshipped.begin(), game.unshipped.end(), item) != game.unshipped.end()) continue;
    const bool weapon = item.find("weapons/") != std::string::npos;
    // The kind comes from the path alone: "weapons/" is tested first, then "armor/", and
    // everything else becomes Ammo.
    const char* kind = weapon ? "Weapon" : item.find("armor/") != std::string::npos ? "Armour" : "Ammo";
    const fixture::EshBuilder props =
        weapon ? fixture::WeaponProps("Issued", 1, 2) : fixture::EshBuilder().String("Display Name", "Issued");
    fixture::WriteFile(core + "/" + item, fixture::EntityFileBytes(kind, props));
  }

  // Ann has no stored hit points; Bob 12, Cid 55 (above his maximum), Dan 0.
  WriteUnit(core, "Ann", 0, false);
  WriteUnit(core, "Bob", 12, true);
  WriteUnit(core, "Cid", 55, true);
  WriteUnit(core, "Dan", 0, true);
  // These four are in neither the prefabs nor the default squad and pool; their files are there
  // for a test that lists their paths itself.
  for (const char* name : {"Eve", "Fay", "Gus", "Hal"}) WriteUnit(core, name, 0, false);

  // `localeLines` is appended as it stands after a finished line, so several entries need their
  // own line breaks between them.
  fixture::WriteFile(core + "/locale/game/characters.txt",
                     "name_Ann = {Ann the Bold}\ndesc_Ann = {A steady hand.}\n"
                     "Ridge = {The Ridge}\n" +
                         game.localeLines);
  fixture::WriteFile(core + "/locale/missions/tut2a/brief.txt",
                     std::string("MISSION_BRIEF = {Cross the river.}\nM02_MiniMap_01 = {North gate}\n"
                                 "M02_MiniMap_03 = {Mill}\n"));
}

void WriteDepotCampaign(const std::string& core, MapSpot ridge, const std::vector<uint8_t>& speeds) {
  game::DepotMission().Write(core);
  fixture::WriteGuiTree(core);
  fixture::CampaignFileBuilder cam;
  cam.Grid(4, 4, 64);
  cam.startX = 40;
  cam.startY = 200;
  // Both core missions point at the same mission file and differ only in name, place, radius and
  // state.
  cam.Core(fixture::CoreProps("Depot", game::kDepot, 40, 200, 30, "UnCovered"));
  cam.Core(fixture::CoreProps("Ridge", game::kDepot, ridge.x, ridge.y, ridge.radius, ""));
  // The grid is 4 * 64 = 256 pixels a side, so 128 values a side cover two pixels each.
  if (!speeds.empty()) cam.bitmap = fixture::BmpBytes(128, 128, 24, speeds);
  cam.prefabs = {game::kRanger, game::kMedic, game::kScout};
  cam.recruits = {
      {"mission00", game::kRanger, "add"}, {"mission00", game::kScout, "add"}, {"mission01", game::kMedic, "add"}};
  fixture::WriteFile(core + "/campaigns/iwk.cam", cam.Build());
  fixture::WriteFile(core + "/tables/campaign.txt", "// depot campaign\nquarterMaster {\n  { \"mission01; 1; " +
                                                        game::kRifle + "\" }\n  { \"mission01; 1; " + game::kVest +
                                                        "\" }\n  { \"mission01; 100; " + game::kAmmo + "\" }\n}\n");
}

bool BootInProcess(const std::string& core, const std::string& saveDir) {
  // Reset comes before the mount so that a folder from an earlier test in the same process does
  // not stay mounted.
  qs::VfsReset();
  std::string error;
  qs::VfsMountAssetRoot(core, &error);
  game::App& g = game::g;
  g.assetRoot = core;
  g.baseOptions.entitiesRoot = core;
  g.saveDir = saveDir;
  g.campaignMode = true;
  g.uiOn = g.ui.Init(core, &error);
  g.width = 1024;
  g.height = 768;
  // Four bytes a pixel: 1024 * 768 * 4 = 3145728, all zero at the start.
  g.frame.assign(static_cast<size_t>(g.width) * g.height * 4, 0);
  g.campaignUi = std::make_unique<game::CampaignUi>(&g.ui);
  g.running = true;
  // When the interface failed to initialise, CampaignBoot is not called and the result is false.
  return g.uiOn && game::CampaignBoot();
}

}  // namespace shell_fixture
