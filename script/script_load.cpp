// Reading a mission's trigger script from its world file. The script sections are not walked
// in order: each kind of record is found by searching the inflated world body for its tag, so
// the tiles and entities around them are never parsed here.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "resource/inflate.h"
#include "resource/reader.h"
#include "resource/vfs.h"
#include "script/mission_script.h"
#include "resource/util.h"

namespace game {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint64_t kNotFound = UINT64_MAX;
constexpr uint64_t kDefaultBodySize = 1048576;
constexpr uint32_t kMaxTriggers = 100000;
constexpr size_t kMaxRecordsPerKind = 100000;
constexpr uint32_t kMaxScriptObjs = 10000;
constexpr int32_t kMaxAmbientSounds = 256;
constexpr int32_t kMaxAmbientNames = 64;
constexpr int32_t kMaxMusicExtras = 32;
constexpr size_t kMaxMusicName = 63;
constexpr size_t kAlignmentBytes = 81;
// The most memory a script's triggers, conditions and actions may take with their properties; a
// mission's script takes a few hundred KiB.
constexpr uint64_t kScriptMemory = uint64_t{128} << 20;

// Inflates one zlib stream. The buffer starts at the size the header promises and grows up
// to `limit`.
bool InflateBody(const uint8_t* data, uint64_t size, int32_t hint, uint64_t limit, Bytes* body, std::string* error) {
  uint64_t capacity = hint < 1 ? kDefaultBodySize : static_cast<uint64_t>(hint);
  qs::InflateResult result = qs::InflateGrowing(data, size, 15, capacity, limit, body);
  if (result.status == qs::InflateStatus::kInitFailed) return qs::Fail(error, "inflateInit failed");
  if (result.produced > limit) return qs::Fail(error, "world body larger than " + std::to_string(limit) + " bytes");
  if (!result.ok()) return qs::Fail(error, "zlib inflate error");
  return true;
}

// Position of the next "tag NUL" at or after `from`.
uint64_t FindTag(const Bytes& body, std::string_view tag, uint64_t from) {
  std::string needle(tag);
  needle.push_back('\0');
  std::string_view hay(reinterpret_cast<const char*>(body.data()), body.size());
  if (from > hay.size()) return kNotFound;
  size_t at = hay.find(needle, from);
  return at == std::string_view::npos ? kNotFound : at;
}

// The positions of the tag in body order, the first kMaxRecordsPerKind of them: a body of
// nothing but short records must not grow a list far beyond the body itself.
std::vector<uint64_t> FindAll(const Bytes& body, std::string_view tag) {
  std::vector<uint64_t> found;
  for (uint64_t at = FindTag(body, tag, 0); at != kNotFound && found.size() < kMaxRecordsPerKind;
       at = FindTag(body, tag, at + 1)) {
    found.push_back(at);
  }
  return found;
}

// A fresh reader over the whole body, past the token of the record at `at`.
qs::Reader RecordReader(const Bytes& body, uint64_t at) {
  qs::Reader reader(body.data(), body.size());
  reader.Seek(at);
  std::string tag;
  int version = 0;
  reader.FormatToken(&tag, &version);
  return reader;
}

// Reads records of one kind until the first that runs past the end. `read` fills one record
// and returns false when it must be dropped and end the scan.
template <typename Record, typename ReadFn>
void ReadEach(const Bytes& body, std::string_view tag, std::vector<Record>* out, ReadFn read) {
  for (uint64_t at : FindAll(body, tag)) {
    qs::Reader reader = RecordReader(body, at);
    Record record;
    if (!read(reader, record) || reader.failed) return;
    out->push_back(std::move(record));
  }
}

void ReadZones(const Bytes& body, std::vector<WorldZone>* zones) {
  ReadEach(body, "<world_zone>", zones, [](qs::Reader& r, WorldZone& zone) {
    r.Skip(12);
    zone.name = r.LengthPrefixedString();
    for (float& v : zone.boxMin) v = r.F32();
    for (float& v : zone.boxMax) v = r.F32();
    r.Skip(1);
    return true;
  });
}

// A player's team comes from the "<PInfoH>" record of the same rank, when it follows the player.
void ReadPlayers(const Bytes& body, std::vector<PlayerDef>* players) {
  std::vector<uint64_t> player_tags = FindAll(body, "<Player>");
  std::vector<uint64_t> info_tags = FindAll(body, "<PInfoH>");
  for (size_t k = 0; k < player_tags.size(); ++k) {
    qs::Reader r = RecordReader(body, player_tags[k]);
    PlayerDef player;
    player.name = r.LengthPrefixedString();
    player.side = r.I32();
    if (r.failed) return;
    if (k < info_tags.size() && info_tags[k] > player_tags[k]) {
      qs::Reader info = RecordReader(body, info_tags[k]);
      info.Skip(13);
      uint16_t team = info.U16();
      player.team = info.failed ? 0 : team;
    }
    players->push_back(std::move(player));
  }
}

// Returns the position of the last team record read, or 0.
uint64_t ReadTeams(const Bytes& body, std::vector<TeamDef>* teams) {
  uint64_t last = 0;
  for (uint64_t at : FindAll(body, "<Team>")) {
    qs::Reader r = RecordReader(body, at);
    TeamDef team;
    team.name = r.LengthPrefixedString();
    r.Skip(1);
    if (r.failed) break;
    teams->push_back(std::move(team));
    last = at;
  }
  return last;
}

// The relations are the 81 bytes right before the speech list, whatever record holds them.
void ReadAlignment(const Bytes& body, uint64_t from, int8_t (*alignment)[9]) {
  uint64_t at = FindTag(body, "<speechList>", from);
  if (at == kNotFound || at < kAlignmentBytes) return;
  std::memcpy(alignment, body.data() + at - kAlignmentBytes, kAlignmentBytes);
}

void ReadSpeechNodes(const Bytes& body, std::vector<SpeechNode>* nodes) {
  ReadEach(body, "<speech_node>", nodes, [](qs::Reader& r, SpeechNode& node) {
    r.Skip(1);
    node.name = r.LengthPrefixedString();
    for (int i = 0; i < 6; ++i) {
      node.lines[i] = r.LengthPrefixedString();
      node.events[i] = r.LengthPrefixedString();
    }
    r.LengthPrefixedString();
    return true;
  });
}

// Reads one ambient sound record; false when its counts are implausible.
bool ReadAmbient(qs::Reader& r, AmbientSound& sound) {
  sound.name = r.LengthPrefixedString();
  sound.id = r.I32();
  sound.randomOrder = r.U8() != 0;
  // Both counts are signed: a negative one reads nothing and keeps the record.
  int32_t count = r.I32();
  if (count > kMaxAmbientSounds) return false;
  for (int32_t i = 0; i < count && !r.failed; ++i) sound.sounds.push_back(r.LengthPrefixedString());
  sound.positional = r.U8() != 0;
  for (float& v : sound.position) v = r.F32();
  sound.nearDistance = r.I32();
  sound.cutoffDistance = r.I32();
  sound.volume = r.I32();
  sound.volumeVariation = r.F32();
  r.Skip(4);
  sound.loop = r.U8() != 0;
  sound.minDelay = r.I32();
  sound.maxDelay = r.I32();
  sound.timeOfDay = r.I32();
  r.Skip(17);
  sound.invertTimeOfDay = r.U8() != 0;
  sound.zone = r.LengthPrefixedString();
  int32_t names = r.I32();
  if (names > kMaxAmbientNames) return false;
  for (int32_t i = 0; i < names && !r.failed; ++i) r.LengthPrefixedString();
  return true;
}

// The ambient sounds, then the music name that follows the last one kept.
void ReadAmbientAndMusic(const Bytes& body, std::vector<AmbientSound>* sounds, std::string* music) {
  uint64_t end = 0;
  bool any = false;
  for (uint64_t at : FindAll(body, "<ambientSound>")) {
    qs::Reader r = RecordReader(body, at);
    AmbientSound sound;
    if (!ReadAmbient(r, sound) || r.failed) break;
    sounds->push_back(std::move(sound));
    end = r.position;
    any = true;
  }
  if (!any) return;
  qs::Reader r(body.data(), body.size());
  r.Seek(end);
  r.Skip(4);
  std::string name = r.LengthPrefixedString();
  int32_t extras = r.I32();
  if (!r.failed && extras <= kMaxMusicExtras && name.size() <= kMaxMusicName) *music = name;
}

void ReadMinimap(const Bytes& body, std::vector<MinimapObj>* objectives) {
  ReadEach(body, "<mnob>", objectives, [](qs::Reader& r, MinimapObj& obj) {
    obj.a = r.I32();
    obj.b = r.I32();
    obj.name = r.LengthPrefixedString();
    obj.c = r.I32();
    obj.d = r.I32();
    obj.e = r.I32();
    return true;
  });
}

const char kScriptOverBudget[] = "script past the memory a file may take";

bool ReadScriptObj(qs::Reader& r, ScriptObj* obj, qs::MemoryBudget& budget, std::string* error) {
  obj->kind = r.LengthPrefixedString();
  if (r.failed) return qs::Fail(error, "truncated script object name");
  if (!budget.Take(sizeof(ScriptObj) + qs::StringHeapBytes(obj->kind.size()))) {
    return qs::Fail(error, kScriptOverBudget);
  }
  std::string props_error;
  if (!obj->props.Read(r, &props_error, &budget)) return qs::Fail(error, props_error);
  bool blocking = false;
  obj->blocking = obj->props.GetBool("blocking", &blocking) && blocking;
  return true;
}

// Reads a counted list of conditions or actions; `what` is "action" or "condition".
bool ReadScriptObjs(qs::Reader& r, const std::string& trigger, const char* what, std::vector<ScriptObj>* out,
                    qs::MemoryBudget& budget, std::string* error) {
  uint32_t count = r.U32();
  if (r.failed || count > kMaxScriptObjs) {
    return qs::Fail(error, "trigger '" + qs::Visible(trigger) + "': bad " + what + " count");
  }
  for (uint32_t i = 0; i < count; ++i) {
    ScriptObj obj;
    std::string obj_error;
    if (!ReadScriptObj(r, &obj, budget, &obj_error)) {
      return qs::Fail(error,
                      "trigger '" + qs::Visible(trigger) + "' " + what + " " + std::to_string(i) + ": " + obj_error);
    }
    out->push_back(std::move(obj));
  }
  return true;
}

bool ReadTrigger(qs::Reader& r, uint32_t index, Trigger* trigger, qs::MemoryBudget& budget, std::string* error) {
  std::string tag;
  int version = 0;
  if (!r.FormatToken(&tag, &version) || tag != "<Trigger>") {
    return qs::Fail(error,
                    "trigger " + std::to_string(index) + ": expected <Trigger>, got '" + qs::Visible(tag) + "'");
  }
  trigger->name = r.LengthPrefixedString();
  if (!budget.Take(sizeof(Trigger) + qs::StringHeapBytes(trigger->name.size()))) {
    return qs::Fail(error, "trigger " + std::to_string(index) + ": " + kScriptOverBudget);
  }
  trigger->period = r.F32();
  trigger->nextCheck = r.F32();
  trigger->active = r.U8() != 0;
  if (version >= 2) trigger->repeatable = r.U8() != 0;
  if (version == 3) r.LengthPrefixedString();
  if (!ReadScriptObjs(r, trigger->name, "action", &trigger->actions, budget, error)) return false;
  return ReadScriptObjs(r, trigger->name, "condition", &trigger->conditions, budget, error);
}

}  // namespace

bool MissionScript::Load(const std::string& path, std::string* error) {
  missionPath = path;
  Bytes file;
  std::string read_error;
  if (!qs::ReadWholeFileWithin(path, qs::kWorldFileLimit, &file, &read_error, nullptr)) {
    return qs::Fail(error, read_error);
  }

  qs::Reader header(file.data(), file.size());
  std::string tag;
  int version = 0;
  header.FormatToken(&tag, &version);
  if (tag != "<world>") return qs::Fail(error, "not a world file");
  int32_t hint = header.I32();
  header.Skip(4);
  if (header.failed) return qs::Fail(error, "truncated <world> header");

  Bytes body;
  uint64_t packed = file.size() - header.position;
  if (!InflateBody(file.data() + header.position, packed, hint, bodyLimit, &body, error)) return false;
  file = Bytes();

  ReadZones(body, &zones);
  ReadPlayers(body, &players);
  uint64_t last_team = ReadTeams(body, &teams);
  ReadAlignment(body, last_team, alignment);
  ReadSpeechNodes(body, &speechNodes);
  ReadAmbientAndMusic(body, &ambientSounds, &musicName);
  ReadMinimap(body, &minimapObjectives);

  uint64_t at = FindTag(body, "<TriggerManager>", 0);
  qs::MemoryBudget budget{kScriptMemory};
  if (at != kNotFound) {
    qs::Reader r = RecordReader(body, at);
    uint32_t count = r.U32();
    if (!r.failed) {
      if (count > kMaxTriggers) return qs::Fail(error, "implausible trigger count");
      for (uint32_t i = 0; i < count; ++i) {
        Trigger trigger;
        if (!ReadTrigger(r, i, &trigger, budget, error)) return false;
        ComputeMask(trigger);
        triggers.push_back(std::move(trigger));
      }
    }
  }

  char line[256];
  std::snprintf(line, sizeof line,
                "script: %zu triggers, %zu zones, %zu players, %zu teams, %zu speech nodes, %zu minimap objectives",
                triggers.size(), zones.size(), players.size(), teams.size(), speechNodes.size(),
                minimapObjectives.size());
  summary = line;
  loaded = true;
  return true;
}

}  // namespace game
