/*
 * Takes a run from its parsed settings to a scene that is ready to play or already dumped.
 * PrepareMission must come first, because it fills g.baseOptions and g.sceneSwitches, which
 * LoadMissionScene reads, and its answer is meant for the `loadMission` argument of the other two.
 * LoadMissionScene then creates the scene that ReportMission prints from. In both of these, -1
 * means that the run goes on.
 */
#include "app/mission_setup.h"

#include <cstdio>
#include <cstdlib>

#include "app/campaign_mission.h"
#include "app/dumps.h"
#include "resource/config.h"
#include "resource/text_format.h"
#include "resource/text_lines.h"
#include "resource/vfs.h"

namespace game {

void ApplyMainConfig(std::string_view text, bool runModeGiven, App& app) {
  qs::ForEachConfigEntry(text, [&](const qs::ConfigEntry& entry) {
    // A run mode from the command line wins over the file's; the formation mode below has no such
    // guard.
    if (entry.key == "game.runMode" && !runModeGiven) app.runMode = qs::ConfigInt(entry.value);
    if (entry.key == "game.formationMode") app.formationMode = qs::ConfigInt(entry.value);
  });
}

bool IssueWanted(const RunSettings& run) {
  // --issue stores 1 and --no-issue 0; at -1 the campaign start decides.
  return run.issueMode == 1 || (run.issueMode == -1 && run.scene.campaignStart);
}

void ApplySceneSwitches(Scene& scene) {
  const SceneSwitches& switches = g.sceneSwitches;
  scene.aiEnabled = switches.aiOn;
  scene.scriptEnabled = switches.scriptOn;
  scene.traceDetect = switches.traceDetect;
  scene.difficulty = switches.difficulty;
  scene.interpolate = !gInterp;
}

bool PrepareMission(const RunSettings& run) {
  g.baseOptions = run.scene;
  g.sceneSwitches.aiOn = !run.noAi;
  g.sceneSwitches.scriptOn = !run.noScript;
  g.sceneSwitches.traceDetect = run.traceDetect;
  g.sceneSwitches.difficulty = DifficultyFactor(run.difficulty);
  // A run without a mission path is let through as missionless only when the campaign, the vehicle
  // census or an image dump gives it something to do.
  const bool noMission = run.missionPath.empty() && (g.campaignMode || run.vehicleCensus || !g.imageDumps.empty());
  std::vector<uint8_t> bytes;
  std::string error;
  // The file is optional: if it can't be read, the modes stay as they are.
  if (qs::ReadWholeFile(g.assetRoot + "/iwk.cfg", &bytes, &error)) {
    ApplyMainConfig(qs::AsText(bytes), run.runModeGiven, g);
    if (g.uiOn) g.ui.formationMode = g.formationMode;
  }
  return !noMission;
}

int LoadMissionScene(const RunSettings& run, bool loadMission) {
  g.sceneOwner = std::make_unique<Scene>();
  g.scene = g.sceneOwner.get();
  Scene& scene = *g.scene;
  scene.audio = g.audio.ready ? &g.audio : nullptr;
  if (loadMission) {
    std::string error;
    if (!scene.Load(run.missionPath, g.baseOptions, &error)) {
      qs::PrintVisible(stderr, "%s: %s\n", run.missionPath, error);
      return 1;
    }
  }
  // Set after loading, so the sequence starts from the seed whatever state loading left. Only the
  // low 32 bits count: 4294967297 seeds like 1.
  scene.rng.state = static_cast<uint32_t>(run.seed);
  ApplySceneSwitches(scene);
  // The first dump asked for ends the run, so of several only the earliest in this order is
  // printed.
  if (run.triggers) return DumpTriggers(scene);
  if (run.entityDump) return DumpEntityTable(scene, run.entityDumpFilter);
  // The dumps of the squad show it as the first issue leaves it; they end the run, so nothing is
  // issued twice.
  if (loadMission && (!run.hitcalcSpecs.empty() || run.entities) && IssueWanted(run)) IssueStartingEquipment();
  if (!run.hitcalcSpecs.empty()) return DumpHitCalcs(scene, run.hitcalcSpecs);
  if (run.entities) return DumpCombatants(scene, run.stats);
  if (run.aiDump) {
    std::printf("%s\n", scene.DescribeAI().c_str());
    return 0;
  }
  return -1;
}

int ReportMission(const RunSettings& run, bool loadMission) {
  if (loadMission) PrintLoadReport(*g.scene, run.missionPath);
  if (!run.manifestPath.empty()) return WriteManifest(*g.scene, run.manifestPath);
  return -1;
}

}  // namespace game
