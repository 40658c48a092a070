// Reading korvane's command line into the application object and the run's own settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "scene/scene_options.h"

namespace game {

// Mission options whose three asset roots are "core", the command line's default.
inline SceneOptions CoreRootOptions() {
  SceneOptions options;
  options.tilesRoot = options.spritesRoot = options.entitiesRoot = "core";
  return options;
}

// Settings that live only for one run. The roots and view fields become the base mission
// options once the game data is mounted.
struct RunSettings {
  std::string missionPath;  // the last argument that does not begin with "--"

  // The roots and view options of the mission load.
  SceneOptions scene = CoreRootOptions();

  int64_t windowWidth = 1024;
  int64_t windowHeight = 768;
  std::string manifestPath;
  std::string gridImagePath;
  std::string difficulty = "normal";
  std::string weaponFilter;
  std::string entityDumpFilter;
  std::vector<std::string> propertyPaths;
  std::vector<std::string> hitcalcSpecs;
  std::vector<std::string> randMovePlayers;
  int64_t seed = 1;
  int issueMode = -1;  // -1: issue only with --campaign-start
  bool runModeGiven = false;
  bool hasCentre = false;
  int64_t centreX = 0;
  int64_t centreY = 0;
  int64_t centreZ = 0;

  bool weaponDump = false;
  bool entities = false;
  bool stats = false;
  bool aiDump = false;
  bool traceDetect = false;
  bool vehicleCensus = false;
  bool triggers = false;
  bool lootDump = false;
  bool entityDump = false;
  bool noAi = false;
  bool noScript = false;
  bool farthest = false;
};

// What the parse decided. When `run` is false the process ends with `code`: at once, without
// unwinding the caller, when `exitNow` is set (an option lacked its value).
struct ParseResult {
  bool run = false;
  int code = 0;
  bool exitNow = false;
  std::string messages;  // for standard error, in the order they arose
};

// Reads argv[1..argc-1] into `app`, `run` and the shell's trace switches. Prints nothing.
ParseResult ParseCommandLine(int argc, const char* const* argv, App& app, RunSettings& run);

// Every option name the parse takes, "--help" and "-h" included, in table order.
std::vector<std::string> OptionNames();

// The help text, with `defaultRoot` as the default asset root.
std::string UsageText(const char* defaultRoot);

// The damage factor of a difficulty text: a name or digit is looked up and inverted, any other
// text is the factor itself; a factor not above 0 becomes 1.
float DifficultyFactor(const std::string& text);

// Window sizes outside this range are refused: they would size the frame buffer.
constexpr int64_t kMinWindowSide = 64;
constexpr int64_t kMaxWindowSide = 16384;

}  // namespace game
