/*
 * Feeds hand-written argument lists to the command-line parser and checks what it leaves in the
 * application object, the run settings and the parse result. Parse is the path the parsing tests
 * share: it resets the global trace switches, runs the parser on a new App and hands all three
 * outcomes back. A table test covers the refused input with its message and exit code, and the
 * tests after it cover the values that accepted options store and the defaults without them. The
 * last two leave the parser aside and check the difficulty factor and the column layout of the
 * usage text.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::App;
using game::RunSettings;

// What one parse leaves behind. The App is made by its initialiser, so ParseCommandLine can be
// handed *p.app at once, and it stays alive as long as the Parsed that owns it.
struct Parsed {
  std::unique_ptr<App> app = std::make_unique<App>();
  RunSettings run;
  game::ParseResult result;
};

// Parses "korvane" + args into a fresh application object, with the trace switches cleared.
Parsed Parse(const std::vector<std::string>& args) {
  // These switches are globals, not members of App, so a new App does not reset them. Without the
  // clearing, a switch set in one test would still be on in the next.
  game::gTraceScreen.clear();
  game::gTraceMove = game::gInterp = game::gTrace = false;
  std::vector<const char*> argv = {"korvane"};
  // argv holds pointers into the caller's strings, so the loop variable has to be a reference: a
  // copy would be gone before the parser reads it. No null pointer ends the list, only the count
  // passed along.
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  p.result = game::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), *p.app, p.run);
  return p;
}

// A text shorter than the prefix compares unequal and gives false, with no length check needed: "
// -" does not start with "  --".
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

constexpr const char* kSizeMessage = "--size wants w,h, each from 64 to 16384\n";

// Each row fails or asks for help, so none of them may lead to a run. Help alone ends with code 0.
TEST(CommandLine, RefusedInputGivesItsMessageAndCode) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // "usage" stands for the usage text
    int code;
    // True just for the rows where an option stands last and its argument is missing; a malformed
    // value or an unknown option leaves it false.
    bool exitNow;
  };
  // The first problem decides: "--help --bogus" shows the usage text with code 0, while "--bogus
  // --help" reports the unknown option with code 2. Messages use the spelling --centre even when
  // --center was typed. The sizes step just outside the range (63 and 16385), overflow 64 bits
  // with twenty nines, and add text after a number that would be valid by itself.
  const std::vector<Case> cases = {
      {{"m.mis", "--frames"}, "--frames needs an argument\n", 2, true},
      {{"m.mis", "--center"}, "--centre needs an argument\n", 2, true},
      {{"--attack"}, "--attack needs an argument\n", 2, true},
      {{"--bogus"}, "unknown option --bogus\n", 2, false},
      {{"m.mis", "--"}, "unknown option --\n", 2, false},
      {{"m.mis", "--Headless"}, "unknown option --Headless\n", 2, false},
      {{"m.mis", "--inside", "1"}, "--inside wants x,z or x,y,z\n", 2, false},
      {{"m.mis", "--time", "12"}, "--time wants HH:MM\n", 2, false},
      {{"m.mis", "--light-base", "sun"}, "--light-base wants clock, map or white\n", 2, false},
      {{"m.mis", "--centre", "5"}, "--centre wants x,z or x,y,z\n", 2, false},
      {{"m.mis", "--center", "5;6"}, "--centre wants x,z or x,y,z\n", 2, false},
      {{"m.mis", "--size", "800"}, kSizeMessage, 2, false},
      {{"m.mis", "--size", "800;600"}, kSizeMessage, 2, false},
      {{"m.mis", "--size", "63,100"}, kSizeMessage, 2, false},
      {{"m.mis", "--size", "100,16385"}, kSizeMessage, 2, false},
      {{"m.mis", "--size", "-1024,768"}, kSizeMessage, 2, false},
      {{"m.mis", "--size", "99999999999999999999,768"}, kSizeMessage, 2, false},
      {{"m.mis", "--size", "16384,16384trailing"}, kSizeMessage, 2, false},
      {{"m.mis", "--attack", "7"}, "--attack wants N:<arg>\n", 2, false},
      {{"m.mis", "--seed-at", "42"}, "--seed-at wants N:<arg>\n", 2, false},
      {{"m.mis", "--ui-click", "12"}, "--ui-click wants N:<arg>\n", 2, false},
      {{"m.mis", "--vehicle", "3"}, "--vehicle wants N:<verb>:<args>\n", 2, false},
      {{"m.mis", "--shot-every", "10"}, "--shot-every wants T:<prefix>\n", 2, false},
      {{"m.mis", "--time", "x", "--bogus"}, "--time wants HH:MM\n", 2, false},
      {{}, "usage", 2, false},
      {{"--headless", "--frames", "5"}, "usage", 2, false},
      {{"--help"}, "usage", 0, false},
      {{"m.mis", "-h"}, "usage", 0, false},
      {{"--help", "--bogus"}, "usage", 0, false},
      {{"--bogus", "--help"}, "unknown option --bogus\n", 2, false},
  };
  for (const Case& c : cases) {
    // The joined arguments name the row in a failure, since many rows share the same message and
    // code.
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.result.run);
    EXPECT_EQ(p.result.code, c.code);
    EXPECT_EQ(p.result.exitNow, c.exitNow);
    // The usage text contains the asset root it is given. No row here passes --assets, so "core"
    // is the root to compare with.
    if (c.message == "usage") {
      EXPECT_EQ(p.result.messages, game::UsageText("core"));
    } else {
      EXPECT_EQ(p.result.messages, c.message);
    }
  }
}

// Options take effect one by one as they are read, and a failure undoes nothing: --headless holds
// although --time then refuses "x".
TEST(CommandLine, SettingsBeforeAFailureStay) {
  Parsed p = Parse({"m.mis", "--headless", "--time", "x", "--hud"});
  EXPECT_EQ(p.result.code, 2);
  EXPECT_TRUE(p.app->headless);
  EXPECT_FALSE(p.app->hud);  // not looked at
}

// Both limits are inclusive: 64 and 16384 pass where the refusal table has 63 and 16385 fail.
TEST(CommandLine, SizesAtTheLimitsAreTaken) {
  Parsed small = Parse({"m.mis", "--size", "64,64"});
  ASSERT_TRUE(small.result.run);
  EXPECT_EQ(small.run.windowWidth, 64);
  EXPECT_EQ(small.run.windowHeight, 64);
  // White space around the numbers, as the C library reads them.
  Parsed large = Parse({"m.mis", "--size", " 16384,+16384 "});
  ASSERT_TRUE(large.result.run);
  EXPECT_EQ(large.run.windowWidth, 16384);
  EXPECT_EQ(large.run.windowHeight, 16384);
  // Without --size the window is 1024 by 768.
  Parsed none = Parse({"m.mis"});
  EXPECT_EQ(none.run.windowWidth, 1024);
  EXPECT_EQ(none.run.windowHeight, 768);
}

// Arguments that are enough for a run without a mission file; --headless with --frames, by
// contrast, only gets the usage text.
TEST(CommandLine, SomethingToDo) {
  const std::vector<std::vector<std::string>> cases = {
      {"m.mis"},          {"--campaign"},           {"--campaign-dump"},    {"--vehicle-census"},
      {"--image-dump", "a.zar"}, {"--weapon-dump"}, {"--ent-props", "x.ent"}, {"-psn"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Parsed p = Parse(args);
    EXPECT_TRUE(p.result.run);
    // A successful parse says nothing, so text here would be a stray message.
    EXPECT_EQ(p.result.messages, "");
  }
}

// Giving a frame count turns headless on whatever the number, even 0 or -5. Without the option the
// limit is -1 and the window stays.
TEST(CommandLine, FramesAndHeadless) {
  Parsed zero = Parse({"m.mis", "--frames", "0"});
  EXPECT_EQ(zero.app->frameLimit, 0);
  EXPECT_TRUE(zero.app->headless);
  Parsed negative = Parse({"m.mis", "--frames", "-5"});
  EXPECT_EQ(negative.app->frameLimit, -5);
  EXPECT_TRUE(negative.app->headless);
  // The value is the next argument whatever it looks like, and an option is no number.
  Parsed swallowed = Parse({"m.mis", "--frames", "--headless"});
  EXPECT_FALSE(swallowed.result.run);
  EXPECT_EQ(swallowed.result.messages, "--frames wants a whole number\n");
  // --bench takes a frame count too, and sets the limit and headless along with its own flag.
  Parsed bench = Parse({"m.mis", "--bench", "300"});
  EXPECT_TRUE(bench.app->bench);
  EXPECT_TRUE(bench.app->headless);
  EXPECT_EQ(bench.app->frameLimit, 300);
  Parsed none = Parse({"m.mis"});
  EXPECT_EQ(none.app->frameLimit, -1);
  EXPECT_FALSE(none.app->headless);
}

// The last path wins, so "b.mis" replaces "a.mis". A single dash does not make an option of an
// argument: "-x" is taken as the path.
TEST(CommandLine, MissionPath) {
  EXPECT_EQ(Parse({"a.mis", "b.mis"}).run.missionPath, "b.mis");
  EXPECT_EQ(Parse({"a.mis", "-x"}).run.missionPath, "-x");
  EXPECT_EQ(Parse({"-psn_1", "m.mis"}).run.missionPath, "m.mis");
}

// Options that act at a given time become text entries, "--attack 7:3" turning into "7:attack:3",
// and are sorted into separate lists by kind.
TEST(CommandLine, ScheduledEntries) {
  Parsed p = Parse({"m.mis",          "--attack",     "7:3",           "--seed-at",    "0:42",
                    "--posture-at",   "4:2,Prone",    "--move",        "9:1,2:3",      "--vehicle",
                    "3:mount:1,5",    "--ui-click",   "12:400,300",    "--ui-screen",  "1:inventory",
                    "--ui-release",   "2:5,6",        "--click",       "5:10,20",      "--band",
                    "6:0,0,9,9",      "--scroll",     " +7:10,20",     "--cam",        "4:click:300,200",
                    "--shot-at",      "8:a.png"});
  ASSERT_TRUE(p.result.run);
  // Entries keep the order of the command line, not of their numbers: 7, 0, 4, 9, 3. --vehicle
  // carries its own verb, so its text goes in unchanged.
  EXPECT_EQ(p.app->orders, (std::vector<std::string>{"7:attack:3", "0:seed:42", "4:posture-at:2,Prone",
                                                     "9:move:1,2:3", "3:mount:1,5"}));
  EXPECT_EQ(p.app->uiEvents,
            (std::vector<std::string>{"12:click:400,300", "1:screen:inventory", "2:release:5,6"}));
  // The number is accepted with its space and plus sign but stored as typed, so " +7" is still in
  // the entry.
  EXPECT_EQ(p.app->inputEvents,
            (std::vector<std::string>{"5:click:10,20", "6:band:0,0,9,9", " +7:scroll:10,20"}));
  // Camera commands and timed shots get no verb added: the argument is stored whole.
  EXPECT_EQ(p.app->camScript, (std::vector<std::string>{"4:click:300,200"}));
  EXPECT_EQ(p.app->shotAt, (std::vector<std::string>{"8:a.png"}));
}

// The verb is usually the option's name without the dashes. --seed-at is the exception, stored as
// "seed", whereas --posture-at keeps its ending and so stays apart from --posture.
TEST(CommandLine, EveryOrderOptionStoresItsVerb) {
  const std::vector<std::pair<std::string, std::string>> verbs = {
      {"--attack", "attack"},     {"--mode", "mode"},         {"--turnbased", "turnbased"},
      {"--endturn", "endturn"},   {"--seed-at", "seed"},      {"--place", "place"},
      {"--hittest", "hittest"},   {"--use", "use"},           {"--loot-take", "loot-take"},
      {"--loot-put", "loot-put"}, {"--loot-all", "loot-all"}, {"--loot-close", "loot-close"},
      {"--talk", "talk"},         {"--skill", "skill"},       {"--give", "give"},
      {"--hurt", "hurt"},         {"--cursor", "cursor"},     {"--kill", "kill"},
      {"--speech", "speech"},     {"--setvar", "setvar"},     {"--teleport", "teleport"},
      {"--sentry", "sentry"},     {"--posture-at", "posture-at"}, {"--select", "select"},
      {"--move", "move"},         {"--run", "run"},           {"--posture", "posture"},
  };
  for (const auto& [option, verb] : verbs) {
    SCOPED_TRACE(option);
    // A fresh parse for each option, so the list must hold exactly one entry. The "x" after the
    // colon is stored as it is for every verb.
    Parsed p = Parse({"m.mis", option, "3:x"});
    ASSERT_TRUE(p.result.run);
    EXPECT_EQ(p.app->orders, (std::vector<std::string>{"3:" + verb + ":x"}));
  }
}

// Two numbers mean x,z and three mean x,y,z, so the second number changes its meaning with the
// count.
TEST(CommandLine, CellsAndClock) {
  Parsed two = Parse({"m.mis", "--inside", "1,2", "--centre", "4,5", "--time", "23:59"});
  ASSERT_TRUE(two.result.run);
  EXPECT_TRUE(two.run.scene.hasInside);
  EXPECT_EQ(two.run.scene.insideX, 1);
  // A y left out of --inside is stored as the lowest 64-bit value, which keeps it distinct from a
  // y of 0 that was really given.
  EXPECT_EQ(two.run.scene.insideY, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(two.run.scene.insideZ, 2);
  EXPECT_TRUE(two.run.hasCentre);
  EXPECT_EQ(two.run.centreX, 4);
  // For --centre a missing y simply becomes 0.
  EXPECT_EQ(two.run.centreY, 0);
  EXPECT_EQ(two.run.centreZ, 5);
  EXPECT_TRUE(two.run.scene.hasClock);
  EXPECT_EQ(two.run.scene.clockHour, 23);
  EXPECT_EQ(two.run.scene.clockMinute, 59);
  // Single digits are accepted on both sides of the colon: "7:5" is five minutes past seven.
  Parsed early = Parse({"m.mis", "--time", "7:5"});
  EXPECT_EQ(early.run.scene.clockHour, 7);
  EXPECT_EQ(early.run.scene.clockMinute, 5);

  // --center is the same option as --centre, and y may be negative.
  Parsed three = Parse({"m.mis", "--inside", "1,-2,3", "--center", "7,8,9", "--inside-k", " 2.5"});
  EXPECT_EQ(three.run.scene.insideY, -2);
  EXPECT_EQ(three.run.scene.insideZ, 3);
  EXPECT_EQ(three.run.centreX, 7);
  EXPECT_EQ(three.run.centreY, 8);
  EXPECT_EQ(three.run.centreZ, 9);
  EXPECT_DOUBLE_EQ(three.run.scene.insideScale, 2.5);
  EXPECT_FALSE(Parse({"m.mis"}).run.scene.hasInside);
}

// One --assets sets the asset, entity and sprite roots together, while --tiles names the tile root
// separately.
TEST(CommandLine, RootsLightsAndSquad) {
  Parsed p = Parse({"m.mis", "--assets", "/g/core", "--tiles", "t", "--gui", "ui", "--save-dir", "s",
                    "--archive", "a.iwk", "--archive", "b.iwk", "--squad", ",a.ent,,b.ent,",
                    "--squad", "c.ent", "--lights", "on", "--light-base", "game", "--markers"});
  ASSERT_TRUE(p.result.run);
  EXPECT_EQ(p.app->assetRoot, "/g/core");
  EXPECT_EQ(p.run.scene.entitiesRoot, "/g/core");
  EXPECT_EQ(p.run.scene.spritesRoot, "/g/core");
  EXPECT_EQ(p.run.scene.tilesRoot, "t");
  EXPECT_EQ(p.app->guiRoot, "ui");
  EXPECT_EQ(p.app->saveDir, "s");
  // Repeating --archive adds to the list, in the order given.
  EXPECT_EQ(p.app->archives, (std::vector<std::string>{"a.iwk", "b.iwk"}));
  // The squad list is split at commas and empty parts are dropped, so ",a.ent,,b.ent," gives two
  // paths. A second --squad adds to them.
  EXPECT_EQ(p.run.scene.squadPaths, (std::vector<std::string>{"a.ent", "b.ent", "c.ent"}));
  EXPECT_TRUE(p.run.scene.lightsOn);
  // "game" is accepted besides the words named in the error message, and gives 2; "map" gives 1.
  EXPECT_EQ(p.run.scene.lightBase, 2);
  EXPECT_TRUE(p.run.scene.showMarkers);

  Parsed defaults = Parse({"m.mis", "--lights", "off", "--light-base", "map"});
  // With no roots given, the tile root is "core" but the asset root stays empty.
  EXPECT_EQ(defaults.run.scene.tilesRoot, "core");
  EXPECT_EQ(defaults.app->assetRoot, "");
  EXPECT_FALSE(defaults.run.scene.lightsOn);
  EXPECT_EQ(defaults.run.scene.lightBase, 1);
}

// The filter after a dump option may be left out. A following "--" option is not taken for it, as
// --headless shows, and neither is the end of the line a mistake.
TEST(CommandLine, OptionalFilters) {
  Parsed followed = Parse({"--weapon-dump", "--headless"});
  ASSERT_TRUE(followed.result.run);
  EXPECT_TRUE(followed.run.weaponDump);
  EXPECT_EQ(followed.run.weaponFilter, "");
  EXPECT_TRUE(followed.app->headless);
  Parsed filtered = Parse({"--weapon-dump", "rifle", "m.mis", "--entity-dump", "guard"});
  EXPECT_EQ(filtered.run.weaponFilter, "rifle");
  EXPECT_EQ(filtered.run.missionPath, "m.mis");
  EXPECT_TRUE(filtered.run.entityDump);
  EXPECT_EQ(filtered.run.entityDumpFilter, "guard");
  Parsed last = Parse({"m.mis", "--entity-dump"});
  EXPECT_TRUE(last.run.entityDump);
  EXPECT_EQ(last.run.entityDumpFilter, "");
}

// Only the first colon separates the interval from the prefix, so "7:out/x:y" gives 7 and
// "out/x:y". The prefix may be empty, the colon may not be missing.
TEST(CommandLine, ShotEveryAndVolumes) {
  Parsed empty_prefix = Parse({"m.mis", "--shot-every", "10:"});
  EXPECT_EQ(empty_prefix.app->shotEvery, 10);
  EXPECT_EQ(empty_prefix.app->shotPrefix, "");
  Parsed colons = Parse({"m.mis", "--shot-every", "7:out/x:y"});
  EXPECT_EQ(colons.app->shotEvery, 7);
  EXPECT_EQ(colons.app->shotPrefix, "out/x:y");

  Parsed one = Parse({"m.mis", "--audio-volumes", "80"});
  // Volumes are filled from the left, and those not given keep their defaults, here 60, 100 and
  // 100.
  EXPECT_EQ(one.app->volumes, (std::array<int, 4>{80, 60, 100, 100}));
  EXPECT_TRUE(one.app->volumesGiven);
  Parsed all = Parse({"m.mis", "--audio-volumes", "1,2,3,4", "--no-sound", "--audio-log",
                      "--audio-dump", "o.wav"});
  EXPECT_EQ(all.app->volumes, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_FALSE(all.app->soundOn);
  EXPECT_TRUE(all.app->audioLog);
  EXPECT_EQ(all.app->audioDumpPath, "o.wav");
  // The flag tells default volumes from ones the user asked for, which the numbers alone could
  // not.
  EXPECT_FALSE(Parse({"m.mis"}).app->volumesGiven);
}

// --trace-combat brings an interval of 1 only when --trace-every gives none; an explicit 5 holds
// in either order.
TEST(CommandLine, TraceSwitches) {
  EXPECT_EQ(Parse({"m.mis", "--trace-every", "5", "--trace-combat"}).app->traceEvery, 5);
  EXPECT_EQ(Parse({"m.mis", "--trace-combat", "--trace-every", "5"}).app->traceEvery, 5);
  Parsed combat = Parse({"m.mis", "--trace-combat"});
  EXPECT_EQ(combat.app->traceEvery, 1);
  EXPECT_TRUE(combat.app->traceCombat);
  EXPECT_FALSE(game::gTraceMove);

  // The returned object is dropped because these results are in the globals, which Parse cleared
  // first; a true value therefore comes from this call.
  Parse({"m.mis", "--trace-every", "3", "--trace-screen", "4,,7", "--no-interp", "--trace"});
  EXPECT_TRUE(game::gTraceMove);
  // The list is kept as raw text, its empty part included, unlike the squad list.
  EXPECT_EQ(game::gTraceScreen, "4,,7");
  EXPECT_TRUE(game::gInterp);
  EXPECT_TRUE(game::gTrace);
}

// Many options in one line also show that flags leave their neighbours alone and that each option
// with a value takes exactly one argument.
TEST(CommandLine, RunControlAndFlags) {
  Parsed p = Parse({"m.mis", "--run-mode", "2", "--seed", "-7", "--difficulty", "hard", "--issue",
                    "--campaign-start", "--no-ai", "--no-script", "--trace-detect", "--entities",
                    "--stats", "--ai-dump", "--triggers", "--loot-dump", "--farthest", "--hitcalc",
                    "1,2,3,4", "--rand-move", "2", "--nav-png", "g.png", "--manifest", "m.txt",
                    "--no-ui", "--hud", "--fps", "--follow", "--path", "--script-log", "--trace-ai",
                    "--screenshot", "s.png", "--resources-verbose", "--resource-manifest", "r.txt",
                    "--sprite-manifest", "sp.txt"});
  ASSERT_TRUE(p.result.run);
  const RunSettings& r = p.run;
  const App& a = *p.app;
  EXPECT_EQ(a.runMode, 2);
  EXPECT_TRUE(r.runModeGiven);
  EXPECT_EQ(r.seed, -7);
  EXPECT_EQ(r.difficulty, "hard");
  // Three states: 1 for --issue, 0 for --no-issue and -1 when neither is given, so the absence of
  // a choice can be seen.
  EXPECT_EQ(r.issueMode, 1);
  EXPECT_TRUE(r.scene.campaignStart && r.noAi && r.noScript && r.traceDetect && r.entities && r.stats &&
              r.aiDump && r.triggers && r.lootDump && r.farthest);
  EXPECT_EQ(r.hitcalcSpecs, (std::vector<std::string>{"1,2,3,4"}));
  EXPECT_EQ(r.randMovePlayers, (std::vector<std::string>{"2"}));
  EXPECT_EQ(r.gridImagePath, "g.png");
  EXPECT_EQ(r.manifestPath, "m.txt");
  EXPECT_FALSE(a.uiOn);
  EXPECT_TRUE(a.hud && a.printFps && a.follow && a.showPath && a.scriptLog && a.traceAi &&
              a.resourcesVerbose);
  EXPECT_EQ(a.screenshotPath, "s.png");
  EXPECT_EQ(a.resourceManifest, "r.txt");
  EXPECT_EQ(a.spriteManifest, "sp.txt");
  // --campaign-start is only a scene setting and does not switch campaign mode on;
  // --campaign-dump, further down, does.
  EXPECT_FALSE(a.campaignMode);

  Parsed defaults = Parse({"m.mis", "--no-issue"});
  EXPECT_EQ(defaults.run.issueMode, 0);
  EXPECT_EQ(defaults.run.seed, 1);
  EXPECT_EQ(defaults.run.difficulty, "normal");
  EXPECT_FALSE(defaults.run.runModeGiven);
  EXPECT_TRUE(defaults.app->uiOn);
  EXPECT_TRUE(defaults.app->soundOn);
  EXPECT_EQ(Parse({"m.mis"}).run.issueMode, -1);

  Parsed dump = Parse({"--campaign-dump"});
  EXPECT_TRUE(dump.app->campaignMode);
  EXPECT_TRUE(dump.app->campaignDump);
}

// The exact texts "0", "1", "3" and "4" pick a preset, so "3" gives 0.5 and not 3. Other positive
// numbers are the factor themselves, as 2.5 and 33 are. Zero written "0.0", negative numbers, nan
// and unknown words, "Easy" with its capital among them, give 1.
TEST(CommandLine, DifficultyFactor) {
  struct Case {
    const char* text;
    float factor;
  };
  const Case cases[] = {
      {"easy", static_cast<float>(1 / 0.7)},   {"normal", 1.0f},
      {"hard", static_cast<float>(1 / 1.3)},   {"0", static_cast<float>(1 / 0.7)},
      {"1", 1.0f},                             {"3", 0.5f},
      {"4", 0.2f},                             {"2.5", 2.5f},
      {"-1", 1.0f},                            {"medium", 1.0f},
      {"0.0", 1.0f},                           {"nan", 1.0f},
      {"Easy", 1.0f},                          {"33", 33.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(game::DifficultyFactor(c.text), c.factor);
  }
  // 1e300 fits a double but exceeds the largest float, about 3.4e38, so the factor becomes
  // infinite and does not fall back to 1.
  EXPECT_TRUE(std::isinf(game::DifficultyFactor("1e300")));
}

// Splits newline-ended text and drops the newlines. Empty lines are kept, but none is added after
// the last newline: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(CommandLine, UsageTextLayout) {
  // A root unlike the default shows that the text prints the root passed in.
  std::string text = game::UsageText("/x/core");
  std::vector<std::string> lines = SplitLines(text);
  // Stops the test before the fixed indexes below could run past the end.
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0], "usage: korvane <file.mis> [options]");
  EXPECT_EQ(lines[1], "       korvane --campaign [--assets <core>] [--save-dir <d>] [options]");
  EXPECT_EQ(lines[2], "       korvane            with nothing else: find the game (or ask for");
  EXPECT_EQ(lines[3], "                          it) and start the campaign, as a double-click does");
  EXPECT_NE(text.find("  --tiles <d> --sprites <d> --ents <d>   asset roots (default /x/core)\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  --lights on|off  --light-base clock|map|white  --markers\n"), std::string::npos);

  std::vector<std::string> groups;
  size_t keys = 0;
  // Starts after the four lines checked above, so lines[i - 1] exists in every round.
  for (size_t i = 4; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The scan ends here because the key list below has its own columns.
    if (line == "MOUSE AND KEYS") {
      EXPECT_EQ(lines[i - 1], "");
      keys = i;
      break;
    }
    // This has to come before the option branch, since a group heading also starts with "  --".
    // Each heading needs an empty line above it.
    if (StartsWith(line, "  -- milestone ")) {
      EXPECT_EQ(lines[i - 1], "");
      groups.push_back(line);
    } else if (StartsWith(line, "  --") && !StartsWith(line, "  --lights")) {
      // The description starts in column 41.
      ASSERT_GT(line.size(), 41u) << line;
      // Counted from 0: column 40 is blank and the description starts at 41, so an option too long
      // for its column fails here.
      EXPECT_EQ(line[40], ' ') << line;
      EXPECT_NE(line[41], ' ') << line;
    } else if (!line.empty() && !StartsWith(line, "  --lights")) {
      EXPECT_EQ(line.find_first_not_of(' '), 41u) << line;  // a continued description
    }
  }
  // The groups are compared in the order they are printed, which is not numeric.
  EXPECT_EQ(groups, (std::vector<std::string>{"  -- milestone 9 --", "  -- milestone 18 --",
                                              "  -- milestone 10 --", "  -- milestone 11 --",
                                              "  -- milestone 8 --", "  -- milestone 13 --",
                                              "  -- milestone 16 --"}));
  // Still 0 if the heading was never met, as the scan starts at 4; the next line needs a real
  // index.
  ASSERT_GT(keys, 0u);
  EXPECT_EQ(lines[keys + 1], "  left click on ground        move the selection (walk)");
  EXPECT_EQ(lines.back(), "                              2 always run -- shift inverts");
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
