// A mission's trigger script: zones, players, teams and their relations, speech nodes,
// ambient sounds, objectives and the triggers with their conditions and actions, read from
// the mission's world file, plus the running state the trigger engine keeps between ticks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "resource/esh.h"
#include "resource/text_format.h"
#include "resource/world.h"

namespace game {

class Scene;

// A comparison with a bound, as the scripts store it: operator, then two bounds of which the
// smaller is used. Unequal bounds are shown as a random range by the dump.
struct QualifiedNumber {
  uint8_t op = 0;  // 0 less than, 1 greater than, 2 equal to
  int16_t low = 1;
  int16_t high = 1;

  // 5 bytes: operator, low, high. A shorter payload reads as "less than 1".
  static QualifiedNumber FromPayload(const std::vector<uint8_t>& bytes);
  bool Evaluate(int64_t value) const;
  // "< 3", "== 0", "> rand[2,5]".
  std::string Describe() const;
};

// Two length-prefixed strings; conditions use them as a quantity kind and its detail.
struct StringPair {
  std::string first;
  std::string second;

  static StringPair FromPayload(const std::vector<uint8_t>& bytes);
};

// Byte 1 of a player reference payload, -1 when the payload is shorter than 2 bytes.
int32_t PlayerRefFromPayload(const std::vector<uint8_t>& bytes);

// One condition or action of a trigger.
struct ScriptObj {
  std::string kind;
  qs::Esh props;
  bool blocking = false;
  bool started = false;
  bool done = false;
  float pollTime = 0;
  float waitUntil = 0;
  // A name it gives was found missing and logged; it is logged once, not on every check.
  bool reportedMissing = false;

  // Typed reads by property name; a missing or malformed property gives the fallback.
  std::string Str(const char* name) const;
  int32_t Int(const char* name, int32_t fallback) const;
  bool Bool(const char* name, bool fallback) const;
  float Float(const char* name, float fallback) const;
  QualifiedNumber Qual(const char* name) const;
  StringPair Pair(const char* name) const;
  int32_t PlayerRef(const char* name) const;
};

struct Trigger {
  std::string name;
  float period = 0;     // seconds between evaluations of a polled trigger
  float nextCheck = 0;  // script time of the next evaluation
  bool active = false;  // fired, actions running
  bool repeatable = false;
  std::vector<ScriptObj> actions;
  std::vector<ScriptObj> conditions;
  int32_t eventMask = 1;  // 1 polled, else 2 skill use | 4 speech | 8 right click on tab
  int32_t timesFired = 0;
};

struct WorldZone {
  std::string name;
  float boxMin[3] = {0, 0, 0};  // world units
  float boxMax[3] = {0, 0, 0};

  // Every bound included.
  bool Contains(float x, float y, float z) const;
};

struct PlayerDef {
  std::string name;
  int32_t side = 0;  // 2: units under the human player's control
  int32_t team = 0;  // index into the teams
};

struct TeamDef {
  std::string name;
};

struct SpeechNode {
  std::string name;
  std::string lines[6];   // shown text and base name of the voice file
  std::string events[6];  // speech event raised when the line is spoken
};

struct AmbientSound {
  std::string name;
  int32_t id = 0;
  bool randomOrder = true;
  std::vector<std::string> sounds;
  bool positional = false;
  float position[3] = {0, 0, 0};
  int32_t nearDistance = 5;
  int32_t cutoffDistance = 25;
  int32_t volume = 100;
  float volumeVariation = 0;
  bool loop = false;
  int32_t minDelay = 20;
  int32_t maxDelay = 120;
  int32_t timeOfDay = 0;
  bool invertTimeOfDay = false;
  std::string zone;
  // Run-time state of the ambient player.
  int64_t nextStart = 0;
  int32_t lastIndex = -1;
  bool started = false;
};

// Kept only to be counted.
struct MinimapObj {
  int32_t a = 0;
  int32_t b = 0;
  std::string name;
  int32_t c = 0;
  int32_t d = 0;
  int32_t e = 0;
};

struct Objective {
  std::string name;  // text key
  bool done = false;
};

struct FloatingText {
  int32_t entity = -1;
  std::string text;
  int64_t until = 0;  // scene clock, ms
};

struct MissionScript {
  struct TimerState {
    float start = 0;
    float duration = 0;
    bool descending = false;
  };

  std::string missionPath;
  std::string summary;
  bool loaded = false;
  std::vector<Trigger> triggers;
  std::vector<WorldZone> zones;
  std::vector<PlayerDef> players;
  std::vector<TeamDef> teams;
  std::vector<SpeechNode> speechNodes;
  std::vector<MinimapObj> minimapObjectives;
  std::vector<AmbientSound> ambientSounds;
  std::string musicName;
  // Relation of the row team toward the column team: negative hostile, 0 neutral, positive friendly.
  int8_t alignment[9][9] = {};
  std::map<std::string, std::string> missionVars;
  std::map<std::string, std::string> campaignVars;
  std::vector<Objective> objectives;
  std::vector<std::pair<int32_t, std::string>> debriefLines;  // position, text key
  std::vector<FloatingText> floatingTexts;
  std::unordered_map<int32_t, std::string> clickSpeech;  // entity index -> speech node
  std::vector<std::string> speechEvents;
  std::unordered_map<int32_t, bool> objectStates;  // no entry counts as true
  std::map<std::string, TimerState> timers;
  std::vector<std::string> log;
  std::string worldText;
  int64_t worldTextUntil = 0;
  bool objectivePopup = false;
  bool debriefShown = false;
  bool exitGridsOn = false;
  int32_t reputation = 0;
  int32_t experience = 0;
  std::vector<std::pair<std::string, int32_t>> missionStateChanges;  // mission name, state
  int32_t exitCode = 0;  // 1 world map, 2 fail screen, 3 death screen
  float time = 0;        // script seconds
  // Script log lines ever written; `log` keeps only the newest of them, so readers that echo
  // it count by this total, not by a position in `log`.
  uint64_t logWritten = 0;

  // The largest world body `Load` inflates; a larger one is refused as damaged or hostile.
  uint64_t bodyLimit = qs::kWorldStreamLimit;

  // Reads the script sections of the world file at `path`, appending to the members. False
  // with a message when the file cannot be read or a trigger is damaged; what was read before
  // the failure is kept.
  bool Load(const std::string& path, std::string* error);
  // Appends one formatted line to the log, cut to 1023 characters. Names from the mission go
  // in whole; the shell escapes the line for the terminal.
  template <class... A>
  void Logf(qs::FormatText<std::type_identity_t<A>...> format, const A&... args) {
    AddLogLine(qs::Format(format, args...));
  }
  void AddLogLine(std::string line);
  // Which events wake the trigger: 1 when it is polled, else the bits of its event conditions.
  static void ComputeMask(Trigger& trigger);
  // The whole script as text, for people.
  std::string Describe() const;

  // Conditions and the queries over zones, players and teams (script_conditions.cpp,
  // script_units.cpp).
  bool EvaluateCondition(const Scene& scene, ScriptObj& condition);
  // The count (or average) the quantity kind asks for over the listed entities; `zone` only
  // narrows "Alive".
  int32_t Quantity(const Scene& scene, const std::vector<int32_t>& list, const StringPair& kind,
                   const WorldZone* zone, bool inLocation) const;
  // The first zone of that name ignoring case, or null.
  const WorldZone* Zone(std::string_view name) const;
  // How player a stands toward player b: negative hostile, 0 neutral, positive friendly.
  int8_t Relation(int32_t a, int32_t b) const;
  void SetAlignment(int32_t teamA, int32_t teamB, int32_t value);
  std::vector<int32_t> EntitiesOfPlayer(const Scene& scene, int32_t player) const;
  std::vector<int32_t> EntitiesOfTeam(const Scene& scene, std::string_view teamName) const;
  // The first team of that name ignoring case, -1 when none.
  int32_t TeamIndex(std::string_view teamName) const;
  int32_t EntityByTag(const Scene& scene, const std::string& tag) const;
  // The same lookup, through the tick's cache while ticking.
  int32_t CachedEntityByTag(const Scene& scene, const std::string& tag);

  // Actions (script_actions.cpp): runs one action once; never fails.
  void ExecuteAction(Scene& scene, ScriptObj& action);

  // The trigger engine (script_engine.cpp): one 70 ms step of every trigger.
  void Tick(Scene& scene);
  void RunActions(Scene& scene, Trigger& trigger);
  // Starts the action when it has not started, then whether it is done.
  bool PollAction(Scene& scene, ScriptObj& action);
  bool ActionComplete(const ScriptObj& action) const;
  void SetVar(const std::string& name, const std::string& value);

  // Speech (script_speech.cpp).
  void RaiseSpeechEvent(const std::string& name);
  void PlaySpeechNode(Scene& scene, int32_t entity, const std::string& nodeName);
  void PlaySpeechLine(Scene& scene, int32_t entity, const std::string& line);

  // Logs, once per condition or action, that a name it gives finds nothing.
  void ReportMissing(ScriptObj& object, const char* what, const std::string& name);

  // The newest lines the log keeps; it never holds fewer once this many were written.
  static constexpr size_t kLogKeep = 4096;
  // Speech events waiting for the next speech pass, each name once.
  static constexpr size_t kSpeechEventKeep = 256;
  // Floating texts shown at once; the oldest gives way.
  static constexpr size_t kFloatingTextKeep = 64;
  // Set while Tick runs, so a call back into Tick from an action does nothing.
  bool ticking = false;

  // Unit lists and tag lookups kept while conditions are read in one tick; dropped at the
  // start of each tick and after every action, since an action may move units between players.
  struct UnitCache {
    bool listsReady = false;
    std::vector<std::vector<int32_t>> byPlayer;
    std::vector<std::vector<int32_t>> byTeam;
    bool tagsReady = false;
    std::unordered_map<std::string, int32_t> byTag;
    std::unordered_map<std::string, int32_t> byName;
  };
  UnitCache unitCache;
  // The units of a player or of a team index: from the cache while ticking, else built into
  // `scratch`.
  const std::vector<int32_t>& PlayerUnits(const Scene& scene, int32_t player, std::vector<int32_t>* scratch);
  const std::vector<int32_t>& TeamUnits(const Scene& scene, int32_t team, std::vector<int32_t>* scratch);
};

}  // namespace game
