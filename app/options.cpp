/*
 * Parses the command line from two tables: kOptions, whose entries each carry a function that
 * checks and stores the value, and kOrderOptions, whose entries only name the verb of a scheduled
 * order. ParseCommandLine looks each argument up, fetches its value and applies it, so options
 * take effect in the order given and a later one can overwrite an earlier one. Values go into App,
 * RunSettings or a few trace globals, and error text gathers in the result. The first bad option
 * ends the parse, but what was applied before it stays applied.
 */
#include "app/options.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "app/campaign_shell.h"
#include "app/option_values.h"
#include "app/scheduled.h"
#include "resource/spr.h"
#include "resource/vfs.h"

namespace game {

namespace {

// What an option's function may touch. `messages` refers to the text inside ParseCommandLine's
// result, so a message added here is returned with it.
struct Parse {
  App& app;
  RunSettings& run;
  std::string& messages;
  const char* name = "";  // the option being applied
};

// Returns false after adding its message: the parse ends with code 2.
using Apply = bool (*)(Parse& p, const char* value);

// kValue takes the next argument whatever it looks like; kOptional takes it only when it doesn't
// start with "-".
enum class Arg { kNone, kValue, kOptional };

// One row of the option table. `apply` gets a null value for kNone, and for kOptional when no
// value followed, so those functions must not read it unchecked.
struct Option {
  const char* name;
  Arg arg;
  Apply apply;
};

// Its result is always false, so a function can report and refuse in one return statement.
bool Fail(Parse& p, const std::string& message) {
  p.messages += message;
  return false;
}

// "N:..." with a frame number N.
bool HasFramePrefix(const char* value) {
  const char* colon = std::strchr(value, ':');
  // Only the text before the first colon has to be a number; the rest may hold more colons.
  return colon != nullptr && IsFrameNumber(std::string(value, colon));
}

// "N:args" becomes "N:verb:args".
std::string InsertVerb(const std::string& value, const std::string& verb) {
  // Needs a value that HasFramePrefix has accepted, since the colon is taken for granted.
  // "30:100,200" with the verb "click" becomes "30:click:100,200".
  const size_t colon = value.find(':');
  return value.substr(0, colon + 1) + verb + ":" + value.substr(colon + 1);
}

// Stores options whose verb lies in their name. The list entry gets the form "N:verb:args", the
// same one that --vehicle and --cam values already have.
bool Schedule(Parse& p, const char* value, const std::string& verb, std::vector<std::string>* list) {
  if (!HasFramePrefix(value)) return Fail(p, std::string(p.name) + " wants N:<arg>\n");
  list->push_back(InsertVerb(value, verb));
  return true;
}

bool ScheduleInput(Parse& p, const char* value, const char* verb) {
  return Schedule(p, value, verb, &p.app.inputEvents);
}

// The verb of "N:verb[:args]" with a frame number N.
bool SplitCommand(const char* value, std::string* verb) {
  const char* colon = std::strchr(value, ':');
  if (colon == nullptr || !IsFrameNumber(std::string(value, colon))) return false;
  // The verb ends at the second colon or, without one, at the end of the text: "10:drive:3,4" and
  // "10:drive" both give "drive".
  const char* args = std::strchr(colon + 1, ':');
  *verb = args ? std::string(colon + 1, args) : std::string(colon + 1);
  return true;
}

bool ScheduleCampaign(Parse& p, const char* value) {
  std::string verb;
  if (!SplitCommand(value, &verb)) return Fail(p, "--cam wants N:<command>[:<args>]\n");
  // An unknown command is refused at startup, instead of being stored for a frame that may come
  // much later.
  if (!IsCampaignCommand(verb)) return Fail(p, "--cam: unknown campaign command '" + verb + "'\n");
  p.app.camScript.push_back(value);
  return true;
}

bool ScheduleVehicle(Parse& p, const char* value) {
  std::string verb;
  if (!SplitCommand(value, &verb)) return Fail(p, "--vehicle wants N:<verb>:<args>\n");
  if (!IsOrderVerb(verb)) return Fail(p, "--vehicle: unknown order '" + verb + "'\n");
  // The value already names its verb, so it is stored unchanged in the list that the order options
  // use too.
  p.app.orders.push_back(value);
  return true;
}

bool ScheduleUi(Parse& p, const char* value) {
  // Skips the five characters of "--ui-", so this function fits only options whose name begins
  // that way.
  return Schedule(p, value, p.name + 5, &p.app.uiEvents);  // "--ui-click" -> "click"
}

// Two or three comma-separated cell coordinates: x,y,z or x,z with the given y. Cells are 32-bit
// throughout the engine.
bool ReadCell(const char* value, int64_t missingY, int64_t* x, int64_t* y, int64_t* z) {
  // Reads into a local array first, because ReadOptionInts may store some values before it fails;
  // the caller's cell is written only on success. With a missing y of 0, "4,9" gives x 4, y 0, z
  // 9, while "4,2,9" gives 4, 2, 9. A single value is refused.
  int64_t v[3] = {0, 0, 0};
  int count = 0;
  constexpr int64_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  if (!ReadOptionInts(value, 3, kLow, kHigh, v, &count) || count < 2) return false;
  if (count == 3) {
    *x = v[0], *y = v[1], *z = v[2];
  } else {
    *x = v[0], *y = missingY, *z = v[1];
  }
  return true;
}

bool ApplyCentre(Parse& p, const char* value) {
  RunSettings& r = p.run;
  if (!ReadCell(value, 0, &r.centreX, &r.centreY, &r.centreZ)) {
    return Fail(p, "--centre wants x,z or x,y,z\n");
  }
  r.hasCentre = true;
  return true;
}

bool ApplySize(Parse& p, const char* value) {
  int64_t v[2] = {0, 0};
  // The size becomes the frame buffer's: refuse what could not be allocated or shown.
  if (!ReadOptionInts(value, 2, kMinWindowSide, kMaxWindowSide, v)) {
    return Fail(p, "--size wants w,h, each from " + std::to_string(kMinWindowSide) + " to " +
                       std::to_string(kMaxWindowSide) + "\n");
  }
  p.run.windowWidth = v[0];
  p.run.windowHeight = v[1];
  return true;
}

// A frame limit: a negative one leaves the run unlimited.
bool ApplyFrameLimit(Parse& p, const char* value) {
  // Writes straight into the app, which is fine because a failed read stores nothing. --bench
  // shares this function, so both options also make the run headless.
  if (!ReadOptionInt(value, &p.app.frameLimit)) return Fail(p, std::string(p.name) + " wants a whole number\n");
  p.app.headless = true;
  return true;
}

bool ApplyClock(Parse& p, const char* value) {
  const char* colon = std::strchr(value, ':');
  int64_t hour = 0, minute = 0;
  // Hour and minute are read as plain decimals, so "08:05" is not taken for octal, and "8:5" means
  // the same time.
  if (colon == nullptr || !ReadOptionInt(std::string(value, colon).c_str(), 0, 23, &hour) ||
      !ReadOptionInt(colon + 1, 0, 59, &minute)) {
    return Fail(p, "--time wants HH:MM\n");
  }
  p.run.scene.hasClock = true;
  p.run.scene.clockHour = static_cast<int>(hour);
  p.run.scene.clockMinute = static_cast<int>(minute);
  return true;
}

bool ApplyDifficulty(Parse& p, const char* value) {
  const std::string text = value;
  double factor = 0;
  // A single digit from 0 to 4 is a level, not a factor: "2" picks the third table entry of
  // DifficultyFactor, while "2.0" is a factor of 2. The text is kept as typed, since only
  // DifficultyFactor turns it into a number.
  const bool named = text == "easy" || text == "normal" || text == "hard" ||
                     (text.size() == 1 && text[0] >= '0' && text[0] <= '4');
  // Any other number is the damage factor itself.
  if (!named && !(ReadOptionReal(value, &factor) && factor > 0)) {
    return Fail(p, "--difficulty wants 0..4, easy, normal, hard or a factor above 0\n");
  }
  p.run.difficulty = text;
  return true;
}

bool ApplyVolumes(Parse& p, const char* value) {
  int64_t read[4] = {0, 0, 0, 0};
  int count = 0;
  if (!ReadOptionInts(value, 4, 0, 100, read, &count)) {
    return Fail(p, "--audio-volumes wants m[,mu[,sfx[,sp]]], each from 0 to 100\n");
  }
  // Values not given keep their defaults.
  std::array<int, 4> volumes = {100, 60, 100, 100};
  for (int i = 0; i < count; ++i) volumes[i] = static_cast<int>(read[i]);
  // With "80,40" the result is 80, 40, 100, 100. volumesGiven records that the values come from
  // the command line.
  p.app.volumes = volumes;
  p.app.volumesGiven = true;
  return true;
}

bool ApplyShotEvery(Parse& p, const char* value) {
  const char* colon = std::strchr(value, ':');
  if (colon == nullptr ||
      !ReadOptionInt(std::string(value, colon).c_str(), 1, std::numeric_limits<int64_t>::max(), &p.app.shotEvery)) {
    return Fail(p, "--shot-every wants T:<prefix>\n");
  }
  p.app.shotPrefix = colon + 1;
  return true;
}

bool ApplyShotAt(Parse& p, const char* value) {
  const char* colon = std::strchr(value, ':');
  // HasFramePrefix has to be tested first: it guarantees the colon that the second test looks
  // behind.
  if (!HasFramePrefix(value) || colon[1] == '\0') return Fail(p, "--shot-at wants N:<p.png>\n");
  p.app.shotAt.push_back(value);
  return true;
}

// Entity indexes; empty pieces between commas are passed over.
bool ApplyTraceScreen(Parse& p, const char* value) {
  const std::string text = value;
  // Checks each index but stores none; the whole text is kept below once all pieces have passed.
  // The last piece ends at the text's size, which moves `start` past it and ends the loop, so an
  // empty text passes as well.
  for (size_t start = 0; start <= text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    int64_t index = 0;
    if (comma > start &&
        !ReadOptionInt(text.substr(start, comma - start).c_str(), 0, std::numeric_limits<int32_t>::max(), &index)) {
      return Fail(p, "--trace-screen wants i[,j...]\n");
    }
    start = comma + 1;
  }
  gTraceScreen = text;
  return true;
}

// A team number, or "all".
bool ApplyRandMove(Parse& p, const char* value) {
  int64_t team = 0;
  if (std::strcmp(value, "all") != 0 &&
      !ReadOptionInt(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &team)) {
    return Fail(p, "--rand-move wants a player number or all\n");
  }
  p.run.randMovePlayers.push_back(value);
  return true;
}

// Lambdas without captures convert to the plain function pointer of Apply, so everything a
// function needs has to come through Parse or a global. A new option needs only a row here:
// lookup, value handling and OptionNames all work from the table.
const Option kOptions[] = {
    // Asset roots and resources.
    {"--tiles", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.tilesRoot = v; return true; }},
    {"--sprites", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.spritesRoot = v; return true; }},
    {"--ents", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.entitiesRoot = v; return true; }},
    {"--assets", Arg::kValue,
     [](Parse& p, const char* v) {
       // Sets all the roots at once, so a --tiles, --sprites or --ents meant to differ has to come
       // after --assets on the command line.
       p.run.scene.entitiesRoot = v;
       p.run.scene.spritesRoot = v;
       p.run.scene.tilesRoot = v;
       p.app.assetRoot = v;
       return true;
     }},
    {"--gui", Arg::kValue, [](Parse& p, const char* v) { p.app.guiRoot = v; return true; }},
    {"--save-dir", Arg::kValue, [](Parse& p, const char* v) { p.app.saveDir = v; return true; }},
    {"--archive", Arg::kValue, [](Parse& p, const char* v) { p.app.archives.push_back(v); return true; }},
    {"--resources-verbose", Arg::kNone, [](Parse& p, const char*) { p.app.resourcesVerbose = true; return true; }},
    {"--resource-manifest", Arg::kValue,
     [](Parse& p, const char* v) {
       p.app.resourceManifest = v;
       qs::VfsSetAccessLog(true);  // from the very first read
       return true;
     }},
    {"--sprite-manifest", Arg::kValue,
     [](Parse& p, const char* v) {
       p.app.spriteManifest = v;
       qs::SprSetUsageLog(true);  // from the very first sprite images
       return true;
     }},

    // View and window.
    {"--inside", Arg::kValue,
     [](Parse& p, const char* v) {
       RunSettings& r = p.run;
       // The missing y is the lowest 64-bit number. ReadCell accepts only 32-bit coordinates, so
       // no y that was typed can be mistaken for it.
       if (!ReadCell(v, std::numeric_limits<int64_t>::min(), &r.scene.insideX, &r.scene.insideY, &r.scene.insideZ)) {
         return Fail(p, "--inside wants x,z or x,y,z\n");
       }
       r.scene.hasInside = true;
       return true;
     }},
    {"--inside-k", Arg::kValue,
     [](Parse& p, const char* v) {
       double scale = 0;
       if (!ReadOptionReal(v, &scale) || scale < 0) return Fail(p, "--inside-k wants K, 0 or more\n");
       p.run.scene.insideScale = scale;
       return true;
     }},
    {"--time", Arg::kValue, ApplyClock},
    {"--lights", Arg::kValue,
     [](Parse& p, const char* v) {
       if (std::strcmp(v, "on") != 0 && std::strcmp(v, "off") != 0) return Fail(p, "--lights wants on or off\n");
       p.run.scene.lightsOn = std::strcmp(v, "on") == 0;
       return true;
     }},
    {"--light-base", Arg::kValue,
     [](Parse& p, const char* v) {
       // "game" is taken as another word for "white"; the message names only the three main words.
       std::string word = v;
       if (word == "clock") {
         p.run.scene.lightBase = 0;
       } else if (word == "map") {
         p.run.scene.lightBase = 1;
       } else if (word == "white" || word == "game") {
         p.run.scene.lightBase = 2;
       } else {
         return Fail(p, "--light-base wants clock, map or white\n");
       }
       return true;
     }},
    {"--markers", Arg::kNone, [](Parse& p, const char*) { p.run.scene.showMarkers = true; return true; }},
    {"--centre", Arg::kValue, ApplyCentre},
    {"--center", Arg::kValue, ApplyCentre},
    {"--size", Arg::kValue, ApplySize},
    {"--no-interp", Arg::kNone, [](Parse&, const char*) { gInterp = true; return true; }},
    {"--no-ui", Arg::kNone, [](Parse& p, const char*) { p.app.uiOn = false; return true; }},
    {"--hud", Arg::kNone, [](Parse& p, const char*) { p.app.hud = true; return true; }},
    {"--fps", Arg::kNone, [](Parse& p, const char*) { p.app.printFps = true; return true; }},
    {"--follow", Arg::kNone, [](Parse& p, const char*) { p.app.follow = true; return true; }},
    {"--path", Arg::kNone, [](Parse& p, const char*) { p.app.showPath = true; return true; }},

    // Run control, time and rules.
    {"--headless", Arg::kNone, [](Parse& p, const char*) { p.app.headless = true; return true; }},
    {"--frames", Arg::kValue, ApplyFrameLimit},
    {"--bench", Arg::kValue,
     [](Parse& p, const char* v) {
       p.app.bench = true;
       return ApplyFrameLimit(p, v);
     }},
    {"--screenshot", Arg::kValue, [](Parse& p, const char* v) { p.app.screenshotPath = v; return true; }},
    {"--shot-at", Arg::kValue, ApplyShotAt},
    {"--shot-every", Arg::kValue, ApplyShotEvery},
    {"--seed", Arg::kValue,
     [](Parse& p, const char* v) { return ReadOptionInt(v, &p.run.seed) || Fail(p, "--seed wants a whole number\n"); }},
    {"--threads", Arg::kValue,
     [](Parse& p, const char* v) {
       int64_t n = 0;
       if (!ReadOptionInt(v, 1, 64, &n)) return Fail(p, "--threads wants a count from 1 to 64\n");
       p.run.scene.renderThreads = static_cast<int32_t>(n);
       return true;
     }},
    {"--difficulty", Arg::kValue, ApplyDifficulty},
    {"--run-mode", Arg::kValue,
     [](Parse& p, const char* v) {
       int64_t mode = 0;
       if (!ReadOptionInt(v, 0, 2, &mode)) return Fail(p, "--run-mode wants 0, 1 or 2\n");
       p.app.runMode = static_cast<int>(mode);
       // Keeps ApplyMainConfig from replacing this mode with the one in "iwk.cfg".
       p.run.runModeGiven = true;
       return true;
     }},
    {"--no-ai", Arg::kNone, [](Parse& p, const char*) { p.run.noAi = true; return true; }},
    {"--no-script", Arg::kNone, [](Parse& p, const char*) { p.run.noScript = true; return true; }},
    {"--script-log", Arg::kNone, [](Parse& p, const char*) { p.app.scriptLog = true; return true; }},
    {"--campaign", Arg::kNone, [](Parse& p, const char*) { p.app.campaignMode = true; return true; }},
    {"--campaign-dump", Arg::kNone,
     [](Parse& p, const char*) {
       p.app.campaignMode = true;
       p.app.campaignDump = true;
       return true;
     }},
    {"--cam", Arg::kValue, ScheduleCampaign},

    // Squad.
    {"--squad", Arg::kValue,
     [](Parse& p, const char* v) {
       std::string text = v;
       size_t start = 0;
       // Empty pieces are dropped, so "a,,b" adds two paths. Repeating the option adds to the list
       // instead of replacing it.
       while (start <= text.size()) {
         size_t comma = text.find(',', start);
         if (comma == std::string::npos) comma = text.size();
         if (comma > start) p.run.scene.squadPaths.push_back(text.substr(start, comma - start));
         start = comma + 1;
       }
       return true;
     }},
    {"--campaign-start", Arg::kNone, [](Parse& p, const char*) { p.run.scene.campaignStart = true; return true; }},
    {"--issue", Arg::kNone, [](Parse& p, const char*) { p.run.issueMode = 1; return true; }},
    {"--no-issue", Arg::kNone, [](Parse& p, const char*) { p.run.issueMode = 0; return true; }},

    // Audio.
    {"--no-sound", Arg::kNone, [](Parse& p, const char*) { p.app.soundOn = false; return true; }},
    {"--audio-log", Arg::kNone, [](Parse& p, const char*) { p.app.audioLog = true; return true; }},
    {"--audio-dump", Arg::kValue, [](Parse& p, const char* v) { p.app.audioDumpPath = v; return true; }},
    {"--audio-volumes", Arg::kValue, ApplyVolumes},

    // Dumps, reports and traces.
    {"--weapon-dump", Arg::kOptional,
     [](Parse& p, const char* v) {
       p.run.weaponDump = true;
       // Without a value the dump is still switched on, and the filter keeps what it had.
       if (v) p.run.weaponFilter = v;
       return true;
     }},
    {"--ent-props", Arg::kValue, [](Parse& p, const char* v) { p.run.propertyPaths.push_back(v); return true; }},
    {"--hitcalc", Arg::kValue, [](Parse& p, const char* v) { p.run.hitcalcSpecs.push_back(v); return true; }},
    {"--entities", Arg::kNone, [](Parse& p, const char*) { p.run.entities = true; return true; }},
    {"--stats", Arg::kNone, [](Parse& p, const char*) { p.run.stats = true; return true; }},
    {"--ai-dump", Arg::kNone, [](Parse& p, const char*) { p.run.aiDump = true; return true; }},
    {"--triggers", Arg::kNone, [](Parse& p, const char*) { p.run.triggers = true; return true; }},
    {"--loot-dump", Arg::kNone, [](Parse& p, const char*) { p.run.lootDump = true; return true; }},
    {"--entity-dump", Arg::kOptional,
     [](Parse& p, const char* v) {
       p.run.entityDump = true;
       if (v) p.run.entityDumpFilter = v;
       return true;
     }},
    {"--vehicle-census", Arg::kNone, [](Parse& p, const char*) { p.run.vehicleCensus = true; return true; }},
    {"--image-dump", Arg::kValue, [](Parse& p, const char* v) { p.app.imageDumps.push_back(v); return true; }},
    {"--manifest", Arg::kValue, [](Parse& p, const char* v) { p.run.manifestPath = v; return true; }},
    {"--farthest", Arg::kNone, [](Parse& p, const char*) { p.run.farthest = true; return true; }},
    {"--rand-move", Arg::kValue, ApplyRandMove},
    {"--nav-png", Arg::kValue, [](Parse& p, const char* v) { p.run.gridImagePath = v; return true; }},
    {"--trace", Arg::kNone, [](Parse&, const char*) { gTrace = true; return true; }},
    {"--trace-move", Arg::kNone, [](Parse&, const char*) { gTraceMove = true; return true; }},
    {"--trace-every", Arg::kValue,
     [](Parse& p, const char* v) {
       if (!ReadOptionInt(v, 1, std::numeric_limits<int64_t>::max(), &p.app.traceEvery)) {
         return Fail(p, "--trace-every wants N, 1 or more\n");
       }
       // An interval alone would print no movement, so the movement trace is switched on with it.
       gTraceMove = true;
       return true;
     }},
    {"--trace-screen", Arg::kValue, ApplyTraceScreen},
    {"--trace-combat", Arg::kNone,
     [](Parse& p, const char*) {
       p.app.traceCombat = true;
       // Fills in an interval only when none is set, so an explicit --trace-every holds whether it
       // comes before or after this option.
       if (p.app.traceEvery == 0) p.app.traceEvery = 1;
       return true;
     }},
    {"--trace-ai", Arg::kNone, [](Parse& p, const char*) { p.app.traceAi = true; return true; }},
    {"--trace-detect", Arg::kNone, [](Parse& p, const char*) { p.run.traceDetect = true; return true; }},

    // Scheduled commands.
    {"--vehicle", Arg::kValue, ScheduleVehicle},
    {"--click", Arg::kValue, [](Parse& p, const char* v) { return ScheduleInput(p, v, "click"); }},
    {"--band", Arg::kValue, [](Parse& p, const char* v) { return ScheduleInput(p, v, "band"); }},
    {"--scroll", Arg::kValue, [](Parse& p, const char* v) { return ScheduleInput(p, v, "scroll"); }},
    {"--ui-screen", Arg::kValue, ScheduleUi},
    {"--ui-click", Arg::kValue, ScheduleUi},
    {"--ui-hover", Arg::kValue, ScheduleUi},
    {"--ui-drag", Arg::kValue, ScheduleUi},
    {"--ui-action", Arg::kValue, ScheduleUi},
    {"--ui-press", Arg::kValue, ScheduleUi},
    {"--ui-release", Arg::kValue, ScheduleUi},
};

// Options that schedule a mission order: the option and the verb it stores.
struct OrderOption {
  const char* name;
  const char* verb;
};

// The verb is the option's name without the dashes, except for --seed-at, which stores "seed".
// Each of these options needs a value of the form "N:args", which Schedule checks; the arguments
// themselves are not looked at during parsing.
const OrderOption kOrderOptions[] = {
    {"--attack", "attack"},       {"--mode", "mode"},         {"--turnbased", "turnbased"},
    {"--endturn", "endturn"},     {"--seed-at", "seed"},      {"--place", "place"},
    {"--hittest", "hittest"},     {"--use", "use"},           {"--loot-take", "loot-take"},
    {"--loot-put", "loot-put"},   {"--loot-all", "loot-all"}, {"--loot-close", "loot-close"},
    {"--talk", "talk"},           {"--skill", "skill"},       {"--give", "give"},
    {"--hurt", "hurt"},           {"--cursor", "cursor"},     {"--kill", "kill"},
    {"--speech", "speech"},       {"--setvar", "setvar"},     {"--teleport", "teleport"},
    {"--sentry", "sentry"},       {"--posture-at", "posture-at"}, {"--select", "select"},
    {"--move", "move"},           {"--run", "run"},           {"--posture", "posture"},
};

// Compares whole names, so abbreviations and the "--name=value" form don't match. Null means that
// the argument isn't in this table.
const Option* FindOption(const char* arg) {
  for (const Option& option : kOptions) {
    if (std::strcmp(arg, option.name) == 0) return &option;
  }
  return nullptr;
}

const OrderOption* FindOrderOption(const char* arg) {
  for (const OrderOption& option : kOrderOptions) {
    if (std::strcmp(arg, option.name) == 0) return &option;
  }
  return nullptr;
}

// Says whether the settings ask for anything at all. Options that only adjust a run, such as
// --headless or --seed, don't count, so giving them alone prints the usage text.
bool HasWork(const App& app, const RunSettings& run) {
  return !run.missionPath.empty() || app.campaignMode || run.vehicleCensus ||
         !app.imageDumps.empty() || run.weaponDump || !run.propertyPaths.empty();
}

// Takes the result by value, so the messages gathered so far go out with the exit code.
ParseResult Stop(ParseResult result, int code) {
  result.run = false;
  result.code = code;
  return result;
}

}  // namespace

// Reads the arguments from left to right. `run` is true in the result only when every argument was
// accepted and there is work to do; otherwise `code` is the exit code, 0 for help and 2 for a
// mistake.
ParseResult ParseCommandLine(int argc, const char* const* argv, App& app, RunSettings& run) {
  ParseResult result;
  Parse p{app, run, result.messages};
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Tested only where an option may stand. After an option that needs a value, "--help" is taken
    // as that value.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      result.messages += UsageText("core");
      return Stop(result, 0);
    }
    const Option* option = FindOption(arg);
    const OrderOption* order = option ? nullptr : FindOrderOption(arg);
    if (!option && !order) {
      if (std::strncmp(arg, "--", 2) != 0) {
        // Anything unknown that doesn't start with two dashes is the mission path, even "-x". If
        // several are given, the last one stays.
        run.missionPath = arg;
        continue;
      }
      result.messages += std::string("unknown option ") + arg + "\n";
      return Stop(result, 2);
    }
    // Has to be set before the option is applied: ScheduleUi cuts its verb out of this name, and
    // shared functions put it in their messages.
    p.name = arg;
    const char* value = nullptr;
    Arg kind = option ? option->arg : Arg::kValue;
    if (kind == Arg::kValue) {
      if (i + 1 >= argc) {
        // Both spellings share one function, and the message names just one of them.
        const char* shown = std::strcmp(arg, "--center") == 0 ? "--centre" : arg;
        result.messages += std::string(shown) + " needs an argument\n";
        result.exitNow = true;
        return Stop(result, 2);
      }
      // Taken without looking at it, so that a negative number such as the one in "--frames -1"
      // gets through.
      value = argv[++i];
    } else if (kind == Arg::kOptional && i + 1 < argc && argv[i + 1][0] != '-') {
      value = argv[++i];
    }
    bool ok = option ? option->apply(p, value) : Schedule(p, value, order->verb, &app.orders);
    if (!ok) return Stop(result, 2);
  }
  // Can be judged only after the last argument, because the mission path may stand anywhere on the
  // line.
  if (!HasWork(app, run)) {
    result.messages += UsageText("core");
    return Stop(result, 2);
  }
  result.run = true;
  return result;
}

// Built from the same tables the parser searches, so the list can't drift from what is accepted.
// The two help spellings are added by hand because they are handled outside the tables.
std::vector<std::string> OptionNames() {
  std::vector<std::string> names = {"--help", "-h"};
  for (const Option& option : kOptions) names.push_back(option.name);
  for (const OrderOption& option : kOrderOptions) names.push_back(option.name);
  return names;
}

// Turns the text kept by ApplyDifficulty into the damage factor. Names and levels give the inverse
// of a table value, so a harder level means a smaller factor: "easy" and "0" give 1 / 0.7, about
// 1.43, and "4" gives 1 / 5 = 0.2. Any other text is read as the factor itself, without inverting
// it, so there "2.0" stays 2.
float DifficultyFactor(const std::string& text) {
  static const double kDifficultyTable[5] = {0.7, 1.0, 1.3, 2.0, 5.0};
  double factor;
  if (text == "easy") {
    factor = 1.0 / 0.7;
  } else if (text == "normal") {
    factor = 1.0 / 1.0;
  } else if (text == "hard") {
    factor = 1.0 / 1.3;
  } else if (text.size() == 1 && text[0] >= '0' && text[0] <= '4') {
    factor = 1.0 / kDifficultyTable[text[0] - '0'];
  } else {
    // atof gives 0 for text that isn't a number, and the check below turns that into 1.
    factor = std::atof(text.c_str());
  }
  // NaN fails the comparison too and becomes 1.
  if (!(factor > 0)) factor = 1.0;
  // Beyond float range the factor is infinite; said explicitly, the narrowing is undefined.
  if (factor > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  return static_cast<float>(factor);
}

}  // namespace game
