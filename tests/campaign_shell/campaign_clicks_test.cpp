// Clicks on the campaign screens as a player makes them: each screen is drawn, and the click
// lands on the centre of the hot area it registered for the button.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/campaign_shell.h"
#include "resource/util.h"
#include "shell_game.h"
#include "support/files.h"

namespace {

using game::g;

// A campaign run's shell over the synthetic game, booted to its title screen.
struct Shell {
  fixture::TempDir dir;
  std::string core = dir / "core";

  explicit Shell(const shell_fixture::ShellGame& game = {}, void (*more)(const std::string&) = nullptr) {
    shell_fixture::WriteShellGame(core, game);
    if (more) more(core);
    EXPECT_TRUE(shell_fixture::BootInProcess(core, dir / "saves"));
  }
  game::CampaignUi& ui() { return *g.campaignUi; }
};

// Draws the current screen and clicks the centre of the area registered for `id`.
void ClickId(int id) {
  game::DrawCampaignScreen();
  const auto& hots = g.campaignUi->hots;
  for (auto it = hots.rbegin(); it != hots.rend(); ++it) {
    if (it->id != id) continue;
    const int x = (it->x0 + it->x1) / 2, y = (it->y0 + it->y1) / 2;
    ASSERT_EQ(g.campaignUi->HitTest(x, y), id) << "covered by another area";
    game::CampaignClick(x, y);
    return;
  }
  FAIL() << "no hot area " << id << " on screen " << g.screen;
}

// A point of the drawn screen that no hot area covers, inside [x0, x1) x [y0, y1).
bool FreePoint(int x0, int y0, int x1, int y1, int* x, int* y) {
  for (int py = y0; py < y1; py += 7) {
    for (int px = x0; px < x1; px += 7) {
      if (g.campaignUi->HitTest(px, py) != -1) continue;
      *x = px;
      *y = py;
      return true;
    }
  }
  return false;
}

TEST(CampaignClicks, FromTheTitleToTheWorldMapWithAPremadeCharacter) {
  Shell shell;
  ASSERT_EQ(g.screen, game::kScreenTitle);
  // The pre-made characters: Ann has no stored hit points, Bob 12, Cid 55 (above the maximum),
  // Dan 0; the missing ghost is listed but cannot be taken.
  const std::vector<game::PrefabChar>& p = shell.ui().premades;
  ASSERT_EQ(p.size(), 5u);
  const int max = p[0].maxHitPoints;
  EXPECT_GT(max, 12);
  EXPECT_EQ(p[0].hitPoints, max);
  EXPECT_EQ(p[0].localName, "Ann the Bold");
  EXPECT_EQ(p[0].story, "A steady hand.");
  EXPECT_EQ(p[1].hitPoints, 12);
  EXPECT_EQ(p[1].localName, "Bob");
  EXPECT_EQ(p[1].story, "");
  EXPECT_EQ(p[2].hitPoints, max);
  EXPECT_FALSE(p[3].selectable);
  EXPECT_EQ(p[3].maxHitPoints, 0);
  EXPECT_EQ(p[3].entityPath, "entities/units/ghost.ent");
  EXPECT_EQ(p[4].hitPoints, max);

  // A click beside every button changes nothing.
  game::DrawCampaignScreen();
  int x = 0, y = 0;
  ASSERT_TRUE(FreePoint(0, 0, g.width, g.height, &x, &y));
  game::CampaignClick(x, y);
  EXPECT_EQ(g.screen, game::kScreenTitle);
  EXPECT_EQ(shell.ui().status, "");

  ClickId(22);
  EXPECT_EQ(shell.ui().status, "multiplayer is not supported");
  ClickId(21);
  ASSERT_EQ(g.screen, game::kScreenMenu);
  ClickId(1);
  ASSERT_EQ(g.screen, game::kScreenCharSelect);
  EXPECT_EQ(shell.ui().status, "");
  ASSERT_EQ(g.campaign.roster.size(), 2u);

  // Previous from the first wraps to the last; next from the last wraps to the first.
  ClickId(29);
  EXPECT_EQ(shell.ui().premadeIndex, 4);
  ClickId(30);
  EXPECT_EQ(shell.ui().premadeIndex, 0);
  ClickId(30);
  ClickId(30);
  ClickId(30);
  ASSERT_EQ(shell.ui().premadeIndex, 3);
  ClickId(31);  // the ghost
  EXPECT_EQ(g.screen, game::kScreenCharSelect);
  EXPECT_EQ(g.campaign.roster.size(), 2u);
  ClickId(32);
  EXPECT_EQ(shell.ui().status, "character creation is not implemented");

  ClickId(30);
  ClickId(30);  // Ann
  ClickId(31);
  ASSERT_EQ(g.screen, game::kScreenMap);
  ASSERT_EQ(g.campaign.roster.size(), 3u);
  const game::RosterMember& ann = g.campaign.roster.front();
  EXPECT_EQ(ann.entityPath, "entities/units/ann.ent");
  EXPECT_EQ(ann.nameKey, "Ann");
  EXPECT_EQ(ann.hp, max);
  EXPECT_EQ(ann.maxHp, max);
  EXPECT_TRUE(ann.inSquad);
  EXPECT_EQ(shell.ui().status, "Ann the Bold joins the squad. Travel to a location and click it.");
}

TEST(CampaignClicks, WorldMapMarkersAndTheViewport) {
  Shell shell;
  game::CampaignNewGame();
  ASSERT_EQ(g.screen, game::kScreenMap);
  g.campaign.cores[1].state = game::kMissionUnCovered;  // Ridge, so that its marker is drawn

  // Standing inside the depot's circle: its briefing opens.
  ClickId(1000);
  ASSERT_EQ(g.screen, game::kScreenBriefing);
  EXPECT_EQ(shell.ui().briefing.missionPath, "campaigns/missions/core/mission01.mis");
  EXPECT_EQ(shell.ui().briefing.coreIndex, 0);
  EXPECT_EQ(shell.ui().briefing.text, "No briefing ships for mission01.");

  // The ridge is far: the squad sets off for its centre.
  g.screen = game::kScreenMap;
  ClickId(1001);
  EXPECT_TRUE(g.campaign.travelling);
  EXPECT_EQ(g.campaign.targetX, 200);
  EXPECT_EQ(g.campaign.targetY, 60);
  EXPECT_EQ(shell.ui().status, "travelling to The Ridge");

  // Inside the map's viewport but on no marker: travel to that map point.
  game::DrawCampaignScreen();
  const game::CampaignUi& ui = shell.ui();
  int x = 0, y = 0;
  ASSERT_TRUE(FreePoint(ui.mapViewX0, ui.mapViewY0, ui.mapViewX1, ui.mapViewY1, &x, &y));
  double mapX = 0, mapY = 0;
  ASSERT_TRUE(ui.MapPointAt(x, y, &mapX, &mapY));
  game::CampaignClick(x, y);
  EXPECT_EQ(g.screen, game::kScreenMap);
  EXPECT_DOUBLE_EQ(g.campaign.targetX, mapX);
  EXPECT_DOUBLE_EQ(g.campaign.targetY, mapY);
}

TEST(CampaignClicks, RecruitsCountOnlyLivingSquadMembers) {
  Shell shell;
  g.screen = game::kScreenRecruit;
  auto member = [](const std::string& path, bool dead) {
    game::RosterMember m;
    m.entityPath = path;
    m.dead = dead;
    return m;
  };
  g.campaign.roster.clear();
  for (const char* name : {"a", "b", "c", "d", "e"}) g.campaign.roster.push_back(member(name, false));
  g.campaign.roster.push_back(member("fallen", true));
  ASSERT_EQ(g.campaign.pool.size(), 2u);

  ClickId(2001);  // Dan joins as the seventh member, the sixth living one
  ASSERT_EQ(g.campaign.roster.size(), 7u);
  EXPECT_EQ(g.campaign.roster.back().entityPath, "entities/units/dan.ent");
  EXPECT_EQ(g.campaign.pool, std::vector<std::string>{"entities/units/cid.ent"});

  ClickId(2000);
  EXPECT_EQ(shell.ui().status, "the squad is full");
  EXPECT_EQ(g.campaign.roster.size(), 7u);
  EXPECT_EQ(g.campaign.pool.size(), 1u);

  // A roster row goes back to the pool, with whatever it carried.
  ClickId(3000);
  EXPECT_EQ(g.campaign.roster.size(), 6u);
  EXPECT_EQ(g.campaign.pool.back(), "a");
  ClickId(6);
  EXPECT_EQ(g.screen, game::kScreenMap);
}

TEST(CampaignClicks, QuartermasterArmsInRosterOrderFromTheStock) {
  shell_fixture::ShellGame game;
  game.stock = {{"entities/weapons/Pistols/p9.ent", 1},
                {"entities/items/ammo/9mm.ent", 120},
                {"entities/items/armor/vest.ent", 1}};
  Shell shell(game);
  game::RosterItem clip;
  clip.entityPath = "items/ammo/clip.ent";
  g.campaign.roster.clear();
  g.campaign.roster.resize(4);
  g.campaign.roster[0].dead = true;  // skipped
  g.campaign.roster[1].pack.push_back(clip);
  g.campaign.roster[3].hand1 = "weapons/Blades/knife.ent";
  game::CampaignQuartermaster();
  const std::vector<game::RosterMember>& r = g.campaign.roster;
  EXPECT_EQ(r[0].hand1, "");
  EXPECT_EQ(r[1].hand1, "entities/weapons/Pistols/p9.ent");
  EXPECT_EQ(r[1].armour, "entities/items/armor/vest.ent");
  EXPECT_EQ(r[1].pack.size(), 1u);  // already has ammunition
  EXPECT_EQ(r[2].hand1, "");
  EXPECT_EQ(r[2].armour, "");
  ASSERT_EQ(r[2].pack.size(), 1u);
  EXPECT_EQ(r[2].pack[0].name, "Ammo");
  EXPECT_EQ(r[2].pack[0].entityPath, "entities/items/ammo/9mm.ent");
  EXPECT_EQ(r[2].pack[0].count, 50);
  EXPECT_EQ(r[3].pack.size(), 1u);
  // 120 rounds give two issues of 50; the rest stays.
  EXPECT_EQ(g.campaign.stock["entities/items/ammo/9mm.ent"], 20);
  EXPECT_EQ(g.campaign.stock["entities/weapons/Pistols/p9.ent"], 0);
  EXPECT_EQ(shell.ui().status, "quartermaster: issued equipment to 1 unarmed squad members");
}

// Stock whose item the game does not ship cannot be given on deployment: the quartermaster
// passes it over and keeps it, and issues the next entry that matches.
TEST(CampaignClicks, QuartermasterTakesStockOnlyForWhatCanBeGiven) {
  shell_fixture::ShellGame game;
  game.stock = {{"entities/weapons/Pistols/p9.ent", 1}, {"entities/weapons/Rifles/lost.ent", 2},
                {"entities/items/armor/lost.ent", 1},   {"entities/items/armor/vest.ent", 1},
                {"entities/items/ammo/lost.ent", 100},  {"entities/items/ammo/9mm.ent", 50}};
  game.unshipped = {"entities/weapons/Rifles/lost.ent", "entities/items/armor/lost.ent",
                    "entities/items/ammo/lost.ent"};
  Shell shell(game);
  g.campaign.roster.clear();
  g.campaign.roster.resize(2);
  game::CampaignQuartermaster();
  const std::vector<game::RosterMember>& r = g.campaign.roster;
  EXPECT_EQ(r[0].hand1, "entities/weapons/Pistols/p9.ent");
  EXPECT_EQ(r[0].armour, "entities/items/armor/vest.ent");
  ASSERT_EQ(r[0].pack.size(), 1u);
  EXPECT_EQ(r[0].pack[0].entityPath, "entities/items/ammo/9mm.ent");
  EXPECT_EQ(r[1].hand1, "");
  EXPECT_EQ(r[1].armour, "");
  EXPECT_TRUE(r[1].pack.empty());
  std::map<std::string, int32_t> left;
  for (const auto& [item, count] : g.campaign.stock) left[item] = count;
  EXPECT_EQ(left, (std::map<std::string, int32_t>{{"entities/weapons/Pistols/p9.ent", 0},
                                                   {"entities/weapons/Rifles/lost.ent", 2},
                                                   {"entities/items/armor/lost.ent", 1},
                                                   {"entities/items/armor/vest.ent", 0},
                                                   {"entities/items/ammo/lost.ent", 100},
                                                   {"entities/items/ammo/9mm.ent", 0}}));
  EXPECT_EQ(shell.ui().status, "quartermaster: issued equipment to 1 unarmed squad members");
}

TEST(CampaignClicks, BriefingTabsDebriefAndEndScreen) {
  Shell shell;
  g.screen = game::kScreenMap;
  game::OpenBriefing("campaigns/missions/tutorials/tut2a.mis", -1);
  ASSERT_EQ(g.screen, game::kScreenBriefing);
  const game::BriefingData& page = shell.ui().briefing;
  EXPECT_EQ(page.title, "tut2a");
  EXPECT_EQ(page.text, "Cross the river.");
  EXPECT_EQ(page.minimapCaptions, (std::vector<std::string>{"North gate", "Mill"}));
  EXPECT_EQ(g.returnScreen, game::kScreenMap);
  ClickId(5002);
  EXPECT_EQ(shell.ui().briefTab, 2);

  game::BriefingData debrief;
  debrief.isDebrief = true;
  debrief.text = "Well done.";
  g.screen = game::kScreenRecruit;
  game::OpenDebrief(debrief);
  EXPECT_EQ(g.screen, game::kScreenBriefing);
  EXPECT_EQ(g.returnScreen, game::kScreenRecruit);
  ClickId(34);  // closes a debrief instead of starting a mission
  EXPECT_EQ(g.screen, game::kScreenRecruit);

  // The end screen leads to the debrief page while it has text, else back.
  g.screen = game::kScreenEnd;
  ClickId(8);
  EXPECT_EQ(g.screen, game::kScreenBriefing);
  shell.ui().briefing.text.clear();
  g.screen = game::kScreenEnd;
  ClickId(8);
  EXPECT_EQ(g.screen, game::kScreenRecruit);

  // An empty debrief shows nothing.
  game::OpenDebrief(game::BriefingData());
  EXPECT_EQ(g.screen, game::kScreenRecruit);

  // A debrief over a shown page keeps that page's way back instead of leading to itself.
  game::OpenDebrief(debrief);
  game::OpenDebrief(debrief);
  EXPECT_EQ(g.returnScreen, game::kScreenRecruit);
  ClickId(5004);
  EXPECT_EQ(g.screen, game::kScreenRecruit);
}

TEST(CampaignClicks, MissionNumbersOfStems) {
  EXPECT_EQ(game::MissionNumberOfStem("tut2a"), 2);
  EXPECT_EQ(game::MissionNumberOfStem("mission03"), 3);
  EXPECT_EQ(game::MissionNumberOfStem("x1y2z3"), 123);
  EXPECT_EQ(game::MissionNumberOfStem("nodigits"), 0);
  // However many digits a name holds, the number stays bounded.
  EXPECT_EQ(game::MissionNumberOfStem(std::string(400, '9')), game::kMaxMissionNumber);
  EXPECT_EQ(game::MissionNumberOfStem("m" + std::string(40, '7') + "x"), game::kMaxMissionNumber);
  EXPECT_EQ(qs::FileStem("a\\b/c.d.mis"), "c.d");
  EXPECT_EQ(qs::FileStem("plain"), "plain");
}

void WriteMissionFiles(const std::string& core) {
  for (const char* name : {"tutorials/tut1.mis", "tutorials/tut2b.mis"}) {
    fixture::WriteFile(core + "/campaigns/missions/" + name, std::string("x"));
  }
  for (const char* name : {"beta.mis", "sub/alpha.mis", "gamma.mis"}) {
    fixture::WriteFile(core + "/campaigns/" + name, std::string("x"));
  }
  for (int i = 0; i < 12; ++i) {
    fixture::WriteFile(core + "/campaigns/extra/c" + std::to_string(10 + i) + ".cam", std::string("x"));
  }
}

TEST(CampaignClicks, TutorialAndCustomPickers) {
  Shell shell({}, WriteMissionFiles);
  g.screen = game::kScreenMenu;
  ClickId(26);
  ASSERT_EQ(g.screen, game::kScreenTutorials);
  const auto& items = shell.ui().listItems;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].second, "campaigns/missions/tutorials/tut1.mis");
  EXPECT_EQ(items[1].second, "campaigns/missions/tutorials/tut2b.mis");
  EXPECT_EQ(items[1].first, "demoMenu_tut2b");  // the locale has no label for it
  ClickId(6001);
  EXPECT_EQ(g.screen, game::kScreenBriefing);
  EXPECT_EQ(shell.ui().briefing.missionPath, "campaigns/missions/tutorials/tut2b.mis");

  g.screen = game::kScreenMenu;
  ClickId(28);
  ASSERT_EQ(g.screen, game::kScreenCustom);
  // Sorted by key; the tutorial folder sorts after the top-level files.
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(items[0], (std::pair<std::string, std::string>{"BETA", "campaigns/beta.mis"}));
  EXPECT_EQ(items[1], (std::pair<std::string, std::string>{"GAMMA", "campaigns/gamma.mis"}));
  EXPECT_EQ(items[2].second, "campaigns/missions/tutorials/tut1.mis");
  EXPECT_EQ(items[4], (std::pair<std::string, std::string>{"ALPHA", "campaigns/sub/alpha.mis"}));

  g.screen = game::kScreenMenu;
  ClickId(27);
  ASSERT_EQ(items.size(), 10u);  // the first ten of thirteen: twelve extras and iwk.cam
  EXPECT_EQ(items[0].second, "campaigns/extra/c10.cam");
  ClickId(6000);
  EXPECT_EQ(g.screen, game::kScreenCustom);
  EXPECT_EQ(shell.ui().status, "custom campaigns beyond iwk.cam are not loaded");
  ClickId(8);
  EXPECT_EQ(g.screen, game::kScreenMenu);
}

}  // namespace

namespace {

TEST(CampaignWorldStep, ArrivalAndTheEncounterCountdown) {
  Shell shell;
  game::CampaignNewGame();
  g.campaign.encountersOn = false;
  g.campaign.SetDestination(200, 60);
  // Travel runs only while the map is shown.
  g.screen = game::kScreenBriefing;
  game::CampaignWorldStep(33);
  EXPECT_EQ(g.campaign.posX, shell_fixture::kStartX);
  g.screen = game::kScreenMap;
  for (int i = 0; i < 5000 && g.campaign.travelling; ++i) game::CampaignWorldStep(250);
  ASSERT_FALSE(g.campaign.travelling);
  EXPECT_EQ(shell.ui().status, "arrived at The Ridge -- click it to enter");

  // A pending encounter fires on the eighth step after it was rolled; one without a map only
  // clears its marker.
  g.encounter.happened = true;
  g.encounter.name = "Raiders";
  g.encounterCountdown = 8;
  shell.ui().encounterName = "Raiders";
  for (int i = 0; i < 7; ++i) game::CampaignWorldStep(33);
  EXPECT_EQ(shell.ui().encounterName, "Raiders");
  EXPECT_EQ(g.encounterCountdown, 1);
  game::CampaignWorldStep(33);
  EXPECT_EQ(shell.ui().encounterName, "");
  EXPECT_FALSE(g.encounter.happened);
  EXPECT_EQ(g.screen, game::kScreenMap);
}

}  // namespace

namespace {

TEST(CampaignScript, CommandsSetTheScreensFields) {
  Shell shell;
  game::CampaignUi& ui = shell.ui();
  g.frameCount = 4;
  g.camScript = {"4:loading:9", "4:wdk:7",        "4:char:-3",
                 "no colon",    "5:loading:3,50", "5:screen:bogus",
                 "5:char:7",    "4:endscreen",    "6:endscreen:gui/back/x.jpg"};
  game::RunCamScript();
  EXPECT_EQ(ui.loadingArt, "gui/wait/wait1.jpg");
  EXPECT_EQ(ui.briefTab, 4);
  EXPECT_EQ(ui.premadeIndex, 0);
  EXPECT_EQ(ui.endArt, "gui/back/DEATHscreen.JPG");
  EXPECT_EQ(g.screen, game::kScreenEnd);
  EXPECT_EQ(g.camScript, (std::vector<std::string>{"no colon", "5:loading:3,50", "5:screen:bogus", "5:char:7",
                                                   "6:endscreen:gui/back/x.jpg"}));
  g.frameCount = 5;
  game::RunCamScript();
  EXPECT_EQ(ui.loadingArt, "gui/wait/wait3.jpg");
  EXPECT_FLOAT_EQ(ui.loadingProgress, 0.5f);
  EXPECT_EQ(g.screen, game::kScreenNone);  // an unknown name shows the mission
  EXPECT_EQ(ui.premadeIndex, 2);           // 7 modulo the five characters
  EXPECT_EQ(g.camScript, (std::vector<std::string>{"no colon", "6:endscreen:gui/back/x.jpg"}));
}

}  // namespace
