// The campaign state: a new campaign from a game folder, tags, core missions, the squad and
// the roster operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_state.h"
#include "campaign_fixture.h"

namespace {

// These tests drive a CampaignState through its methods and public fields and then compare what
// those fields hold. The first three write a game folder into a temporary directory and start from
// New, so the campaign file, the optional tables text and the rules behind them take part. The
// other three fill a default state by hand and need no files. Within a test the steps build on
// each other: pool order, stock counts and squad size carry over from one call to the next, so a
// step moved or removed changes the later expected values.
game::RosterMember Member(const std::string& path) {
  game::RosterMember m;
  m.entityPath = path;
  return m;
}

// EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns a
// value. After a failed New the caller still goes on with the state it gets back.
game::CampaignState NewCampaign(const std::string& folder) {
  game::CampaignState s;
  std::string error;
  EXPECT_TRUE(s.New(folder, &error)) << error;
  return s;
}

// Keeps the roster's order, so comparing the result checks the sequence as well as the members.
std::vector<std::string> RosterPaths(const game::CampaignState& s) {
  std::vector<std::string> paths;
  for (const game::RosterMember& m : s.roster) paths.push_back(m.entityPath);
  return paths;
}

TEST(CampaignState, NewStartsFromTheCampaignFile) {
  fixture::TempDir dir;
  campaign_test::WriteGameFolder(dir.path, campaign_test::SmallCampaign().Build());
  game::CampaignState s = NewCampaign(dir.path);
  EXPECT_EQ(s.campaignPath, dir.path + "/campaigns/iwk.cam");
  // Fatal, since the next line indexes the list and an empty one would be read out of bounds.
  ASSERT_EQ(s.cores.size(), 2u);
  EXPECT_EQ(s.cores[0].name, "Depot");
  EXPECT_EQ(RosterPaths(s), (std::vector<std::string>{"entities/units/ranger.ent", "entities/units/medic.ent"}));
  EXPECT_EQ(s.roster[0].level, 1);
  EXPECT_TRUE(s.roster[0].inSquad);
  EXPECT_EQ(s.pool, (std::vector<std::string>{"entities/units/scout.ent"}));
  EXPECT_EQ(s.stock, (std::map<std::string, int32_t>{{"entities/items/medkit.ent", 5}, {"entities/items/rifle.ent", 2}}));
  EXPECT_EQ(s.Var("intro"), "1");
  EXPECT_EQ(s.Var("gate"), "closed");
  // Starting a campaign leaves the same TAG_ variables that ApplyTag writes, here for mission00
  // and mission01.
  EXPECT_EQ(s.Var("TAG_mission00"), "TRUE");
  EXPECT_EQ(s.Var("TAG_mission01"), "TRUE");
  EXPECT_EQ(s.posX, 40);
  EXPECT_EQ(s.targetY, 40);
  // The value passes through a float: 0.1f widened to double is about 0.1000000015, so a
  // comparison with plain 0.1 would fail.
  EXPECT_EQ(s.spareX, static_cast<double>(0.1f));
  for (const game::CampaignTile& t : s.file.tiles) EXPECT_EQ(t.revealState, 0);
  ASSERT_FALSE(s.log.empty());
  // rfind with position 0 can match only at the start, which makes this a prefix test; the rest of
  // the line is left open.
  EXPECT_EQ(s.log.back().rfind("new campaign: campaign v7: 4x3 tiles", 0), 0u) << s.log.back();

  // A folder without a campaign file fails with the reader's message and changes nothing.
  fixture::TempDir empty;
  std::string error;
  game::CampaignState before = s;
  EXPECT_FALSE(s.New(empty.path, &error));
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u) << error;
  EXPECT_EQ(s.campaignPath, before.campaignPath);
  EXPECT_EQ(s.cores.size(), 2u);
  EXPECT_EQ(s.roster.size(), 2u);
}

TEST(CampaignState, TablesReplaceTheFileLists) {
  fixture::TempDir dir;
  const std::string tables =
      "\ncores { { \"Alpha;missions/alpha.mis;30;visited;false\" } { \"Beta;missions/beta.mis;30;;false\" }"
      " { \"Gamma;missions/gamma.mis;30;;false\" } }\n"
      "forces { { \"Mob;;1;1;true;\" \"entities/mob.ent;1;1\" } }\n"
      "specials { { \"Ruin;missions/ruin.mis;10;false;true\" } }\n"
      "quarterMaster { { \"mission00;9;items/flare.ent\" } }\n";
  campaign_test::WriteGameFolder(dir.path, campaign_test::SmallCampaign().Build(), tables);
  game::CampaignState s = NewCampaign(dir.path);
  // A table row carries no map position, so each core borrows one from the file's core at the same
  // index.
  ASSERT_EQ(s.cores.size(), 3u);
  EXPECT_EQ(s.cores[0].name, "Alpha");
  EXPECT_EQ(s.cores[0].locX, 100);  // from the file's first core
  EXPECT_EQ(s.cores[1].locX, 20);
  EXPECT_EQ(s.cores[2].locX, 20);   // past the file's list: its last core
  EXPECT_EQ(s.cores[2].locY, 80);
  EXPECT_EQ(s.file.cores.size(), 2u);  // the file keeps its own
  // Unlike the cores, which live in a list of their own, forces and specials from the tables take
  // their place inside s.file.
  ASSERT_EQ(s.file.forces.size(), 1u);
  EXPECT_EQ(s.file.forces[0].name, "Mob");
  ASSERT_EQ(s.file.specials.size(), 1u);
  EXPECT_EQ(s.file.specials[0].name, "Ruin");
  EXPECT_EQ(s.file.landscapes.size(), 2u);  // no table list: the file's stays
  // The row's tag is mission00, which a new campaign applies once, giving 9. The file's medkits
  // and rifles are gone because a table list replaces the file's list and is not merged with it.
  EXPECT_EQ(s.stock, (std::map<std::string, int32_t>{{"items/flare.ent", 9}}));
  EXPECT_EQ(s.roster.size(), 2u);  // recruit rules still the file's
}

TEST(CampaignState, EveryNewCampaignStartsFromAnEmptyState) {
  fixture::TempDir dir;
  campaign_test::WriteGameFolder(dir.path, campaign_test::SmallCampaign().Build());
  game::CampaignState s = NewCampaign(dir.path);
  // Dirties both kinds of state, the records inside s.file and the running fields beside it, since
  // a restart has to reset the two alike.
  s.file.tiles[0].revealState = 1;
  s.file.specials[0].used = true;
  s.stock["entities/items/rifle.ent"] = 40;
  s.roster.push_back(game::RosterMember{});
  s.clock = 5000;

  // The same folder again: the file is not read again (a changed file on disk is not seen),
  // but the campaign is rebuilt from scratch.
  fixture::CampaignFileBuilder changed = campaign_test::SmallCampaign();
  // Removing the cores makes a second read visible: it would leave 0 cores where 2 are expected
  // below.
  changed.cores.clear();
  campaign_test::WriteGameFolder(dir.path, changed.Build());
  std::string error;
  ASSERT_TRUE(s.New(dir.path, &error)) << error;
  EXPECT_EQ(s.cores.size(), 2u);
  EXPECT_EQ(s.file.tiles[0].revealState, 0);
  EXPECT_FALSE(s.file.specials[0].used);
  EXPECT_EQ(s.stock["entities/items/rifle.ent"], 2);
  EXPECT_EQ(s.roster.size(), 2u);
  EXPECT_EQ(s.clock, 0);

  // After a load the path is the save's short form, so the file is read again: into a fresh
  // object, never on top of the loaded lists (which would double cores, rules and stock).
  campaign_test::WriteGameFolder(dir.path, campaign_test::SmallCampaign().Build());
  // No longer equal to the full path New sets, the folder plus /campaigns/iwk.cam, so the lists in
  // memory are not reused.
  s.campaignPath = "campaigns/iwk.cam";
  ASSERT_TRUE(s.New(dir.path, &error)) << error;
  // Reading on top of the old lists would give 4 cores, 4 stock rules, 6 recruit rules and 4
  // variable names.
  EXPECT_EQ(s.file.cores.size(), 2u);
  EXPECT_EQ(s.file.stock.size(), 2u);
  EXPECT_EQ(s.file.recruits.size(), 3u);
  EXPECT_EQ(s.file.varNames.size(), 2u);
  EXPECT_EQ(s.cores.size(), 2u);
  EXPECT_EQ(s.stock["entities/items/rifle.ent"], 2);
  EXPECT_EQ(s.roster.size(), 2u);
}

TEST(CampaignState, Tags) {
  game::CampaignState s;
  // Tags and actions differ only in letter case, and two rules name a.ent, so matching without
  // regard to case and the guard against duplicates are both put to use.
  s.file.recruits = {{"Hire", "a.ent", "add"}, {"hire", "a.ent", "ADD"}, {"hire", "r.ent", "add"},
                     {"fire", "b.ent", "drop"}};
  s.file.stock = {{"HIRE", "ammo.ent", 3}};
  s.roster.push_back(Member("r.ent"));
  s.pool = {"b.ent", "c.ent", "b.ent"};

  s.ApplyTag("hIRE");
  EXPECT_EQ(s.pool, (std::vector<std::string>{"b.ent", "c.ent", "b.ent", "a.ent"}));  // once; r.ent is in the roster
  EXPECT_EQ(s.stock["ammo.ent"], 3);
  s.ApplyTag("hire");
  EXPECT_EQ(s.stock["ammo.ent"], 6);  // a stock rule applied twice doubles
  // A tag is recorded as a variable named TAG_ plus the tag; both spellings passed above must read
  // back.
  EXPECT_EQ(s.Var("TAG_hIRE"), "TRUE");
  EXPECT_EQ(s.Var("TAG_hire"), "TRUE");
  s.ApplyTag("FIRE");
  // Dropping removes both copies of b.ent and keeps the order of the rest.
  EXPECT_EQ(s.pool, (std::vector<std::string>{"c.ent", "a.ent"}));

  // Stock counts saturate instead of wrapping.
  s.file.stock = {{"big", "ammo.ent", INT32_MAX}};
  // The count is already 6, so adding INT32_MAX would overflow; from zero the sum would just fit
  // and prove nothing.
  s.ApplyTag("big");
  EXPECT_EQ(s.stock["ammo.ent"], INT32_MAX);
}

TEST(CampaignState, CoreMissionsAndVariables) {
  game::CampaignState s;
  s.cores.resize(3);
  s.cores[0].name = "Depot";
  s.cores[0].missionFile = "campaigns/missions/Depot.MIS";
  s.cores[1].name = "Flat";
  s.cores[1].missionFile = "Flat.mis";
  // This name equals the file part of core 0's mission, which shows that the earlier core wins
  // even over an exact name further on.
  s.cores[2].name = "depot.mis";
  // A name or a whole mission path must match exactly, while the part after a folder matches in
  // any letter case. Flat.mis has no folder, so flat.mis finds nothing.
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"Depot", 0}, {"campaigns/missions/Depot.MIS", 0}, {"depot.mis", 0}, {"DEPOT.MIS", 0},
               {"Flat.mis", 1}, {"flat.mis", -1}, {"Missing", -1}};
  for (const Case& c : cases) EXPECT_EQ(s.FindCore(c.name), c.index) << c.name;

  s.SetMissionState("depot.mis", game::kMissionVisited);
  EXPECT_EQ(s.cores[0].state, game::kMissionVisited);
  EXPECT_EQ(s.log.back(), "mission 'Depot' -> Visited");
  // The log words a state of 7 as Covered.
  s.SetMissionState("Flat.mis", 7);
  EXPECT_EQ(s.log.back(), "mission 'Flat' -> Covered");
  s.SetMissionState("Nowhere", game::kMissionUnCovered);
  EXPECT_EQ(s.log.back(), "set mission state: no such mission 'Nowhere'");

  EXPECT_EQ(s.Var("x"), "");
  // Reading an unset variable must not create it, as indexing a map would.
  EXPECT_TRUE(s.vars.empty());
  s.SetVar("x", "1");
  s.SetVar("x", "2");
  EXPECT_EQ(s.Var("x"), "2");

  s.Logf("%s", std::string(2000, 'a').c_str());
  // An overlong message is cut, not refused: 2000 characters leave 1023.
  EXPECT_EQ(s.log.back().size(), 1023u);
}

TEST(CampaignState, SquadAndRoster) {
  struct Sheet {
    int level;
    bool inSquad;
    bool dead;
  };
  // The level is the whole-number average over living squad members, at least 1: (1+2)/2 gives 1
  // and (3+4+4)/3 gives 3. With nobody to count it is 1, so there is no division by zero.
  struct Case {
    std::vector<Sheet> members;
    int level;
  } cases[] = {
      {{}, 1},
      {{{1, true, false}, {2, true, false}}, 1},
      {{{2, true, false}, {3, true, false}}, 2},  // a quotient of 2 is no longer below 2
      {{{3, true, false}, {4, true, false}, {4, true, false}}, 3},
      {{{9, true, true}, {9, true, true}}, 1},
      {{{9, false, false}, {5, true, false}}, 5},
  };
  for (const Case& c : cases) {
    game::CampaignState s;
    for (const Sheet& m : c.members) {
      game::RosterMember r;
      r.level = m.level;
      r.inSquad = m.inSquad;
      r.dead = m.dead;
      s.roster.push_back(r);
    }
    EXPECT_EQ(s.SquadLevel(), c.level);
  }

  game::CampaignState s;
  // Member leaves inSquad and dead at their defaults, which count as deployed, so just m1 and m2
  // need changing.
  for (int i = 0; i < 5; ++i) s.roster.push_back(Member("m" + std::to_string(i) + ".ent"));
  s.roster[1].dead = true;
  s.roster[2].inSquad = false;
  EXPECT_EQ(s.DeployedPaths(), (std::vector<std::string>{"m0.ent", "m3.ent", "m4.ent"}));
  s.pool = {"p0.ent", "p1.ent", "p2.ent", "p3.ent", "p4.ent"};

  std::string error;
  EXPECT_TRUE(s.Hire(1, &error));
  EXPECT_EQ(s.roster.back().entityPath, "p1.ent");
  EXPECT_TRUE(s.roster.back().inSquad);
  EXPECT_TRUE(s.Hire(0, &error));
  EXPECT_TRUE(s.Hire(0, &error));
  // Three of the first five were deployed and three were hired, which reaches the limit of 6.
  EXPECT_EQ(s.DeployedCount(), 6);
  EXPECT_FALSE(s.Hire(0, &error));
  EXPECT_EQ(error, "the squad is full");
  EXPECT_FALSE(s.SetDeployed(2, true, &error));
  EXPECT_EQ(error, "the squad is full");
  // Standing m0 down leaves 5 deployed, which makes room for m2 as the sixth.
  EXPECT_TRUE(s.SetDeployed(0, false, &error));
  EXPECT_TRUE(s.SetDeployed(2, true, &error));
  EXPECT_TRUE(s.SetDeployed(1, true, &error));  // a dead member does not count
  EXPECT_TRUE(s.Dismiss(0, &error));
  // A dismissed member's path goes to the end of the pool, and the roster closes up behind it.
  EXPECT_EQ(s.pool.back(), "m0.ent");
  EXPECT_EQ(s.roster.front().entityPath, "m1.ent");

  // Hire counts in the pool, the other two in the roster; -1 and 99 lie outside both.
  for (int bad : {-1, 99}) {
    EXPECT_FALSE(s.Hire(bad, &error));
    EXPECT_FALSE(s.Dismiss(bad, &error));
    EXPECT_FALSE(s.SetDeployed(bad, true, &error));
  }
}

}  // namespace
