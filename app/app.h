// The application object: everything the shell keeps for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "campaign/campaign_state.h"
#include "campaign/campaign_ui.h"
#include "scene/render.h"
#include "scene/scene.h"
#include "scene/scene_options.h"
#include "ui/ui.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace game {

// What the command line sets on every scene of the run: the first mission's and each campaign
// mission's alike.
struct SceneSwitches {
  bool aiOn = true;
  bool scriptOn = true;
  bool traceDetect = false;
  float difficulty = 1.0f;  // the damage factor of --difficulty
};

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

  // Window, frame buffer and camera
  SDL_Window* window = nullptr;  // null in headless runs
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // streaming, ABGR8888, the window's size
  int width = 1024;
  int height = 768;
  std::vector<uint8_t> frame;  // width * height pixels, bytes R, G, B, A
  int64_t camX = 0;  // drawn camera: the precise one rounded, lowest bit cleared
  int64_t camY = 0;
  double camFX = 0;  // precise camera: map-screen position of the frame's top-left pixel
  double camFY = 0;
  int64_t mapMinX = 0;  // screen bounds of the mission
  int64_t mapMinY = 0;
  int64_t mapMaxX = 0;
  int64_t mapMaxY = 0;

  // Input, clock and counts of the frame loop
  bool keyLeft = false;
  bool keyRight = false;
  bool keyUp = false;
  bool keyDown = false;
  bool shiftHeld = false;
  int mouseX = -1;
  int mouseY = -1;
  bool mouseIn = false;
  bool dragging = false;  // a world press that may become a band
  int dragStartX = 0;
  int dragStartY = 0;
  int dragX = 0;
  int dragY = 0;
  bool running = true;
  uint32_t lastTicks = 0;
  int64_t frameCount = 0;  // frames presented; the clock of scheduled commands
  double fpsSeconds = 0;
  int fpsFrames = 0;
  double fps = 0;
  uint64_t renderCounter = 0;  // performance-counter ticks spent rendering
  int64_t renderFrames = 0;
  RenderStats lastStats;
  int64_t lastShotSlot = -1;  // tick count / period at the last periodic shot
  bool shotFailed = false;  // a screenshot could not be written: the run ends with code 1
  // The first frame whose mission commands wait for the next mission frame, -1 for none: a
  // campaign-screen pass that enters or loads a mission presents frames without a mission.
  int64_t scheduleCarriedFrom = -1;
  std::vector<std::string> hudLines;  // the newest scene log lines, at most 6
  uint64_t scriptLogSeen = 0;  // script log lines already echoed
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
  CampaignState campaign;  // the running campaign
  std::unique_ptr<CampaignUi> campaignUi;  // the campaign screens, created in campaign runs
  int screen = 0;  // current campaign screen; 0: none (a mission or a plain run)
  int returnScreen = 7;  // where Back and a closed debrief go (7: the world map)
  std::string assetRoot;
  std::string saveDir;
  std::vector<std::string> archives;
  bool resourcesVerbose = false;
  std::string resourceManifest;
  std::string spriteManifest;
  std::vector<std::string> camScript;  // scheduled campaign commands
  bool campaignDump = false;
  std::vector<std::string> imageDumps;
  std::string missionPath;  // the campaign mission being played, empty for none
  std::vector<uint8_t> pendingWorld;  // save-world bytes the next mission load takes over
  int coreIndex = -1;  // the current core mission, -1 none
  EncounterRoll encounter;  // the pending random encounter
  int encounterCountdown = 0;  // frames left before the pending encounter is entered
  // Per squad index of the current campaign mission: the missionLink of the roster member that
  // entity stands for (0: none). Results go back to that member, wherever the roster moved it.
  std::vector<uint64_t> squadLinks;
  uint64_t nextMissionLink = 1;
  SceneOptions baseOptions;  // the options of every mission load
  SceneSwitches sceneSwitches;  // set on every scene the run loads
  Ui ui;  // the in-mission interface
  qs::Audio audio;  // the mixer; ready only after a successful start
};

extern App g;

// "frame N: " before a line a scheduled command prints.
void PrintFramePrefix();
// Whether the interface is on and its art loaded.
bool InterfaceReady();
// Sets the campaign screens' status line, when they are up.
void SetCampaignStatus(const std::string& text);

// Trace switches of the shell, outside the application object.
extern std::string gTraceScreen;  // text given to --trace-screen
extern std::vector<int> gTraceScreenIds;  // entities whose screen position is traced
extern bool gTraceMove;
extern bool gInterp;  // set: draw entities at their tick-exact positions
extern bool gTrace;

}  // namespace game
