// Starting korvane by a double-click: finding the game folder, the per-user folder and the log.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

struct PlayerSetup {
  std::string coreFolder;  // holds the game's .iwk archives
  std::string saveFolder;  // "saves" in the per-user folder
  std::string logPath;     // "korvane.log" in the per-user folder
};

// Nothing to attach on this platform: programs started from a shell already have its console.
void AttachParentConsole();

// No arguments, or only the "-psn_..." argument a desktop adds to a double-click start.
bool IsPlayerLaunch(int argc, const char* const* argv);

// Finds (or asks for) the game folder and picks the per-user folder. False when the user gave
// up or could not be asked; `setup` is then left alone.
bool ResolvePlayerSetup(PlayerSetup* setup);

// Unless standard error is a terminal, empties the log and sends both output streams to it.
void RedirectOutputToLog(const std::string& logPath);

// The last `count` lines of a text file, each ending in "\n"; a negative count keeps them all.
std::string LogTail(const std::string& path, int count);

// Standard error and an error box.
void ShowLaunchError(const std::string& text);

enum PickAnswer { kPicked = 0, kPickCancelled = 1, kNoPicker = 2 };

// A modal chooser for one folder: runs zenity when it is on PATH.
int PickFolder(const std::string& message, std::string* path);

// A folder holding at least one regular file named *.iwk (any letter case).
bool HasArchives(const std::string& folder);
// The folder itself when it holds archives, else its first subfolder named "core" in any
// letter case that does.
bool FindCore(const std::string& folder, std::string* core);

// Copies and frees a string SDL allocated, dropping trailing separators; null gives "".
std::string SdlPath(char* sdlString);

// The desktop services the folder question needs; tests put their own in.
struct LauncherDesktop {
  // Shows the question; returns the button pressed (1 "Choose folder…", 0 "Quit"), another
  // value when the box was closed, and a negative value when no box could be shown.
  std::function<int(const std::string& text)> ask;
  std::function<int(const std::string& message, std::string* path)> pick;
  std::function<void(const std::string& text)> showError;
};

// The same as ResolvePlayerSetup with the per-user folder `pref` (may be empty), the program's
// folder `base` and the given desktop.
bool ResolvePlayerSetupWith(PlayerSetup* setup, const std::string& pref, const std::string& base,
                            const LauncherDesktop& desktop);

// The argument vector of a player launch: the program name, then the campaign, the assets and
// the save folder.
std::vector<std::string> PlayerArguments(const char* programName, const PlayerSetup& setup);

// The error box's text around the end of the log.
std::string LaunchErrorText(const std::string& logTail);

}  // namespace game
