// Loading built missions with the real korvane: the load summary and report, the mission
// dumps, the manifest, load errors and the warnings of missing tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mission_setup.h"
#include "support/files.h"
#include "support/mission_builder.h"
#include "support/mission_summary.h"
#include "support/process.h"
#include "support/script_builder.h"

namespace {

using fixture::EshBuilder;
using fixture::MissionBuilder;

#ifdef KORVANE_BIN

// Writes the mission's files into dir, then runs one frame without sound or interface. The caller
// owns dir, so it can read files the run wrote and use the folder again for a second run.
fixture::RunResult RunMission(const fixture::TempDir& dir, const MissionBuilder& m,
                              std::vector<std::string> extra = {}) {
  m.Write(dir.path);
  // The mission first: an option's optional value would take a path that follows it.
  std::vector<std::string> args = {"--assets", dir.path, "--no-sound", "--frames", "1", "--no-ui", dir / m.missionPath};
  // "--entity-dump" is such an option: it works alone or with a filter such as "vehicles".
  args.insert(args.end(), extra.begin(), extra.end());
  return fixture::Run(KORVANE_BIN, args);
}

// The line after the mission path: the load summary.
std::string SummaryOf(const fixture::RunResult& r, const std::string& missionPath) {
  const std::vector<std::string> lines = fixture::Lines(r.out);
  // Stops one short of the end because the summary is the line after the match. When the path is
  // never printed, the whole output is returned, so the failed comparison shows what happened.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == missionPath) return lines[i + 1];
  }
  return "(no summary) " + r.out + r.err;
}

// Takes a plain function pointer, so the lambdas in the case table must not capture anything.
MissionBuilder WithTiles(void (*add)(MissionBuilder&)) {
  MissionBuilder m = fixture::SampleMission();
  add(m);
  return m;
}

// Cuts the summary at "; script" and compares both halves. A half that is left empty in the table
// is not checked.
TEST(MissionE2E, SummaryLines) {
  struct Case {
    const char* name;
    MissionBuilder mission;
    std::vector<std::string> args;
    std::string head;  // the summary up to its script part
    std::string tail;  // what follows "; "
  };
  MissionBuilder empty;
  empty.RaceTables().AiTable();
  MissionBuilder scripted = fixture::SampleMission();
  fixture::ScriptBuilder script;
  // Gives the "1 zones" and "2 teams" of the scripted case; the Controller and BaseAI entities
  // placed below give its two ai counts.
  script.Zone("Camp", {0, 0, 0}, {2, 1, 4}).Team("Squad").Team("Raiders");
  scripted.sections.push_back(script.Build());
  scripted.Place("Controller", EshBuilder().Int("Player Index", 1));
  EshBuilder ai;
  fixture::Ref(ai, "Attached", 2);
  scripted.Place("BaseAI", ai);
  // Worked out from a fresh sample mission, so the expected counts follow the sample when it
  // changes.
  const fixture::ExpectedSummary sample = fixture::ExpectSummary(fixture::SampleMission());
  // The sample's one spawn point takes the first recruit, a rook with the soldier's animated
  // look; the second rook finds no free spawn point and the ghost has no prototype.
  fixture::ExpectedSummary squad = sample;
  // The net change is one: SpawnAndSquadReport shows two rooks placed, at indexes 6 and 7, and the
  // map's own hero drops out when a squad is given. From the sample's 7 entities that makes 7 - 1
  // + 2 = 8.
  squad.entities += 1;
  squad.animatedEntities += 1;
  // The tile counts build on the sample's 144 placed tiles. The invisible tile makes 145 and still
  // carries walkers: it spans 48 to 52 both ways, 4 x 4 = 16 cells, so 2288 are walkable against
  // 2272 in the roof case.
  const Case cases[] = {
      {"sample", fixture::SampleMission(), {}, sample.Head(),
       "script: 0 triggers, 0 zones, 0 players, 0 teams, 0 speech nodes, 0 minimap objectives; ai 0 baseAI, 0 "
       "controllers"},
      {"squad", fixture::SampleMission(), {"--squad", "rook,rook,ghost"}, squad.Head(), ""},
      {"invisible", WithTiles([](MissionBuilder& m) { m.Tile(1, {48, 0, 48}, {52, 0, 52}, 0x0080); }), {},
       "tiles 2/2 protos (0 animated), 145 placed (1 invisible, 0 roof); entities 7 (3 animated); lights 1 (1 "
       "flickering); nav 64x64 cells (2288 walkable); screen 576x288",
       ""},
      {"roof", WithTiles([](MissionBuilder& m) {
         fixture::TileLook look;
         look.kind = 0;
         // A new prototype, so the count goes from 2/2 to 3/3. The tile is counted as a roof and
         // adds no walkable cells.
         m.Tile(m.TileProto("tiles/roofs/tin.til", look), {10, 20, 10}, {14, 22, 14});
       }),
       {"--inside", "30,30"},
       "tiles 3/3 protos (0 animated), 145 placed (0 invisible, 1 roof); entities 7 (3 animated); lights 1 (1 "
       "flickering); nav 64x64 cells (2272 walkable); screen 576x288",
       ""},
      {"animated", WithTiles([](MissionBuilder& m) {
         fixture::TileLook look;
         look.frames = 4;
         // Four frames make this prototype the one counted as animated.
         m.Tile(m.TileProto("tiles/ground/water.til", look), {48, -1, 0}, {52, -1, 4});
         // This prototype fails to load, which gives 3 of 4, but its tile still counts as placed:
         // 144 + 2 = 146.
         m.Tile(m.MissingProto("tiles/ground/lost.til"), {52, 0, 0}, {56, 0, 4});
       }),
       {},
       "tiles 3/4 protos (1 animated), 146 placed (0 invisible, 0 roof); entities 7 (3 animated); lights 1 (1 "
       "flickering); nav 64x64 cells (2320 walkable); screen 600x288",
       ""},
      {"empty", empty, {},
       "tiles 0/0 protos (0 animated), 0 placed (0 invisible, 0 roof); entities 0 (0 animated); lights 0 (0 "
       "flickering); nav 64x64 cells (0 walkable); screen 0x0",
       "script: 0 triggers, 0 zones, 0 players, 0 teams, 0 speech nodes, 0 minimap objectives; ai 0 baseAI, 0 "
       "controllers"},
      {"scripted", scripted, {}, "",
       "script: 0 triggers, 1 zones, 0 players, 2 teams, 0 speech nodes, 0 minimap objectives; ai 1 baseAI, 1 "
       "controllers"},
  };
  for (const Case& c : cases) {
    // A new folder for every case, so files of an earlier mission can't be picked up.
    fixture::TempDir dir;
    const fixture::RunResult r = RunMission(dir, c.mission, c.args);
    EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
    const std::string summary = SummaryOf(r, dir / c.mission.missionPath);
    const size_t split = summary.find("; script");
    if (!c.head.empty()) {
      EXPECT_EQ(summary.substr(0, split), c.head) << c.name;
    }
    if (!c.tail.empty()) {
      // Skips the "; " so that the tail starts with "script". The npos check is needed because
      // npos + 2 would wrap round to 1.
      EXPECT_EQ(summary.substr(split == std::string::npos ? 0 : split + 2), c.tail) << c.name;
    }
  }
}

TEST(MissionE2E, SpawnAndSquadReport) {
  fixture::TempDir dir;
  // The unknown ghost stands between two rooks to show that it is reported on the error output
  // without stopping the run or the recruit after it.
  const fixture::RunResult r = RunMission(dir, fixture::SampleMission(), {"--squad", "rook,ghost,rook"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Compares the complete list, so a second spawn point line would fail too. The recruits stand 6
  // units from the point, one along each axis.
  EXPECT_EQ(fixture::Matching(r.out, "spawn point"),
            std::vector<std::string>{
                "spawn point         world (24, 0, 24); squad 2 placed [6] Soldier @24,0,18 [7] Soldier @30,0,24"});
  EXPECT_NE(r.err.find("  SQUAD ghost: "), std::string::npos) << r.err;
}

TEST(MissionE2E, EntityDumpShowsTheSquadInPlaceOfTheMapsActors) {
  fixture::TempDir dir;
  const fixture::RunResult r = RunMission(dir, fixture::SampleMission(), {"--squad", "rook", "--entity-dump"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Two of the 13 slots are empty and get no line, which is why 11 slot lines are expected below.
  // Slots count from 0, so the recruit added last is slot 12.
  EXPECT_EQ(fixture::Matching(r.out, "entity_file")[0], "entity_file v3: 13 slots, 11 live");
  const std::vector<std::string> slots = fixture::Matching(r.out, "slot ");
  ASSERT_EQ(slots.size(), 11u);
  // The first 50 characters stop right after "entities/", so the file name behind it isn't
  // checked.
  EXPECT_EQ(slots.back().substr(0, 50), "slot   12 id     0/    0  Actor          entities/");
  EXPECT_NE(slots.back().find("frame=1 world=(24,0,18)"), std::string::npos) << slots.back();
  EXPECT_EQ(r.out.find("mapHero"), std::string::npos);
  EXPECT_NE(r.out.find("guard1"), std::string::npos);
  EXPECT_NE(r.out.find("      Player Index                 t=3   4 bytes  0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("      Tag Name                     t=4   10 bytes  guard1\n"), std::string::npos);

  fixture::TempDir filtered;
  // The filter value cuts the same dump down to two slots.
  const fixture::RunResult f = RunMission(filtered, fixture::SampleMission(), {"--entity-dump", "vehicles"});
  EXPECT_EQ(fixture::Matching(f.out, "slot ").size(), 2u) << f.out;
}

TEST(MissionE2E, CombatantRecords) {
  fixture::TempDir dir;
  const fixture::RunResult r = RunMission(dir, fixture::SampleMission(), {"--entities", "--stats"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = fixture::Matching(r.out, "ENT ");
  ASSERT_EQ(lines.size(), 2u) << r.out;
  // rfind with position 0 can match only at the start of the line, so this is a prefix test.
  EXPECT_EQ(lines[0].rfind("ENT index=0 internal=- tag=guard1 race=Human ent=entities/units/soldier.ent class=Actor "
                           "race_index=0 hp=18 maxhp=18 hp_bonus=0 ac=6 ac_base=6 armour_ac=0 ap=8 maxap=8 ",
                           0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find(" armour=- hand_r=entities/weapons/Punches/Fist.ent xp=0 level=1 primary=6,6,6,5,5,6,5 "
                          "skills="),
            std::string::npos)
      << lines[0];
  // The 8 skips " skills=" itself. The 17 commas counted below then mean 18 skill values.
  const std::string skills = lines[0].substr(lines[0].find(" skills=") + 8);
  EXPECT_EQ(std::count(skills.begin(), skills.end(), ','), 17);
  EXPECT_EQ(fixture::Matching(r.out, "spawn point").size(), 0u);  // the dump ends the run first
}

TEST(MissionE2E, TriggersDump) {
  MissionBuilder m = fixture::SampleMission();
  fixture::ScriptBuilder script;
  fixture::TriggerSpec start;
  start.name = "opening";
  start.Do("Wait", EshBuilder().Float("Seconds", 2));
  script.Zone("Camp", {0, 0, 0}, {2, 1, 4}).Triggers({start});
  m.sections.push_back(script.Build());
  fixture::TempDir dir;
  const fixture::RunResult r = RunMission(dir, m, {"--triggers"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("opening"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Camp"), std::string::npos);
  // The sample's load summary begins with "tiles 2/2", so its absence shows that the dump took its
  // place.
  EXPECT_EQ(r.out.find("tiles 2/2"), std::string::npos);
}

TEST(MissionE2E, Manifest) {
  fixture::TempDir dir;
  const std::string path = dir / "out/manifest.txt";
  // Creates the out folder beforehand. The program doesn't make missing folders for a manifest, as
  // the failing run at the end shows.
  fixture::WriteFile(dir / "out/keep", std::string());
  const fixture::RunResult r = RunMission(dir, fixture::SampleMission(), {"--manifest", path});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> files = fixture::Lines(fixture::ReadText(path));
  EXPECT_NE(r.out.find("manifest: " + std::to_string(files.size()) + " files -> " + path), std::string::npos);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  for (const char* used : {"tiles/ground/dirt.til", "sprites/units/soldier.spr", "entities/units/soldier.ent",
                           "entities/props/crate.ent", "entities/weapons/rifle.ent"}) {
    // Exactly one match means that a file used several times is listed once. The search is for
    // part of a line, so a leading folder does no harm.
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [&](const std::string& f) { return f.find(used) != std::string::npos; }),
              1)
        << used;
  }

  const fixture::RunResult bad = RunMission(dir, fixture::SampleMission(), {"--manifest", dir / "no/such/dir/m.txt"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("cannot write " + (dir / "no/such/dir/m.txt")), std::string::npos) << bad.err;
}

TEST(MissionE2E, LoadErrorsEndTheRunWithOne) {
  MissionBuilder huge = fixture::SampleMission();
  // Both bounds count, so 0 to 9999 gives the 10000 cells named in the error.
  huge.map.Bounds({0, 0, 0}, {9999, 8, 9999});
  MissionBuilder damaged = fixture::SampleMission();
  damaged.missionPath = "campaigns/missions/damaged.mis";
  struct Case {
    const char* name;
    MissionBuilder mission;
    std::string error;
  };
  const Case cases[] = {
      {"huge", huge, "navigation grid of 10000 x 10000 cells is too large"},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    const fixture::RunResult r = RunMission(dir, c.mission);
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_NE(r.err.find(dir / c.mission.missionPath + ": " + c.error), std::string::npos) << r.err;
  }
  fixture::TempDir dir;
  fixture::SampleMission().Write(dir.path);
  // 64 bytes of the same letter stand for a file that exists but can't be read as a mission, next
  // to one that doesn't exist.
  fixture::WriteFile(dir / "broken.mis", fixture::Bytes(64, 'x'));
  for (const std::string& name : {std::string("missing.mis"), std::string("broken.mis")}) {
    const fixture::RunResult r =
        fixture::Run(KORVANE_BIN, {"--assets", dir.path, "--no-sound", "--no-ui", "--frames", "1", dir / name});
    EXPECT_EQ(r.exit_code, 1) << name;
    // The error output must begin with the path as it was given; the 2 covers the colon and space
    // after it.
    EXPECT_EQ(r.err.compare(0, (dir / name).size() + 2, dir / name + ": "), 0) << r.err;
  }
}

TEST(MissionE2E, WarningsOfMissingTablesAndDamagedEntities) {
  // Takes away two tables and damages one entity slot before the mission is written. Each brings
  // one warning, in the order entities, races, AI, and the run still ends with 0.
  MissionBuilder m = fixture::SampleMission();
  m.files.erase("tables/races.txt");
  m.files.erase("tables/aitable.txt");
  m.entities.RawSlot(1, 1, 40);
  fixture::TempDir dir;
  const fixture::RunResult r = RunMission(dir, m);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> errors = fixture::Lines(r.err);
  // Has to stop the test on a different count, because errors[0] to errors[2] are read next.
  ASSERT_EQ(errors.size(), 3u) << r.err;
  // The comparison ends after the first letter of the reason, which leaves the rest of the wording
  // open.
  EXPECT_EQ(errors[0].compare(0, 19, "mission entities: s"), 0) << errors[0];
  EXPECT_EQ(errors[1].compare(0, 14, "  races.txt: c"), 0) << errors[1];
  EXPECT_NE(errors[1].find("(no unarmed attacks)"), std::string::npos);
  EXPECT_EQ(errors[2].compare(0, 7, "  AI: c"), 0) << errors[2];
  EXPECT_NE(errors[2].find("(natures and demeanours unavailable)"), std::string::npos);
}

#endif

// Needs no program binary, so it stands outside the KORVANE_BIN block. Values are read with or
// without a space before them and with either line end, and the sound setting doesn't disturb
// them.
TEST(MainConfig, RunAndFormationModes) {
  game::App app;
  game::ApplyMainConfig("{game.runMode} {2}\n{game.formationMode}{3}\r\n{sound.masterVolume} {40}\n", false, app);
  EXPECT_EQ(app.runMode, 2);
  EXPECT_EQ(app.formationMode, 3);
  game::App given;
  given.runMode = 1;
  // With true, the run mode already set to 1 wins over the 2 in the text, while the formation mode
  // is still read. The line without a value is passed over, and the 4 counts though no newline
  // follows it.
  game::ApplyMainConfig("{game.runMode} {2}\n{game.formationMode}\n{game.formationMode} {4}", true, given);
  EXPECT_EQ(given.runMode, 1);
  EXPECT_EQ(given.formationMode, 4);
}

}  // namespace
