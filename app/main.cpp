// korvane's entry: a double-click start goes through the launcher, a shell start straight to
// the run.
#include <string>
#include <vector>

#include "app/launcher.h"
#include "app/run.h"

int main(int argc, char** argv) {
  game::AttachParentConsole();
  if (!game::IsPlayerLaunch(argc, argv)) return game::RunGame(argc, argv);

  game::PlayerSetup setup;
  if (!game::ResolvePlayerSetup(&setup)) return 0;  // the player gave up: nothing to report
  game::RedirectOutputToLog(setup.logPath);

  std::vector<std::string> args = game::PlayerArguments(argc > 0 ? argv[0] : nullptr, setup);
  std::vector<const char*> pointers;
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  pointers.push_back(nullptr);
  int result = game::RunGame(static_cast<int>(args.size()), pointers.data());
  if (result != 0) game::ShowLaunchError(game::LaunchErrorText(game::LogTail(setup.logPath, 12)));
  return result;
}
