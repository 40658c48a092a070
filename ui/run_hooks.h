// The interface's part of a run's set-up, called by the shell's RunGame.
#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

namespace game {

// Starts the interface over `guiRoot`, or the entities root when that is empty, or "core".
// Prints the load summary, then loads the mission's texts when `missionPath` is not empty.
// On failure prints "ui: <error>" to standard error and returns false: the run goes on
// without interface.
bool StartInterface(Ui& ui, const std::string& guiRoot, const std::string& entitiesRoot,
                    const std::string& missionPath);

// Answers the image-dump requests "name[:out.png]" through the interface's resource index,
// one "IMAGE" line each. Returns the exit code: 1 when any request failed, else 0.
int DumpImages(Ui& ui, const std::vector<std::string>& requests);

}  // namespace game
