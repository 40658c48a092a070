// Damaged and hostile mission worlds, world saves and entity prototypes: every copy is either
// refused with a message or gives a world whose parts agree with each other, and a save
// rebuilt from any world that loaded loads again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/vfs.h"
#include "resource/world.h"
#include "support/damage.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/world_builder.h"

namespace {

using fixture::Bytes;
using fixture::ByteWriter;
using fixture::EntityListBuilder;
using fixture::EshBuilder;
using fixture::MapManagerBuilder;
using fixture::WorldBuilder;

// Three tiles in two regions: two use prototype 1 and one uses prototype 2. Prototype 0 has the
// empty name and no tile uses it. The stream cutting test expects exactly these three tiles, so a
// tile added here changes its numbers.
MapManagerBuilder GoodMap() {
  MapManagerBuilder map;
  map.Ambient(0.5f, 0.5f, 0.75f).Bounds({-4, 0, -4}, {40, 7, 40});
  fixture::TileProtoSpec wall;
  wall.name = "tiles\\walls\\brick.til";
  wall.tile.headerBytes[3] = 2;
  wall.tile.flags = 5;
  map.Proto("").Proto("tiles/ground/dirt.til").Proto(wall);
  map.Region().Tile(1, {0, 0, 0, 3, 0, 3}).Tile(2, {4, 0, 0, 5, 8, 4}, 0x0080);
  map.Region().Tile(1, {8, 0, 8, 11, 0, 11});
  return map;
}

// Slots 1 and 3 are occupied and slot 2 is empty, so a whole read gives two instances, the number
// the section table test expects. The Actor carries narrow and wide strings, a frame and a nested
// block, which gives the mutations several kinds of value to hit.
EntityListBuilder GoodEntities() {
  EntityListBuilder ents;
  ents.Entity("Actor", EshBuilder()
                           .String("EntPath", "entities/units/guard.ent")
                           .Frame("frame", {1, 0, 0, 0, 1, 0, 0, 0, 1, 2.0f, 0.0f, 3.0f})
                           .WideString("Display Name", "Guard")
                           .Nested("Attributes", EshBuilder().Int("Strength", 6)));
  ents.Empty().Entity("Light", EshBuilder().Colour("Base", {1, 1, 0.5f, 1, 0}).Int("Player Index", 1));
  return ents;
}

// These bytes follow the entity file. Losing part of them must not cost the load, which the stream
// cutting test relies on when it cuts past the entities.
Bytes ScriptSection() { return ByteWriter().Token("<TriggerManager>", 1).U32(0).bytes; }

// The length of the name decides from which byte on a cut stream is taken as a save, so the
// cutting test works that offset out from the name.
fixture::SavePrefixSpec GoodPrefix() {
  fixture::SavePrefixSpec prefix;
  prefix.name = "Chapter two";
  prefix.time = 12.5f;
  prefix.ticks = 400;
  prefix.strings = {"a", "b"};
  prefix.lists = {{"x"}, {}};
  return prefix;
}

// The order matters: the cutting test takes sections[0] as the map and sections[1] as the entity
// file when it adds up offsets.
WorldBuilder GoodMission() {
  WorldBuilder world;
  world.MapManager(GoodMap()).Entities(GoodEntities()).Section(ScriptSection());
  return world;
}

// This save has no map: the prefix is sections[0] and the entity file sections[1]. The save header
// is kept outside the sections, so code that wraps the stream by itself has to pass saveHeader
// along.
WorldBuilder GoodSave() {
  WorldBuilder world;
  fixture::SaveHeaderSpec header;
  header.name = "Quick save";
  header.paletteSizes[0] = 4;
  header.dataSizes[0] = 16;
  world.SaveHeader(header).SavePrefix(GoodPrefix()).Entities(GoodEntities()).Section(ScriptSection());
  return world;
}

// After a failed load, ok is false and error holds the reason; the tests look into world just when
// ok is true.
struct WorldLoad {
  bool ok = false;
  std::string error;
  qs::World world;
};

void LoadInto(const Bytes& bytes, WorldLoad* out) { out->ok = out->world.LoadFromMemory(bytes, "damaged.mis", &out->error); }

// What every world that loaded must hold to, whatever its file looked like.
void ExpectConsistent(const qs::World& w, const std::string& what) {
  // A tile counts towards one prototype, so the use counts must add up to the number of tiles. For
  // GoodMap that is 0 + 2 + 1 = 3.
  uint64_t uses = 0;
  for (const qs::TileProto& proto : w.tileProtos) uses += proto.useCount;
  EXPECT_EQ(uses, w.tiles.size()) << what;
  for (const qs::TileInstance& t : w.tiles) {
    // The index is signed, so it is tested against zero before the cast to size_t. A failing
    // ASSERT leaves this helper at the first bad tile, but the test that called it goes on.
    ASSERT_TRUE(t.proto >= 0 && static_cast<size_t>(t.proto) < w.tileProtos.size()) << what;
  }
  // Zero stands for a world without a usable entity file, either because the stream had none or
  // because it was refused. There are no offsets to compare then.
  if (w.entityFileEnd == 0) return;
  EXPECT_LT(w.entityFileOffset, w.entityFileEnd) << what;
  EXPECT_LE(w.entityFileEnd, w.streamSize) << what;
  // The bytes before the entity file, the file itself and the bytes after it must make up the
  // stream with no gap or overlap. An entity file from 300 to 500 in a stream of 520 needs 300
  // bytes before it and 20 after it.
  EXPECT_EQ(w.bytesBefore.size(), w.entityFileOffset) << what;
  EXPECT_EQ(w.bytesAfter.size(), w.streamSize - w.entityFileEnd) << what;
  // An entity error and a non-zero end exclude each other. The entity cases of HostileFields do
  // carry an error, so they pass this helper only if their end came back as 0.
  EXPECT_TRUE(w.entities.error.empty()) << what;
}

// A save rebuilt from a world that loaded with its entity file must load again, with the same
// entities: a player's save is written from whatever mission was played.
void ExpectSaveReloads(const qs::World& w, const std::string& what) {
  if (w.entityFileEnd == 0) return;
  Bytes save;
  std::string error;
  // A fatal check, because without built bytes there is nothing to load in the next step.
  ASSERT_TRUE(w.BuildSaveWorld(&save, {}, &error)) << what << ": " << error;
  WorldLoad again;
  LoadInto(save, &again);
  ASSERT_TRUE(again.ok) << what << ": " << again.error;
  // A world can load although its entity file was refused, so ok alone proves nothing about the
  // entities. Their own error and their number are compared as well.
  EXPECT_TRUE(again.world.entities.error.empty()) << what << ": " << again.world.entities.error;
  EXPECT_EQ(again.world.entities.instances.size(), w.entities.instances.size()) << what;
  // The kind carries over: what is rebuilt from a mission loads with isSave false, what is rebuilt
  // from a save with isSave true.
  EXPECT_EQ(again.world.isSave, w.isSave) << what;
}

// Loads each copy; a refusal must say why, an accepted world must be sound.
void LoadEach(const std::vector<Bytes>& copies, const std::string& what, bool saveRoundTrip) {
  for (size_t i = 0; i < copies.size(); ++i) {
    const std::string label = what + " #" + std::to_string(i);
    // A fresh WorldLoad for each copy keeps the world or the message of one copy out of the
    // verdict on the next.
    WorldLoad l;
    LoadInto(copies[i], &l);
    if (!l.ok) {
      EXPECT_FALSE(l.error.empty()) << label;
      continue;
    }
    ExpectConsistent(l.world, label);
    if (saveRoundTrip) ExpectSaveReloads(l.world, label);
  }
}

// The container is built around streams that are already damaged, so the load gets past the
// wrapper and meets the damage in the sections. Order is kept, files[i] wraps streams[i], and the
// cutting test pairs them by that index.
std::vector<Bytes> InContainers(const std::vector<Bytes>& streams) {
  std::vector<Bytes> files;
  for (const Bytes& s : streams) files.push_back(fixture::WorldContainer(s));
  return files;
}

TEST(DamagedWorld, EveryCutOfTheFileIsRefused) {
  // These cuts go through the finished file, container included. No shortened copy is acceptable
  // here, unlike a cut stream in an intact container, which may still hold a whole map.
  for (const WorldBuilder& good : {GoodMission(), GoodSave()}) {
    for (const Bytes& cut : fixture::Truncations(good.Build())) {
      WorldLoad l;
      LoadInto(cut, &l);
      EXPECT_FALSE(l.ok) << cut.size();
      EXPECT_FALSE(l.error.empty()) << cut.size();
    }
  }
}

// The map is required, the entity file is taken only whole, and what follows it is optional.
TEST(DamagedWorld, CutStreamsKeepOnlyWhatIsWhole) {
  const WorldBuilder good = GoodMission();
  // The sections lie end to end, so their sizes add up to stream offsets: the map runs from 0 to
  // mapEnd and the entity file from there to entitiesEnd.
  const size_t mapEnd = good.sections[0].size();
  const size_t entitiesEnd = mapEnd + good.sections[1].size();
  const std::vector<Bytes> cuts = fixture::Truncations(good.Stream(), 150);
  const std::vector<Bytes> files = InContainers(cuts);
  for (size_t i = 0; i < cuts.size(); ++i) {
    const Bytes& cut = cuts[i];
    WorldLoad l;
    LoadInto(files[i], &l);
    if (cut.size() < mapEnd) {
      EXPECT_FALSE(l.ok) << cut.size();
      EXPECT_FALSE(l.error.empty()) << cut.size();
      continue;
    }
    ASSERT_TRUE(l.ok) << cut.size() << ": " << l.error;
    EXPECT_EQ(l.world.tiles.size(), 3u);
    // An entity file that lacks even its last byte counts as absent and leaves the end at 0, while
    // the map still loads. From entitiesEnd on, the value is the same however much of the script
    // section is left.
    EXPECT_EQ(l.world.entityFileEnd, cut.size() < entitiesEnd ? 0u : entitiesEnd) << cut.size();
  }

  const WorldBuilder save = GoodSave();
  // Four bytes of length, two for each character, and six for the sgd tag with its brackets and
  // terminator. The 11 characters of "Chapter two" give 4 + 22 + 6 = 32.
  const size_t nameEnd = 4 + 2 * GoodPrefix().name.size() + 6;
  const size_t saveEntitiesEnd = save.sections[0].size() + save.sections[1].size();
  const std::vector<Bytes> saveCuts = fixture::Truncations(save.Stream(), 150);
  std::vector<Bytes> saveFiles;
  // InContainers passes no save header, so these streams are wrapped here, with the header left
  // undamaged.
  for (const Bytes& cut : saveCuts) saveFiles.push_back(fixture::WorldContainer(cut, 1, {}, save.saveHeader));
  for (size_t i = 0; i < saveCuts.size(); ++i) {
    const Bytes& cut = saveCuts[i];
    WorldLoad l;
    LoadInto(saveFiles[i], &l);
    if (cut.size() < nameEnd) {
      EXPECT_FALSE(l.ok) << cut.size();
      // Too short to show itself as a save, the stream is tried as a mission and fails on the
      // missing map, which explains a message that speaks of the map.
      EXPECT_EQ(l.error, "no <mapManager> section") << cut.size();
      continue;
    }
    ASSERT_TRUE(l.ok) << cut.size() << ": " << l.error;
    // A cut in the rest of the prefix, after the tag, still gives a save with its name; it just
    // has no entity file.
    EXPECT_TRUE(l.world.isSave);
    EXPECT_EQ(l.world.saveName, GoodPrefix().name);
    EXPECT_EQ(l.world.entityFileEnd, cut.size() < saveEntitiesEnd ? 0u : saveEntitiesEnd) << cut.size();
  }
}

TEST(DamagedWorld, MutatedFilesAndStreams) {
  const WorldBuilder mission = GoodMission();
  const WorldBuilder save = GoodSave();
  // Damage to the built file can land in the container or the save header, damage to a bare stream
  // lands in the sections. Which copies load is left open, since LoadEach has checks for either
  // outcome.
  LoadEach(fixture::Mutations(mission.Build(), 100, 11), "mission file", true);
  LoadEach(fixture::Mutations(save.Build(), 100, 12), "save file", true);
  LoadEach(InContainers(fixture::Mutations(mission.Stream(), 200, 13)), "mission stream", true);
  std::vector<Bytes> saves;
  for (const Bytes& s : fixture::Mutations(save.Stream(), 200, 14)) {
    saves.push_back(fixture::WorldContainer(s, 1, {}, save.saveHeader));
  }
  LoadEach(saves, "save stream", true);
}

// The stream of a map whose fields after the token are given raw.
Bytes MapStream(const std::function<void(ByteWriter&)>& body) {
  ByteWriter w;
  // Sixty zero bytes fill the fields between the version and the prototype count, so the body
  // starts writing at that count.
  w.Token("<mapManager>", 50).Raw(Bytes(60));
  body(w);
  return fixture::WorldContainer(w.bytes);
}

// A map with one empty prototype and the given regions after the bounds.
Bytes MapWithRegions(int32_t hint, const std::function<void(ByteWriter&)>& regions) {
  return MapStream([&](ByteWriter& w) {
    // After the hint come 24 zero bytes for the bounds, six numbers of four bytes. An empty
    // prototype name brings no tile data with it, so the hint can follow the name at once. The
    // callback starts at the region count.
    w.U32(1).Prefixed("").I32(hint).Raw(Bytes(24));
    regions(w);
  });
}

// The result is not put into a container: the save header stands at the front of the file, and the
// cases built with it are refused while it is being read.
Bytes HeaderWith(const std::function<void(ByteWriter&)>& body) {
  ByteWriter w;
  w.Token("<saveh>", 2).U8(0);
  body(w);
  return w.bytes;
}

// A good map comes first because a stream without one is refused whatever its entity file holds.
// The body starts at the class count of a version 3 entity file.
Bytes EntitiesWith(const std::function<void(ByteWriter&)>& body) {
  ByteWriter w;
  w.Raw(GoodMap().Build()).Token("<entity_file>", 3);
  body(w);
  return fixture::WorldContainer(w.bytes);
}

TEST(DamagedWorld, HostileFields) {
  const Bytes mission = GoodMission().Stream();
  ByteWriter hugeName;
  // All ones in the length sets the top bit, which marks wide characters, and leaves a count of
  // 2^31-1 characters with 40 bytes to back it.
  hugeName.U32(0xFFFFFFFFu).Raw(Bytes(40));
  struct Case {
    const char* what;
    Bytes file;
    std::string error;          // how the refusal begins; empty: the world loads
    std::string entitiesError;  // the entity file's own error when the world loads
  };
  // The numbers sit at the edges of 32 bits: 0x7FFFFFFF is the largest signed value, and
  // 0xFFFFFFFF turns into -1 when taken as signed. Version 4294967346 is 2^32 + 50: cut down to 32
  // bits it would become 50, the version MapStream uses, so it has to be refused and not wrapped.
  const Case cases[] = {
      {"prototype count all ones", MapStream([](ByteWriter& w) { w.U32(0xFFFFFFFFu).Prefixed(""); }),
       "bad prototype count", ""},
      {"prototype count 2^31-1", MapStream([](ByteWriter& w) { w.U32(0x7FFFFFFFu).Prefixed(""); }),
       "bad prototype count", ""},
      {"prototype name length all ones", MapStream([](ByteWriter& w) { w.U32(1).U32(0xFFFFFFFFu).Raw(Bytes(8)); }),
       "truncated prototype name table", ""},
      {"region count all ones", MapWithRegions(0, [](ByteWriter& w) { w.U32(0xFFFFFFFFu); }), "bad region count", ""},
      {"region element count 2^31-1",
       MapWithRegions(0, [](ByteWriter& w) { w.U32(1).Token("<region>", 8).I32(0x7FFFFFFF).Raw(Bytes(56)); }),
       "truncated region 0", ""},
      {"region element count all ones",
       MapWithRegions(0, [](ByteWriter& w) { w.U32(1).Token("<region>", 8).U32(0xFFFFFFFFu); }),
       "bad region element count", ""},
      {"region version beyond 32 bits",
       MapWithRegions(0, [](ByteWriter& w) { w.U32(1).CStr("<region>").CStr("99999999999").U32(0); }),
       "region 0: expected <region> 1..8, got '<region>' ", ""},
      {"map version beyond 32 bits", fixture::WorldContainer(ByteWriter().CStr("<mapManager>").CStr("4294967346")
                                                                  .Raw(Bytes(80)).bytes),
       "Unknown tile file type: <mapManager> version ", ""},
      // A hint only sizes a buffer: a huge one must not reserve beyond what the stream holds.
      {"tile count hint 2^31-1",
       MapWithRegions(0x7FFFFFFF, [](ByteWriter& w) { w.U32(1).Token("<region>", 8).I32(1).Raw(Bytes(56)); }), "",
       ""},
      {"stream size hint 2^31-1", fixture::WorldContainer(mission, 1, 0x7FFFFFFF), "", ""},
      {"negative stream size hint", fixture::WorldContainer(mission, 1, -1), "", ""},
      {"thumbnail palette all ones",
       HeaderWith([](ByteWriter& w) {
         // The byte 1 in front of the last number announces a palette, so the all-ones value is
         // read as the palette size.
         w.Tagged("n").Tagged("").Tagged("").Tagged("").Tagged("").Token("<zar>", 4).U32(0).U32(0).U8(1).U32(
             0xFFFFFFFFu);
       }),
       "implausible palette in the save header", ""},
      {"thumbnail data size all ones",
       HeaderWith([](ByteWriter& w) {
         // With that byte at 0 no palette is expected. The same number is now taken as the data
         // size, and another message results.
         w.Tagged("n").Tagged("").Tagged("").Tagged("").Tagged("").Token("<zar>", 4).U32(0).U32(0).U8(0).U32(
             0xFFFFFFFFu);
       }),
       "bad <zar> in the save header: ''", ""},
      {"header name length 2^31-1", HeaderWith([](ByteWriter& w) { w.U32(0x7FFFFFFFu).Raw(Bytes(64)); }),
       "bad <zar> in the save header: ''", ""},
      {"save name length all ones", fixture::WorldContainer(ByteWriter().Raw(hugeName.bytes).Token("<sgd>", 5).bytes),
       "no <mapManager> section", ""},
      {"class count all ones", EntitiesWith([](ByteWriter& w) { w.U32(0xFFFFFFFFu).Raw(Bytes(16)); }), "",
       "bad <entity_file> class count"},
      {"class name length 2^31-1", EntitiesWith([](ByteWriter& w) { w.U32(1).U32(0x7FFFFFFFu).Raw(Bytes(16)); }),
       "", "truncated <entity_file> slot header"},
      {"slot count 65535 over one slot",
       EntitiesWith([](ByteWriter& w) { w.U32(0).U16(0xFFFF).U16(0).U16(0).U16(1).U16(1).U16(0xFFFF); }), "",
       "truncated slot 2"},
      {"property count all ones",
       EntitiesWith([](ByteWriter& w) {
         // A slot count of 2 means one slot, because slots are numbered from 1. Its words 1, 1, 0
         // point at class 0, Actor, so the reader gets as far as the property block and stops at
         // the record count.
         w.U32(1).Tagged("Actor").U16(2).U16(1).U16(0).U16(1).U16(1).U16(0).Token("<esh>", 1).U32(0xFFFFFFFFu);
       }),
       "", "slot 1 (Actor): implausible <esh> record count"},
  };
  for (const Case& c : cases) {
    WorldLoad l;
    LoadInto(c.file, &l);
    if (c.error.empty()) {
      ASSERT_TRUE(l.ok) << c.what << ": " << l.error;
      // Damage inside the entity file does not refuse the world; it shows up just in this error. A
      // world with no entity file leaves it empty, as the tile count hint case does.
      EXPECT_EQ(l.world.entities.error, c.entitiesError) << c.what;
      ExpectConsistent(l.world, c.what);
    } else {
      EXPECT_FALSE(l.ok) << c.what;
      // With position 0, rfind can match at the start or not at all, so this is a test for how the
      // message begins. Several messages go on with text that depends on the input.
      EXPECT_EQ(l.error.rfind(c.error, 0), 0u) << c.what << ": " << l.error;
    }
  }
}

// A stream of made-up block tags lists no more than 4096 kinds; kinds already listed go on
// being counted.
TEST(DamagedWorld, MadeUpTagsDoNotGrowTheSectionTable) {
  ByteWriter tags;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "<";
    // Three base 26 digits, lowest first, so 27 gives "bba" between the brackets. There are 26^3 =
    // 17576 combinations, so 5000 numbers give 5000 different tags, and three letters can't spell
    // the four of zone.
    for (int n = i, k = 0; k < 3; ++k, n /= 26) name += static_cast<char>('a' + n % 26);
    // The zone tag follows the first made-up tag at once, so it has its place in the table long
    // before the limit is reached.
    tags.Token(name + ">", 1).Token("<zone>", 2);
  }
  WorldBuilder world;
  world.MapManager(GoodMap()).Entities(GoodEntities()).Section(tags.bytes);
  WorldLoad l;
  LoadInto(world.Build(), &l);
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.world.sections.size(), 4096u);
  uint64_t zones = 0;
  for (const qs::SectionInfo& section : l.world.sections) {
    if (section.tag == "<zone>") zones = section.count;
  }
  // Had the counting stopped when the table filled up, this number would be lower than the 5000
  // zones written.
  EXPECT_EQ(zones, 5000u);
  EXPECT_EQ(l.world.entities.instances.size(), 2u);
}

// Entity prototypes come from the player's folder: a damaged one is refused with the reader's
// message and never overrides a placed entity.
class DamagedProtoTest : public ::testing::Test {
 protected:
  // Mounted resources are shared by the whole process. A mount left over from another test would
  // change where the cache looks for prototypes, so the state is dropped on both sides of a test.
  void SetUp() override { qs::VfsReset(); }
  void TearDown() override { qs::VfsReset(); }
  fixture::TempDir dir;
};

TEST_F(DamagedProtoTest, DamagedPrototypesAreRefused) {
  const Bytes good = fixture::EntityFileBytes(
      "Actor", EshBuilder().String("Sprite", "sprites\\units\\guard").WideString("Display Name", "Guard")
                   .String("Race Type", "Human").Nested("Attributes", EshBuilder().Int("Strength", 6)));
  const std::vector<Bytes> cuts = fixture::Truncations(good);
  const std::vector<Bytes> mutated = fixture::Mutations(good, 300, 21);
  struct Hostile {
    const char* name;
    Bytes bytes;
  };
  // Each entry holds a number that its few bytes can't back or that does not fit 32 bits. The two
  // class name lengths differ in the top bit, so both the narrow and the wide way of reading a
  // name are met.
  const std::vector<Hostile> hostile = {
      {"class-name-huge", ByteWriter().Token("<entity>", 1).U32(0x7FFFFFFFu).Raw(Bytes(32)).bytes},
      {"class-name-wide-huge", ByteWriter().Token("<entity>", 1).U32(0xFFFFFFFFu).Raw(Bytes(32)).bytes},
      {"record-count-huge", ByteWriter().Token("<entity>", 1).Tagged("Actor").Token("<esh>", 1).U32(0x7FFFFFFFu).bytes},
      {"payload-huge", ByteWriter().Token("<entity>", 1).Tagged("Actor").Token("<esh>", 1).U32(1).Tagged("Sprite")
                           .U32(4).U32(0xFFFFFFFFu).bytes},
      {"version-beyond-32-bits", ByteWriter().CStr("<entity>").CStr("99999999999").Tagged("Actor").bytes},
  };
  // The number in the file name leads from a failure message back to its copy. The files are
  // written before the index is made, because the index answers from its own listing of the
  // folder.
  for (size_t i = 0; i < cuts.size(); ++i) fixture::WriteFile(dir / ("cut/" + std::to_string(i) + ".ent"), cuts[i]);
  for (size_t i = 0; i < mutated.size(); ++i) {
    fixture::WriteFile(dir / ("mutated/" + std::to_string(i) + ".ent"), mutated[i]);
  }
  for (const Hostile& h : hostile) fixture::WriteFile(dir / ("hostile/" + std::string(h.name) + ".ent"), h.bytes);

  qs::PathIndex index(dir.path, "entities/", ".ent");
  qs::EntProtoCache cache(&index);
  // Takes one name through lookup, reading and override. A null prototype is handed on too: the
  // override must then leave the instance as it was, which the "kept" sprite shows.
  auto get = [&](const std::string& name, bool mustFail) {
    std::string error;
    const qs::EntProto* proto = cache.Get("entities/" + name, &error);
    qs::EntityInstance instance;
    instance.sprite = "kept";
    qs::ApplyEntOverride(proto, &instance);
    // A mutated file may still be a sound prototype, for instance with one letter of a string
    // changed, and then it must be applied. With mustFail set, getting here is itself the failure.
    if (proto) {
      EXPECT_FALSE(mustFail) << name;
      EXPECT_TRUE(instance.overridden);
      return;
    }
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_FALSE(instance.overridden) << name;
    EXPECT_EQ(instance.sprite, "kept") << name;
  };
  for (size_t i = 0; i < cuts.size(); ++i) get("cut/" + std::to_string(i) + ".ent", true);
  for (size_t i = 0; i < mutated.size(); ++i) get("mutated/" + std::to_string(i) + ".ent", false);
  for (const Hostile& h : hostile) get("hostile/" + std::string(h.name) + ".ent", true);
}

// Names come from the world file: none may reach outside the index, whatever it spells.
TEST_F(DamagedProtoTest, HostileNamesFindNothingOutsideTheIndex) {
  // This file lies two folders above the index root. With its prefix taken off,
  // entities/../../outside.ent would climb exactly there if the name were simply joined to the
  // root.
  fixture::WriteFile(dir / "outside.ent", fixture::EntityFileBytes("Actor", EshBuilder()));
  fixture::WriteFile(dir / "core/entities/units/guard.ent", fixture::EntityFileBytes("Actor", EshBuilder()));
  // The link points back at a folder that contains it. Following it would walk the same tree
  // without end and give guard.ent further names, such as units/loop/units/guard.ent below.
  std::filesystem::create_directory_symlink(dir / "core/entities", dir / "core/entities/units/loop");
  std::filesystem::create_symlink(dir / "nowhere.ent", dir / "core/entities/units/dangling.ent");
  qs::PathIndex index(dir / "core/entities", "entities/", ".ent");
  std::string location;
  // A good name, with other slashes and capitals, has to be found first. Otherwise an index that
  // is empty would pass the whole loop below.
  ASSERT_TRUE(index.Find("entities\\units\\GUARD.ent", &location));
  // The name with a zero byte needs its length of 17 given, 15 characters plus the zero and the x.
  // Built from the plain literal it would end at the zero and be a valid name.
  const std::vector<std::string> names = {"",
                                          "/",
                                          "entities/",
                                          "../outside.ent",
                                          "entities/../../outside.ent",
                                          "units/../../outside.ent",
                                          dir / "outside.ent",
                                          "C:\\core\\..\\outside.ent",
                                          std::string("units/guard.ent\0x", 17),
                                          "units/dangling.ent",
                                          "units/loop/units/guard.ent",
                                          std::string(70000, '/') + "units/guard.ent",
                                          std::string(70000, 'a')};
  for (const std::string& name : names) {
    // A failed lookup must leave the output string alone, so it is filled beforehand.
    std::string found = "unchanged";
    EXPECT_FALSE(index.Find(name, &found)) << name.substr(0, 60);
    EXPECT_EQ(found, "unchanged");
  }
}

}  // namespace
