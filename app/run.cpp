#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/campaign_mission.h"
#include "app/campaign_shell.h"
#include "app/mission_setup.h"
#include "app/options.h"
#include "app/run_loop.h"
#include "app/interact_orders.h"
#include "app/vehicle_census.h"
#include "audio/offline.h"
#include "app/entity_dumps.h"
#include "resource/text_format.h"
#include "resource/vfs.h"
#include "ui/run_hooks.h"

namespace game {

namespace {

// The root's archives and loose files, then the extra archives over them. A mount failure does
// not end the run: a mission that needs the missing data fails to load later. But a root named
// on the command line that is no folder, or that leaves nothing at all mounted once the extra
// archives are in, is a mistake, not a game: false after its message.
bool MountGameData(const App& app, bool rootNamed) {
  std::string error;
  int fromRoot = qs::VfsMountAssetRoot(app.assetRoot, &error);
  std::error_code ec;
  if (rootNamed && !std::filesystem::is_directory(app.assetRoot, ec)) {
    qs::PrintVisible(stderr, "resources: --assets %s: no such folder\n", app.assetRoot);
    return false;
  }
  for (const std::string& archive : app.archives) {
    std::string message;
    if (qs::VfsMountArchive(archive, &message)) continue;
    if (!error.empty()) error += "; ";
    error += message;
  }
  if (!error.empty()) qs::PrintVisible(stderr, "resources: %s\n", error);
  if (rootNamed && !qs::VfsMounted()) {
    qs::PrintVisible(stderr, "resources: --assets %s: nothing to mount (no readable .iwk archive, no other file)\n",
                     app.assetRoot);
    return false;
  }
  if (!qs::VfsMounted()) return true;
  qs::PrintVisible(stdout, "resources: %zu files from %zu archive(s) + loose tree under %s\n",
                   static_cast<size_t>(qs::VfsSize()), static_cast<size_t>(fromRoot), app.assetRoot);
  if (!app.resourcesVerbose) return true;
  // The archives' and folders' names come from the disk: shown escaped.
  for (const std::string& line : qs::VfsMountReport()) qs::PrintVisible(stdout, "resources:   %s\n", line);
  return true;
}

// Saves go to the given folder, else to "user/save" under the asset root. A folder that cannot
// be created is not an error here: saving reports it later.
void PrepareSaveFolder(App& app) {
  if (app.saveDir.empty()) {
    app.saveDir = (app.assetRoot.empty() ? std::string("core") : app.assetRoot) + "/user/save";
  }
  std::error_code ec;
  std::filesystem::create_directories(app.saveDir, ec);
}

}  // namespace

void CameraOnCell(int64_t x, int64_t y, int64_t z, int width, int height, double* camFX, double* camFY) {
  double fx = static_cast<double>(x), fy = static_cast<double>(y), fz = static_cast<double>(z);
  *camFX = -0.5 * width + 6.0 * (fx - fz);
  *camFY = -0.5 * height - 7.0 * fy - 3.0 * (fx + fz);
}

int RunGame(int argc, const char* const* argv) {
  // Progress lines and dumps then interleave with standard error in the order they were written.
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  RunSettings run;
  ParseResult parsed = ParseCommandLine(argc, argv, g, run);
  std::fputs(parsed.messages.c_str(), stderr);
  if (parsed.exitNow) std::exit(parsed.code);
  if (!parsed.run) return parsed.code;

  const bool rootNamed = !g.assetRoot.empty();
  if (!rootNamed) g.assetRoot = run.scene.entitiesRoot;
  if (!MountGameData(g, rootNamed)) return 1;
  if (run.weaponDump || !run.propertyPaths.empty()) return AnswerEntityDumps(run);

  PrepareSaveFolder(g);
  const bool loadMission = PrepareMission(run);

  // The mixer; a run whose mixer does not open goes on silent.
  if (g.soundOn) {
    qs::AudioRunOptions audio;
    audio.root = g.assetRoot;
    audio.volumesGiven = g.volumesGiven;
    audio.volumes = g.volumes;
    audio.audioLog = g.audioLog;
    audio.headless = g.headless;
    audio.dumpPath = g.audioDumpPath;
    qs::StartRunAudio(&g.audio, audio);
  }

  if (int code = LoadMissionScene(run, loadMission); code >= 0) return code;

  // Run preparation.
  if (g.uiOn) g.uiOn = StartInterface(g.ui, g.guiRoot, run.scene.entitiesRoot, run.missionPath);
  if (loadMission && IssueWanted(run)) IssueStartingEquipment();
  if (loadMission) MissionStarted();
  if (int code = ReportMission(run, loadMission); code >= 0) return code;
  PrepareView(run, loadMission);
  if (run.vehicleCensus) return PrintVehicleCensus();
  if (!g.imageDumps.empty()) return DumpImages(g.ui, g.imageDumps);
  if (g.campaignMode) {
    g.campaignUi = std::make_unique<CampaignUi>(&g.ui);
    // A campaign that cannot start leaves nothing to play: the run fails with its message.
    if (!CampaignBoot()) return 1;
    if (g.campaignDump) return PrintCampaignSummary();
  }

  if (int code = OpenVideo(); code >= 0) return code;
  RunFrames();
  if (run.lootDump && g.scene != nullptr) PrintLootDump(*g.scene);
  return FinishRun();
}

}  // namespace game
