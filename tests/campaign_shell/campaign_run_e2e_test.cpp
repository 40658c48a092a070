// The campaign shell through the real korvane: boot, the campaign summary and the scheduled
// campaign commands of headless runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell_game.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/process.h"

namespace {

using fixture::Matching;

// Runs the program on the campaign under `core` for `frames` frames. Each `cam` entry reads
// "frame:command" or "frame:command:argument". Nothing is asserted here, so each caller must check
// the exit code itself before trusting the output.
fixture::RunResult RunCampaign(const std::string& core, int frames, const std::vector<std::string>& cam) {
  return fixture::Run(KORVANE_BIN, fixture::CampaignArgs(core, frames, cam));
}

// The tree holds the interface files but no usable campaign, first with none written and then with
// a damaged one. The damaged file contains NUL bytes, so its string is built with an explicit
// length; without it the text would stop at the first NUL and the bytes after it would never reach
// the parser.
TEST(CampaignRun, CampaignThatCannotStartFailsTheRun) {
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir / "core");
  for (const char* mode : {"--campaign", "--campaign-dump"}) {
    fixture::RunResult r = fixture::Run(KORVANE_BIN, {mode, "--assets", dir / "core", "--no-sound", "--headless"});
    EXPECT_EQ(r.exit_code, 1) << mode << "\n" << r.out << r.err;
    EXPECT_FALSE(fixture::Crashed(r)) << r.err;
    // Exactly one line must give the reason, on the error stream, and no "start: " line may reach
    // the normal output: the run has to stop before any part of the summary that follows it.
    EXPECT_EQ(Matching(r.err, "campaign: ").size(), 1u) << r.err;
    EXPECT_TRUE(Matching(r.out, "start: ").empty()) << r.out;
  }

  // A damaged campaign file is the same failure, not a crash.
  fixture::WriteFile(dir / "core/campaigns/iwk.cam", std::string("<campaign>\x07\0\0\0garbage", 20));
  fixture::RunResult r =
      fixture::Run(KORVANE_BIN, {"--campaign", "--assets", dir / "core", "--no-sound", "--headless"});
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_FALSE(fixture::Crashed(r)) << r.err;
}

// Checks the printed summary against a small campaign whose values are known. The mission rows are
// compared whole, so column widths and trailing blanks count: the state is padded to ten
// characters, and a row without a flag still ends in those blanks.
TEST(CampaignRun, CampaignDumpPrintsTheSummaryOfANewCampaign) {
  fixture::TempDir dir;
  shell_fixture::ShellGame game;
  game.stock = {{"weapons/Pistols/p9.ent", 1}, {"items/ammo/9mm.ent", 120}};
  shell_fixture::WriteShellGame(dir / "core", game);
  fixture::RunResult r = fixture::Run(KORVANE_BIN, {"--campaign-dump", "--assets", dir / "core", "--no-sound"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  // Gives the index of the first line that begins with `start`, or lines.size() when there is
  // none. The match is anchored at column 0, so indented lines need their leading blanks in
  // `start`, as "  prefab 3" has.
  auto at = [&lines](const std::string& start) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(start, 0) == 0) return i;
    }
    return lines.size();
  };
  const size_t graph = at("mission graph");
  // Covers two failures at once: a missing header makes `graph` equal lines.size(), and a cut-off
  // list leaves fewer than three rows after it. Either way the test stops before the rows are
  // indexed.
  ASSERT_LT(graph + 3, lines.size()) << r.out;
  EXPECT_EQ(lines[graph], "mission graph (3 locations, campaign order):");
  EXPECT_EQ(lines[graph + 1],
            "   0  campaigns/missions/core/mission01.mis    Depot              (  40, 200) r=30  UnCovered ");
  // The interface is up, so names go through the locale.
  EXPECT_EQ(lines[graph + 2],
            "   1  campaigns/missions/core/mission02.mis    The Ridge          ( 200,  60) r=20  Covered   ");
  EXPECT_EQ(lines[graph + 3],
            "   2  campaigns/missions/core/mission03.mis    Vault              ( 200, 200) r=20  Covered   BUNKER");
  EXPECT_EQ(lines[at("start: ")], "start:    squad marker (40, 200)   terrain 0x0");
  // The five prefabs include ghost.ent, whose entity cannot be loaded: a failed load neither
  // shortens the list nor shifts the numbers of the entries after it.
  EXPECT_EQ(lines[at("specials: ")], "specials: 0   landscapes: 0   prefabs: 5   forces: 0");
  EXPECT_EQ(lines[at("  prefab 3")], "  prefab 3  entities/units/ghost.ent");
  const size_t squad = at("starting squad");
  ASSERT_LT(squad + 4, lines.size());
  EXPECT_EQ(lines[squad + 1], "  squad entities/units/ann.ent");
  EXPECT_EQ(lines[squad + 2], "  squad entities/units/bob.ent");
  EXPECT_EQ(lines[squad + 3], "  pool  entities/units/cid.ent");
  EXPECT_EQ(lines[squad + 4], "  pool  entities/units/dan.ent");
  // The ammunition is printed first although the stock above names the pistol first, so the order
  // given is not the order shown. The closing count is of stock entries, 2 here, not of the 121
  // pieces.
  EXPECT_EQ(lines[at("quartermaster at")],
            "quartermaster at mission01: items/ammo/9mm.ent x120  weapons/Pistols/p9.ent x1  (2 lines)");
  // The pre-made character whose entity is missing is reported and still listed.
  EXPECT_EQ(Matching(r.err, "prefab entities/units/ghost.ent: ").size(), 1u) << r.err;
  EXPECT_EQ(Matching(r.out, "campaign: 5 pre-made characters").size(), 1u) << r.out;
}

// The commands are listed out of frame order on purpose: the frame number decides when each one
// runs, and list order only settles those that share a frame. Frame 2 shows this by turning
// encounters on and then off.
TEST(CampaignRun, ScheduledCommandsRunOnceInListOrder) {
  fixture::TempDir dir;
  shell_fixture::WriteShellGame(dir / "core");
  // The file is never written, so loading it must fail, and the error message then shows which
  // path the command received. Splitting at every ':' would cut the name short at "slot".
  const std::string odd = dir / "slot:1.sav";
  fixture::RunResult r = RunCampaign(dir / "core", 8,
                                     {"5:screen:map", "5:travel:200,60", "5:dump", "6:dump", "3:load:" + odd,
                                      "2:encounters", "2:encounters:off"});
  // The failed load in frame 3 is reported but does not end the run or change its exit code.
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<std::string> states = Matching(r.out, "STATE mission=");
  ASSERT_EQ(states.size(), 2u) << r.out;
  // The dump of frame 5 runs before that frame's travel step, the one of frame 6 after it.
  EXPECT_EQ(states[0], "STATE mission= pos=40.0,200.0 time=0 rep=0 vars=2");
  // Only a change of position is required, since the distance covered by one travel step is not
  // what this test is about.
  EXPECT_EQ(states[1].find("pos=40.0,200.0"), std::string::npos) << states[1];
  // The argument keeps its own ':'.
  EXPECT_EQ(Matching(r.err, "load " + odd + ": ").size(), 1u) << r.err;
  EXPECT_EQ(Matching(r.out, "campaign: random encounters "),
            (std::vector<std::string>{"campaign: random encounters on", "campaign: random encounters off"}));
}

// Follows the squad through one frame of recruiting. Every take uses index 0 because the pool
// closes up after each one, which brings the next recruit to the front. "+0" counts as 0, while
// take:7 on the emptied pool and drop:-1 are out of range and change nothing.
TEST(CampaignRun, NewGameSquadPoolAndQuartermaster) {
  fixture::TempDir dir;
  shell_fixture::ShellGame game;
  game.pool = {"entities/units/cid.ent", "entities/units/dan.ent", "entities/units/eve.ent",
               "entities/units/fay.ent", "entities/units/gus.ent", "entities/units/hal.ent"};
  shell_fixture::WriteShellGame(dir / "core", game);
  // Six take commands fill the squad to eight living members: the command has no size check.
  fixture::RunResult r = RunCampaign(dir / "core", 6,
                                     {"1:newgame", "1:dump", "2:take:0", "2:take:0", "2:take:0", "2:take:0", "2:take:0",
                                      "2:take:+0", "2:take:7", "2:drop:-1", "2:drop:0", "2:dump", "3:quartermaster"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(Matching(r.out, "campaign: new game, squad 2, pool 6, stock 1").size(), 1u) << r.out;
  const std::vector<std::string> roster = Matching(r.out, "STATE roster ");
  // The frame 1 dump gives two lines, Ann and Bob. The frame 2 dump gives seven: 2 + 6 recruits -
  // 1 dropped. Indexes 0 and 1 below therefore belong to the first dump and 2 to 8 to the second.
  ASSERT_EQ(roster.size(), 2u + 7u) << r.out;
  // The only pistol goes to the first unarmed member; nobody gets ammunition or armour.
  EXPECT_EQ(roster[0],
            "STATE roster 0 entities/units/ann.ent hp=0/0 xp=0 lvl=1 dead=0 squad=1 "
            "h1=entities/weapons/Pistols/p9.ent arm= inv=0");
  // hp=0/0 stands beside dead=0 here, so zero hit points in the roster do not by themselves mean a
  // dead member; the dead flag says that.
  EXPECT_EQ(roster[1], "STATE roster 1 entities/units/bob.ent hp=0/0 xp=0 lvl=1 dead=0 squad=1 h1= arm= inv=0");
  // Ann went back to the pool; the six recruits follow Bob.
  EXPECT_EQ(roster[2], "STATE roster 0 entities/units/bob.ent hp=0/0 xp=0 lvl=1 dead=0 squad=1 h1= arm= inv=0");
  EXPECT_EQ(roster[8], "STATE roster 6 entities/units/hal.ent hp=0/0 xp=0 lvl=1 dead=0 squad=1 h1= arm= inv=0");
  const std::vector<std::string> pools = Matching(r.out, "STATE pool ");
  ASSERT_EQ(pools.size(), 2u);
  EXPECT_EQ(pools[0], "STATE pool 6 stock 1");
  // Six in the pool, less the six taken, plus Ann, who was dropped, leaves one.
  EXPECT_EQ(pools[1], "STATE pool 1 stock 1");
  // One quartermaster command gives two lines because starting the new game already issues once,
  // which is how Ann has her pistol in the first dump. The command in frame 3 finds nothing more
  // to hand out.
  EXPECT_EQ(Matching(r.out, "campaign: quartermaster issued to "),
            (std::vector<std::string>{"campaign: quartermaster issued to 1 members",
                                      "campaign: quartermaster issued to 0 members"}));
  // The new game's core state change is logged on a campaign frame.
  EXPECT_EQ(Matching(r.out, "CAMPAIGN set mission state: no such mission 'mission_name_01'").size(), 1u) << r.out;
}

// Pages are checked by their character counts, so changing a fixture text means changing the
// number here too. An empty argument to brief picks mission01's briefing.
TEST(CampaignRun, BriefingAndDebriefPages) {
  fixture::TempDir dir;
  shell_fixture::ShellGame game;
  game.localeLines = "deb_one = {First.}\ndeb_two = {Second part.}\n";
  shell_fixture::WriteShellGame(dir / "core", game);
  fixture::RunResult r = RunCampaign(dir / "core", 6,
                                     {"1:brief:", "2:brief:campaigns/missions/tutorials/tut2a.mis",
                                      "3:debrief:deb_one,,deb_two", "4:debrief:", "4:debrief:deb_missing"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(Matching(r.out, "campaign: briefing for "),
            (std::vector<std::string>{
                "campaign: briefing for campaigns/missions/core/mission01.mis (32 chars)",      // No briefing ships for
                                                                                                // mission01.
                "campaign: briefing for campaigns/missions/tutorials/tut2a.mis (16 chars)"}));  // Cross the river.
  // "First." + "\n\n" + "Second part."; an empty list shows nothing; an unknown key shows itself.
  EXPECT_EQ(Matching(r.out, "campaign: debrief page "),
            (std::vector<std::string>{"campaign: debrief page (22 chars)", "campaign: debrief page (11 chars)"}));
}

// A host that looks the function up at run time can find it only in the program's dynamic symbol
// table, so that table is what nm -D lists here.
TEST(CampaignRun, TheStateReportIsExportedForAHost) {
  const char* nm = "/usr/bin/nm";
  if (access(nm, X_OK) != 0) GTEST_SKIP() << "no nm to list the program's dynamic symbols";
  fixture::RunResult r = fixture::Run(nm, {"-D", "--defined-only", KORVANE_BIN});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  bool exported = false;
  for (const std::string& line : fixture::Lines(r.out)) {
    // The suffix " T hv_campaign_state" is 20 characters long: a defined code symbol with exactly
    // this name. The size test comes first because size() - 20 is unsigned and would wrap on a
    // shorter line. A C++-mangled name would not match, so the function must keep C linkage.
    exported = exported || (line.size() > 20 && line.compare(line.size() - 20, 20, " T hv_campaign_state") == 0);
  }
  EXPECT_TRUE(exported) << r.out;
}

}  // namespace
