// Writes the trigger-script sections of a mission world for tests, straight from the format
// description: zones, players with their "<PInfoH>" team records, teams, the relation bytes in
// front of "<speechList>", speech nodes, ambient sounds with the music name, minimap
// objectives and the trigger manager with its triggers. Records go into the stream in the
// order they are added, so damaged and unusual layouts are as easy to write as plain ones.
//
//   fixture::ScriptBuilder script;
//   fixture::TriggerSpec start;
//   start.name = "start";
//   start.If("Timer", fixture::EshBuilder().Raw("is", fixture::kTypeQualified,
//                                               fixture::QualifiedPayload(1, 5, 5)))
//       .Do("Wait", fixture::EshBuilder().Float("Seconds", 2));
//   fixture::ScriptBuilder script;
//   script.Team("Squad").Team("Raiders").SpeechList(fixture::Relations().Mutual(0, 1, -10))
//       .Player("Hero", 2, 0).Triggers({start});
//   fixture::WorldBuilder world = fixture::SyntheticWorld(4, 40, 8);
//   fixture::Bytes mis = script.AddTo(world).Build();
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/world_builder.h"

namespace fixture {

// Property type codes that only scripts use.
enum ScriptTypeCode : uint32_t {
  kTypePlayerRef = 17,
  kTypeQualified = 18,
  kTypeStringPair = 20,
};

// Payloads of the script value types.
Bytes QualifiedPayload(uint8_t op, int16_t low, int16_t high);
Bytes StringPairPayload(const std::string& first, const std::string& second);
Bytes PlayerRefPayload(uint8_t player);

struct ZoneSpec {
  std::string name;
  std::array<float, 3> boxMin = {0, 0, 0};
  std::array<float, 3> boxMax = {0, 0, 0};
  std::array<float, 3> unused = {0, 0, 0};
  int version = 1;
};

struct SpeechNodeSpec {
  std::string name;
  std::array<std::string, 6> lines;
  std::array<std::string, 6> events;
  std::string trailer;
  int version = 1;
};

struct AmbientSoundSpec {
  std::string name;
  int32_t id = 0;
  bool randomOrder = true;
  std::vector<std::string> sounds;
  std::optional<int32_t> soundCount;  // default: the sounds' number
  bool positional = false;
  std::array<float, 3> position = {0, 0, 0};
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
  std::vector<std::string> names;    // the trailing name list the engine skips
  std::optional<int32_t> nameCount;  // default: the names' number
  int version = 1;
};

struct MinimapObjSpec {
  int32_t a = 0;
  int32_t b = 0;
  std::string name;
  int32_t c = 0;
  int32_t d = 0;
  int32_t e = 0;
  int version = 1;
};

// One condition or action: its name, then its property block.
struct ScriptObjSpec {
  std::string kind;
  EshBuilder props;
  std::optional<Bytes> rawProps;  // written in place of the block when set (damaged files)
};

// A condition or action of one kind with its properties.
ScriptObjSpec ScriptObj(const std::string& kind, const EshBuilder& props = {});

struct TriggerSpec {
  std::string name;
  float period = 1;
  float nextCheck = 0;
  bool active = false;
  bool repeatable = false;  // written from version 2 on
  std::string note;         // written in version 3 only
  int version = 3;
  std::string tag = "<Trigger>";
  std::vector<ScriptObjSpec> conditions;
  std::vector<ScriptObjSpec> actions;
  std::optional<int32_t> actionCount;     // default: the actions' number
  std::optional<int32_t> conditionCount;  // default: the conditions' number

  TriggerSpec& If(const std::string& kind, const EshBuilder& props = {});
  TriggerSpec& Do(const std::string& kind, const EshBuilder& props = {});
  void AppendTo(ByteWriter& out) const;
};

// Row team toward column team; all 0 unless set.
struct Relations {
  std::array<std::array<int8_t, 9>, 9> values = {};
  Relations& Set(int row, int column, int8_t value);
  // Both directions.
  Relations& Mutual(int a, int b, int8_t value);
};

struct ScriptBuilder {
  ByteWriter out;

  ScriptBuilder& Zone(const ZoneSpec& spec);
  ScriptBuilder& Zone(const std::string& name, std::array<float, 3> boxMin, std::array<float, 3> boxMax);
  // A "<Player>" record followed by its "<PInfoH>" record.
  ScriptBuilder& Player(const std::string& name, int32_t side, uint16_t team);
  ScriptBuilder& PlayerOnly(const std::string& name, int32_t side);
  ScriptBuilder& PlayerInfo(uint16_t team);
  ScriptBuilder& Team(const std::string& name);
  // The 81 relation bytes, then the "<speechList>" token.
  ScriptBuilder& SpeechList(const Relations& relations);
  ScriptBuilder& SpeechNode(const SpeechNodeSpec& spec);
  ScriptBuilder& Ambient(const AmbientSoundSpec& spec);
  // What follows the last ambient sound: 4 bytes, the music name, a count and that many names.
  ScriptBuilder& Music(const std::string& name, const std::vector<std::string>& extras = {},
                       std::optional<int32_t> count = {});
  ScriptBuilder& Minimap(const MinimapObjSpec& spec);
  ScriptBuilder& Triggers(const std::vector<TriggerSpec>& triggers, std::optional<int32_t> count = {},
                          int version = 1);
  ScriptBuilder& Raw(const Bytes& bytes);

  Bytes Build() const { return out.bytes; }
  // Adds the sections to a world after what it holds already, making a whole mission.
  WorldBuilder& AddTo(WorldBuilder& world) const { return world.Section(out.bytes); }
};

}  // namespace fixture
