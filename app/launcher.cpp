/*
 * Settles where a double-click start finds its game data and where it writes, and shows its errors
 * to a player who may have no terminal. ResolvePlayerSetup puts SDL and the folder chooser behind
 * a LauncherDesktop and hands over to ResolvePlayerSetupWith, which tries the known folders
 * silently before it asks. Whether a folder was guessed, remembered or picked, it counts only when
 * FindCore finds archives in it. The log can be redirected only once the setup has given its path,
 * and LogTail reads the end of that same file for the error box.
 */
#include "app/launcher.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "resource/file_write.h"
#include "resource/util.h"

namespace game {

namespace fs = std::filesystem;

namespace {

const char kTitle[] = "Quelmar Sarnic KZ";
const char kOrganisation[] = "Halvekor";
const char kFolderFile[] = "game-folder.txt";

const char kFirstQuestion[] =
    "Quelmar Sarnic KZ plays your own copy of Quelmar Sarnic: Ironwake.\n\n"
    "Choose the game's folder: the one with the core folder in it.";
const char kPickerMessage[] = "Choose your Quelmar Sarnic folder";
const char kNoPickerText[] =
    "There's no folder picker on this system.\n\n"
    "Put korvane next to your Quelmar Sarnic core folder, or start it with\n"
    "korvane --campaign --assets <path to core>";

std::string NoArchivesText(const std::string& picked) {
  return "That folder doesn't hold the game's .iwk archives:\n" + picked +
         "\n\nChoose the Quelmar Sarnic folder, or the core folder inside it.";
}

std::string Join(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// The first line of the remembered-folder file, without its line end; "" when unreadable.
std::string RememberedFolder(const std::string& pref) {
  // Joined to an empty folder, the bare file name would be read from the current directory.
  if (pref.empty()) return "";
  std::ifstream in(Join(pref, kFolderFile), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

// Replaces the remembered-folder file through a temporary file, so that a failed write never
// leaves a truncated one behind. Failures are ignored: the folder is asked for again next time.
void RememberFolder(const std::string& pref, const std::string& core) {
  std::string text = core + "\n";
  std::string error;
  qs::WriteFileAtomic(Join(pref, kFolderFile), reinterpret_cast<const uint8_t*>(text.data()), text.size(), &error);
}

// The folder that holds the application bundle when the program runs inside one
// (".../X.app/Contents/Resources"), else "".
std::string BundleFolder(const std::string& base) {
  const std::string inside = ".app/Contents/Resources";
  // The suffix is 23 characters long, so the length test must come first: on a shorter base the
  // subtraction would wrap around. The suffix matches only without a trailing separator, which
  // SdlPath has already dropped.
  if (base.size() <= 22 || base.compare(base.size() - inside.size(), inside.size(), inside) != 0) return "";
  // Each parent_path drops one level: "/Games/X.app/Contents/Resources" ends as "/Games".
  return fs::path(base).parent_path().parent_path().parent_path().string();
}

// The candidate folders, in the order they are tried.
bool FindGameFolder(const std::string& pref, const std::string& base, std::string* core) {
  // The first hit wins, so a core folder beside the program goes before the remembered one.
  // Entries may be empty; FindCore refuses those.
  const std::string candidates[] = {base, BundleFolder(base), RememberedFolder(pref), "."};
  for (const std::string& folder : candidates) {
    if (FindCore(folder, core)) return true;
  }
  return false;
}

// Repeats question and chooser until a folder with archives is picked, the player quits or the
// desktop can't go on. `core` is written only on success.
bool AskForGameFolder(const std::string& pref, const LauncherDesktop& desktop, std::string* core) {
  std::string text = kFirstQuestion;
  for (;;) {
    int answer = desktop.ask(text);
    if (answer < 0) {
      // With no box to show, the question goes to standard error, where a shell user can still
      // read it.
      std::fprintf(stderr, "%s\n", text.c_str());
      return false;
    }
    if (answer != 1) return false;
    std::string picked;
    int picking = desktop.pick(kPickerMessage, &picked);
    if (picking == kNoPicker) {
      std::fprintf(stderr, "%s\n", kNoPickerText);
      desktop.showError(kNoPickerText);
      return false;
    }
    // A cancelled chooser leads back to the same question, where the player can still quit.
    if (picking != kPicked) continue;
    if (FindCore(picked, core)) {
      // Stores the folder FindCore settled on, not the one picked, so the next start finds the
      // archives directly in it.
      if (!pref.empty()) RememberFolder(pref, *core);
      return true;
    }
    text = NoArchivesText(picked);
  }
}

// The button numbers are the answers AskForGameFolder tests: 1 goes on to the chooser, 0 gives up,
// and -1 says that no box appeared.
int AskWithSdl(const std::string& text) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Quit"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Choose folder\u2026"},
  };
  SDL_MessageBoxData box = {};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = nullptr;
  box.title = kTitle;
  box.message = text.c_str();
  box.numbuttons = 2;
  box.buttons = buttons;
  box.colorScheme = nullptr;
  int button = -1;
  if (SDL_ShowMessageBox(&box, &button) < 0) return -1;
  // Closed without a button: the same as "Quit".
  return button < 0 ? 0 : button;
}

void ShowErrorBox(const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, text.c_str(), nullptr);
}

}  // namespace

void AttachParentConsole() {}

bool IsPlayerLaunch(int argc, const char* const* argv) {
  if (argc < 2) return true;
  return argc == 2 && std::string(argv[1]).compare(0, 5, "-psn_") == 0;
}

std::string SdlPath(char* sdlString) {
  if (!sdlString) return "";
  // The loop stops at one character, so the root "/" stays a path instead of becoming empty.
  std::string path = sdlString;
  SDL_free(sdlString);
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

bool HasArchives(const std::string& folder) {
  std::error_code ec;
  // With an error code the iterator doesn't throw: a missing or unreadable folder simply counts as
  // one without archives.
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // Has its own error code, so that one unreadable entry is skipped without ending the scan.
    std::error_code status_ec;
    if (!it->is_regular_file(status_ec) || status_ec) continue;
    if (qs::Lower(it->path().extension().string()) == ".iwk") return true;
  }
  return false;
}

bool FindCore(const std::string& folder, std::string* core) {
  if (folder.empty()) return false;
  if (HasArchives(folder)) {
    *core = folder;
    return true;
  }
  std::error_code ec;
  // Looks one level down only; a core folder nested deeper isn't found.
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code status_ec;
    if (!it->is_directory(status_ec) || status_ec) continue;
    if (qs::Lower(it->path().filename().string()) != "core") continue;
    if (HasArchives(it->path().string())) {
      *core = it->path().string();
      return true;
    }
  }
  return false;
}

bool ResolvePlayerSetupWith(PlayerSetup* setup, const std::string& pref, const std::string& base,
                            const LauncherDesktop& desktop) {
  std::string core;
  // The question comes up only when none of the candidate folders holds archives.
  if (!FindGameFolder(pref, base, &core) && !AskForGameFolder(pref, desktop, &core)) return false;
  std::error_code ec;
  // The candidate "." would otherwise stay relative and change its meaning with the current
  // directory. If this fails, the path is kept as found.
  fs::path absolute = fs::absolute(core, ec);
  if (!ec) core = absolute.string();
  // Without a per-user folder the saves and the log go below the core folder, in
  // "user/quelmar-sarnic-kz".
  std::string user = pref.empty() ? Join(Join(core, "user"), "quelmar-sarnic-kz") : pref;
  setup->coreFolder = core;
  setup->saveFolder = Join(user, "saves");
  setup->logPath = Join(user, "korvane.log");
  return true;
}

bool ResolvePlayerSetup(PlayerSetup* setup) {
  std::string pref = SdlPath(SDL_GetPrefPath(kOrganisation, kTitle));
  std::string base = SdlPath(SDL_GetBasePath());
  bool videoStarted = false;
  LauncherDesktop desktop;
  desktop.ask = [&videoStarted](const std::string& text) {
    if (!videoStarted) {
      // Video is started at the first question only, so a start that finds its folder by itself
      // never does it here.
      SDL_InitSubSystem(SDL_INIT_VIDEO);
      videoStarted = true;
    }
    return AskWithSdl(text);
  };
  desktop.pick = PickFolder;
  desktop.showError = ShowErrorBox;
  return ResolvePlayerSetupWith(setup, pref, base, desktop);
}

void RedirectOutputToLog(const std::string& logPath) {
  if (isatty(2)) return;
  std::error_code ec;
  fs::path parent = fs::path(logPath).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  // Mode "w" empties the log of the previous run and shows that the file can be opened before a
  // stream is given up for it.
  FILE* log = std::fopen(logPath.c_str(), "w");
  // Reopening a stream that cannot be opened would close it: keep the output where it is.
  if (!log) return;
  std::fclose(log);
  // Both streams append to the one file, so neither writes over the other's lines.
  if (!std::freopen(logPath.c_str(), "a", stdout)) return;
  std::freopen(logPath.c_str(), "a", stderr);
}

std::string LogTail(const std::string& path, int count) {
  if (count == 0) return "";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  // Holds no more than `count` + 1 lines at a time: with a count of 2 and the lines a, b, c,
  // adding c drops a, and the result is "b\nc\n".
  std::deque<std::string> kept;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    kept.push_back(line);
    while (count > 0 && kept.size() > static_cast<size_t>(count)) kept.pop_front();
  }
  std::string tail;
  for (const std::string& kept_line : kept) tail += kept_line + "\n";
  return tail;
}

void ShowLaunchError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  ShowErrorBox(text);
}

std::vector<std::string> PlayerArguments(const char* programName, const PlayerSetup& setup) {
  return {programName ? programName : "korvane", "--campaign", "--assets", setup.coreFolder,
          "--save-dir", setup.saveFolder};
}

std::string LaunchErrorText(const std::string& logTail) {
  return "Quelmar Sarnic KZ stopped with an error.\n\n" + logTail +
         "\nThe whole log is in korvane.log, next to the saves folder.";
}

}  // namespace game
