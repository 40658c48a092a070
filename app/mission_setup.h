// The mission part of a run: the base mission options and the main configuration file, the
// scene with its mission, the scene settings and the dumps of a loaded mission, and the load
// report with the asset manifest.
#pragma once

#include <string>
#include <string_view>

#include "app/app.h"
#include "app/options.h"

namespace game {

// Fills the base options, reads "iwk.cfg" and says whether the run loads its mission.
bool PrepareMission(const RunSettings& run);
// The run's scene switches (--no-ai, --no-script, --trace-detect, --difficulty, --no-interp)
// onto a scene: the first mission's and every campaign mission's.
void ApplySceneSwitches(Scene& scene);
// Creates the scene and loads the mission into it, applies the scene settings and answers the
// dumps that need it. Returns the exit code when the run ends here, else -1.
int LoadMissionScene(const RunSettings& run, bool loadMission);
// The load report and the manifest. Returns the exit code when the run ends here, else -1.
int ReportMission(const RunSettings& run, bool loadMission);

// Whether the squad of the loaded mission gets the quartermaster's first issue: --issue, or
// --campaign-start without --no-issue.
bool IssueWanted(const RunSettings& run);

// Reads game.runMode and game.formationMode from the text of "iwk.cfg".
void ApplyMainConfig(std::string_view text, bool runModeGiven, App& app);

}  // namespace game
