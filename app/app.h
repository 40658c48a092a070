// The application object: everything the shell keeps for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "scene/scene.h"
#include "scene/scene_options.h"
#include "ui/ui.h"

namespace game {

// Plain state, no methods: shell functions read and write `g` directly.
struct App {
  std::unique_ptr<Scene> sceneOwner;  // the current scene
  Scene* scene = nullptr;             // the same scene; both change together
  bool headless = false;  // no window, fixed 33 ms frames
  bool printFps = false;
  bool bench = false;  // benchmark run: scrolls every frame
  int64_t frameLimit = -1;  // negative: no limit
  std::string screenshotPath;
  std::vector<std::string> shotAt;       // N:path
  std::vector<std::string> inputEvents;  // N:click|band|scroll:args
  int64_t shotEvery = 0;                 // period in scene ticks, 0 none
  std::string shotPrefix;
  int64_t traceEvery = 0;  // trace period in frames, 0 none
  bool follow = false;
  bool showPath = false;
  int runMode = 0;  // 0 always walk, 1 smart, 2 always run
  int formationMode = 0;
  std::vector<std::string> orders;  // N:verb:args
  bool traceCombat = false;
  bool traceAi = false;
  bool hud = false;
  bool uiOn = true;
  std::string guiRoot;
  std::vector<std::string> uiEvents;  // N:verb:args
  bool scriptLog = false;
  bool soundOn = true;
  bool audioLog = false;
  std::string audioDumpPath;
  std::array<int, 4> volumes = {100, 60, 100, 100};  // master, music, effects, speech
  bool volumesGiven = false;
  bool campaignMode = false;
  std::string assetRoot;
  std::string saveDir;
  std::vector<std::string> archives;
  bool resourcesVerbose = false;
  std::string resourceManifest;
  std::string spriteManifest;
  std::vector<std::string> camScript;  // scheduled campaign commands
  bool campaignDump = false;
  std::vector<std::string> imageDumps;
  SceneOptions baseOptions;  // the options of every mission load
  Ui ui;  // the in-mission interface
  qs::Audio audio;  // the mixer; ready only after a successful start
};

extern App g;

// Trace switches of the shell, outside the application object.
extern std::string gTraceScreen;  // text given to --trace-screen
extern bool gTraceMove;
extern bool gInterp;  // set: draw entities at their tick-exact positions
extern bool gTrace;

}  // namespace game
