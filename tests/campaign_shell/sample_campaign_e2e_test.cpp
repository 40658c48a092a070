// The sample game's campaign played to its end through the real korvane, headless: a new game,
// the march to the outpost, its mission won by the script, the ridge, a save and its load, and
// the bunker last; the outpost won by orders by the squad the quartermaster armed; and the sample
// written again over a folder the player has saved in.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace {

#if defined(KORVANE_BIN) && defined(SAMPLE_GAME_BIN)

using fixture::Matching;

// The campaign lines of the n-th dump.
std::vector<std::string> CampaignDump(const std::string& out, size_t n) {
  std::vector<std::string> block;
  size_t seen = 0;
  for (const std::string& line : fixture::Lines(out)) {
    if (line.rfind("STATE mission=", 0) == 0) ++seen;
    if (seen == n + 1 && line.rfind("STATE ", 0) == 0 && line.rfind("STATE unit ", 0) != 0 &&
        line.rfind("STATE objectives ", 0) != 0) {
      block.push_back(line);
    }
  }
  return block;
}

TEST(SampleCampaign, PlaysToItsEndHeadless) {
  fixture::TempDir dir;
  const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string save = dir / "ridge.sav";
  // Each mission is won by its script once "mission_over" is set; entering paints two loading
  // frames, so the orders of a mission come a few frames after its entry.
  const std::vector<std::string> cam = {"1:newgame",        "1:encounters:off", "2:travel:mission_name_01",
                                        "140:dump",         "141:enter",        "160:dump",
                                        "161:enter:Ridge",  "180:dump",         "181:save:" + save,
                                        "182:dump",         "183:enter:Bunker", "200:dump",
                                        "201:load:" + save, "202:dump",         "203:enter:Bunker",
                                        "220:dump"};
  const fixture::RunResult r = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(dir / "core", 222, cam,
                                         {"--setvar", "150:mission_over=1", "--setvar", "170:mission_over=1",
                                          "--setvar", "190:mission_over=1", "--setvar", "210:mission_over=1"}));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_FALSE(fixture::Crashed(r)) << r.err;
  EXPECT_EQ(Matching(r.out, "campaign: new game, squad 2, pool ").size(), 1u) << r.out;

  // The march, slowed by the marsh, ends at the outpost, whose mission "enter" then finds under the squad.
  const std::vector<std::string> arrived = CampaignDump(r.out, 0);
  ASSERT_FALSE(arrived.empty()) << r.out;
  EXPECT_EQ(arrived[0].rfind("STATE mission= pos=120.0,250.0 ", 0), 0u) << arrived[0];
  // Each location plays a yard of its own.
  std::vector<std::string> entered;
  for (const std::string& line : Matching(r.out, "campaign: entered ")) entered.push_back(line.substr(0, line.find(" (")));
  EXPECT_EQ(entered, (std::vector<std::string>{"campaign: entered campaigns/missions/outpost.mis",
                                               "campaign: entered campaigns/missions/ridge.mis",
                                               "campaign: entered campaigns/missions/bunker.mis",
                                               "campaign: entered campaigns/missions/bunker.mis"}))
      << r.out;

  // Each mission won: the debrief of its two lines, the reputation, the location visited.
  EXPECT_EQ(Matching(r.out, "campaign: debrief page ").size(), 4u) << r.out;
  EXPECT_EQ(Matching(r.out, "campaign: left mission, reputation "),
            (std::vector<std::string>{"campaign: left mission, reputation 3", "campaign: left mission, reputation 6",
                                      "campaign: left mission, reputation 9", "campaign: left mission, reputation 9"}))
      << r.out;
  const std::vector<std::string> outpost = CampaignDump(r.out, 1);
  ASSERT_GE(outpost.size(), 3u) << r.out;
  EXPECT_TRUE(fixture::HasLine(outpost, "STATE core 0 mission_name_01 2")) << r.out;
  EXPECT_NE(outpost[1].find(" xp=125 "), std::string::npos) << outpost[1];  // 250 shared by two

  const std::vector<std::string> ridge = CampaignDump(r.out, 2);
  ASSERT_FALSE(ridge.empty());
  EXPECT_EQ(ridge[0].rfind("STATE mission= pos=300.0,120.0 ", 0), 0u) << ridge[0];
  EXPECT_TRUE(fixture::HasLine(ridge, "STATE core 1 Ridge 2")) << r.out;

  // Saved after the ridge; the bunker changes the campaign; the load gives the saved one back.
  EXPECT_EQ(Matching(r.out, "campaign: saved " + save).size(), 1u) << r.out;
  EXPECT_EQ(CampaignDump(r.out, 3), ridge);
  const std::vector<std::string> bunker = CampaignDump(r.out, 4);
  EXPECT_TRUE(fixture::HasLine(bunker, "STATE core 2 Bunker 2")) << r.out;
  EXPECT_NE(bunker, ridge);
  EXPECT_EQ(CampaignDump(r.out, 5), ridge);

  // The end: every location visited, the squad in the bunker.
  const std::vector<std::string> end = CampaignDump(r.out, 6);
  ASSERT_FALSE(end.empty());
  EXPECT_EQ(end[0].rfind("STATE mission= pos=440.0,320.0 ", 0), 0u) << end[0];
  for (const char* line : {"STATE core 0 mission_name_01 2", "STATE core 1 Ridge 2", "STATE core 2 Bunker 2"}) {
    EXPECT_TRUE(fixture::HasLine(end, line)) << line << "\n" << r.out;
  }
}

// Each unit's last line of the combat trace, without its tick, in entity order.
std::vector<std::string> LastCombatTrace(const std::string& out) {
  std::map<int, std::string> last;
  for (const std::string& line : Matching(out, "COMBAT tick=")) {
    const size_t at = line.find(" i=");
    if (at != std::string::npos) last[std::atoi(line.c_str() + at + 3)] = line.substr(at);
  }
  std::vector<std::string> lines;
  for (const auto& [index, line] : last) lines.push_back(line);
  return lines;
}

// The loot view printed at the end of a run: every corpse, container, ground item and unit with
// its pack.
std::vector<std::string> LootDump(const std::string& out) {
  std::vector<std::string> dump;
  bool in = false;
  for (const std::string& line : fixture::Lines(out)) {
    if (!in && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
        (line.find(" corpse ") != std::string::npos || line.find(" container ") != std::string::npos ||
         line.find(" ground ") != std::string::npos || line.find(" actor ") != std::string::npos)) {
      in = true;
    }
    if (in && line.rfind("render:", 0) == 0) break;
    if (in) dump.push_back(line);
  }
  return dump;
}

TEST(SampleCampaign, AResumedMissionKeepsItsRounds) {
  fixture::TempDir dir;
  const fixture::RunResult made = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string save = dir / "outpost.sav";
  // In the outpost the ranger (entity 5), put in the court outside the gatehouse, fires three
  // rounds at a raider and reloads; both raiders fall; the mission is saved with nothing left
  // moving.
  const fixture::RunResult a = fixture::Run(
      KORVANE_BIN,
      fixture::CampaignArgs(dir / "core", 230,
                            {"1:newgame", "1:encounters:off", "2:travel:mission_name_01", "141:enter", "210:save:" + save},
                            {"--trace-combat", "--loot-dump", "--place", "149:5,24,18", "--select", "150:5", "--attack", "151:1", "--attack",
                             "160:1", "--attack", "170:1", "--kill", "180:raider1", "--kill", "180:raider2",
                             "--ui-action", "190:reload"}));
  ASSERT_EQ(a.exit_code, 0) << a.out << a.err;
  EXPECT_EQ(Matching(a.out, "[tick 22] Corran reloads Sarn Rifle: 3 rounds (77 left in pack), 2 AP").size(), 1u)
      << a.out;
  const std::vector<std::string> units = LastCombatTrace(a.out);
  ASSERT_EQ(units.size(), 4u) << a.out;
  EXPECT_NE(units[2].find(" weapon=Sarn Rifle mode=Single ammo=10+77 "), std::string::npos) << units[2];

  // Loaded again from the title: every unit as it was saved, corpses, locker and packs alike.
  const fixture::RunResult b = fixture::Run(
      KORVANE_BIN, fixture::CampaignArgs(dir / "core", 30, {"1:load:" + save}, {"--trace-combat", "--loot-dump"}));
  ASSERT_EQ(b.exit_code, 0) << b.out << b.err;
  EXPECT_EQ(Matching(b.out, "campaign: resumed mission ").size(), 1u) << b.out;
  EXPECT_EQ(LastCombatTrace(b.out), units);
  const std::vector<std::string> loot = LootDump(a.out);
  EXPECT_GE(loot.size(), 15u) << a.out;
  EXPECT_EQ(LootDump(b.out), loot);
}

// The outpost played by orders from frame `from` on by a squad of `members` (entities 5 on,
// placed round the gatehouse's spawn point): out by the doorway to cells beside it that the
// gatehouse's wall hides from the raider by the hut, the ring's last member first so that nobody
// is boxed in; then every second each member fires at the raider at the far left (entity 1) and
// at the one by the hut (entity 0), an order at a raider who is down or out of sight being
// refused; at last everybody walks into the pen.
std::vector<std::string> TakeCoverAndFireBack(int members, int from) {
  const int cells[3][2] = {{36, 3}, {35, 8}, {36, 13}};
  const int departs[3] = {12, 25, 10};
  std::vector<std::string> orders;
  const auto at = [&orders](int frame, const char* option, const std::string& value) {
    orders.insert(orders.end(), {option, std::to_string(frame) + ":" + value});
  };
  for (int k = 0; k < members; ++k) {
    at(from + departs[k], "--select", std::to_string(5 + k));
    at(from + departs[k] + 1, "--move", std::to_string(cells[k][0]) + "," + std::to_string(cells[k][1]));
  }
  for (int f = from + 100; f <= from + 420; f += 30) {
    for (int k = 0; k < members; ++k) {
      const std::string member = std::to_string(5 + k);
      at(f + 2 * k, "--select", member);
      at(f + 2 * k + 1, "--attack", "1");
      at(f + 15 + 2 * k, "--select", member);
      at(f + 16 + 2 * k, "--attack", "0");
    }
  }
  for (int k = 0; k < members; ++k) {
    at(from + 450 + 2 * k, "--select", std::to_string(5 + k));
    at(from + 451 + 2 * k, "--move", "10," + std::to_string(6 + 2 * k));
  }
  return orders;
}

TEST(SampleCampaign, ASquadThatTakesCoverAndFiresBackWinsTheOutpost) {
  struct Case {
    const char* start;
    std::vector<std::string> cam;
    int enter;
    std::vector<std::string> issued;
  };
  // The scheduled new game deploys the two who join at the start; the menu's new game (here its
  // character screen, whose Select button lies at 296,485) puts the character chosen first.
  const Case cases[] = {
      {"scheduled new game", {"1:newgame", "1:encounters:off", "2:travel:mission_name_01", "141:enter", "142:dump"},
       141, {"campaign: quartermaster issued to 2 members"}},
      {"character chosen",
       {"1:newgame", "1:encounters:off", "2:screen:charselect", "4:char:0", "6:click:296,485", "8:travel:mission_name_01",
        "150:enter", "151:dump"},
       150, {"campaign: quartermaster issued to 2 members", "campaign: quartermaster issued to 1 members"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    fixture::TempDir dir;
    ASSERT_EQ(fixture::Run(SAMPLE_GAME_BIN, {dir.path}).exit_code, 0);
    const int members = static_cast<int>(c.issued.size()) + 1;
    std::vector<std::string> extra = TakeCoverAndFireBack(members, c.enter);
    extra.push_back("--script-log");
    const fixture::RunResult r = fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", c.enter + 760, c.cam, extra));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(Matching(r.out, "campaign: quartermaster issued to "), c.issued) << r.out;
    const std::vector<std::string> squad = Matching(r.out, "STATE unit ");
    ASSERT_EQ(squad.size(), static_cast<size_t>(members)) << r.out;
    for (const std::string& unit : squad) EXPECT_NE(unit.find(" ammo=10+"), std::string::npos) << unit;
    const std::string fight = r.out.substr(0, r.out.find("frame " + std::to_string(c.enter + 451) + ": move "));
    EXPECT_NE(fight.find(" raider1 is killed by "), std::string::npos) << r.out;
    EXPECT_NE(fight.find(" raider2 is killed by "), std::string::npos) << r.out;
    EXPECT_EQ(Matching(r.out, "campaign: left mission, reputation 3").size(), 1u) << r.out;
    EXPECT_EQ(r.out.find("trigger fired: lost"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("campaign: end screen"), std::string::npos) << r.out;
  }
}

TEST(SampleCampaign, WritingTheSampleAgainKeepsThePlayersSaves) {
  fixture::TempDir dir;
  ASSERT_EQ(fixture::Run(SAMPLE_GAME_BIN, {dir.path}).exit_code, 0);
  // A save where the game keeps them, and a file the writer no longer makes.
  const std::string save = dir / "core/user/save/slot01.sav";
  const fixture::RunResult saved =
      fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", 4, {"1:newgame", "2:save:" + save}));
  ASSERT_EQ(saved.exit_code, 0) << saved.out << saved.err;
  const fixture::Bytes bytes = fixture::ReadFile(save);
  ASSERT_FALSE(bytes.empty()) << saved.out << saved.err;
  fixture::WriteFile(dir / "core/tables/stale.txt", std::string("left from an older sample\n"));

  const fixture::RunResult again = fixture::Run(SAMPLE_GAME_BIN, {dir.path});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(fixture::ReadFile(save), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "core/tables/stale.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "core/campaigns/iwk.cam"));
  const fixture::RunResult loaded = fixture::Run(KORVANE_BIN, fixture::CampaignArgs(dir / "core", 3, {"1:load:" + save}));
  ASSERT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
  EXPECT_EQ(Matching(loaded.out, "campaign: loaded " + save).size(), 1u) << loaded.out << loaded.err;
}

#endif

}  // namespace
