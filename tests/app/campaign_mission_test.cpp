// Campaign missions in this process: entering a core mission of a small synthetic campaign,
// winning and leaving it; saving during it and resuming the save; save names and the save list;
// hostile saves and mission paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "app/loading_screen.h"
#include "app/present.h"
#include "campaign/campaign_fixture.h"
#include "resource/vfs.h"
#include "resource/world.h"
#include "rules/inventory.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/world_builder.h"
#include "depot_mission.h"

namespace game {
namespace {

RosterMember Member(const std::string& path, int hp, int maxHp, int xp) {
  RosterMember m;
  m.entityPath = path;
  m.hp = hp;
  m.maxHp = maxHp;
  m.xp = xp;
  m.level = 1 + xp / 1000;
  return m;
}

std::vector<std::string> PackPaths(const std::vector<RosterItem>& pack) {
  std::vector<std::string> paths;
  for (const RosterItem& item : pack) paths.push_back(item.entityPath + " x" + std::to_string(item.count));
  return paths;
}

std::vector<std::string> PackPaths(const LiveEntity& e) {
  std::vector<std::string> paths;
  for (const LiveEntity::InvItem& item : e.inventory) paths.push_back(item.entPath + " x" + std::to_string(item.count));
  return paths;
}

class CampaignMissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir / "core";
    DepotMission().Write(root);
    fixture::CampaignFileBuilder cam = campaign_test::SmallCampaign();
    cam.cores.clear();
    cam.Core(fixture::CoreProps("Depot", kDepot, 100, 50, 20, "UnCovered"));
    cam.Core(fixture::CoreProps("Bunker", "campaigns/missions/bunker.mis", 20, 80, {}, ""));
    cam.recruits.push_back({"DEPOTA", "entities/units/extra.ent", "add"});
    campaign_test::WriteGameFolder(root, cam.Build());
    g.campaign = CampaignState();
    std::string error;
    ASSERT_TRUE(g.campaign.New(root, &error)) << error;
    g.campaign.roster.clear();
    g.assetRoot = root;
    g.saveDir = dir / "saves";
    std::filesystem::create_directories(g.saveDir);
    g.baseOptions = SceneOptions();
    g.baseOptions.tilesRoot = g.baseOptions.spritesRoot = g.baseOptions.entitiesRoot = root;
    g.sceneOwner = std::make_unique<Scene>();
    g.scene = g.sceneOwner.get();
    g.uiOn = false;
    g.campaignMode = true;
    g.missionPath.clear();
    g.pendingWorld.clear();
    g.squadLinks.clear();
    g.coreIndex = -1;
    g.screen = kScreenMap;
    g.returnScreen = kScreenMap;
  }
  void TearDown() override {
    g.campaignUi.reset();
    g.frame.clear();
    g.sceneOwner.reset();
    g.scene = nullptr;
    g.campaign = CampaignState();
    g.missionPath.clear();
    g.squadLinks.clear();
    g.pendingWorld.clear();
    g.assetRoot.clear();
    g.saveDir.clear();
    g.baseOptions = SceneOptions();
    g.campaignMode = false;
    g.ui.ready = false;
    g.uiOn = true;
    g.screen = 0;
    qs::VfsReset();
  }

  // The interface and the campaign screens over the gui tree, and a frame to paint.
  void StartScreens() {
    fixture::WriteGuiTree(root);
    std::string error;
    ASSERT_TRUE(g.ui.Init(root, &error)) << error;
    g.uiOn = true;
    g.campaignUi = std::make_unique<CampaignUi>(&g.ui);
    g.headless = true;
    g.frameLimit = -1;
    g.width = 1024;
    g.height = 768;
    g.frame.assign(size_t{1024} * 768 * 4, 0);
  }

  LiveEntity& Unit(size_t k) { return g.scene->entities[static_cast<size_t>(g.scene->squad.at(k))]; }

  fixture::TempDir dir;
  std::string root;
};

TEST_F(CampaignMissionTest, ResultsGoToTheMemberEachUnitStandsFor) {
  RosterMember ranger = Member(kRanger, 40, 60, 999);
  ranger.hand1 = kRifle;
  ranger.pack.push_back(RosterItem{"Ammo", "7mm rounds", "", kAmmo, "", 20, -1, {}});
  RosterMember ghost = Member("entities/units/ghost.ent", 0, 0, 0);  // its entity does not load
  RosterMember fallen = Member(kMedic, 0, 50, 3000);
  fallen.dead = true;
  RosterMember scout = Member(kScout, 0, 0, 0);  // a fresh recruit without a record
  g.campaign.roster = {ranger, ghost, fallen, scout};

  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  EXPECT_EQ(g.missionPath, kDepot);
  EXPECT_EQ(g.campaign.currentMission, kDepot);
  EXPECT_EQ(g.screen, kScreenNone);
  ASSERT_EQ(g.scene->squad.size(), 2u);  // the ranger and the scout; the ghost is left out
  EXPECT_EQ(g.scene->focus, g.scene->squad[0]);
  LiveEntity& r = Unit(0);
  EXPECT_EQ(r.entPath, kRanger);
  EXPECT_EQ(std::make_tuple(r.hitPoints, r.maxHitPoints, r.experience, r.level), std::make_tuple(40, 60, 999, 1));
  EXPECT_TRUE(r.hand1->valid);
  EXPECT_EQ(r.hand1->entPath, kRifle);
  EXPECT_EQ(PackPaths(r), std::vector<std::string>{kAmmo + " x20"});
  LiveEntity& s = Unit(1);
  EXPECT_EQ(s.entPath, kScout);
  // The recruit took its entity's sheet and names; nothing went to the ghost's record.
  EXPECT_GT(g.campaign.roster[3].maxHp, 0);
  EXPECT_EQ(g.campaign.roster[3].maxHp, s.maxHitPoints);
  EXPECT_EQ(g.campaign.roster[3].nameKey, "Scout");
  EXPECT_EQ(g.campaign.roster[3].rank, "Private");
  EXPECT_EQ(g.campaign.roster[1].maxHp, 0);

  // The mission: the ranger falls, the scout is hurt and picks up a vest; meanwhile a new
  // member joins at the front of the roster. The script ends the mission won.
  r.dead = true;
  s.hitPoints = s.maxHitPoints - 5;
  std::string error;
  ASSERT_TRUE(g.scene->GiveItemByPath(g.scene->squad[1], kVest, -1, 1, &error)) << error;
  g.campaign.roster.insert(g.campaign.roster.begin(), Member(kMedic, 0, 0, 0));
  MissionScript& script = g.scene->script;
  script.experience = 100;
  script.reputation = 7;
  script.campaignVars["gate"] = "open";
  script.missionStateChanges.emplace_back("Bunker", kMissionUnCovered);
  script.debriefLines.emplace_back(0, "DEBRIEF_WON");
  script.objectives.push_back(Objective{"OBJ_DEPOT", true});
  g.scene->tickCount = 1000;
  const int64_t clock = g.campaign.clock;
  CampaignMissionEndCheck();  // no exit code yet: only the state changes
  EXPECT_EQ(g.campaign.cores[1].state, kMissionUnCovered);
  EXPECT_EQ(g.missionPath, kDepot);
  script.exitCode = 1;
  CampaignMissionEndCheck();

  const std::vector<RosterMember>& roster = g.campaign.roster;
  ASSERT_EQ(roster.size(), 5u);
  const RosterMember& newcomer = roster[0];
  EXPECT_EQ(std::make_tuple(newcomer.hp, newcomer.maxHp, newcomer.xp), std::make_tuple(0, 0, 0));
  const RosterMember& fell = roster[1];
  EXPECT_TRUE(fell.dead);
  EXPECT_EQ(fell.hp, 0);
  EXPECT_EQ(fell.xp, 999 + 50);  // 100 shared by the two who played
  EXPECT_EQ(fell.level, 2);
  EXPECT_EQ(fell.hand1, kRifle);
  EXPECT_EQ(fell.nameKey, "Ranger");
  EXPECT_EQ(roster[2].maxHp, 0);  // the ghost keeps everything
  EXPECT_EQ(roster[2].xp, 0);
  EXPECT_EQ(roster[3].xp, 3000);  // the dead medic did not go
  const RosterMember& scouted = roster[4];
  EXPECT_FALSE(scouted.dead);
  EXPECT_EQ(scouted.hp, scouted.maxHp - 5);
  EXPECT_EQ(scouted.xp, 50);
  EXPECT_EQ(scouted.level, 1);
  EXPECT_EQ(PackPaths(scouted.pack), std::vector<std::string>{kVest + " x1"});

  EXPECT_EQ(g.campaign.reputation, 7);
  EXPECT_EQ(g.campaign.Var("gate"), "open");
  EXPECT_EQ(g.campaign.clock, clock + 70000);
  EXPECT_EQ(g.campaign.cores[0].state, kMissionVisited);
  EXPECT_EQ(std::make_pair(g.campaign.posX, g.campaign.posY), std::make_pair(100.0, 50.0));
  EXPECT_FALSE(g.campaign.travelling);
  EXPECT_TRUE(g.campaign.currentMission.empty());
  EXPECT_TRUE(g.missionPath.empty());
  EXPECT_EQ(g.screen, kScreenBriefing);  // the debrief page first, then the world map
  EXPECT_EQ(g.returnScreen, kScreenMap);

  // The next mission deploys the survivors only.
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  ASSERT_EQ(g.scene->squad.size(), 2u);
  EXPECT_EQ(Unit(0).entPath, kMedic);
  EXPECT_EQ(Unit(1).entPath, kScout);
  EXPECT_EQ(Unit(1).experience, 50);
}

// What a unit carries out of one mission is what it carries into the next: the rounds in its
// magazines, its pack, and items no entity file gives back (a knife of its own file's, a pistol
// looted from an enemy's hand) -- not what its file starts it with.
TEST_F(CampaignMissionTest, GearCarriedOutOfAMissionIsHandedOverWhole) {
  RosterMember ranger = Member(kRanger, 40, 60, 0);
  ranger.hand1 = kRifle;
  ranger.pack.push_back(RosterItem{"Ammo", "7mm rounds", "", kAmmo, "", 20, -1, {}});
  g.campaign.roster = {ranger};
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  LiveEntity& r = Unit(0);
  ASSERT_EQ(r.loadedRounds, 10);  // the rifle comes full the first time
  ASSERT_EQ(r.spareRounds, 20);

  // The mission: four shots, a reload, two more; a knife of no file and a pistol taken from a
  // hand join the pack, and the rounds left over shrink.
  r.loadedRounds = 6;
  r.inventory[0].count = 7;
  // Weapons of no entity file: the rifle's modes under other names and figures.
  WeaponDef knife = *r.hand1;
  knife.entPath.clear();
  knife.displayName = "Bone Knife";
  knife.minDamage = 3;
  knife.magazineCapacity = 0;
  r.inventory.push_back(WeaponItem(knife));
  WeaponDef pistol = knife;
  pistol.displayName = "Raider Pistol";
  pistol.magazineCapacity = 8;
  pistol.ammoType = "9mm";
  r.inventory.push_back(WeaponItem(pistol, 3));
  g.scene->RefreshAmmoFor(r);
  g.scene->script.exitCode = 1;
  CampaignMissionEndCheck();
  const RosterMember& out = g.campaign.roster[0];
  EXPECT_TRUE(out.carried);
  EXPECT_EQ(out.ammo, 6);
  ASSERT_EQ(out.pack.size(), 3u);
  EXPECT_TRUE(out.pack[0].definition.props.empty());  // given back by its path
  EXPECT_EQ(out.pack[0].count, 7);
  EXPECT_FALSE(out.pack[1].definition.props.empty());
  EXPECT_EQ(out.pack[2].loadedRounds, 3);

  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  LiveEntity& again = Unit(0);
  EXPECT_EQ(again.hand1->entPath, kRifle);
  EXPECT_EQ(again.loadedRounds, 6);
  EXPECT_EQ(again.spareRounds, 7);
  ASSERT_EQ(again.inventory.size(), 3u);
  EXPECT_EQ(PackPaths(again)[0], kAmmo + " x7");
  EXPECT_EQ(again.inventory[1].displayName, "Bone Knife");
  EXPECT_TRUE(again.inventory[1].weapon->valid);
  EXPECT_EQ(again.inventory[1].weapon->minDamage, 3);
  EXPECT_EQ(again.inventory[2].weapon->displayName, "Raider Pistol");
  EXPECT_EQ(again.inventory[2].loadedRounds, 3);

  // The pistol taken into hand keeps its three rounds.
  std::string error;
  ASSERT_TRUE(g.scene->MoveItem(g.scene->squad[0], 0, 3 + 3, &error)) << error;  // the rifle to the pack's end
  ASSERT_TRUE(g.scene->MoveItem(g.scene->squad[0], 3 + 2, 0, &error)) << error;  // the pistol into the hand
  EXPECT_EQ(again.hand1->displayName, "Raider Pistol");
  EXPECT_EQ(again.loadedRounds, 3);
  g.scene->script.exitCode = 1;
  CampaignMissionEndCheck();
  EXPECT_TRUE(g.campaign.roster[0].hand1.empty());  // no path: the pistol is its definition
  g.campaign.stock[kRifle] = 1;
  CampaignQuartermaster();
  EXPECT_EQ(g.campaign.stock[kRifle], 1);  // the quartermaster sees him armed
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  EXPECT_EQ(Unit(0).hand1->displayName, "Raider Pistol");
  EXPECT_EQ(Unit(0).loadedRounds, 3);

  // Left empty-handed with an empty pack: the next mission gives him nothing the file would.
  g.scene->StripEquipment(g.scene->squad[0]);
  g.scene->script.exitCode = 1;
  CampaignMissionEndCheck();
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  EXPECT_TRUE(Unit(0).inventory.empty());
  EXPECT_TRUE(!Unit(0).hand1->valid || Unit(0).hand1Natural);
}

TEST_F(CampaignMissionTest, HitPointsOnEntryAndTheMissionsTags) {
  for (const auto& [hp, entered] : {std::pair{40, 40}, {1, 1}, {0, 1}}) {
    g.campaign.roster = {Member(kRanger, hp, 60, 0)};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::make_pair(Unit(0).hitPoints, Unit(0).maxHitPoints), std::make_pair(entered, 60)) << hp;
  }
  // "depot" and "depota": the second brings a recruit into the pool.
  EXPECT_NE(std::find(g.campaign.pool.begin(), g.campaign.pool.end(), "entities/units/extra.ent"),
            g.campaign.pool.end());
}

TEST_F(CampaignMissionTest, AFailedMissionEndsOnTheEndScreenAndAnEncounterOnTheMap) {
  g.campaign.roster = {Member(kRanger, 30, 60, 0)};
  g.campaign.posX = 7;
  g.campaign.posY = 9;
  ASSERT_TRUE(CampaignEnterMission(kDepot, -1));
  g.scene->script.exitCode = 3;
  g.scene->script.reputation = -5;
  g.scene->tickCount = 10;
  CampaignMissionEndCheck();
  EXPECT_EQ(g.campaign.reputation, -5);
  EXPECT_EQ(g.campaign.clock, 700);
  EXPECT_EQ(g.screen, kScreenEnd);
  EXPECT_EQ(g.returnScreen, kScreenMap);
  EXPECT_EQ(std::make_pair(g.campaign.posX, g.campaign.posY), std::make_pair(7.0, 9.0));
  EXPECT_EQ(g.campaign.cores[0].state, kMissionUnCovered);
  // Leaving again does nothing more: the end check acts once, and an exit command after it
  // pays nothing twice.
  const int32_t xp = g.campaign.roster[0].xp;
  CampaignMissionEndCheck();
  CampaignLeaveMission();
  EXPECT_EQ(g.campaign.roster[0].xp, xp);
  EXPECT_EQ(g.campaign.reputation, -5);
  EXPECT_EQ(g.campaign.clock, 700);
}

// A mission without debrief lines leaves no page behind: the end screen of a lost encounter
// must not lead to the debrief of the mission won before it.
TEST_F(CampaignMissionTest, TheEndScreenNeverShowsAnEarlierMissionsDebrief) {
  StartScreens();
  g.campaign.roster = {Member(kRanger, 30, 60, 0)};
  g.campaign.roster[0].inSquad = true;
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  g.scene->script.debriefLines = {{1, "deb_won"}};
  g.scene->script.exitCode = 1;
  CampaignMissionEndCheck();
  ASSERT_EQ(g.screen, kScreenBriefing);
  g.screen = g.returnScreen;  // the page read and closed

  // An encounter, lost without a word of debrief.
  ASSERT_TRUE(CampaignEnterMission(kDepot, -1));
  g.scene->script.exitCode = 3;
  CampaignMissionEndCheck();
  ASSERT_EQ(g.screen, kScreenEnd);
  DrawCampaignScreen();
  CampaignClick(512, 384);
  EXPECT_EQ(g.screen, kScreenMap);
  EXPECT_TRUE(g.campaignUi->briefing.text.empty());
}

TEST_F(CampaignMissionTest, AMissionThatFailsToLoadChangesNothing) {
  g.campaign.roster = {Member(kRanger, 30, 60, 0)};
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  Scene* before = g.scene;
  g.pendingWorld = {1, 2, 3};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CampaignEnterMission("campaigns/missions/nowhere.mis", 1));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("enter mission " + root + "/campaigns/missions/nowhere.mis: "), std::string::npos) << err;
  EXPECT_EQ(g.scene, before);
  EXPECT_EQ(g.missionPath, kDepot);
  EXPECT_EQ(g.coreIndex, 0);
  EXPECT_TRUE(g.pendingWorld.empty());
}

TEST_F(CampaignMissionTest, ASaveDuringAMissionResumesWithNothingLost) {
  RosterMember ranger = Member(kRanger, 40, 60, 2500);
  ranger.hand1 = kRifle;
  ranger.pack.push_back(RosterItem{"Ammo", "7mm rounds", "", kAmmo, "", 20, -1, {}});
  RosterMember scout = Member(kScout, 25, 45, 1200);
  g.campaign.roster = {ranger, scout};
  g.campaign.reputation = 12;
  g.campaign.SetVar("gate", "closed");
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  std::string error;
  ASSERT_TRUE(g.scene->GiveItemByPath(g.scene->squad[0], kVest, -1, 1, &error)) << error;
  Unit(0).hitPoints = 33;
  const std::vector<std::string> pack = PackPaths(Unit(0));

  testing::internal::CaptureStdout();
  CampaignSaveAction();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("campaign: saved slot01.sav"), std::string::npos) << out;
  const std::string path = g.saveDir + "/slot01.sav";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(g.campaign.location, "depot");
  EXPECT_EQ(g.campaign.missionName, "Depot");
  EXPECT_EQ(g.campaign.title, "Ranger");
  EXPECT_EQ(g.campaign.snapshotName, "user/$$current$$/depot.sav");
  ASSERT_EQ(g.campaign.portraits.size(), 2u);
  EXPECT_EQ(std::bit_cast<float>(g.campaign.portraits[1].id), 25.0f);

  // Play on and lose the campaign's state, then load the save back.
  const CampaignState saved = g.campaign;
  g.campaign.reputation = -4;
  g.campaign.roster[0].xp = 0;
  g.campaign.SetVar("gate", "open");
  Unit(0).hitPoints = 1;
  ASSERT_TRUE(g.campaign.LoadSave(path, &error)) << error;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RestoreMissionSnapshot());
  testing::internal::GetCapturedStdout();

  EXPECT_EQ(g.campaign.reputation, saved.reputation);
  EXPECT_EQ(g.campaign.vars, saved.vars);
  EXPECT_EQ(g.campaign.clock, saved.clock);
  ASSERT_EQ(g.campaign.roster.size(), saved.roster.size());
  for (size_t i = 0; i < saved.roster.size(); ++i) {
    const RosterMember& a = saved.roster[i];
    const RosterMember& b = g.campaign.roster[i];
    EXPECT_EQ(std::make_tuple(a.entityPath, a.hp, a.maxHp, a.xp, a.level, a.hand1, a.nameKey),
              std::make_tuple(b.entityPath, b.hp, b.maxHp, b.xp, b.level, b.hand1, b.nameKey));
    EXPECT_EQ(PackPaths(a.pack), PackPaths(b.pack));
  }
  EXPECT_EQ(g.missionPath, kDepot);
  EXPECT_EQ(g.coreIndex, 0);
  ASSERT_EQ(g.scene->squad.size(), 2u);
  LiveEntity& r = Unit(0);
  EXPECT_EQ(std::make_tuple(r.hitPoints, r.maxHitPoints, r.experience, r.level), std::make_tuple(33, 60, 2500, 3));
  EXPECT_EQ(PackPaths(r), pack);
  EXPECT_EQ(r.hand1->entPath, kRifle);
  EXPECT_EQ(std::make_tuple(Unit(1).experience, Unit(1).level, Unit(1).maxHitPoints), std::make_tuple(1200, 2, 45));

  // Winning the resumed mission writes into the right records.
  g.scene->script.experience = 200;
  g.scene->script.exitCode = 1;
  testing::internal::CaptureStdout();
  CampaignMissionEndCheck();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.campaign.roster[0].xp, 2600);
  EXPECT_EQ(g.campaign.roster[0].hp, 33);
  EXPECT_EQ(PackPaths(g.campaign.roster[0].pack), pack);
  EXPECT_EQ(g.campaign.roster[1].xp, 1300);
}

TEST_F(CampaignMissionTest, ASaveOnTheMapHasNoSnapshotAndLoadsToTheMap) {
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  testing::internal::CaptureStdout();
  CampaignSaveAction();
  testing::internal::GetCapturedStdout();
  std::string error;
  ASSERT_TRUE(g.campaign.LoadSave(g.saveDir + "/slot01.sav", &error)) << error;
  EXPECT_TRUE(g.campaign.snapshot.empty());
  EXPECT_TRUE(g.campaign.location.empty());
  EXPECT_FALSE(RestoreMissionSnapshot());

  // Loaded while a mission runs, that save leaves the mission behind: a later save holds no
  // world of it and its end writes nothing into the loaded campaign.
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  g.scene->script.reputation = 50;
  ASSERT_TRUE(g.campaign.LoadSave(g.saveDir + "/slot01.sav", &error)) << error;
  SaveMissionSnapshot();
  EXPECT_TRUE(g.campaign.snapshot.empty());
  EXPECT_TRUE(g.missionPath.empty());
  CampaignLeaveMission();
  EXPECT_EQ(g.campaign.reputation, 0);
}

// An in-mission save whose world snapshot would be larger than a load reads of a blob (a mission
// with large properties of zeros, stored unpacked since they pack more than 64 times) fails and
// says why, and writes nothing: loaded, it would have resumed on the world map without the mission.
TEST_F(CampaignMissionTest, AnInMissionSaveTheGameCouldNotLoadBackFails) {
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  qs::Esh& block = g.scene->world.entities.instances[0].properties;
  for (const char* name : {"Notes", "More Notes"}) block.PutString(name, std::string(12000000, '\0'), qs::kEshString);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  CampaignSaveAction();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find("campaign: saved"), std::string::npos) << out;
  EXPECT_NE(err.find("campaign: save failed: the save would not load: mission snapshot of "), std::string::npos)
      << err;
  EXPECT_GT(g.campaign.snapshot.size(), 20000000u);
  EXPECT_FALSE(std::filesystem::exists(g.saveDir + "/slot01.sav"));
}

// An encounter on a core's map records that core's name as the mission being played, yet its
// resume credits no core; a save written with an empty name resumes the same way.
TEST_F(CampaignMissionTest, AnEncounterSaveNamesItsMapsCoreAndItsResumeCreditsNone) {
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  g.campaign.posX = 7;
  g.campaign.posY = 9;
  ASSERT_TRUE(CampaignEnterMission(kDepot, -1));
  testing::internal::CaptureStdout();
  CampaignSaveAction();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.campaign.missionName, "Depot");
  EXPECT_EQ(g.campaign.missionCore, -1);
  CampaignState unnamed = g.campaign;
  unnamed.missionName.clear();
  std::string error;
  ASSERT_TRUE(unnamed.Save(g.saveDir + "/unnamed.sav", "unnamed", &error)) << error;

  for (const char* name : {"slot01.sav", "unnamed.sav"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(g.campaign.LoadSave(g.saveDir + "/" + name, &error)) << error;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(RestoreMissionSnapshot());
    EXPECT_EQ(g.missionPath, kDepot);
    EXPECT_EQ(g.coreIndex, -1);
    g.scene->script.exitCode = 1;
    CampaignMissionEndCheck();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.campaign.cores[0].state, kMissionUnCovered);
    EXPECT_EQ(std::make_pair(g.campaign.posX, g.campaign.posY), std::make_pair(7.0, 9.0));
  }
}

TEST_F(CampaignMissionTest, NamesComeFromTheLocaleWhenTheInterfaceIsUp) {
  fixture::WriteGuiTree(root);
  fixture::WriteFile(root + "/locale/game/characters.txt", "name_Ranger = {Sarn Vell}\n");
  // The mission's own strings, loaded as it is entered.
  fixture::WriteFile(root + "/locale/missions/depot/depot.txt", "Depot = {The Old Depot}\n");
  std::string error;
  ASSERT_TRUE(g.ui.Init(root, &error)) << error;
  g.uiOn = true;
  g.campaign.roster = {Member(kRanger, 40, 60, 0), Member(kScout, 40, 60, 0)};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Unit(0).displayName, "Sarn Vell");
  EXPECT_EQ(Unit(1).displayName, "Scout");
  EXPECT_EQ(g.scene->selection, std::vector<int32_t>{g.scene->squad[0]});
  PrepareSaveHeaderFields();
  EXPECT_EQ(g.campaign.title, "Sarn Vell");
  EXPECT_EQ(g.campaign.location, "The Old Depot");
}

TEST_F(CampaignMissionTest, TheLoadingScreenIsPaintedTwiceWhileAMissionLoads) {
  StartScreens();
  const int64_t frames = g.frameCount;
  PaintLoadingScreen(kDepot, 0.5f);
  EXPECT_EQ(g.frameCount, frames + 1);
  EXPECT_EQ(g.screen, kScreenMap);  // shown for the paint only
  EXPECT_EQ(g.campaignUi->loadingArt, LoadingArtPath(kDepot));
  EXPECT_FLOAT_EQ(g.campaignUi->loadingProgress, 0.5f);
  // Half the bar is filled: the bar's first pixels differ from its last.
  const int ox = (1024 - 800) / 2, oy = (768 - 600) / 2;
  auto pixel = [](int x, int y) { return std::vector<uint8_t>(&g.frame[(size_t(y) * 1024 + x) * 4], &g.frame[(size_t(y) * 1024 + x) * 4] + 3); };
  EXPECT_NE(pixel(ox + 30, oy + 533), pixel(ox + 770, oy + 533));

  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.frameCount, frames + 3);
  EXPECT_FLOAT_EQ(g.campaignUi->loadingProgress, 1.0f);
  EXPECT_EQ(g.screen, kScreenNone);
}

TEST_F(CampaignMissionTest, SaveOrLoadOfASingleMissionSaysWhyOnTheGameBar) {
  StartScreens();
  g.campaignMode = false;
  for (int request : {1, 2}) {
    g.ui.messages.clear();
    g.ui.barShowsMessages = false;
    g.ui.screen = 5;  // the game menu stays open over the bar
    g.ui.menuRequest = request;
    HandleMenuRequest();
    ASSERT_EQ(g.ui.messages.size(), 1u);
    EXPECT_EQ(g.ui.messages[0], request == 1 ? "Save needs the campaign shell: run with --campaign."
                                             : "Load needs the campaign shell: run with --campaign.");
    EXPECT_TRUE(g.ui.barShowsMessages) << request;
    EXPECT_EQ(g.ui.screen, 5);
  }
  g.ui.barShowsMessages = false;
  g.ui.screen = 0;
}

TEST_F(CampaignMissionTest, TheListsSaveAndLoadAndTheGameMenuOpensThem) {
  StartScreens();
  g.campaign.roster = {Member(kRanger, 40, 60, 700)};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  // The game menu's save button opens the save list over the mission.
  g.ui.menuRequest = 1;
  HandleMenuRequest();
  EXPECT_EQ(g.ui.menuRequest, -1);
  EXPECT_EQ(g.screen, kScreenSave);
  EXPECT_EQ(g.returnScreen, kScreenNone);
  EXPECT_TRUE(g.campaignUi->saveSlots.empty());
  CampaignSaveAction();
  EXPECT_EQ(g.campaignUi->status, "saved slot01.sav");
  ASSERT_EQ(g.campaignUi->saveSlots.size(), 1u);
  EXPECT_EQ(g.campaignUi->saveSlots[0].label, "slot01.sav");
  fixture::WriteFile(g.saveDir + "/zz.sav", "damaged");

  // Leaving through the menu, then loading the save, goes back into the mission.
  g.screen = kScreenNone;
  g.ui.menuRequest = 4;
  HandleMenuRequest();
  EXPECT_EQ(g.screen, kScreenMenu);
  EXPECT_EQ(g.campaignUi->status, "Left the mission.");
  EXPECT_TRUE(g.missionPath.empty());
  g.ui.menuRequest = 2;
  HandleMenuRequest();
  EXPECT_EQ(g.screen, kScreenLoad);
  ASSERT_EQ(g.campaignUi->saveSlots.size(), 2u);
  g.campaignUi->selectedSlot = 1;
  CampaignLoadAction();
  EXPECT_EQ(g.campaignUi->status.rfind("load failed: ", 0), 0u) << g.campaignUi->status;
  EXPECT_EQ(g.screen, kScreenLoad);
  g.campaignUi->selectedSlot = 0;
  CampaignLoadAction();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.campaignUi->status, "loaded");
  EXPECT_EQ(g.screen, kScreenNone);
  EXPECT_EQ(g.missionPath, kDepot);
  EXPECT_EQ(Unit(0).experience, 700);
  // A list that shrank puts the selection back on its first row.
  g.campaignUi->selectedSlot = 1;
  std::filesystem::remove(g.saveDir + "/zz.sav");
  RefreshSaveSlots();
  EXPECT_EQ(g.campaignUi->selectedSlot, 0);
}

// How often a piece of text occurs in another.
size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST_F(CampaignMissionTest, ExitFromTheGameMenuClosesItSoTheReportListsOnlyTheCampaignScreens) {
  StartScreens();
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  // The game menu opened over the mission, and its Exit pressed.
  ASSERT_TRUE(g.ui.Action(g.scene, "menu"));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(g.ui.MenuButtonRect(4, &x0, &y0, &x1, &y1));
  EXPECT_TRUE(g.ui.MouseDown(g.scene, x0 + 4, y0 + 4, false));
  EXPECT_EQ(g.ui.menuRequest, 4);
  EXPECT_EQ(Occurrences(CampaignStateJson(), "{\"i\":"), 6u);
  HandleMenuRequest();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.screen, kScreenMenu);
  EXPECT_EQ(g.ui.screen, 0);

  // The main menu, then the world map: each report lists that screen's own areas and no
  // button of the game menu.
  for (const int screen : {kScreenMenu, kScreenMap}) {
    g.screen = screen;
    DrawCampaignScreen();
    const std::string report = CampaignStateJson();
    ASSERT_FALSE(g.campaignUi->hots.empty()) << CampaignScreenName(screen);
    EXPECT_EQ(Occurrences(report, "{\"id\":"), g.campaignUi->hots.size()) << report;
    EXPECT_EQ(report.substr(report.size() - 10), "\"menu\":[]}") << report;
  }
}

TEST_F(CampaignMissionTest, HeaderTitleAndPortraits) {
  for (int i = 0; i < 7; ++i) g.campaign.roster.push_back(Member(kScout, 10 + i, 40, 0));
  g.campaign.roster[0].inSquad = false;
  g.campaign.roster[1].nameKey = "Sarn";
  g.campaign.roster[2].dead = true;
  PrepareSaveHeaderFields();
  EXPECT_EQ(g.campaign.title, "Sarn");
  EXPECT_TRUE(g.campaign.location.empty());
  ASSERT_EQ(g.campaign.portraits.size(), 6u);
  EXPECT_EQ(std::bit_cast<float>(g.campaign.portraits[0].id), 11.0f);
  EXPECT_EQ(g.campaign.portraits[1].id, 0);  // the dead member
  EXPECT_EQ(std::bit_cast<float>(g.campaign.portraits[5].id), 16.0f);
  EXPECT_EQ(g.campaign.portraits[0].width, 0);  // no interface, no pictures
}

TEST_F(CampaignMissionTest, SaveNamesNeverOverwrite) {
  const std::string saves = g.saveDir;
  EXPECT_EQ(NextSaveName(saves, ListSaveSlots(saves).size()), "slot01.sav");
  EXPECT_TRUE(ListSaveSlots(dir / "missing").empty());
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  testing::internal::CaptureStdout();
  CampaignSaveAction();  // slot01
  CampaignSaveAction();  // slot02
  CampaignSaveAction();  // slot03
  testing::internal::GetCapturedStdout();
  std::filesystem::remove(saves + "/slot02.sav");
  // Two listed, and slot03 is taken: the next free number after it.
  EXPECT_EQ(NextSaveName(saves, ListSaveSlots(saves).size()), "slot04.sav");
  fixture::WriteFile(saves + "/a.sav", "not a save");
  fixture::WriteFile(saves + "/b.SAV", "wrong case");
  fixture::WriteFile(saves + "/.sav", "too short");
  std::filesystem::create_directories(saves + "/folder.sav");
  const std::vector<SaveSlot> slots = ListSaveSlots(saves);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].label, "a.sav");
  EXPECT_TRUE(slots[0].header.saveName.empty());  // unreadable: listed with empty details
  EXPECT_EQ(slots[1].label, "slot01.sav");
  EXPECT_EQ(slots[1].path, saves + "/slot01.sav");
  EXPECT_EQ(slots[1].header.saveName.empty(), false);
  EXPECT_EQ(slots[2].label, "slot03.sav");
  EXPECT_EQ(NextSaveName(saves, slots.size()), "slot04.sav");
  testing::internal::CaptureStdout();
  CampaignSaveAction();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::exists(saves + "/slot04.sav"));
  EXPECT_EQ(fixture::ReadText(saves + "/a.sav"), "not a save");

  // A save folder that went away is made again.
  g.saveDir = dir / "gone/saves";
  testing::internal::CaptureStdout();
  CampaignSaveAction();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::exists(g.saveDir + "/slot01.sav"));
}

TEST(ResourceNames, OnlyNamesUnderTheAssetRootPass) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"campaigns/missions/core/mission01.mis", true},
      {"/campaigns/missions/x.mis", true},  // read under the asset root
      {"missions/depot.mis", true},
      {"missions/a..b.mis", true},
      {"", false},
      {"../outside.mis", false},
      {"campaigns/../../etc/passwd", false},
      {"campaigns\\..\\x.mis", false},
      {"C:\\games\\x.mis", false},
      {"c:x.mis", false},
      {"//server/share/x.mis", false},
      {"\\\\server\\share\\x.mis", false},
      {"missions/CON.mis", false},
      {"missions/lpt1", false},
      {"nul", false},
      {"missions/console.mis", true},
      {std::string("missions/a\0b.mis", 16), false},
  };
  for (const auto& [name, ok] : cases) {
    std::string reason;
    EXPECT_EQ(IsResourceName(name, &reason), ok) << name;
    if (!ok) {
      EXPECT_NE(reason.find("refused mission path"), std::string::npos) << reason;
    }
  }
}

TEST_F(CampaignMissionTest, HostileSavesAreRefused) {
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  // A mission outside the asset root, which a hostile save names.
  fixture::MissionBuilder outside = DepotMission();
  outside.missionPath = "outside.mis";
  outside.Write(dir.path);
  const std::string hostile = "../outside.mis";
  ASSERT_TRUE(std::filesystem::exists(root + "/" + hostile));
  for (const std::string& name : {hostile, std::string("campaigns/../../outside.mis"), dir / "outside.mis"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> world;
    std::string error;
    ASSERT_TRUE(g.scene->WriteWorldSave(name, &world, &error)) << error;
    CampaignState state = g.campaign;
    state.snapshot = world;
    state.snapshotName = "user/$$current$$/outside.sav";
    const std::string path = g.saveDir + "/hostile.sav";
    ASSERT_TRUE(state.Save(path, "hostile.sav", &error)) << error;

    ASSERT_TRUE(g.campaign.LoadSave(path, &error)) << error;
    Scene* before = g.scene;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RestoreMissionSnapshot());
    const std::string err = testing::internal::GetCapturedStderr();
    // A name with a leading "/" is read under the asset root, where nothing lies.
    const std::string expected = name[0] == '/' ? "enter mission " + root + "/" + name : "refused mission path";
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    EXPECT_EQ(g.scene, before);
    EXPECT_TRUE(g.missionPath.empty());
    EXPECT_TRUE(g.pendingWorld.empty());
  }
  // A core mission file from a loaded save is checked the same way when entered.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CampaignEnterMission(hostile, -1));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("refused mission path"), std::string::npos);
  // A snapshot that is no world at all.
  g.campaign.snapshot = {'n', 'o', 'p', 'e'};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RestoreMissionSnapshot());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("load: bad mission world: "), std::string::npos);
}

// True when the text holds a control byte other than a line feed: a bell, an escape sequence.
bool HasRawControlBytes(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\n') || byte == 0x7f;
  });
}

// Texts a hostile save carries reach the messages escaped, the way quoted bytes are: a bell or an
// escape sequence never reaches the terminal raw, and a NUL does not cut a message short.
TEST_F(CampaignMissionTest, HostileSaveBytesReachMessagesEscaped) {
  StartScreens();
  const std::string odd = "\x1b[2J\x07", shown = "\\x1b[2J\\x07";
  // The depot again under a name with those bytes, so that a save naming it enters.
  fixture::MissionBuilder copy = DepotMission();
  copy.missionPath = "campaigns/missions/depot" + odd + ".mis";
  copy.Write(root);
  g.campaign.roster = {Member("entities/units/" + odd + ".ent", 40, 60, 0)};
  g.campaign.cores[0].name = "Depot" + odd;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  const std::string squad = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(HasRawControlBytes(squad)) << qs::Visible(squad);
  EXPECT_NE(squad.find("  SQUAD entities/units/" + shown + ".ent: "), std::string::npos) << squad;
  struct Case {
    std::string mission;                // the map the save's world names
    std::vector<std::string> expected;  // lines of standard output and error
  };
  const Case cases[] = {
      {copy.missionPath,
       {"campaign: entered campaigns/missions/depot" + shown + ".mis (squad 0)",
        "campaign: resumed mission campaigns/missions/depot" + shown + ".mis",
        "STATE mission=campaigns/missions/depot" + shown + ".mis pos=40.0,40.0 time=0 rep=0 vars=8",
        "STATE roster 0 entities/units/" + shown + ".ent hp=40/60 xp=0 lvl=1 dead=0 squad=1 h1= arm= inv=0",
        "STATE core 0 Depot" + shown + " 1"}},
      {"campaigns/missions/gone" + odd + ".mis",
       {"enter mission " + root + "/campaigns/missions/gone" + shown + ".mis: cannot open " + root +
        "/campaigns/missions/gone" + shown + ".mis"}},
      {"campaigns/missions/a" + std::string(1, '\0') + odd + ".mis",
       {"load: refused mission path \"campaigns/missions/a\\x00" + shown + ".mis\": holds a NUL byte"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qs::Visible(c.mission));
    std::vector<uint8_t> world;
    std::string error;
    ASSERT_TRUE(g.scene->WriteWorldSave(c.mission, &world, &error)) << error;
    CampaignState state = g.campaign;
    state.snapshot = world;
    state.snapshotName = "user/$$current$$/" + odd + ".sav";
    const std::string path = g.saveDir + "/hostile.sav";
    ASSERT_TRUE(state.Save(path, "hostile", &error)) << error;
    g.camScript = {"0:load:" + path, "0:dump"};
    g.frameCount = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunCamScript();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(HasRawControlBytes(out)) << qs::Visible(out);
    EXPECT_FALSE(HasRawControlBytes(err)) << qs::Visible(err);
    for (const std::string& line : c.expected) {
      EXPECT_NE((out + err).find(line + "\n"), std::string::npos) << line << "\n" << out << err;
    }
  }
}

// A save names its core missions: travel towards one whose name holds an escape sequence, a
// bell and a NUL logs that name whole and escaped.
TEST_F(CampaignMissionTest, TheTravelLogShowsACoreNameOfASaveEscaped) {
  StartScreens();
  CampaignState state = g.campaign;
  state.cores[0].name = "Depot" + std::string("\x1b[2J\x07\0!", 7);
  const std::string path = g.saveDir + "/odd.sav";
  std::string error;
  ASSERT_TRUE(state.Save(path, "odd", &error)) << error;
  g.camScript = {"0:load:" + path, "0:travel:100,50"};
  g.frameCount = 0;
  testing::internal::CaptureStdout();
  CampaignScreenFrame(0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(HasRawControlBytes(out)) << qs::Visible(out);
  EXPECT_NE(out.find("CAMPAIGN travel: (40,40) -> (100,50) [Depot\\x1b[2J\\x07\\x00!]\n"), std::string::npos) << out;
}

// A world save of the depot mission under `name`, its stream followed by `zeroMiB` MiB of zeros
// while it claims the largest size the container can hold.
std::vector<uint8_t> DepotWorldWithZeros(const std::string& name, uint32_t zeroMiB) {
  fixture::SavePrefixSpec prefix;
  prefix.name = name;
  fixture::WorldBuilder head;
  head.SavePrefix(prefix).Entities(DepotMission().entities);
  return fixture::PackedWorldContainer(fixture::ZlibWithZeros(head.Stream(), zeroMiB), INT32_MAX, 70, {},
                                       fixture::SaveHeaderSpec{});
}

// A save of about 1 MB whose mission world inflates to more than a gigabyte is refused at the
// save limit, whether it comes back through a loaded save's snapshot or as the world an enter
// resumes; a few MiB of zeros past the entities stay within the limit and the mission resumes.
TEST_F(CampaignMissionTest, AMissionWorldFarLargerThanItsSaveIsRefused) {
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  fixture::RosterSectionBuilder roster;
  roster.members.resize(1);
  roster.members[0].entityPath = kRanger;
  for (uint32_t zeroMiB : {2u, 1100u}) {
    SCOPED_TRACE(zeroMiB);
    const std::vector<uint8_t> world = DepotWorldWithZeros(kDepot, zeroMiB);
    const bool fits = zeroMiB < 16;
    const std::string tooLarge = "world stream larger than " + std::to_string(qs::SaveStreamLimit(world.size())) + " bytes";
    fixture::SaveGameBuilder save;
    save.blobs.push_back({"user/$$current$$/save.cam", fixture::CampaignSectionBuilder().Build()});
    save.blobs.push_back({"user/$$current$$/depot.sav", world});
    save.trailingRoster = roster.Build();
    const std::string path = g.saveDir + "/large.sav";
    fixture::WriteFile(path, save.Build());
    std::string error;
    ASSERT_TRUE(g.campaign.LoadSave(path, &error)) << error;

    Scene* before = g.scene;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RestoreMissionSnapshot(), fits);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("campaign: entered " + kDepot) != std::string::npos, fits) << out;
    EXPECT_EQ(err.find("load: bad mission world: " + tooLarge) != std::string::npos, !fits) << err;
    EXPECT_EQ(g.scene != before, fits);

    before = g.scene;
    g.pendingWorld = world;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(CampaignEnterMission(kDepot, 0), fits);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("enter mission " + root + "/" + kDepot + ": " + tooLarge) != std::string::npos, !fits) << err;
    EXPECT_EQ(g.scene != before, fits);
    EXPECT_TRUE(g.pendingWorld.empty());
  }
}

// Mission paths named by data are read under the game folder whatever their form: a relative path
// that does not start with "campaigns/" and names a mission lying in the working folder is looked
// for under the game folder only, from a snapshot as from the campaign's own lists.
TEST_F(CampaignMissionTest, MissionPathsFromDataStayUnderTheGameFolder) {
  const std::string work = dir / "work";
  fixture::MissionBuilder evil = DepotMission();
  evil.missionPath = "outside/evil.mis";
  evil.Write(work);
  fixture::MissionBuilder inside = DepotMission();
  inside.missionPath = "missions/inside.mis";
  inside.Write(root);
  struct Cwd {
    std::string old = std::filesystem::current_path().string();
    explicit Cwd(const std::string& to) { std::filesystem::current_path(to); }
    ~Cwd() { std::filesystem::current_path(old); }
  } cwd(work);
  ASSERT_TRUE(std::filesystem::exists(evil.missionPath));

  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  ASSERT_TRUE(CampaignEnterMission(kDepot, 0));
  struct Case {
    std::string path;
    bool fromSnapshot;
    bool entered;
  };
  const std::vector<Case> cases = {{evil.missionPath, true, false},
                                   {evil.missionPath, false, false},
                                   {inside.missionPath, true, true},
                                   {inside.missionPath, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.fromSnapshot ? " from a snapshot" : " from the campaign"));
    Scene* before = g.scene;
    std::string error;
    std::vector<uint8_t> world;
    ASSERT_TRUE(g.scene->WriteWorldSave(c.path, &world, &error)) << error;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (c.fromSnapshot) {
      g.campaign.snapshot = world;
      EXPECT_EQ(RestoreMissionSnapshot(), c.entered);
    } else {
      EXPECT_EQ(CampaignEnterMission(c.path, -1), c.entered);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("campaign: entered " + c.path) != std::string::npos, c.entered) << out;
    EXPECT_EQ(g.scene != before, c.entered);
    if (!c.entered) {
      EXPECT_NE(err.find("enter mission " + root + "/" + c.path + ": "), std::string::npos) << err;
    }
  }
}

// The save list reads each file's head only: a save grown to 1.5 GB shows its header, and a
// 1.5 GB file of nothing is listed without details, neither read whole.
TEST_F(CampaignMissionTest, TheSaveListReadsOnlyTheHeadOfEachFile) {
  g.campaign.roster = {Member(kRanger, 40, 60, 0)};
  testing::internal::CaptureStdout();
  CampaignSaveAction();
  testing::internal::GetCapturedStdout();
  const std::string saves = g.saveDir;
  constexpr uintmax_t kHuge = uintmax_t{3} << 29;
  std::filesystem::copy_file(saves + "/slot01.sav", saves + "/grown.sav");
  std::filesystem::resize_file(saves + "/grown.sav", kHuge);  // sparse: nothing is written
  fixture::WriteFile(saves + "/nothing.sav", std::string());
  std::filesystem::resize_file(saves + "/nothing.sav", kHuge);

  const std::vector<SaveSlot> slots = ListSaveSlots(saves);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].label, "grown.sav");
  EXPECT_EQ(slots[0].header.saveName, "slot01");
  EXPECT_EQ(slots[0].header.dateLine, slots[2].header.dateLine);
  EXPECT_FALSE(slots[0].header.dateLine.empty());
  EXPECT_EQ(slots[1].label, "nothing.sav");
  EXPECT_TRUE(slots[1].header.saveName.empty());
  EXPECT_TRUE(slots[1].header.dateLine.empty());
  EXPECT_EQ(slots[2].label, "slot01.sav");
}

}  // namespace
}  // namespace game
