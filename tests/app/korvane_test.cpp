// korvane run as a real process: the command line's exits and the double-click start.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <string>

#include "app/options.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "support/process.h"
#include "support/sample_game.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using fixture::TempDir;

// A desktop session without a display, with the per-user folders inside `dir`.
std::map<std::string, std::string> PlayerEnvironment(const TempDir& dir) {
  return {{"HOME", dir / "home"},     {"XDG_DATA_HOME", dir / "data"}, {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},    {"PATH", dir / "no-bin"}};
}

std::string PrefFolder(const TempDir& dir) { return dir / "data/Halvekor/Quelmar Sarnic KZ"; }

TEST(Korvane, HelpUnknownOptionAndMissingValue) {
  fixture::RunResult help = fixture::Run(KORVANE_BIN, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out, "");
  EXPECT_EQ(help.err, game::UsageText("core"));

  fixture::RunResult bogus = fixture::Run(KORVANE_BIN, {"--bogus"});
  EXPECT_EQ(bogus.exit_code, 2);
  EXPECT_EQ(bogus.err, "unknown option --bogus\n");

  fixture::RunResult frames = fixture::Run(KORVANE_BIN, {"--frames"});
  EXPECT_EQ(frames.exit_code, 2);
  EXPECT_EQ(frames.err, "--frames needs an argument\n");

  fixture::RunResult idle = fixture::Run(KORVANE_BIN, {"--headless", "--frames", "3"});
  EXPECT_EQ(idle.exit_code, 2);
  EXPECT_EQ(idle.err, game::UsageText("core"));

  // A size out of range and one that is not two integers get the same message.
  for (const char* value : {"100000,768", "800x600"}) {
    fixture::RunResult size = fixture::Run(KORVANE_BIN, {"m.mis", "--size", value});
    EXPECT_EQ(size.exit_code, 2) << value;
    EXPECT_EQ(size.out, "") << value;
    EXPECT_EQ(size.err, "--size wants w,h, each from 64 to 16384\n") << value;
  }
}

// A value that is not wholly the number, cell or name its option takes, or lies outside the
// range the help text gives, ends the run before anything is loaded: a message that names the
// option, and exit code 2.
TEST(Korvane, OptionValuesOfTheWrongKindOrOutOfRangeAreUsageErrors) {
  struct Case {
    const char* option;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"--size", "abc", "--size wants w,h, each from 64 to 16384\n"},
      {"--frames", "abc", "--frames wants a whole number\n"},
      {"--frames", "5x", "--frames wants a whole number\n"},
      {"--frames", "", "--frames wants a whole number\n"},
      {"--frames", "99999999999999999999", "--frames wants a whole number\n"},
      {"--frames", "--headless", "--frames wants a whole number\n"},
      {"--bench", "1e3", "--bench wants a whole number\n"},
      {"--audio-volumes", "500,-3,abc", "--audio-volumes wants m[,mu[,sfx[,sp]]], each from 0 to 100\n"},
      {"--audio-volumes", "101", "--audio-volumes wants m[,mu[,sfx[,sp]]], each from 0 to 100\n"},
      {"--audio-volumes", "1,2,3,4,5", "--audio-volumes wants m[,mu[,sfx[,sp]]], each from 0 to 100\n"},
      {"--audio-volumes", "80,", "--audio-volumes wants m[,mu[,sfx[,sp]]], each from 0 to 100\n"},
      {"--time", "25:99", "--time wants HH:MM\n"},
      {"--time", "24:00", "--time wants HH:MM\n"},
      {"--time", "12:60", "--time wants HH:MM\n"},
      {"--time", "12:30:00", "--time wants HH:MM\n"},
      {"--seed", "banana", "--seed wants a whole number\n"},
      {"--seed", "12abc", "--seed wants a whole number\n"},
      {"--run-mode", "7", "--run-mode wants 0, 1 or 2\n"},
      {"--run-mode", "1.5", "--run-mode wants 0, 1 or 2\n"},
      {"--threads", "4x", "--threads wants a count from 1 to 64\n"},
      {"--difficulty", "medium", "--difficulty wants 0..4, easy, normal, hard or a factor above 0\n"},
      {"--difficulty", "-1", "--difficulty wants 0..4, easy, normal, hard or a factor above 0\n"},
      {"--difficulty", "nan", "--difficulty wants 0..4, easy, normal, hard or a factor above 0\n"},
      {"--inside-k", "2.5x", "--inside-k wants K, 0 or more\n"},
      {"--inside-k", "-1", "--inside-k wants K, 0 or more\n"},
      {"--inside-k", "inf", "--inside-k wants K, 0 or more\n"},
      {"--inside", "1,2,3,4", "--inside wants x,z or x,y,z\n"},
      {"--inside", "1,2x", "--inside wants x,z or x,y,z\n"},
      {"--centre", "9999999999,0", "--centre wants x,z or x,y,z\n"},
      {"--lights", "OFF", "--lights wants on or off\n"},
      {"--trace-every", "0", "--trace-every wants N, 1 or more\n"},
      {"--shot-every", "ab:p", "--shot-every wants T:<prefix>\n"},
      {"--shot-every", "0:p", "--shot-every wants T:<prefix>\n"},
      {"--shot-at", "3", "--shot-at wants N:<p.png>\n"},
      {"--shot-at", "x:a.png", "--shot-at wants N:<p.png>\n"},
      {"--shot-at", "-1:a.png", "--shot-at wants N:<p.png>\n"},
      {"--shot-at", "3:", "--shot-at wants N:<p.png>\n"},
      {"--trace-screen", "1,x", "--trace-screen wants i[,j...]\n"},
      {"--rand-move", "p1", "--rand-move wants a player number or all\n"},
      {"--select", "x:1", "--select wants N:<arg>\n"},
      {"--select", "-2:1", "--select wants N:<arg>\n"},
      {"--click", "10,20", "--click wants N:<arg>\n"},
      {"--ui-click", "a:1,2", "--ui-click wants N:<arg>\n"},
      {"--vehicle", "3:enter:1", "--vehicle: unknown order 'enter'\n"},
      {"--cam", "5:frobnicate:1", "--cam: unknown campaign command 'frobnicate'\n"},
      {"--cam", "5:", "--cam: unknown campaign command ''\n"},
      {"--cam", "garbage", "--cam wants N:<command>[:<args>]\n"},
      {"--cam", "x:dump", "--cam wants N:<command>[:<args>]\n"},
  };
  for (const Case& c : cases) {
    fixture::RunResult r = fixture::Run(KORVANE_BIN, {"m.mis", c.option, c.value});
    EXPECT_EQ(r.exit_code, 2) << c.option << " " << c.value;
    EXPECT_EQ(r.out, "") << c.option << " " << c.value;
    EXPECT_EQ(r.err, c.message) << c.option << " " << c.value;
  }
}

// Values the C library reads and that mean something are still taken: white space around
// numbers, signs, a single-digit hour, a volume list that stops early, a difficulty factor.
TEST(Korvane, OptionValuesReadTheCLibraryWayAreStillTaken) {
  TempDir dir;
  const std::string mission = fixture::WriteSampleGame(dir.path);
  fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--assets", dir / "core", mission, "--no-sound", "--no-ui", "--frames", " +2 ", "--size",
                    " 320,+240 ", "--time", "7:5", "--audio-volumes", "80", "--seed", "-7", "--difficulty", "2.5",
                    "--run-mode", "2", "--inside-k", "0", "--lights", "off", "--threads", "2", "--select", " 1:0",
                    "--trace-screen", "0,,1", "--cam", "0:dump"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("frame 1: select 0 ranger1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("screen frame 1 "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("screen frame 2 "), std::string::npos) << r.out;
}

TEST(Korvane, SaveFolderIsCreated) {
  TempDir dir;
  // None of these folders holds a campaign: each run fails after its set-up, with its message.
  fixture::RunResult given = fixture::Run(KORVANE_BIN, {"--campaign", "--save-dir", dir / "a/b/saves"}, {}, dir.path);
  EXPECT_EQ(given.exit_code, 1) << given.err;
  EXPECT_TRUE(fs::is_directory(dir / "a/b/saves"));

  fixture::WriteFile(dir / "game/iwk.cfg", "");
  fixture::RunResult rooted = fixture::Run(KORVANE_BIN, {"--campaign", "--assets", "game"}, {}, dir.path);
  EXPECT_EQ(rooted.exit_code, 1) << rooted.err;
  EXPECT_TRUE(fs::is_directory(dir / "game/user/save"));

  // Without roots the asset root is "core".
  fixture::RunResult plain = fixture::Run(KORVANE_BIN, {"--campaign"}, {}, dir.path);
  EXPECT_EQ(plain.exit_code, 1) << plain.err;
  EXPECT_TRUE(fs::is_directory(dir / "core/user/save"));
}

TEST(Korvane, MountsTheRootAndTheExtraArchives) {
  TempDir dir;
  fixture::ZipBuilder().Stored("tables/a.txt", "a").Deflated("gui/b.txt", "bb").Write(dir / "core/data.iwk");
  fixture::ZipBuilder().Stored("tables/c.txt", "c").Write(dir / "extra.iwk");
  fixture::WriteFile(dir / "core/iwk.cfg", "{game.runMode} {1}\n");
  fixture::WriteFile(dir / "bad.iwk", "junk");
  const std::string root = dir / "core";

  fixture::RunResult plain = fixture::Run(KORVANE_BIN, {"--campaign", "--no-ui", "--no-sound", "--assets", root, "--archive",
                                                        dir / "extra.iwk"});
  // The archives hold no campaign: the run ends after its set-up with that message.
  EXPECT_EQ(plain.exit_code, 1) << plain.err;
  EXPECT_EQ(plain.err, "campaign: cannot open " + root + "/campaigns/iwk.cam\n");
  // Archives given with --archive are not counted among the root's.
  EXPECT_EQ(plain.out, "resources: 4 files from 1 archive(s) + loose tree under " + root + "\n");

  fixture::RunResult verbose = fixture::Run(
      KORVANE_BIN, {"--campaign", "--no-ui", "--no-sound", "--assets", root, "--resources-verbose", "--archive", dir / "bad.iwk",
                    "--archive", dir / "missing.iwk"});
  EXPECT_EQ(verbose.exit_code, 1) << verbose.err;
  std::vector<std::string> out = fixture::Lines(verbose.out);
  ASSERT_EQ(out.size(), 3u) << verbose.out;
  EXPECT_EQ(out[0], "resources: 3 files from 1 archive(s) + loose tree under " + root);
  EXPECT_EQ(out[1].rfind("resources:   " + root + "/data.iwk (2 entries", 0), 0u) << out[1];
  EXPECT_EQ(out[2].rfind("resources:   " + root + "/ (", 0), 0u) << out[2];
  // Both failures on one line, in the order given; the run goes on.
  std::vector<std::string> err = fixture::Lines(verbose.err);
  ASSERT_EQ(err.size(), 2u) << verbose.err;
  EXPECT_EQ(err[1].rfind("campaign: ", 0), 0u) << err[1];
  size_t bad = err[0].find(dir / "bad.iwk"), joint = err[0].find("; "), missing = err[0].find(dir / "missing.iwk");
  EXPECT_EQ(err[0].rfind("resources: ", 0), 0u);
  EXPECT_TRUE(bad < joint && joint < missing && missing != std::string::npos) << err[0];

}

// Archive names come from the disk: the mount lines show their control bytes escaped, the
// verbose listing and a failed mount alike.
TEST(Korvane, ArchiveNamesAreShownEscaped) {
  TempDir dir;
  const std::string root = dir / "core";
  fixture::ZipBuilder().Stored("tables/a.txt", "a").Write(root + "/da\x1b[2Jta\x07.iwk");
  fixture::WriteFile(dir / "ba\x1b]0;x\x07" "d.iwk", "junk");
  fixture::RunResult r = fixture::Run(
      KORVANE_BIN, {"--campaign", "--no-ui", "--no-sound", "--assets", root, "--resources-verbose", "--archive",
                    dir / "ba\x1b]0;x\x07" "d.iwk"});
  EXPECT_FALSE(fixture::Crashed(r)) << r.err;
  for (const std::string* text : {&r.out, &r.err}) {
    EXPECT_EQ(text->find_first_of("\x1b\x07"), std::string::npos) << *text;
  }
  EXPECT_TRUE(fixture::HasLine(fixture::Lines(r.out), "resources:   " + root + "/da\\x1b[2Jta\\x07.iwk (1 entries, 0 MB)"))
      << r.out;
  EXPECT_NE(r.err.find("resources: " + dir.path + "/ba\\x1b]0;x\\x07d.iwk: too small to be a zip"), std::string::npos)
      << r.err;
}

// An asset folder named on the command line that is no folder, or that leaves nothing mounted
// once the extra archives are in, ends the run at once with its reason, a campaign run and a
// mission run alike: no summary, even when verbose, and no empty game played. An empty folder
// under an archive that holds the game plays.
TEST(Korvane, AnAssetFolderThatMountsNothingEndsTheRun) {
  TempDir dir;
  const std::string mission = fixture::WriteSampleGame(dir / "game");
  fs::create_directories(dir / "empty");
  fixture::WriteFile(dir / "broken/data.iwk", "junk");
  fixture::MissionBuilder sample = fixture::SampleGameMission();
  fixture::ZipBuilder whole;
  for (const auto& [path, bytes] : sample.files) whole.Deflated(path, bytes);
  whole.Deflated(sample.missionPath, sample.WorldBytes());
  whole.Write(dir / "whole.iwk");
  const std::string nothingThere = ": nothing to mount (no readable .iwk archive, no other file)";
  struct Case {
    const char* root;
    std::string archive;  // an --archive over the root, when not empty
    std::vector<std::string> err;
  };
  const Case cases[] = {
      {"nothing", "", {"resources: --assets " + dir / "nothing" + ": no such folder"}},
      {"nothing", dir / "whole.iwk", {"resources: --assets " + dir / "nothing" + ": no such folder"}},
      {"empty", "", {"resources: --assets " + dir / "empty" + nothingThere}},
      {"empty",
       dir / "missing.iwk",
       {"resources: cannot open " + dir / "missing.iwk", "resources: --assets " + dir / "empty" + nothingThere}},
      {"broken",
       "",
       {"resources: " + dir / "broken/data.iwk" + ": too small to be a zip",
        "resources: --assets " + dir / "broken" + nothingThere}},
  };
  const std::vector<std::string> campaignRun = {"--campaign", "--resources-verbose"};
  const std::vector<std::string> missionRun = {mission, "--frames", "2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " " + c.archive);
    for (const std::vector<std::string>& args : {campaignRun, missionRun}) {
      std::vector<std::string> line = {"--no-ui", "--no-sound", "--headless", "--assets", dir / c.root};
      if (!c.archive.empty()) line.insert(line.end(), {"--archive", c.archive});
      line.insert(line.end(), args.begin(), args.end());
      fixture::RunResult r = fixture::Run(KORVANE_BIN, line, {}, dir.path);
      EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(fixture::Lines(r.err), c.err);
    }
  }

  fixture::RunResult played =
      fixture::Run(KORVANE_BIN,
                   {"--no-ui", "--no-sound", "--assets", dir / "empty", "--archive", dir / "whole.iwk",
                    fixture::kSampleMission, "--frames", "2"},
                   {}, dir.path);
  EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(fixture::Lines(played.out)[0], "resources: " + std::to_string(sample.files.size() + 1) +
                                               " files from 0 archive(s) + loose tree under " + dir / "empty");
}

TEST(Korvane, DoubleClickFindsTheWorkingFolderAndLogs) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "game/Core/data.iwk");
  for (const char* psn : {"", "-psn_0_12345"}) {
    SCOPED_TRACE(psn);
    std::vector<std::string> args;
    if (*psn) args.push_back(psn);
    fixture::RunResult run = fixture::Run(KORVANE_BIN, args, PlayerEnvironment(dir), dir / "game");
    // The archive holds no campaign: the run fails after mounting, and says so in the log.
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // Standard error was no terminal: everything went to the log.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    std::string log = fixture::ReadText(PrefFolder(dir) + "/korvane.log");
    EXPECT_EQ(log.rfind("resources: 1 files from 1 archive(s) + loose tree under " + dir / "game/", 0), 0u)
        << log;
    EXPECT_EQ(fixture::Lines(log)[0].substr(fixture::Lines(log)[0].size() - 5), "/Core") << log;
    EXPECT_NE(log.find("\ncampaign: cannot open "), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(PrefFolder(dir) + "/saves"));
    EXPECT_FALSE(fs::exists(PrefFolder(dir) + "/game-folder.txt"));
  }
}

TEST(Korvane, DoubleClickUsesTheRememberedFolder) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "game/core/data.iwk");
  fixture::WriteFile(PrefFolder(dir) + "/game-folder.txt", dir / "game/core" + "\r\n");
  fixture::WriteFile(PrefFolder(dir) + "/korvane.log", "an older run\n");
  fs::create_directories(dir / "elsewhere");
  fixture::RunResult run = fixture::Run(KORVANE_BIN, {}, PlayerEnvironment(dir), dir / "elsewhere");
  // The archive holds no campaign: the run fails after mounting, and says so in the log.
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.err, "");
  // The log holds the current run only, which mounted the remembered folder.
  std::vector<std::string> log = fixture::Lines(fixture::ReadText(PrefFolder(dir) + "/korvane.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "resources: 1 files from 1 archive(s) + loose tree under " + dir / "game/core");
  EXPECT_EQ(std::count(log.begin(), log.end(), "an older run"), 0);
  EXPECT_FALSE(fs::exists(dir / "elsewhere/core"));
}

TEST(Korvane, DoubleClickWithoutGameOrDisplayGivesUpQuietly) {
  TempDir dir;
  fs::create_directories(dir / "empty");
  fixture::RunResult run = fixture::Run(KORVANE_BIN, {}, PlayerEnvironment(dir), dir / "empty");
  EXPECT_EQ(run.exit_code, 0);
  // The display libraries may complain first; the question's text comes last.
  const std::string question =
      "Quelmar Sarnic KZ plays your own copy of Quelmar Sarnic: Ironwake.\n\n"
      "Choose the game's folder: the one with the core folder in it.\n";
  ASSERT_GE(run.err.size(), question.size());
  EXPECT_EQ(run.err.substr(run.err.size() - question.size()), question);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(PrefFolder(dir) + "/korvane.log"));
  EXPECT_FALSE(fs::exists(dir / "empty/core"));
}

TEST(Korvane, AShortPsnWordIsAMissionPath) {
  TempDir dir;
  fixture::RunResult run = fixture::Run(KORVANE_BIN, {"-psn"}, PlayerEnvironment(dir), dir.path);
  // Loaded as a mission, which does not exist.
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("-psn: "), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(PrefFolder(dir) + "/korvane.log"));
  EXPECT_TRUE(fs::is_directory(dir / "core/user/save"));
}

}  // namespace
