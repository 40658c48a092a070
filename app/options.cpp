#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "resource/spr.h"
#include "resource/util.h"
#include "resource/vfs.h"

namespace game {

namespace {

struct Parse {
  App& app;
  RunSettings& run;
  std::string& messages;
  const char* name = "";  // the option being applied
};

// Returns false after adding its message: the parse ends with code 2.
using Apply = bool (*)(Parse& p, const char* value);

enum class Arg { kNone, kValue, kOptional };

struct Option {
  const char* name;
  Arg arg;
  Apply apply;
};

bool Fail(Parse& p, const std::string& message) {
  p.messages += message;
  return false;
}

// "N:args" becomes "N:verb:args"; without a colon the verb goes in front.
std::string InsertVerb(const std::string& value, const std::string& verb) {
  size_t colon = value.find(':');
  if (colon == std::string::npos) return verb + ":" + value;
  return value.substr(0, colon + 1) + verb + ":" + value.substr(colon + 1);
}

bool Schedule(Parse& p, const char* value, const std::string& verb, std::vector<std::string>* list) {
  if (!std::strchr(value, ':')) return Fail(p, std::string(p.name) + " wants N:<arg>\n");
  list->push_back(InsertVerb(value, verb));
  return true;
}

bool ScheduleInput(Parse& p, const char* value, const char* verb) {
  p.app.inputEvents.push_back(InsertVerb(value, verb));
  return true;
}

bool ScheduleUi(Parse& p, const char* value) {
  return Schedule(p, value, p.name + 5, &p.app.uiEvents);  // "--ui-click" -> "click"
}

// Two or three comma-separated integers: x,y,z or x,z with the given y.
bool ReadCell(const char* value, int64_t missingY, int64_t* x, int64_t* y, int64_t* z) {
  int64_t v[3] = {0, 0, 0};
  if (qs::ParseInts(value, 3, v)) {
    *x = v[0], *y = v[1], *z = v[2];
    return true;
  }
  if (qs::ParseInts(value, 2, v)) {
    *x = v[0], *y = missingY, *z = v[1];
    return true;
  }
  return false;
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
  if (!qs::ParseInts(value, 2, v)) return false;  // refused without a message
  // The size becomes the frame buffer's: refuse what could not be allocated or shown.
  bool ok = true;
  for (int64_t side : v) ok = ok && side >= kMinWindowSide && side <= kMaxWindowSide;
  if (!ok) return Fail(p, "--size wants w,h\n");
  p.run.windowWidth = v[0];
  p.run.windowHeight = v[1];
  return true;
}

const Option kOptions[] = {
    // Asset roots and resources.
    {"--tiles", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.tilesRoot = v; return true; }},
    {"--sprites", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.spritesRoot = v; return true; }},
    {"--ents", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.entitiesRoot = v; return true; }},
    {"--assets", Arg::kValue,
     [](Parse& p, const char* v) {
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
       if (!ReadCell(v, std::numeric_limits<int64_t>::min(), &r.scene.insideX, &r.scene.insideY, &r.scene.insideZ)) {
         return Fail(p, "--inside wants x,z or x,y,z\n");
       }
       r.scene.hasInside = true;
       return true;
     }},
    {"--inside-k", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.insideScale = std::atof(v); return true; }},
    {"--time", Arg::kValue,
     [](Parse& p, const char* v) {
       int hour = 0, minute = 0;
       if (std::sscanf(v, "%d:%d", &hour, &minute) != 2) return Fail(p, "--time wants HH:MM\n");
       p.run.scene.hasClock = true;
       p.run.scene.clockHour = hour;
       p.run.scene.clockMinute = minute;
       return true;
     }},
    {"--lights", Arg::kValue, [](Parse& p, const char* v) { p.run.scene.lightsOn = std::strcmp(v, "off") != 0; return true; }},
    {"--light-base", Arg::kValue,
     [](Parse& p, const char* v) {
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
    {"--frames", Arg::kValue,
     [](Parse& p, const char* v) {
       p.app.frameLimit = std::atoll(v);
       p.app.headless = true;
       return true;
     }},
    {"--bench", Arg::kValue,
     [](Parse& p, const char* v) {
       p.app.bench = true;
       p.app.headless = true;
       p.app.frameLimit = std::atoll(v);
       return true;
     }},
    {"--screenshot", Arg::kValue, [](Parse& p, const char* v) { p.app.screenshotPath = v; return true; }},
    {"--shot-at", Arg::kValue, [](Parse& p, const char* v) { p.app.shotAt.push_back(v); return true; }},
    {"--shot-every", Arg::kValue,
     [](Parse& p, const char* v) {
       const char* colon = std::strchr(v, ':');
       if (!colon) return Fail(p, "--shot-every wants T:<prefix>\n");
       p.app.shotEvery = std::atoll(v);
       p.app.shotPrefix = colon + 1;
       return true;
     }},
    {"--seed", Arg::kValue, [](Parse& p, const char* v) { p.run.seed = std::atoll(v); return true; }},
    {"--threads", Arg::kValue,
     [](Parse& p, const char* v) {
       const long n = std::atol(v);
       if (n < 1 || n > 64) return Fail(p, "--threads wants a count from 1 to 64\n");
       p.run.scene.renderThreads = static_cast<int32_t>(n);
       return true;
     }},
    {"--difficulty", Arg::kValue, [](Parse& p, const char* v) { p.run.difficulty = v; return true; }},
    {"--run-mode", Arg::kValue,
     [](Parse& p, const char* v) {
       p.app.runMode = std::atoi(v);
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
    {"--cam", Arg::kValue, [](Parse& p, const char* v) { p.app.camScript.push_back(v); return true; }},

    // Squad.
    {"--squad", Arg::kValue,
     [](Parse& p, const char* v) {
       std::string text = v;
       size_t start = 0;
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
    {"--audio-volumes", Arg::kValue,
     [](Parse& p, const char* v) {
       int volumes[4] = {100, 60, 100, 100};
       std::sscanf(v, "%d,%d,%d,%d", &volumes[0], &volumes[1], &volumes[2], &volumes[3]);
       for (int i = 0; i < 4; ++i) p.app.volumes[i] = volumes[i];
       p.app.volumesGiven = true;
       return true;
     }},

    // Dumps, reports and traces.
    {"--weapon-dump", Arg::kOptional,
     [](Parse& p, const char* v) {
       p.run.weaponDump = true;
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
    {"--rand-move", Arg::kValue, [](Parse& p, const char* v) { p.run.randMovePlayers.push_back(v); return true; }},
    {"--nav-png", Arg::kValue, [](Parse& p, const char* v) { p.run.gridImagePath = v; return true; }},
    {"--trace", Arg::kNone, [](Parse&, const char*) { gTrace = true; return true; }},
    {"--trace-move", Arg::kNone, [](Parse&, const char*) { gTraceMove = true; return true; }},
    {"--trace-every", Arg::kValue,
     [](Parse& p, const char* v) {
       p.app.traceEvery = std::atoll(v);
       gTraceMove = true;
       return true;
     }},
    {"--trace-screen", Arg::kValue, [](Parse&, const char* v) { gTraceScreen = v; return true; }},
    {"--trace-combat", Arg::kNone,
     [](Parse& p, const char*) {
       p.app.traceCombat = true;
       if (p.app.traceEvery == 0) p.app.traceEvery = 1;
       return true;
     }},
    {"--trace-ai", Arg::kNone, [](Parse& p, const char*) { p.app.traceAi = true; return true; }},
    {"--trace-detect", Arg::kNone, [](Parse& p, const char*) { p.run.traceDetect = true; return true; }},

    // Scheduled commands.
    {"--vehicle", Arg::kValue,
     [](Parse& p, const char* v) {
       if (!std::strchr(v, ':')) return Fail(p, "--vehicle wants N:<verb>:<args>\n");
       p.app.orders.push_back(v);
       return true;
     }},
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

bool HasWork(const App& app, const RunSettings& run) {
  return !run.missionPath.empty() || app.campaignMode || run.vehicleCensus ||
         !app.imageDumps.empty() || run.weaponDump || !run.propertyPaths.empty();
}

ParseResult Stop(ParseResult result, int code) {
  result.run = false;
  result.code = code;
  return result;
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv, App& app, RunSettings& run) {
  ParseResult result;
  Parse p{app, run, result.messages};
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      result.messages += UsageText("core");
      return Stop(result, 0);
    }
    const Option* option = FindOption(arg);
    const OrderOption* order = option ? nullptr : FindOrderOption(arg);
    if (!option && !order) {
      if (std::strncmp(arg, "--", 2) != 0) {
        run.missionPath = arg;
        continue;
      }
      result.messages += std::string("unknown option ") + arg + "\n";
      return Stop(result, 2);
    }
    p.name = arg;
    const char* value = nullptr;
    Arg kind = option ? option->arg : Arg::kValue;
    if (kind == Arg::kValue) {
      if (i + 1 >= argc) {
        const char* shown = std::strcmp(arg, "--center") == 0 ? "--centre" : arg;
        result.messages += std::string(shown) + " needs an argument\n";
        result.exitNow = true;
        return Stop(result, 2);
      }
      value = argv[++i];
    } else if (kind == Arg::kOptional && i + 1 < argc && argv[i + 1][0] != '-') {
      value = argv[++i];
    }
    bool ok = option ? option->apply(p, value) : Schedule(p, value, order->verb, &app.orders);
    if (!ok) return Stop(result, 2);
  }
  if (!HasWork(app, run)) {
    result.messages += UsageText("core");
    return Stop(result, 2);
  }
  result.run = true;
  return result;
}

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
    factor = std::atof(text.c_str());
  }
  // NaN fails the comparison too and becomes 1.
  if (!(factor > 0)) factor = 1.0;
  // Beyond float range the factor is infinite; said explicitly, the narrowing is undefined.
  if (factor > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  return static_cast<float>(factor);
}

}  // namespace game
