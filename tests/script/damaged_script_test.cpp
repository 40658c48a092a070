// Damaged and hostile mission scripts: a copy is either refused with a message or read into a
// script whose records keep their bounds, and the script's dump copes with whatever was read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "script/mission_script.h"
#include "support/damage.h"
#include "support/files.h"
#include "support/script_builder.h"

namespace {

using fixture::Bytes;
using fixture::ByteWriter;
using fixture::EshBuilder;
using fixture::ScriptBuilder;
using fixture::TriggerSpec;

// Everything but the trigger manager, which the good script ends with.
ScriptBuilder Records() {
  // Holds at least one record of each kind that the loader searches for in these tests, so that
  // cuts and mutations have something to hit in each reader. The triggers are left to the caller
  // because they must come last: the length of this stream alone then tells where the trigger list
  // starts.
  ScriptBuilder s;
  s.Raw(ByteWriter().Token("<mapManager>", 50).U32(0).bytes);
  s.Zone("Camp", {0, 0, 0}, {8, 2, 8}).Zone("Gate", {10, 0, 10}, {12, 2, 12});
  s.Player("Hero", 2, 0).Player("Raiders", 0, 1);
  s.Team("Squad").Team("Raiders").SpeechList(fixture::Relations().Mutual(0, 1, -10));
  fixture::SpeechNodeSpec node;
  node.name = "greeting";
  node.lines[0] = "Halt!";
  node.events[0] = "halted";
  s.SpeechNode(node);
  fixture::AmbientSoundSpec wind;
  wind.name = "wind";
  wind.sounds = {"wind1", "wind2"};
  wind.zone = "Camp";
  wind.names = {"x"};
  s.Ambient(wind).Music("desert", {"calm"});
  fixture::MinimapObjSpec obj;
  obj.name = "Reach the gate";
  s.Minimap(obj);
  return s;
}

// The two triggers differ in version and between them carry qualified, string, float, bool, player
// reference and string pair properties, so damage can land in differently shaped payloads.
std::vector<TriggerSpec> GoodTriggers() {
  TriggerSpec start;
  start.name = "start";
  start.If("Timer", EshBuilder().Raw("is", fixture::kTypeQualified, fixture::QualifiedPayload(1, 5, 5)))
      .If("Speech Occured", EshBuilder().String("Speech", "greeting"))
      .Do("Wait", EshBuilder().Float("Seconds", 2).Bool("blocking", true))
      .Do("Set Variable", EshBuilder().String("Variable", "seen").Raw("Player", fixture::kTypePlayerRef,
                                                                      fixture::PlayerRefPayload(1)));
  TriggerSpec end;
  end.name = "end";
  end.version = 1;
  end.If("Quantity", EshBuilder().Raw("what", fixture::kTypeStringPair, fixture::StringPairPayload("units", "all")))
      .Do("End Mission");
  return {start, end};
}

// One load and its outcome. Each input gets a fresh one, so no record or error text of an earlier
// file can make a later check pass.
struct DamagedLoad {
  game::MissionScript script;
  bool ok = false;
  std::string error;
};

class DamagedScriptTest : public ::testing::Test {
 protected:
  // Every load overwrites the same file in the test's own directory, so a file has to be loaded
  // before the next one is written.
  void Load(const Bytes& file, DamagedLoad* out) {
    fixture::WriteFile(dir / "m.mis", file);
    out->ok = out->script.Load(dir / "m.mis", &out->error);
  }

  // A refusal says why; a script that loaded keeps every bound its reader promises.
  void Check(const Bytes& file, const std::string& what) {
    DamagedLoad l;
    Load(file, &l);
    if (!l.ok) {
      EXPECT_FALSE(l.error.empty()) << what;
      EXPECT_FALSE(l.script.loaded) << what;
      return;
    }
    const game::MissionScript& s = l.script;
    EXPECT_TRUE(s.loaded) << what;
    EXPECT_LE(s.musicName.size(), 63u) << what;
    for (const game::AmbientSound& sound : s.ambientSounds) EXPECT_LE(sound.sounds.size(), 256u) << what;
    for (const game::Trigger& t : s.triggers) {
      EXPECT_LE(t.actions.size(), 10000u) << what;
      EXPECT_LE(t.conditions.size(), 10000u) << what;
      // The mask is either exactly 1 or made of the bits 2, 4 and 8 alone. 0 and 6 pass; 3 does
      // not, because 3 & ~14 leaves 1.
      EXPECT_TRUE(t.eventMask == 1 || (t.eventMask & ~14) == 0) << what;
    }
    // The call matters as much as its result: it walks all that was read, so a record with a
    // broken bound would show up here.
    EXPECT_FALSE(s.Describe().empty()) << what;
  }

  fixture::TempDir dir;
};

TEST_F(DamagedScriptTest, EveryCutOfTheFileIsRefused) {
  // The cut is made after wrapping, so it is the container that ends early. Even a cut that would
  // spare the records has to be refused.
  const Bytes good = fixture::WorldContainer(Records().Triggers(GoodTriggers()).Build());
  for (const Bytes& cut : fixture::Truncations(good, 200)) {
    DamagedLoad l;
    Load(cut, &l);
    EXPECT_FALSE(l.ok) << cut.size();
    EXPECT_FALSE(l.error.empty()) << cut.size();
  }
}

// Searched records that are cut are dropped; a trigger list that is cut fails the load.
TEST_F(DamagedScriptTest, CutStreamsFailOnlyInTheTriggers) {
  const Bytes records = Records().Build();
  const Bytes full = Records().Triggers(GoodTriggers()).Build();
  // The offset just behind the trigger count: the records, the manager's token and the four bytes
  // of the count. It holds only while Records() builds the exact start of the full stream.
  const size_t countEnd = records.size() + ByteWriter().Token("<TriggerManager>", 1).Size() + 4;
  const std::vector<Bytes> cuts = fixture::Truncations(full, 150);
  std::vector<Bytes> files;
  // Here the cut is wrapped afterwards, so the container is whole and the script reader itself
  // meets the early end.
  for (const Bytes& cut : cuts) files.push_back(fixture::WorldContainer(cut));
  for (size_t i = 0; i < cuts.size(); ++i) {
    const Bytes& cut = cuts[i];
    DamagedLoad l;
    Load(files[i], &l);
    // A cut before countEnd has no complete count, and the script loads without triggers. From
    // countEnd on the count promises two triggers that are not all there, so the load fails. This
    // needs each cut to be shorter than the full stream, which would load.
    EXPECT_EQ(l.ok, cut.size() < countEnd) << cut.size() << ": " << l.error;
    if (l.ok) {
      EXPECT_TRUE(l.script.triggers.empty()) << cut.size();
    } else {
      EXPECT_FALSE(l.error.empty()) << cut.size();
    }
  }
}

TEST_F(DamagedScriptTest, MutatedFilesAndStreams) {
  const Bytes stream = Records().Triggers(GoodTriggers()).Build();
  // Damage to the wrapped file can hit the container or its content. Check accepts both outcomes,
  // since a changed byte may do no more than alter a name.
  const std::vector<Bytes> files = fixture::Mutations(fixture::WorldContainer(stream), 100, 31);
  for (size_t i = 0; i < files.size(); ++i) Check(files[i], "file #" + std::to_string(i));
  std::vector<Bytes> streamFiles;
  // Mutating before wrapping keeps the container intact, so the damage gets through to the record
  // readers.
  for (const Bytes& s : fixture::Mutations(stream, 250, 32)) streamFiles.push_back(fixture::WorldContainer(s));
  for (size_t i = 0; i < streamFiles.size(); ++i) Check(streamFiles[i], "stream #" + std::to_string(i));
}

// Wraps bytes written field by field, for streams that stop in the middle of a record, such as a
// count with nothing behind it.
Bytes Stream(const std::function<void(ByteWriter&)>& body) {
  ByteWriter w;
  body(w);
  return fixture::WorldContainer(w.bytes);
}

TEST_F(DamagedScriptTest, HostileFields) {
  TriggerSpec hugeActions;
  hugeActions.name = "huge";
  hugeActions.actionCount = 0x7FFFFFFF;
  TriggerSpec hugeConditions;
  hugeConditions.name = "huge";
  // As a signed count this is -1, so a check against an upper limit alone would let it through.
  hugeConditions.conditionCount = static_cast<int32_t>(0xFFFFFFFFu);
  fixture::ScriptObjSpec hugeProps;
  hugeProps.kind = "Wait";
  // The property list ends right after its count, so a reader that believed the count would run
  // off the data.
  hugeProps.rawProps = ByteWriter().Token("<esh>", 1).U32(0xFFFFFFFFu).bytes;
  TriggerSpec badProps;
  badProps.name = "props";
  badProps.actions.push_back(hugeProps);
  // Added to an offset in 32 bits, a length like this wraps: 0xFFFFFFFF + 4 is 3, which would look
  // as if it were in range.
  const uint32_t kHuge = 0xFFFFFFFFu;
  struct Case {
    const char* what;
    Bytes file;
    std::string error;  // empty: the script loads
    size_t zones, teams, speechNodes, minimap, ambient;
  };
  // The five numbers after the error are the expected zones, teams, speech nodes, objectives and
  // ambient sounds. Bad counts in the trigger list refuse the script, while a bad length in
  // another record only drops that record. An overlong trigger name is no error in itself: it
  // reads as empty, and the load fails at the action count that follows.
  const Case cases[] = {
      {"trigger count 2^31-1", Stream([](ByteWriter& w) { w.Token("<TriggerManager>", 1).U32(0x7FFFFFFFu); }),
       "implausible trigger count", 0, 0, 0, 0, 0},
      {"action count 2^31-1", fixture::WorldContainer(ScriptBuilder().Triggers({hugeActions}).Build()),
       "trigger 'huge': bad action count", 0, 0, 0, 0, 0},
      {"condition count all ones", fixture::WorldContainer(ScriptBuilder().Triggers({hugeConditions}).Build()),
       "trigger 'huge': bad condition count", 0, 0, 0, 0, 0},
      {"property count all ones", fixture::WorldContainer(ScriptBuilder().Triggers({badProps}).Build()),
       "trigger 'props' action 0: implausible <esh> record count", 0, 0, 0, 0, 0},
      {"trigger name length all ones",
       Stream([&](ByteWriter& w) { w.Token("<TriggerManager>", 1).U32(1).Token("<Trigger>", 3).U32(kHuge); }),
       "trigger '': bad action count", 0, 0, 0, 0, 0},
      {"zone name length all ones",
       Stream([&](ByteWriter& w) { w.Token("<world_zone>", 1).Raw(Bytes(12)).U32(kHuge).Raw(Bytes(40)); }), "", 0,
       0, 0, 0, 0},
      {"team name length 2^31-1", Stream([](ByteWriter& w) { w.Token("<Team>", 1).U32(0x7FFFFFFFu).U8(0); }), "", 0,
       0, 0, 0, 0},
      {"speech line length all ones",
       Stream([&](ByteWriter& w) { w.Token("<speech_node>", 1).U8(0).Prefixed("n").U32(kHuge).Raw(Bytes(60)); }), "",
       0, 0, 0, 0, 0},
      {"objective name length all ones",
       Stream([&](ByteWriter& w) { w.Token("<mnob>", 1).U32(0).U32(0).U32(kHuge).Raw(Bytes(12)); }), "", 0, 0, 0, 0,
       0},
      {"ambient sound count all ones",
       Stream([&](ByteWriter& w) { w.Token("<ambientSound>", 1).Prefixed("a").U32(0).U8(0).U32(kHuge); }), "", 0, 0,
       0, 0, 0},
      {"speech list at the very start", Stream([](ByteWriter& w) { w.Token("<speechList>", 1).Raw(Bytes(90, 7)); }),
       "", 0, 0, 0, 0, 0},
      {"tags without versions",
       Stream([](ByteWriter& w) { w.CStr("<Team>").CStr("x").Prefixed("a").U8(0).CStr("<world_zone>"); }), "", 0, 0,
       0, 0, 0},
  };
  for (const Case& c : cases) {
    DamagedLoad l;
    Load(c.file, &l);
    // An empty expected error stands for success, so a script that loads must also leave the error
    // text empty.
    EXPECT_EQ(l.ok, c.error.empty()) << c.what;
    EXPECT_EQ(l.error, c.error) << c.what;
    EXPECT_EQ(l.script.zones.size(), c.zones) << c.what;
    EXPECT_EQ(l.script.teams.size(), c.teams) << c.what;
    EXPECT_EQ(l.script.speechNodes.size(), c.speechNodes) << c.what;
    EXPECT_EQ(l.script.minimapObjectives.size(), c.minimap) << c.what;
    EXPECT_EQ(l.script.ambientSounds.size(), c.ambient) << c.what;
  }
}

// A body of nothing but short records keeps the first 100000 of a kind, not a list that
// outgrows the body.
TEST_F(DamagedScriptTest, RecordsOfOneKindAreBounded) {
  ByteWriter w;
  // One record more than the limit, each as small as a team can be written here: an empty name and
  // one byte.
  for (int i = 0; i < 100001; ++i) w.Token("<Team>", 1).Prefixed("").U8(0);
  DamagedLoad l;
  Load(fixture::WorldContainer(w.bytes), &l);
  ASSERT_TRUE(l.ok) << l.error;
  // The surplus record is dropped and the load still succeeds, unlike an implausible trigger
  // count, which refuses the script.
  EXPECT_EQ(l.script.teams.size(), 100000u);
}

}  // namespace
