// Loading a mission's trigger script from built world files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/mission_script.h"
#include "support/files.h"
#include "support/script_builder.h"

namespace {

using fixture::AmbientSoundSpec;
using fixture::Bytes;
using fixture::EshBuilder;
using fixture::ScriptBuilder;
using fixture::TriggerSpec;

// The outcome of one load. The script is kept beside the flag and the error because a failed load
// still leaves state worth checking, such as the triggers read before the damage or a loaded flag
// that stays false.
struct ScriptLoad {
  game::MissionScript script;
  bool ok = false;
  std::string error;
};

// Writes the bytes to a file in a fresh folder and runs the real Load on it, so opening, inflating
// and parsing are all exercised. The folder object ends with this call, so the returned script has
// to stand on what Load has already read.
ScriptLoad LoadFile(const Bytes& file) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "m.mis", file);
  ScriptLoad out;
  out.ok = out.script.Load(dir / "m.mis", &out.error);
  return out;
}

// Wraps a bare record stream in a compressed world container. Tests that cut or patch bytes of the
// stream itself build it first and call LoadFile, so that the damage lies inside the inflated body
// and not in the compressed data.
ScriptLoad LoadScript(const ScriptBuilder& script) { return LoadFile(fixture::WorldContainer(script.Build())); }

// Something other than script records in front, as in a real world body.
Bytes Filler() { return fixture::ByteWriter().Token("<mapManager>", 50).U32(0).U32(0).bytes; }

// A trigger without actions or conditions. The version decides which fields the record stores; the
// default of 3 has both the repeatable byte and the note, which the offsets in TriggersCutShort
// count on.
TriggerSpec Trigger(const std::string& name, int version = 3) {
  TriggerSpec t;
  t.name = name;
  t.version = version;
  return t;
}

// Script sections are optional: a body with tiles but no script records is a successful load with
// empty lists, not an error.
TEST(ScriptLoad, WorldWithoutScriptSectionsLoadsEmpty) {
  ScriptLoad r = LoadFile(fixture::SyntheticWorld(4, 40, 8).Build());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.script.loaded);
  EXPECT_EQ(r.script.summary,
            "script: 0 triggers, 0 zones, 0 players, 0 teams, 0 speech nodes, 0 minimap objectives");
  EXPECT_TRUE(r.script.musicName.empty());
  // The table is 9 by 9 signed bytes and stays zero when there is no speech list to take it from.
  for (auto& row : r.script.alignment) {
    for (int8_t v : row) EXPECT_EQ(v, 0);
  }
}

// One file with every kind of record. Neighbouring fields mostly get different values, so a reader
// that swaps two of them or slips by some bytes gives a wrong value in the checks below.
TEST(ScriptLoad, ReadsEveryKindOfRecord) {
  // This record fills the optional parts too, down to the trailing names. Those names are not
  // looked up afterwards, but the reader has to step over them correctly to find "birds" behind
  // them.
  AmbientSoundSpec wind;
  wind.name = "wind";
  wind.id = 7;
  wind.randomOrder = false;
  wind.sounds = {"amb/wind1", "amb/wind2"};
  wind.positional = true;
  wind.position = {1.5f, 2, -3};
  wind.nearDistance = 8;
  wind.cutoffDistance = 40;
  wind.volume = 70;
  wind.volumeVariation = 0.25f;
  wind.loop = true;
  wind.minDelay = 3;
  wind.maxDelay = 9;
  wind.timeOfDay = 4;
  wind.invertTimeOfDay = true;
  wind.zone = "Yard";
  wind.names = {"x", "y", "z"};
  AmbientSoundSpec birds;
  birds.name = "birds";
  birds.sounds = {"amb/birds"};

  fixture::SpeechNodeSpec greet;
  greet.name = "greet";
  for (int i = 0; i < 6; ++i) {
    greet.lines[static_cast<size_t>(i)] = "line" + std::to_string(i);
    greet.events[static_cast<size_t>(i)] = "event" + std::to_string(i);
  }
  greet.trailer = "ignored";

  TriggerSpec old = Trigger("old", 1);
  old.repeatable = true;  // not stored before version 2
  old.period = 2.5f;
  // The next check time and the active flag are stored in the file, so a trigger can come out of
  // the load already running, with its check time ahead of zero.
  old.nextCheck = 4;
  old.active = true;
  old.If("Speech Occured", EshBuilder().String("Speech Event was", "hello"))
      .Do("Wait", EshBuilder().Bool("blocking", true).Float("Seconds", 3))
      .Do("Set Variable", EshBuilder().Bool("blocking", false));
  TriggerSpec latest = Trigger("latest", 3);
  latest.repeatable = true;
  latest.note = "a note the engine skips";
  latest.If("Skill Use Occured").If("Right Click on Tab").If("Variable");
  TriggerSpec second = Trigger("second", 2);
  second.repeatable = true;
  second.If("Variable").Do("Wait", EshBuilder().Int("blocking", 1));

  ScriptBuilder s;
  // The order of some records matters. The speech list has to follow the last team, because the
  // search for it begins there, and the music has to follow an ambient sound, because its name is
  // looked for after the last sound kept.
  s.Raw(Filler())
      .Zone(fixture::ZoneSpec{"Gate", {1, 0, 2}, {4.5f, 3, 6}, {9, 9, 9}, 1})
      .Zone("Yard", {-1, -2, -3}, {1, 2, 3})
      .Player("Hero", 2, 1)
      .Player("Raider", 0, 2)
      .Player("Civilian", 1, 0)
      .Team("Neutral")
      .Team("Squad")
      .Team("Raiders")
      .SpeechList(fixture::Relations().Mutual(1, 2, -10).Set(0, 1, 5).Set(8, 8, 7))
      .SpeechNode(greet)
      .Ambient(wind)
      .Ambient(birds)
      .Music("desert", {"alt1", "alt2"})
      .Minimap(fixture::MinimapObjSpec{1, 2, "radio", 3, 4, 5, 1})
      .Minimap(fixture::MinimapObjSpec{})
      .Triggers({old, latest, second});
  // Behind the tiles and entities of a whole mission, which the world loader reads from the same file.
  fixture::WorldBuilder world = fixture::SyntheticWorld(4, 40, 8);
  Bytes mis = s.AddTo(world).Build();
  fixture::TempDir dir;
  fixture::WriteFile(dir / "m.mis", mis);
  qs::World loaded_world;
  std::string world_error;
  // Loading the same bytes as a world first shows that the appended script records do not disturb
  // the tiles in front of them; the 40 expected below is the second argument of SyntheticWorld.
  ASSERT_TRUE(loaded_world.Load(dir / "m.mis", &world_error)) << world_error;
  EXPECT_EQ(loaded_world.tiles.size(), 40u);
  ScriptLoad r = LoadFile(mis);
  ASSERT_TRUE(r.ok) << r.error;
  const game::MissionScript& m = r.script;
  // The summary covers six kinds of record. The two ambient sounds and the music name are loaded
  // as well but do not appear in it.
  EXPECT_EQ(m.summary, "script: 3 triggers, 2 zones, 3 players, 3 teams, 1 speech nodes, 2 minimap objectives");

  ASSERT_EQ(m.zones.size(), 2u);
  EXPECT_EQ(m.zones[0].name, "Gate");
  EXPECT_EQ(m.zones[0].boxMin[0], 1);
  EXPECT_EQ(m.zones[0].boxMin[2], 2);
  EXPECT_EQ(m.zones[0].boxMax[0], 4.5f);
  EXPECT_EQ(m.zones[1].boxMin[1], -2);
  EXPECT_EQ(m.zones[1].boxMax[2], 3);

  ASSERT_EQ(m.players.size(), 3u);
  EXPECT_EQ(m.players[0].name, "Hero");
  EXPECT_EQ(m.players[0].side, 2);
  EXPECT_EQ(m.players[0].team, 1);
  EXPECT_EQ(m.players[1].team, 2);
  EXPECT_EQ(m.players[2].side, 1);
  EXPECT_EQ(m.players[2].team, 0);

  ASSERT_EQ(m.teams.size(), 3u);
  EXPECT_EQ(m.teams[2].name, "Raiders");
  // Relations have a direction. Mutual(1, 2, -10) fills both [1][2] and [2][1], while Set(0, 1, 5)
  // fills one cell, so [1][0] stays 0.
  EXPECT_EQ(m.alignment[1][2], -10);
  EXPECT_EQ(m.alignment[2][1], -10);
  EXPECT_EQ(m.alignment[0][1], 5);
  EXPECT_EQ(m.alignment[1][0], 0);
  EXPECT_EQ(m.alignment[8][8], 7);

  ASSERT_EQ(m.speechNodes.size(), 1u);
  EXPECT_EQ(m.speechNodes[0].name, "greet");
  EXPECT_EQ(m.speechNodes[0].lines[0], "line0");
  EXPECT_EQ(m.speechNodes[0].lines[5], "line5");
  EXPECT_EQ(m.speechNodes[0].events[3], "event3");

  ASSERT_EQ(m.ambientSounds.size(), 2u);
  const game::AmbientSound& a = m.ambientSounds[0];
  EXPECT_EQ(a.name, "wind");
  EXPECT_EQ(a.id, 7);
  EXPECT_FALSE(a.randomOrder);
  EXPECT_EQ(a.sounds, (std::vector<std::string>{"amb/wind1", "amb/wind2"}));
  EXPECT_TRUE(a.positional);
  EXPECT_EQ(a.position[0], 1.5f);
  EXPECT_EQ(a.position[2], -3);
  EXPECT_EQ(a.nearDistance, 8);
  EXPECT_EQ(a.cutoffDistance, 40);
  EXPECT_EQ(a.volume, 70);
  EXPECT_EQ(a.volumeVariation, 0.25f);
  EXPECT_TRUE(a.loop);
  EXPECT_EQ(a.minDelay, 3);
  EXPECT_EQ(a.maxDelay, 9);
  EXPECT_EQ(a.timeOfDay, 4);
  EXPECT_TRUE(a.invertTimeOfDay);
  EXPECT_EQ(a.zone, "Yard");
  // These three are playback state with no counterpart in the spec above, so they must come out at
  // their starting values. An index of -1 lies outside the sound list, where 0 would name its
  // first entry.
  EXPECT_EQ(a.nextStart, 0);
  EXPECT_EQ(a.lastIndex, -1);
  EXPECT_FALSE(a.started);
  EXPECT_EQ(m.ambientSounds[1].name, "birds");
  EXPECT_TRUE(m.ambientSounds[1].randomOrder);
  // The two extra names stored with the music are read past; neither replaces the main name.
  EXPECT_EQ(m.musicName, "desert");

  ASSERT_EQ(m.minimapObjectives.size(), 2u);
  EXPECT_EQ(m.minimapObjectives[0].name, "radio");
  EXPECT_EQ(m.minimapObjectives[0].e, 5);

  ASSERT_EQ(m.triggers.size(), 3u);
  const game::Trigger& t0 = m.triggers[0];
  EXPECT_EQ(t0.name, "old");
  EXPECT_EQ(t0.period, 2.5f);
  EXPECT_EQ(t0.nextCheck, 4);
  EXPECT_TRUE(t0.active);
  EXPECT_FALSE(t0.repeatable);
  EXPECT_EQ(t0.eventMask, 4);
  EXPECT_EQ(t0.timesFired, 0);
  ASSERT_EQ(t0.actions.size(), 2u);
  EXPECT_EQ(t0.actions[0].kind, "Wait");
  EXPECT_TRUE(t0.actions[0].blocking);
  EXPECT_FALSE(t0.actions[0].started);
  EXPECT_FALSE(t0.actions[1].blocking);
  EXPECT_EQ(t0.actions[0].Float("Seconds", 0), 3);
  ASSERT_EQ(t0.conditions.size(), 1u);
  EXPECT_EQ(t0.conditions[0].Str("Speech Event was"), "hello");

  const game::Trigger& t1 = m.triggers[1];
  EXPECT_EQ(t1.name, "latest");
  EXPECT_TRUE(t1.repeatable);
  // Each event condition adds its own bit, here 2 and 8, giving 10. The plain "Variable" condition
  // beside them adds nothing, so bit 1 is absent.
  EXPECT_EQ(t1.eventMask, 2 | 8);
  EXPECT_EQ(t1.conditions.size(), 3u);
  EXPECT_TRUE(t1.actions.empty());

  const game::Trigger& t2 = m.triggers[2];
  EXPECT_TRUE(t2.repeatable);
  // With no event condition at all the mask is 1. The same "Variable" condition left no such bit
  // in "latest", so 1 stands for the lack of event conditions and not for this condition.
  EXPECT_EQ(t2.eventMask, 1);
  // "blocking" must be a bool property; an int of that name does not count.
  EXPECT_FALSE(t2.actions[0].blocking);
}

// Covers failures before any script record is parsed: the tag, the two size fields, then the zlib
// stream, in the order they lie in the file.
TEST(ScriptLoad, FileAndContainerErrors) {
  fixture::ByteWriter not_zlib;
  not_zlib.Token("<world>", 1).I32(100).I32(100).Text("plain text, not a zlib stream");
  Bytes packed = fixture::WorldContainer(ScriptBuilder().Team("Squad").Triggers({Trigger("t")}).Build());
  // A zlib stream ends in a four-byte checksum, so dropping six bytes also takes the last two
  // bytes of compressed data. Inflating then runs out of input before the end of the stream, which
  // must fail even though most of the body came out.
  Bytes cut(packed.begin(), packed.end() - 6);
  Bytes header_only = fixture::ByteWriter().Token("<world>", 1).I32(10).I32(10).bytes;
  struct Case {
    const char* what;
    Bytes file;
    const char* error;
  };
  const Case cases[] = {
      {"other tag", fixture::ByteWriter().Token("<saveh>", 2).I32(0).I32(0).bytes, "not a world file"},
      {"empty file", {}, "not a world file"},
      {"no size fields", fixture::ByteWriter().Token("<world>", 1).I32(5).bytes, "truncated <world> header"},
      {"not compressed", not_zlib.bytes, "zlib inflate error"},
      {"stream cut short", cut, "zlib inflate error"},
      {"no stream at all", header_only, "zlib inflate error"},
  };
  for (const Case& c : cases) {
    ScriptLoad r = LoadFile(c.file);
    EXPECT_FALSE(r.ok) << c.what;
    // The engine runs nothing while this flag is false, so a failed load must leave it unset.
    EXPECT_FALSE(r.script.loaded) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
  }

  game::MissionScript script;
  std::string error;
  EXPECT_FALSE(script.Load("/nonexistent/folder/m.mis", &error));
  // rfind with position 0 matches at the very start or not at all, which makes this a prefix test;
  // the rest of the message is left open.
  EXPECT_EQ(error.rfind("cannot open ", 0), 0u) << error;
  // The path is stored even when the file cannot be opened.
  EXPECT_EQ(script.missionPath, "/nonexistent/folder/m.mis");
}

TEST(ScriptLoad, SizeHintOnlySuggestsTheBufferSize) {
  ScriptBuilder s;
  s.Raw(Filler()).Team("Squad").Triggers({Trigger("t")});
  // A hint far beyond what a few hundred bytes can inflate to must not be allocated up front;
  // a hint below 1 and a hint too small both grow the buffer.
  for (int32_t hint : {INT32_MAX, 0, -5, 1, 7}) {
    // The hint goes into the container header and need not match the body. Deflate expands by
    // roughly a thousand to one at best, so INT32_MAX, about 2 GB, cannot be true for input this
    // small, while 1 and 7 are shorter than the first tag alone.
    ScriptLoad r = LoadFile(fixture::WorldContainer(s.Build(), 1, hint));
    ASSERT_TRUE(r.ok) << hint << ": " << r.error;
    EXPECT_EQ(r.script.triggers.size(), 1u) << hint;
    EXPECT_EQ(r.script.teams.size(), 1u) << hint;
  }
}

// A body of exactly `size` bytes: filler, then a team record at its very end.
Bytes BodyOfSize(size_t size) {
  // The team sits at the very end so that it is found only if the whole body was inflated. The
  // size must be at least that of the team record, as the unsigned subtraction below would
  // otherwise wrap to a huge length.
  Bytes team = ScriptBuilder().Team("Squad").Build();
  Bytes body(size - team.size(), 0);
  body.insert(body.end(), team.begin(), team.end());
  return body;
}

TEST(ScriptLoad, BodyLimit) {
  // The limit is inclusive: a body of 1048576 bytes loads and one of 1048577 does not, whatever
  // the hint says. The same number appears in the error text checked below.
  constexpr uint64_t kLimit = 1 << 20;
  struct Case {
    size_t size;
    int32_t hint;
    bool ok;
  };
  // Hints that start the buffer below, at and far beyond the limit.
  const Case cases[] = {
      {kLimit, 0, true},       {kLimit, INT32_MAX, true},       {kLimit, 1000, true},
      {kLimit + 1, 0, false},  {kLimit + 1, INT32_MAX, false},  {kLimit + 1, 1000, false},
      {8 * kLimit, 0, false},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    fixture::WriteFile(dir / "m.mis", fixture::WorldContainer(BodyOfSize(c.size), 1, c.hint));
    game::MissionScript script;
    // The limit is a field of the script, so it has to be set before Load, which is why this test
    // does not go through LoadFile.
    script.bodyLimit = kLimit;
    std::string error;
    EXPECT_EQ(script.Load(dir / "m.mis", &error), c.ok) << c.size << " " << c.hint;
    EXPECT_EQ(error, c.ok ? "" : "world body larger than 1048576 bytes") << c.size << " " << c.hint;
    // A body over the limit is rejected before its records are looked at, so no team comes from
    // the part that did fit.
    EXPECT_EQ(script.teams.size(), c.ok ? 1u : 0u);
  }
  EXPECT_EQ(game::MissionScript().bodyLimit, uint64_t{128} << 20);
}

TEST(ScriptLoad, TriggerCounts) {
  struct Case {
    // Overrides the count written to the file; when empty, the real number of triggers is written.
    // The limit shows in the errors: 100000 is accepted as a count and fails at the first trigger,
    // which is not there, while 100001 fails on the count itself.
    std::optional<int32_t> count;
    std::vector<TriggerSpec> triggers;
    bool ok;
    size_t loaded;
    const char* error;
  };
  const Case cases[] = {
      {0, {}, true, 0, ""},
      {100000, {}, false, 0, "trigger 0: expected <Trigger>, got ''"},
      {100001, {}, false, 0, "implausible trigger count"},
      {-1, {}, false, 0, "implausible trigger count"},
      {{}, {Trigger("a"), Trigger("b")}, true, 2, ""},
  };
  for (const Case& c : cases) {
    ScriptLoad r = LoadScript(ScriptBuilder().Raw(Filler()).Triggers(c.triggers, c.count));
    EXPECT_EQ(r.ok, c.ok) << r.error;
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.script.triggers.size(), c.loaded);
  }
  // A manager cut before its count means no triggers, not an error.
  Bytes stream = ScriptBuilder().Triggers({}).Build();
  // The stream ends in the four-byte trigger count, here zero, so this leaves half of it.
  stream.erase(stream.end() - 2, stream.end());
  ScriptLoad cut = LoadFile(fixture::WorldContainer(stream));
  EXPECT_TRUE(cut.ok) << cut.error;
  EXPECT_TRUE(cut.script.triggers.empty());
}

// Each damaged trigger stands between two good ones. The one before it stays in the list, the
// damaged one is not added, and reading stops there, so "third" is lost. The team is kept too, but
// the script counts as not loaded and gets no summary.
TEST(ScriptLoad, DamagedTriggersFailTheLoadAndKeepWhatWasRead) {
  // The trigger is taken by value and returned, so calls can be nested to build a list: the "act"
  // case has a good action 0 and a bad action 1, and the error must name index 1.
  auto with_action = [](TriggerSpec t, const fixture::ScriptObjSpec& obj) {
    t.actions.push_back(obj);
    return t;
  };
  auto with_condition = [](TriggerSpec t, const fixture::ScriptObjSpec& obj) {
    t.conditions.push_back(obj);
    return t;
  };
  fixture::ScriptObjSpec bad_props;
  bad_props.kind = "Wait";
  // Raw bytes take the place of the normal property block, here to give it a wrong tag.
  bad_props.rawProps = fixture::ByteWriter().Token("<esx>", 1).U32(0).bytes;
  fixture::ScriptObjSpec huge_name;
  huge_name.kind = "Wait";
  TriggerSpec wrong_tag = Trigger("w");
  wrong_tag.tag = "<Trigga>";
  TriggerSpec negative_actions = Trigger("neg");
  negative_actions.actionCount = -1;
  TriggerSpec many_actions = Trigger("many");
  // The count is rejected by itself: no actions are written behind it, so a reader that accepted
  // 10001 would give a different error.
  many_actions.actionCount = 10001;
  TriggerSpec many_conditions = Trigger("cond");
  many_conditions.conditionCount = 10001;
  // Actions of 100,000 property records of 12 bytes, each record 72 in memory: the nineteenth
  // passes the memory a script may take.
  fixture::ScriptObjSpec flood;
  flood.kind = "Wait";
  flood.rawProps = fixture::ByteWriter().Token("<esh>", 1).U32(100000).bytes;
  flood.rawProps->resize(flood.rawProps->size() + 100000 * 12, 0);
  TriggerSpec flooded = Trigger("big");
  // At 72 bytes a record, 18 actions take 129,600,000 bytes and 19 take 136,800,000, so the limit
  // is passed at zero-based index 18, as the error says. In the file the 19 blocks come to about
  // 22.8 million bytes, well below the default body limit, so it is the memory check that stops
  // the load.
  flooded.actions.assign(19, flood);

  struct Case {
    const char* what;
    TriggerSpec second;
    const char* error;
  };
  const Case cases[] = {
      {"wrong tag", wrong_tag, "trigger 1: expected <Trigger>, got '<Trigga>'"},
      {"negative action count", negative_actions, "trigger 'neg': bad action count"},
      {"too many actions", many_actions, "trigger 'many': bad action count"},
      {"too many conditions", many_conditions, "trigger 'cond': bad condition count"},
      {"action block", with_action(with_action(Trigger("act"), {"Wait", {}, {}}), bad_props),
       "trigger 'act' action 1: expected <esh>, got <esx>"},
      {"condition block", with_condition(Trigger("con"), bad_props),
       "trigger 'con' condition 0: expected <esh>, got <esx>"},
      {"actions past the memory a script may take", flooded,
       "trigger 'big' action 18: <esh> records past the memory a file may take"},
  };
  for (const Case& c : cases) {
    ScriptLoad r = LoadScript(ScriptBuilder().Team("Squad").Triggers({Trigger("first"), c.second, Trigger("third")}));
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_FALSE(r.script.loaded) << c.what;
    ASSERT_EQ(r.script.triggers.size(), 1u) << c.what;
    EXPECT_EQ(r.script.triggers[0].name, "first");
    EXPECT_EQ(r.script.teams.size(), 1u) << c.what;
    EXPECT_TRUE(r.script.summary.empty());
  }
}

// Cuts a single trigger at chosen offsets, one for each stage of reading, and checks that the
// error names the stage that ran out of bytes. Unlike the searched records below, a trigger cut
// short fails the whole load.
TEST(ScriptLoad, TriggersCutShort) {
  TriggerSpec t = Trigger("cut");
  t.Do("Wait", EshBuilder().Float("Seconds", 1)).If("Variable", EshBuilder().String("Variable", "v"));
  Bytes full = ScriptBuilder().Triggers({t}).Build();
  TriggerSpec without_condition = t;
  without_condition.conditions.clear();
  // Conditions come last in a trigger. Without them the stream ends in their four-byte zero count,
  // so four bytes back from its end is where the count begins in the full stream too.
  size_t condition_count_at = ScriptBuilder().Triggers({without_condition}).Build().size() - 4;
  // Offsets inside the record: the token ends at 13, the name at 13 + 4 + 3, and so on.
  fixture::ByteWriter head;
  // Repeats the start of the built stream only to measure it: the manager tag and its count of one
  // trigger, after which the record begins.
  head.Token("<TriggerManager>", 1).I32(1);
  size_t start = head.Size();
  size_t token_end = start + 12;
  // Four bytes of length and the three letters of "cut".
  size_t name_end = token_end + 7;
  // The note is empty, so it takes just its four length bytes. With the other fields that makes 14
  // bytes between the name and the action count.
  size_t count_at = name_end + 4 + 4 + 1 + 1 + 4;  // period, next check, active, repeatable, note
  size_t action_name_at = count_at + 4;
  struct Case {
    size_t keep;
    const char* error;
  };
  const Case cases[] = {
      {start + 5, "trigger 0: expected <Trigger>, got '<Trig'"},
      {token_end + 2, "trigger '': bad action count"},
      {count_at + 2, "trigger 'cut': bad action count"},
      {action_name_at + 6, "trigger 'cut' action 0: truncated script object name"},
      {action_name_at + 8, "trigger 'cut' action 0: truncated <esh> token"},
      {condition_count_at + 3, "trigger 'cut': bad condition count"},
      {full.size() - 3, "trigger 'cut' condition 0: truncated <esh> payload for 'Variable'"},
  };
  // Some traces: a cut two bytes into the name's length leaves the name empty, and the error comes
  // from the action count behind it. Six bytes into the action are four of length and two of
  // "Wait", so the name is truncated; at eight the name is whole and the property block is
  // missing.
  for (const Case& c : cases) {
    ASSERT_LT(c.keep, full.size());
    Bytes stream(full.begin(), full.begin() + static_cast<ptrdiff_t>(c.keep));
    ScriptLoad r = LoadFile(fixture::WorldContainer(stream));
    EXPECT_FALSE(r.ok) << c.keep;
    EXPECT_EQ(r.error, c.error) << c.keep;
  }
}

TEST(ScriptLoad, PlayersTakeTheirTeamFromThePairedInfoRecord) {
  ScriptBuilder s;
  // An info record belongs to the player in front of it and must come before the next player. So
  // "early" must not take the 3 that follows "second", nor the 5 in front of itself.
  s.PlayerInfo(5)  // before its player: not used
      .PlayerOnly("early", 0)
      .Player("second", 1, 3)
      .PlayerOnly("third", 2)  // pairs with the info record cut at the end
      .Raw(fixture::ByteWriter().Token("<PInfoH>", 1).U8(0).bytes);
  ScriptLoad r = LoadScript(s);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.script.players.size(), 3u);
  EXPECT_EQ(r.script.players[0].team, 0);
  EXPECT_EQ(r.script.players[1].team, 3);
  // An info record with one byte of content is too short to use. The player stays in the list with
  // its side and falls back to team 0.
  EXPECT_EQ(r.script.players[2].team, 0);
  EXPECT_EQ(r.script.players[2].side, 2);
}

// Each builder holds two records of one kind and loses its final byte, so the second is incomplete
// and the first must survive. The load still succeeds.
TEST(ScriptLoad, SearchedRecordsCutAtTheEndAreDropped) {
  struct Case {
    const char* what;
    ScriptBuilder script;
    size_t zones, players, teams, nodes, minimap;
  };
  fixture::SpeechNodeSpec node;
  node.name = "n";
  std::vector<Case> cases;
  cases.push_back({"zone", ScriptBuilder().Zone("a", {}, {}).Zone("b", {}, {}), 1, 0, 0, 0, 0});
  // The second player has no info record behind it. With one, the lost byte would damage the info
  // instead, and the player would be kept with team 0.
  cases.push_back({"player", ScriptBuilder().Player("a", 0, 0).PlayerOnly("b", 0), 0, 1, 0, 0, 0});
  cases.push_back({"team", ScriptBuilder().Team("a").Team("b"), 0, 0, 1, 0, 0});
  cases.push_back({"speech node", ScriptBuilder().SpeechNode(node).SpeechNode(node), 0, 0, 0, 1, 0});
  cases.push_back({"minimap", ScriptBuilder().Minimap({}).Minimap({}), 0, 0, 0, 0, 1});
  for (const Case& c : cases) {
    Bytes stream = c.script.Build();
    stream.pop_back();
    ScriptLoad r = LoadFile(fixture::WorldContainer(stream));
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.script.zones.size(), c.zones) << c.what;
    EXPECT_EQ(r.script.players.size(), c.players) << c.what;
    EXPECT_EQ(r.script.teams.size(), c.teams) << c.what;
    EXPECT_EQ(r.script.speechNodes.size(), c.nodes) << c.what;
    EXPECT_EQ(r.script.minimapObjectives.size(), c.minimap) << c.what;
  }
  // A damaged record in the middle ends its kind: the records after it are not read either.
  Bytes stream = ScriptBuilder()
                     .Zone("a", {}, {})
                     .Raw(fixture::ByteWriter().Token("<world_zone>", 1).U32(0).U32(0).U32(0).I32(-1).bytes)
                     .Zone("c", {}, {})
                     .Build();
  ScriptLoad r = LoadFile(fixture::WorldContainer(stream));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.script.zones.size(), 1u);
  EXPECT_EQ(r.script.zones[0].name, "a");
}

TEST(ScriptLoad, AlignmentIsTheBytesBeforeTheSpeechList) {
  fixture::Relations rel;
  // The first and last cells are set, so a window that starts or ends a byte off shows. The 0xFF
  // bytes in front of the table would read as -1 if it began too early.
  rel.Set(0, 0, 1).Set(2, 7, -3).Set(8, 8, 9);
  // Inside another record: the 81 bytes are whatever precedes the tag.
  Bytes inside = ScriptBuilder().Team("a").Raw(Bytes(30, 0xFF)).SpeechList(rel).Build();
  ScriptLoad r = LoadFile(fixture::WorldContainer(inside));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.script.alignment[0][0], 1);
  EXPECT_EQ(r.script.alignment[2][7], -3);
  EXPECT_EQ(r.script.alignment[8][8], 9);

  // Only 80 bytes before the tag: nothing is taken.
  Bytes short_prefix =
      ScriptBuilder().Raw(Bytes(80, 0x05)).Raw(fixture::ByteWriter().Token("<speechList>", 1).bytes).Build();
  ScriptLoad s = LoadFile(fixture::WorldContainer(short_prefix));
  ASSERT_TRUE(s.ok) << s.error;
  // The bytes in front are all 5, so a partial read of the table would leave a value other than 0
  // here.
  EXPECT_EQ(s.script.alignment[0][0], 0);

  // A speech list before the last team is not the one: the search starts at that team.
  Bytes before = ScriptBuilder().SpeechList(fixture::Relations().Set(1, 1, 4)).Team("a").Build();
  ScriptLoad b = LoadFile(fixture::WorldContainer(before));
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.script.alignment[1][1], 0);
  EXPECT_EQ(b.script.teams.size(), 1u);
}

// Gives the sounds numbered names, such as "big/0" to "big/256" for a count of 257; a count of 0
// leaves the list empty.
AmbientSoundSpec Sound(const std::string& name, size_t count = 1) {
  AmbientSoundSpec s;
  s.name = name;
  for (size_t i = 0; i < count; ++i) s.sounds.push_back(name + "/" + std::to_string(i));
  return s;
}

// The limits are 256 sounds and 64 names. A record over either is dropped and ends the reading of
// ambient sounds, so "after" is lost with it and one sound is kept; otherwise all three are.
TEST(ScriptLoad, AmbientCountsBoundTheRecord) {
  // Counts are signed: a negative one reads nothing and the record is kept.
  AmbientSoundSpec negative = Sound("negative", 0);
  // The zone is stored after the sounds, so finding it intact shows that the negative count moved
  // the reader neither forward nor back.
  negative.soundCount = -1;
  negative.zone = "after the sounds";
  AmbientSoundSpec names_over = Sound("names");
  names_over.names.assign(65, "n");
  AmbientSoundSpec names_negative = Sound("names");
  names_negative.nameCount = -2;
  names_negative.zone = "before the names";
  AmbientSoundSpec names_max = Sound("max", 256);
  names_max.names.assign(64, "n");
  struct Case {
    const char* what;
    AmbientSoundSpec bad;
    size_t kept;
  };
  const Case cases[] = {
      {"257 sounds", Sound("big", 257), 1},
      {"negative sound count", negative, 3},
      {"65 names", names_over, 1},
      {"negative name count", names_negative, 3},
      {"256 sounds and 64 names", names_max, 3},
  };
  for (const Case& c : cases) {
    ScriptBuilder s;
    // Two music records tell where the search began. If only "first" is kept, the search starts
    // behind it and meets "kept"; if "after" is kept too, it starts behind that one and meets
    // "later".
    s.Ambient(Sound("first")).Music("kept").Ambient(c.bad).Ambient(Sound("after")).Music("later");
    ScriptLoad r = LoadScript(s);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.script.ambientSounds.size(), c.kept) << c.what;
    // The music name is read after the last sound kept.
    EXPECT_EQ(r.script.musicName, c.kept == 1 ? "kept" : "later") << c.what;
    // When the bad record was dropped the list has one entry, and the indexes 1 and 2 used below
    // do not exist.
    if (c.kept != 3) continue;
    const game::AmbientSound& kept = r.script.ambientSounds[1];
    EXPECT_EQ(kept.name, c.bad.name) << c.what;
    EXPECT_EQ(kept.sounds.size(), c.bad.sounds.size()) << c.what;
    EXPECT_EQ(kept.zone, c.bad.zone) << c.what;
    EXPECT_EQ(r.script.ambientSounds[2].name, "after") << c.what;
  }
}

// A music record outside its limits gives an empty name while the load still succeeds. Names may
// have up to 63 characters and there may be up to 32 extras. With 33 extras, or a cut count, the
// main name is dropped as well, although it was readable.
TEST(ScriptLoad, MusicName) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> extras;
    std::optional<int32_t> count;
    bool cut;
    // Null means that the name must come back unchanged.
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "swamp", {}, {}, false, "swamp"},
      {"63 characters", std::string(63, 'm'), {}, {}, false, nullptr},
      {"64 characters", std::string(64, 'm'), {}, {}, false, ""},
      {"32 extras", "swamp", std::vector<std::string>(32, "x"), {}, false, "swamp"},
      {"33 extras", "swamp", std::vector<std::string>(33, "x"), {}, false, ""},
      {"count cut off", "swamp", {}, {}, true, ""},
  };
  for (const Case& c : cases) {
    Bytes stream = ScriptBuilder().Ambient(Sound("a")).Music(c.name, c.extras, c.count).Build();
    if (c.cut) stream.erase(stream.end() - 2, stream.end());
    ScriptLoad r = LoadFile(fixture::WorldContainer(stream));
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.script.musicName, c.expected ? std::string(c.expected) : c.name) << c.what;
  }
  // Without an ambient sound there is no music name, whatever follows.
  ScriptLoad none = LoadScript(ScriptBuilder().Music("swamp"));
  EXPECT_EQ(none.script.musicName, "");
}

TEST(ScriptLog, LinesAreCutAt1023Characters) {
  game::MissionScript script;
  script.Logf("trigger fired: %s", "gate");
  script.Logf("%s", std::string(2000, 'x').c_str());
  // The part past 1023 characters is dropped and does not go on to a further line, so two calls
  // give exactly two lines.
  ASSERT_EQ(script.log.size(), 2u);
  EXPECT_EQ(script.log[0], "trigger fired: gate");
  EXPECT_EQ(script.log[1], std::string(1023, 'x'));
}

}  // namespace
