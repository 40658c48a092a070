/*
 * Checks how the launcher turns a double-click into a ready player setup: finding the game folder,
 * asking for it, remembering it, and building the arguments and error texts. The tests lay out
 * temporary folder trees and call ResolvePlayerSetupWith with a FakeDesktop, whose callbacks
 * answer from a script and record what was shown. Where the real picker runs, PATH is first
 * pointed into the temporary folder, so a fake zenity, or none, is found there. The recorded
 * questions, errors and picker runs are then compared with the setup that came out.
 */
#include "app/launcher.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using fixture::TempDir;

// Compared in full with what was asked. It also comes back after a cancelled picker, while a
// rejected folder brings the NoArchives text instead.
const std::string kFirstQuestion =
    "Quelmar Sarnic KZ plays your own copy of Quelmar Sarnic: Ironwake.\n\n"
    "Choose the game's folder: the one with the core folder in it.";

// The question that follows a wrong pick. It holds the path just as it was picked, so a test can
// tell which folder was turned down.
std::string NoArchives(const std::string& picked) {
  return "That folder doesn't hold the game's .iwk archives:\n" + picked +
         "\n\nChoose the Quelmar Sarnic folder, or the core folder inside it.";
}

// Sets PATH for one test and puts the old value back.
struct PathOverride {
  std::string old;
  // Tells an unset PATH from an empty one. Without it the destructor would leave an empty PATH
  // where there had been none.
  bool had;
  // Changes the environment of the whole process, which programs started by the picker inherit.
  // Declare it as a named local so it lasts until the end of the test.
  explicit PathOverride(const std::string& path) {
    const char* current = std::getenv("PATH");
    had = current != nullptr;
    // Copied before setenv runs, because the text getenv points to may be changed or freed by it.
    if (had) old = current;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathOverride() {
    if (had) {
      setenv("PATH", old.c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
};

// A desktop whose question box answers from a script and keeps every text it showed.
struct FakeDesktop {
  // Needs at least one entry before a question is asked, since the index is worked out from size()
  // - 1.
  std::vector<int> answers;  // the last one repeats
  std::vector<std::string> asked;
  std::vector<std::string> errors;
  int picks = 0;

  // The callbacks keep a pointer to this object, so it must outlive the returned desktop and stay
  // where it is. With realPicker the real PickFolder is used and picks stays 0.
  game::LauncherDesktop Make(bool realPicker) {
    game::LauncherDesktop desktop;
    desktop.ask = [this](const std::string& text) {
      asked.push_back(text);
      // The text is stored first, so asked.size() is at least 1 here. With answers {1, 1, 0} a
      // fourth question would use min(3, 2) = 2 and get 0 again.
      size_t i = std::min(asked.size() - 1, answers.size() - 1);
      return answers[i];
    };
    if (realPicker) {
      desktop.pick = game::PickFolder;
    } else {
      // Acts as a user who closes the picker: the call is counted, and neither the path nor the
      // error text is written.
      desktop.pick = [this](const std::string&, std::string*) {
        ++picks;
        return static_cast<int>(game::kPickCancelled);
      };
    }
    desktop.showError = [this](const std::string& text) { errors.push_back(text); };
    return desktop;
  }
};

// No arguments, or a single one starting with "-psn_", count as a start by a player; macOS can add
// such an argument when Finder opens a program. "-psn" lacks the underscore and a further "x"
// makes two arguments, so both are command line use.
TEST(Launcher, PlayerLaunchKinds) {
  struct Case {
    std::vector<const char*> argv;
    bool player;
  };
  const std::vector<Case> cases = {
      {{}, true},
      {{"korvane"}, true},
      {{"korvane", "-psn_0_12345"}, true},
      {{"korvane", "-psn_"}, true},
      {{"korvane", "-psn"}, false},
      {{"korvane", "-psn_0_1", "x"}, false},
      {{"korvane", "--help"}, false},
      {{"korvane", "m.mis"}, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = c.argv;
    // Ends the array with null as main's argv does. The count passed below is taken from c.argv
    // and so leaves the null out.
    argv.push_back(nullptr);
    EXPECT_EQ(game::IsPlayerLaunch(static_cast<int>(c.argv.size()), argv.data()), c.player)
        << c.argv.size() << (c.argv.size() > 1 ? c.argv[1] : "");
  }
}

// Names are matched without regard to case, as DATA.IWK and Core show. The search goes no deeper
// than the core subfolder, so deep/core/x/a.iwk is not found, and core2 doesn't pass for core.
TEST(Launcher, FindCoreLooksInTheFolderAndItsCoreSubfolder) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "upper/DATA.IWK");
  fixture::WriteGameArchive(dir / "game/Core/a.iwk");
  fixture::WriteGameArchive(dir / "other/core2/a.iwk");
  fixture::WriteGameArchive(dir / "deep/core/x/a.iwk");
  fs::create_directories(dir / "folder/a.iwk");  // a folder is no archive
  fixture::WriteFile(dir / "plain/readme.txt", "x");
  fixture::WriteGameArchive(dir / "real/z.iwk");
  fs::create_directories(dir / "linked");
  // A link to an archive counts as an archive, unlike a folder that merely has the ending.
  fs::create_symlink(dir / "real/z.iwk", dir / "linked/l.iwk");

  std::string core;
  EXPECT_TRUE(game::FindCore(dir / "upper", &core));
  EXPECT_EQ(core, dir / "upper");
  EXPECT_TRUE(game::FindCore(dir / "game", &core));
  EXPECT_EQ(core, dir / "game/Core");
  EXPECT_TRUE(game::FindCore(dir / "linked", &core));
  EXPECT_EQ(core, dir / "linked");
  // A marker that shows whether a failed search, the one with an empty path included, leaves the
  // caller's string alone.
  core = "unchanged";
  for (const char* folder : {"other", "deep", "folder", "plain", "missing"}) {
    EXPECT_FALSE(game::FindCore(dir / folder, &core)) << folder;
  }
  EXPECT_FALSE(game::FindCore("", &core));
  EXPECT_EQ(core, "unchanged");
  // HasArchives looks at the given folder alone; stepping into Core is FindCore's part.
  EXPECT_FALSE(game::HasArchives(dir / "game"));
  EXPECT_TRUE(game::HasArchives(dir / "game/Core"));
}

TEST(Launcher, FindsTheProgramFolderFirst) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "base/core/a.iwk");
  FakeDesktop fake;
  // 0 is the answer that quits, so an unexpected question would make the call fail instead of
  // looping.
  fake.answers = {0};
  game::PlayerSetup setup;
  ASSERT_TRUE(game::ResolvePlayerSetupWith(&setup, dir / "pref", dir / "base", fake.Make(false)));
  EXPECT_EQ(setup.coreFolder, dir / "base/core");
  EXPECT_EQ(setup.saveFolder, dir / "pref/saves");
  EXPECT_EQ(setup.logPath, dir / "pref/korvane.log");
  EXPECT_TRUE(fake.asked.empty());
  EXPECT_FALSE(fs::exists(dir / "pref/game-folder.txt"));  // only a picked folder is remembered
}

// From X.app/Contents/Resources the search climbs three levels to the folder that holds the
// bundle, then tries it and its core subfolder. That gives beside/core in the first case and holds
// itself in the second.
TEST(Launcher, FindsTheFolderBesideAnApplicationBundle) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "beside/core/a.iwk");
  fixture::WriteGameArchive(dir / "holds/a.iwk");
  fixture::WriteGameArchive(dir / "plain/a.iwk");
  fs::create_directories(dir / "beside/X.app/Contents/Resources");
  fs::create_directories(dir / "holds/X.app/Contents/Resources");
  fs::create_directories(dir / "plain/Resources");
  struct Case {
    std::string base;
    std::string core;  // empty: not found
  };
  const std::vector<Case> cases = {
      {dir / "beside/X.app/Contents/Resources", dir / "beside/core"},
      {dir / "holds/X.app/Contents/Resources", dir / "holds"},
      {dir / "plain/Resources", ""},  // no bundle: its parents are no candidates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    FakeDesktop fake;
    fake.answers = {0};
    game::PlayerSetup setup;
    // Success and a filled coreFolder must go together: when nothing is found, the call returns
    // false and the field stays empty.
    EXPECT_EQ(game::ResolvePlayerSetupWith(&setup, dir / "pref", c.base, fake.Make(false)), !c.core.empty());
    EXPECT_EQ(setup.coreFolder, c.core);
  }
}

// Both the carriage return and the newline have to be cut off, or the path would name no existing
// folder. The base folder is never created, so the result can come from the remembered path alone.
TEST(Launcher, RemembersAFolderWithWindowsLineEnds) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "game/core/a.iwk");
  fixture::WriteFile(dir / "pref/game-folder.txt", dir / "game/core" + "\r\n");
  FakeDesktop fake;
  fake.answers = {0};
  game::PlayerSetup setup;
  ASSERT_TRUE(game::ResolvePlayerSetupWith(&setup, dir / "pref", dir / "base", fake.Make(false)));
  EXPECT_EQ(setup.coreFolder, dir / "game/core");
  EXPECT_TRUE(fake.asked.empty());
}

// The archive lies directly in base, so base itself is the core folder, and saves and log go below
// its user folder.
TEST(Launcher, WithoutAPreferenceFolderTheUserFolderLivesInCore) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "base/a.iwk");
  FakeDesktop fake;
  fake.answers = {0};
  game::PlayerSetup setup;
  ASSERT_TRUE(game::ResolvePlayerSetupWith(&setup, "", dir / "base", fake.Make(false)));
  EXPECT_EQ(setup.coreFolder, dir / "base");
  EXPECT_EQ(setup.saveFolder, dir / "base/user/quelmar-sarnic-kz/saves");
  EXPECT_EQ(setup.logPath, dir / "base/user/quelmar-sarnic-kz/korvane.log");
}

// A 0 and a negative answer both end the search after one question, without opening the picker.
TEST(Launcher, QuitGivesUpWithoutAPicker) {
  TempDir dir;
  FakeDesktop fake;
  fake.answers = {0};
  game::PlayerSetup setup;
  EXPECT_FALSE(game::ResolvePlayerSetupWith(&setup, dir / "pref", dir / "base", fake.Make(false)));
  EXPECT_EQ(fake.asked, (std::vector<std::string>{kFirstQuestion}));
  EXPECT_EQ(fake.picks, 0);
  EXPECT_EQ(setup.coreFolder, "");

  FakeDesktop noBox;
  noBox.answers = {-1};
  EXPECT_FALSE(game::ResolvePlayerSetupWith(&setup, dir / "pref", dir / "base", noBox.Make(false)));
  EXPECT_EQ(noBox.asked.size(), 1u);
  EXPECT_EQ(noBox.picks, 0);
}

// Answer 1 opens the picker, which hands out wrong1, wrong2 and game in turn. That makes three
// questions and three runs, the second and third question naming the folder rejected just before.
TEST(Launcher, WrongFoldersAreNamedUntilTheRightOneIsPicked) {
  TempDir dir;
  fixture::WriteGameArchive(dir / "game/CORE/a.iwk");
  fs::create_directories(dir / "wrong1");
  fs::create_directories(dir / "wrong2");
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "pref");  // SDL creates the preference folder
  fixture::WriteFakeZenity(dir / "bin", {dir / "wrong1", dir / "wrong2", dir / "game"});
  // The bin folder is the whole PATH, so a zenity installed on the machine can't be started by
  // mistake.
  PathOverride path(dir / "bin");
  FakeDesktop fake;
  fake.answers = {1};
  game::PlayerSetup setup;
  ASSERT_TRUE(game::ResolvePlayerSetupWith(&setup, dir / "pref", dir / "base", fake.Make(true)));
  EXPECT_EQ(fake.asked, (std::vector<std::string>{kFirstQuestion, NoArchives(dir / "wrong1"),
                                                  NoArchives(dir / "wrong2")}));
  EXPECT_EQ(fixture::FakeZenityRuns(dir / "bin"), 3);
  EXPECT_EQ(fixture::FakeZenityArguments(dir / "bin"),
            "--file-selection --directory --title=Choose your Quelmar Sarnic folder");
  EXPECT_EQ(setup.coreFolder, dir / "game/CORE");
  // What is stored is the core folder that was found, game/CORE, not the picked folder game.
  EXPECT_EQ(fixture::ReadText(dir / "pref/game-folder.txt"), dir / "game/CORE" + "\n");
  // The file was written through a temporary one that is gone now.
  size_t files = 0;
  // Counts the entries of the preference folder; a temporary file left behind would make it 2.
  for (const auto& entry : fs::directory_iterator(dir / "pref")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

// Without a path to hand out, the fake zenity acts as cancelled. Answers 1, 1, 0 therefore give
// two picker runs and three questions, the last of which quits, and nothing is remembered.
TEST(Launcher, ACancelledPickerAsksAgain) {
  TempDir dir;
  fs::create_directories(dir / "bin");
  fixture::WriteFakeZenity(dir / "bin", {});
  PathOverride path(dir / "bin");
  FakeDesktop fake;
  fake.answers = {1, 1, 0};
  game::PlayerSetup setup;
  EXPECT_FALSE(game::ResolvePlayerSetupWith(&setup, dir / "pref", dir / "base", fake.Make(true)));
  EXPECT_EQ(fake.asked, (std::vector<std::string>{kFirstQuestion, kFirstQuestion, kFirstQuestion}));
  EXPECT_EQ(fixture::FakeZenityRuns(dir / "bin"), 2);
  EXPECT_FALSE(fs::exists(dir / "pref/game-folder.txt"));
}

TEST(Launcher, NoPickerGivesUpWithItsText) {
  TempDir dir;
  // Mixes an existing folder without zenity, a relative entry and an empty one after the last
  // colon.
  PathOverride path(dir.path + ":relative/bin:");  // no zenity anywhere
  std::string picked = "unchanged";
  EXPECT_EQ(game::PickFolder("Choose your Quelmar Sarnic folder", &picked), game::kNoPicker);
  EXPECT_EQ(picked, "unchanged");

  FakeDesktop fake;
  // This answer repeats, so treating a missing picker like a cancelled one would ask forever. One
  // question followed by one error shows that the loop ends.
  fake.answers = {1};
  game::PlayerSetup setup;
  EXPECT_FALSE(game::ResolvePlayerSetupWith(&setup, dir / "pref", dir / "base", fake.Make(true)));
  EXPECT_EQ(fake.asked.size(), 1u);
  EXPECT_EQ(fake.errors, (std::vector<std::string>{
                             "There's no folder picker on this system.\n\n"
                             "Put korvane next to your Quelmar Sarnic core folder, or start it with\n"
                             "korvane --campaign --assets <path to core>"}));
}

TEST(Launcher, PickerAnswers) {
  TempDir dir;
  fs::create_directories(dir / "bin");
  // The picker must pass over a PATH entry that doesn't exist and go on to the next.
  PathOverride path("/nonexistent:" + dir / "bin");
  fixture::WriteFakeZenity(dir / "bin", {dir / "picked folder"});
  std::string picked;
  EXPECT_EQ(game::PickFolder("m", &picked), game::kPicked);
  EXPECT_EQ(picked, dir / "picked folder");
  fixture::WriteFakeZenity(dir / "bin", {""});  // succeeded without a path: nothing picked
  EXPECT_EQ(game::PickFolder("m", &picked), game::kPickCancelled);
}

TEST(Launcher, LogTail) {
  TempDir dir;
  std::string lines;
  // Odd lines end in \r\n and even ones in \n, while the expected tail has plain \n throughout.
  for (int i = 1; i <= 20; ++i) lines += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  fixture::WriteFile(dir / "long.log", lines);
  std::string expected;
  // The last 12 of 20 lines start at 20 - 12 + 1 = 9.
  for (int i = 9; i <= 20; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(game::LogTail(dir / "long.log", 12), expected);

  // Five lines, one of them blank and the last without a newline. The blank one is kept, and the
  // last gains a newline in the result.
  fixture::WriteFile(dir / "short.log", "a\nb\n\nc\nd");
  EXPECT_EQ(game::LogTail(dir / "short.log", 12), "a\nb\n\nc\nd\n");
  EXPECT_EQ(game::LogTail(dir / "short.log", 2), "c\nd\n");
  // A negative count sets no limit here, while 0 gives an empty text, as does a missing file.
  EXPECT_EQ(game::LogTail(dir / "short.log", -1), "a\nb\n\nc\nd\n");
  EXPECT_EQ(game::LogTail(dir / "short.log", 0), "");
  EXPECT_EQ(game::LogTail(dir / "missing.log", 12), "");
}

TEST(Launcher, PlayerArgumentsAndErrorText) {
  game::PlayerSetup setup{"/g/core", "/p/saves", "/p/korvane.log"};
  EXPECT_EQ(game::PlayerArguments("/bin/korvane", setup),
            (std::vector<std::string>{"/bin/korvane", "--campaign", "--assets", "/g/core", "--save-dir",
                                      "/p/saves"}));
  // A null program name falls back to a fixed one, so the argument list still has a first entry.
  EXPECT_EQ(game::PlayerArguments(nullptr, setup)[0], "korvane");
  // The tail brings its own final newline, which LogTail supplies; together with the newline that
  // follows it makes the blank line before the last sentence.
  EXPECT_EQ(game::LaunchErrorText("a\nb\n"),
            "Quelmar Sarnic KZ stopped with an error.\n\na\nb\n"
            "\nThe whole log is in korvane.log, next to the saves folder.");
}

// The inputs are allocated by SDL, so SDL_free is the right way to release them. Repeated
// separators of both kinds are cut from the end, but a lone "/" stays, since cutting it would
// leave no path.
TEST(Launcher, SdlPathDropsTrailingSeparators) {
  EXPECT_EQ(game::SdlPath(nullptr), "");
  EXPECT_EQ(game::SdlPath(SDL_strdup("/a/b//")), "/a/b");
  EXPECT_EQ(game::SdlPath(SDL_strdup("/")), "/");
  EXPECT_EQ(game::SdlPath(SDL_strdup("C:\\x\\")), "C:\\x");
}

}  // namespace
