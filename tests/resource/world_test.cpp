/*
 * Builds world files in memory with the fixture builders, loads them through qs::World and
 * compares fields, error texts and saved bytes with what was put in. The first tests cover
 * loading: the sample map, the token scan, size limits, save recognition and messages for damaged
 * input. The later ones turn a loaded world into a save, read it back and check the limits and
 * failures of writing. Both groups share the sample functions, and many expectations depend on
 * their exact contents, so a changed sample needs new numbers in the tests. Saving needs a parsed
 * entity list, so a load comes first.
 */
#include "resource/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "resource/inflate.h"
#include "support/files.h"
#include "support/world_builder.h"

namespace {

using fixture::Bytes;
using fixture::EntityListBuilder;
using fixture::EshBuilder;
using fixture::MapManagerBuilder;
using fixture::WorldBuilder;

// Bytes of a section the world does not model (a trigger script, say), kept through saves.
Bytes WorldScriptSection() {
  return fixture::ByteWriter().Token("<trigger_script>", 4).U32(2).Tagged("on start").Tagged("say hello").bytes;
}

// Three prototypes and three regions, with the middle region left empty. Prototype 0 carries a
// name only, while 1 and 2 also bring a <tile> record. The error table edits this map by index,
// for example regions[0].tiles[1] and regions[2].tiles[0], so tiles and regions must keep their
// places.
MapManagerBuilder SampleMap() {
  MapManagerBuilder map;
  map.Ambient(0.5f, 0.25f, 1.0f).ExtraColour(2.0f, 0.0f, 0.125f).Bounds({-4, 0, -8}, {60, 7, 90});
  // A value no colour setter writes; the load test finds it again in mapHeader[14], which shows
  // that the header words are kept as they are.
  map.header[14] = 0xDEADBEEF;
  fixture::TileProtoSpec rock;
  rock.name = "tiles\\Desert\\Rock01.til";
  uint8_t bytes[5] = {4, 2, 4, 3, 7};
  std::copy(bytes, bytes + 5, rock.tile.headerBytes);
  rock.tile.headerValues[1] = 24;
  rock.tile.headerValues[2] = -12;
  // The top bit is set on purpose: a signed 16-bit read would give -23206 and fail the comparison
  // with 0xA55A.
  rock.tile.flags = 0xA55A;
  map.Proto("tiles/none.til").Proto(rock).Proto("tiles/floor.til");
  fixture::PlacedTile odd;
  odd.proto = 1;
  odd.flags = 0x0081;
  odd.box = {1, 2, 3, 4, 5, 6};
  // Mixed signs and rising sizes make a swapped, dropped or unsigned value show up in the
  // comparison.
  odd.extra = {-1, 2, -3, 4, -5, 6, -7};
  // Region() opens a region and Tile() adds to the one opened last. The first region gets two
  // tiles, the second none and the third one. Each prototype is placed once, which is where the
  // use counts of 1 come from.
  map.Region().Tile(odd).Tile(0, {0, 0, 0, 3, 0, 3}).Region().Region().Tile(2, {8, 0, 8, 11, 0, 11});
  map.tileCountHint = 1000000;  // an overstated hint only reserves
  return map;
}

// Two entities with an empty slot between them. The empty slot gives no instance but still takes a
// slot number, so the load test expects two instances and finds the second in slot 3.
EntityListBuilder SampleEntities() {
  EntityListBuilder ents;
  ents.Entity("Actor", EshBuilder()
                           .String("EntPath", "entities/units/guard.ent")
                           .Frame("frame", {1, 0, 0, 0, 1, 0, 0, 0, 1, 2.0f, 0.5f, 3.0f})
                           .Nested("Stats", EshBuilder().Int("Strength", 5)));
  ents.Empty().Entity("Light", EshBuilder().Colour("Base", {1, 1, 0.5f, 1, 0}));
  return ents;
}

// The order matters: the entity list splits the stream in two. The mission info and the map end up
// in bytesBefore, and the script section in bytesAfter.
WorldBuilder SampleWorld() {
  WorldBuilder world;
  world.Section(fixture::ByteWriter().Token("<missionInfo>", 3).U32(7).bytes)
      .MapManager(SampleMap())
      .Entities(SampleEntities())
      .Section(WorldScriptSection());
  return world;
}

// The name is only a label for bytes already in memory; the load test finds it again in
// world.path.
bool Load(const Bytes& bytes, qs::World* world, std::string* error) {
  return world->LoadFromMemory(bytes, "sample.mis", error);
}

// Loads into a fresh world and hands back the message. If the load succeeds by mistake, the
// expectation here fails and the caller's comparison most likely fails too, but the test goes on
// to its next case. The limit has to be set before loading, as it is checked while the stream is
// read.
std::string LoadError(const Bytes& bytes, uint64_t limit = qs::kWorldStreamLimit) {
  qs::World world;
  world.streamLimit = limit;
  std::string error;
  EXPECT_FALSE(Load(bytes, &world, &error));
  return error;
}

// Turns an entity file into bytes, so two of them can be compared whole instead of field by field.
Bytes WorldWritten(const qs::EntityFile& file) {
  Bytes out;
  file.Write(&out);
  return out;
}

TEST(World, LoadsAMissionWorld) {
  WorldBuilder builder = SampleWorld();
  builder.version = 7;
  Bytes bytes = builder.Build();
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(bytes, &world, &error)) << error;

  EXPECT_EQ(world.path, "sample.mis");
  EXPECT_EQ(world.version, 7);
  // fileSize counts the packed container, while streamSize counts the bytes after inflating.
  EXPECT_EQ(world.fileSize, bytes.size());
  Bytes stream = builder.Stream();
  EXPECT_EQ(world.streamSize, stream.size());
  EXPECT_FALSE(world.isSave);
  EXPECT_FALSE(world.hasSaveHeader);

  EXPECT_EQ(world.mapManagerVersion, 50);
  // Ambient fills header floats 0 to 2 and ExtraColour fills 3 to 5, so index 5 holds its last
  // part, 0.125.
  EXPECT_EQ(world.MapHeaderFloat(0), 0.5f);
  EXPECT_EQ(world.MapHeaderFloat(2), 1.0f);
  EXPECT_EQ(world.MapHeaderFloat(5), 0.125f);
  EXPECT_EQ(world.mapHeader[14], 0xDEADBEEFu);
  ASSERT_EQ(world.tileProtos.size(), 3u);
  EXPECT_EQ(world.tileProtos[1].name, "tiles\\Desert\\Rock01.til");
  EXPECT_EQ(world.tileProtos[1].header.version, 10);
  EXPECT_EQ(world.tileProtos[1].header.headerBytes[3], 3);
  EXPECT_EQ(world.tileProtos[1].header.headerValues[2], -12);
  EXPECT_EQ(world.tileProtos[1].header.flags, 0xA55A);
  EXPECT_EQ(world.tileProtos[0].header.version, 0);  // a name only
  EXPECT_EQ(world.tileProtos[0].useCount, 1u);
  EXPECT_EQ(world.tileProtos[1].useCount, 1u);
  EXPECT_EQ(world.tileProtos[2].useCount, 1u);
  EXPECT_EQ(world.tileCountHint, 1000000);
  EXPECT_LT(world.tiles.capacity(), 100u);  // the hint reserves no more than the stream can hold
  EXPECT_EQ(world.boundsMin, (std::array<int32_t, 3>{-4, 0, -8}));
  EXPECT_EQ(world.boundsMax, (std::array<int32_t, 3>{60, 7, 90}));
  EXPECT_EQ(world.regionCount, 3);
  ASSERT_EQ(world.tiles.size(), 3u);
  const qs::TileInstance& t = world.tiles[0];
  EXPECT_EQ(t.proto, 1);
  // The hidden bit is checked through its mask because 0x0081 has another bit set as well; the
  // next line checks that the whole word is kept.
  EXPECT_EQ(t.flags & qs::kTileHidden, qs::kTileHidden);
  EXPECT_EQ(t.flags, 0x0081);
  EXPECT_EQ((std::array<int32_t, 6>{t.x0, t.y0, t.z0, t.x1, t.y1, t.z1}), (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(t.extra, (std::array<int32_t, 7>{-1, 2, -3, 4, -5, 6, -7}));
  EXPECT_EQ(t.region, 0);
  EXPECT_EQ(world.tiles[2].region, 2);  // the empty region 1 is counted
  EXPECT_EQ(world.tiles[2].x1, 11);

  EXPECT_TRUE(world.entities.error.empty());
  EXPECT_EQ(world.classCount, 2);
  ASSERT_EQ(world.entities.instances.size(), 2u);
  EXPECT_EQ(world.entities.instances[0].cellX, 8);
  EXPECT_EQ(world.entities.instances[1].slot, 3);
  EXPECT_EQ(world.eshCount, 3u);  // two entity blocks and the nested "Stats"
  Bytes ents = SampleEntities().Build();
  // Both offsets count from the start of the inflated stream, and the end is exclusive. The bytes
  // before, the entity list and the bytes after thus cover the stream without a gap, which is what
  // lets a save swap the head and keep the tail.
  EXPECT_EQ(world.entityFileOffset, world.bytesBefore.size());
  EXPECT_EQ(world.entityFileEnd, world.entityFileOffset + ents.size());
  EXPECT_EQ(world.bytesBefore, Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(world.entityFileOffset)));
  EXPECT_EQ(world.bytesAfter, WorldScriptSection());
}

// A block token is a bracketed name and a version in digits, each closed by a zero byte. The noise
// holds three near misses and one real tag that occurs twice.
TEST(World, ScansEveryBlockTokenOfTheStream) {
  Bytes noise = fixture::ByteWriter()
                    .Text("<a1>").U8(0).Text("1").U8(0)        // digit inside the brackets
                    .Text("<a b>").U8(0).Text("1").U8(0)       // space inside the brackets
                    .Text("<x>").U8(0).Text("v").U8(0)         // no digits
                    .Text("<zone>").U8(0).Text("12").U8(0)     // a token
                    .Text("<zone>").U8(0).Text("99").U8(0)     // a second occurrence
                    .bytes;
  WorldBuilder builder;
  builder.Section(noise).MapManager(SampleMap()).Entities(SampleEntities());
  builder.Entities(EntityListBuilder().Entity("Ghost", EshBuilder()));  // not parsed
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(builder.Build(), &world, &error)) << error;

  std::vector<std::string> tags;
  for (const qs::SectionInfo& s : world.sections) tags.push_back(s.tag);
  // Each tag is listed once, in the order of its first appearance, however often it occurs.
  EXPECT_EQ(tags, (std::vector<std::string>{"<zone>", "<mapManager>", "<tile>", "<region>", "<entity_file>",
                                            "<esh>"}));
  // The version is taken from the first <zone>; the 99 of the second one only raises the count.
  EXPECT_EQ(world.sections[0].version, 12);
  EXPECT_EQ(world.sections[0].count, 2u);
  // The near misses take 7, 8 and 6 bytes with their zero bytes, so the first <zone> starts at 7 +
  // 8 + 6 = 21.
  EXPECT_EQ(world.sections[0].firstOffset, 21u);
  EXPECT_EQ(world.sections[2].count, 2u);  // prototypes 1 and 2
  // The second entity list is counted by the scan although its contents are not loaded.
  EXPECT_EQ(world.sections[4].count, 2u);
  // Three blocks come from the sample entities, the nested one included, and one from "Ghost".
  EXPECT_EQ(world.eshCount, 4u);
  EXPECT_EQ(world.entities.classNames, (std::vector<std::string>{"Actor", "Light"}));
}

TEST(World, SizeHintsOnlySizeTheBuffer) {
  // At 3 MiB the stream outgrows a buffer sized by the hints 0, -5 and 100, so the loader has to
  // grow it. The last hint, 2147483647, tests the other side: a huge claim must not fail the load.
  Bytes big_payload(3 * 1024 * 1024, 'x');
  EntityListBuilder ents;
  ents.Entity("Blob", EshBuilder().Raw("data", 7, big_payload));
  for (int32_t hint : {0, -5, 100, 2147483647}) {
    WorldBuilder builder;
    builder.MapManager(SampleMap()).Entities(ents);
    builder.sizeHint = hint;
    qs::World world;
    std::string error;
    ASSERT_TRUE(Load(builder.Build(), &world, &error)) << hint << ": " << error;
    EXPECT_EQ(world.streamSize, builder.Stream().size());
    EXPECT_EQ(world.entities.instances[0].properties.Find("data")->payload, big_payload);
  }
}

// The same bytes are refused under a limit of 1 MiB and accepted under 4 MiB, so the refusal comes
// from the limit and not from the data.
TEST(World, RefusesAStreamBeyondTheLimit) {
  WorldBuilder builder;
  builder.MapManager(SampleMap()).Section(Bytes(3 * 1024 * 1024, 0));
  EXPECT_EQ(LoadError(builder.Build(), 1024 * 1024), "world stream larger than 1048576 bytes");
  qs::World world;
  world.streamLimit = 4 * 1024 * 1024;
  std::string error;
  EXPECT_TRUE(Load(builder.Build(), &world, &error)) << error;
}

TEST(World, RecognisesSaveStreams) {
  struct Case {
    std::string name;
    bool wide;
    bool save;
  };
  // A stream counts as a save when its name has 1 to 1023 characters, wide or narrow. The names of
  // 0 and 1024 characters lie just outside that range. Those two streams still load, but as
  // ordinary worlds, with the map parsed and no save name set.
  std::vector<Case> cases = {{"", true, false},
                             {"m", false, true},
                             {"mission04", true, true},
                             {std::string(1023, 'n'), true, true},
                             {std::string(1024, 'n'), true, false}};
  for (const Case& c : cases) {
    fixture::SavePrefixSpec prefix;
    prefix.name = c.name;
    prefix.wide = c.wide;
    WorldBuilder builder;
    builder.SavePrefix(prefix).MapManager(SampleMap()).Entities(SampleEntities());
    qs::World world;
    std::string error;
    ASSERT_TRUE(Load(builder.Build(), &world, &error)) << c.name.size() << ": " << error;
    EXPECT_EQ(world.isSave, c.save) << c.name.size();
    EXPECT_EQ(world.saveName, c.save ? c.name : "");
    EXPECT_EQ(world.saveNameWide, c.save && c.wide);
    // A save's map manager is not parsed, even when one is present.
    EXPECT_EQ(world.tiles.empty(), c.save);
    EXPECT_EQ(world.entities.instances.size(), 2u);
  }

  // A wide name keeps the low byte of each character.
  WorldBuilder wide;
  // The top bit of the count marks 16-bit characters and the rest gives their number, here 2. Of
  // 0x0141 only 0x41 is kept, which is 'A'. The stream has no map manager, which a save may lack
  // but a mission may not.
  wide.Section(fixture::ByteWriter().U32(0x80000002u).U16(0x0141).U16('b').Token("<sgd>", 5).bytes)
      .Entities(SampleEntities());
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(wide.Build(), &world, &error)) << error;
  EXPECT_EQ(world.saveName, "Ab");
}

TEST(World, ReadsTheSaveHeader) {
  WorldBuilder builder;
  fixture::SaveHeaderSpec header;
  header.name = "Quicksave 3";
  header.strings = {"a", "bb", "", "dddd"};
  // 65536 is the largest palette size accepted; the error table below shows 65537 refused.
  header.paletteSizes = {0, 256, 0, 0, 0, 0, 0, 65536};
  // The sizes are uneven so that a thumbnail skipped with a wrong length would leave the reader
  // off the start of <world>, and the load would fail.
  header.dataSizes = {0, 17, 0, 5, 0, 0, 0, 1};
  fixture::SavePrefixSpec prefix;
  prefix.name = "mission02";
  // The save header stands in front of the <world> container, while the save prefix opens the
  // packed stream inside it. The two names are therefore read separately and may differ.
  builder.SaveHeader(header).SavePrefix(prefix).Entities(SampleEntities());
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(builder.Build(), &world, &error)) << error;
  EXPECT_TRUE(world.hasSaveHeader);
  EXPECT_EQ(world.saveHeaderName, "Quicksave 3");
  EXPECT_TRUE(world.isSave);
  EXPECT_EQ(world.saveName, "mission02");
}

TEST(World, KeepsAnEntityFileErrorWithoutFailing) {
  EntityListBuilder bad;
  // Class index 5 points past the class table, which makes the entity list unreadable while the
  // rest of the world is sound.
  bad.RawSlot(1, 1, 5);
  WorldBuilder builder;
  builder.MapManager(SampleMap()).Entities(bad);
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(builder.Build(), &world, &error)) << error;
  EXPECT_EQ(world.entities.error, "slot 1: class index 5 out of range");
  // A zero end marks that no entity list was parsed. BuildSaveWorld then refuses, since it would
  // not know which part of the stream to replace.
  EXPECT_EQ(world.entityFileEnd, 0u);
  Bytes save;
  EXPECT_FALSE(world.BuildSaveWorld(&save, qs::World::BuildSavePrefix("m", 0, 0, 0, {}, {}), &error));
  EXPECT_EQ(error, "no <entity_file> section was parsed; nothing to write");
  EXPECT_TRUE(save.empty());
}

// A map manager stream with a custom middle, for the errors of each step.
Bytes MapWith(const std::function<void(MapManagerBuilder&)>& edit) {
  // Each call starts from a new sample, so an edit for one case cannot reach the next.
  MapManagerBuilder map = SampleMap();
  edit(map);
  return WorldBuilder().MapManager(map).Build();
}

// Takes its bytes by value, so the caller's copy stays whole. The size must not exceed the length,
// or resize would pad with zeros instead of cutting.
Bytes Truncate(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

TEST(World, LoadErrors) {
  Bytes good = SampleWorld().Build();
  Bytes map_stream = SampleMap().Build();
  auto stream_world = [](const Bytes& stream) { return fixture::WorldContainer(stream); };
  // Writes a sound start of a save header, up to its strings, so that a case supplies only the
  // thumbnails and what follows.
  auto header = [](const std::function<void(fixture::ByteWriter&)>& body) {
    fixture::ByteWriter w;
    w.Token("<saveh>", 2).U8(0).Tagged("n").Tagged("").Tagged("").Tagged("").Tagged("");
    body(w);
    return w.bytes;
  };
  // An empty thumbnail is a tag, zero width and height, no palette and zero run bytes. The header
  // holds eight of them: with two or three written, the next read meets a wrong tag or the end of
  // the data.
  auto empty_zar = [](fixture::ByteWriter& w, int n) {
    for (int i = 0; i < n; ++i) w.Token("<zar>", 4).U32(0).U32(0).U8(0).U32(0);
  };
  // The position just after the prototype count, where the name table starts: 16 bytes of token,
  // 60 of header and 4 of count make 80. A cut at 78 splits the count, and a cut at 90 falls
  // inside the first name.
  size_t map_protos_end = fixture::ByteWriter().Token("<mapManager>", 50).Size() + 60 + 4;
  fixture::ByteWriter bad_zlib;
  // 0x78 0x9C is a valid zlib header. The 0xFF after it asks for block type 3, which deflate
  // reserves, so zlib answers -3, its data error.
  bad_zlib.Token("<world>", 1).I32(100).I32(100).U8(0x78).U8(0x9C).U8(0xFF).U8(0xFF).U8(0xFF);

  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  };
  // Some cases build the map by hand to stop at an exact spot. The 60 zero bytes are the map
  // header, and the 28 before the region count are the tile count hint and both bounds corners.
  // Prototype 0 has an empty name and no record, so the first record read belongs to prototype 1.
  // An id of 0x8000 is read as signed, hence -32768. A count that is cut off gives the same
  // message as one out of range, as with "prototype count cut" and "bounds cut".
  std::vector<Case> cases = {
      {"empty", {}, "not a world file: tag=''"},
      {"other tag", fixture::ByteWriter().Token("<sprite>", 4).bytes, "not a world file: tag='<sprite>'"},
      {"no size fields", fixture::ByteWriter().Token("<world>", 1).U32(5).bytes, "truncated <world> header"},
      {"stream cut", Truncate(good, good.size() - 6), "zlib stream truncated"},
      {"stream damaged", bad_zlib.bytes, "zlib inflate error -3"},
      {"bad thumbnail tag", header([&](auto& w) { empty_zar(w, 2); w.Token("<png>", 1); }),
       "bad <zar> in the save header: '<png>'"},
      {"header cut before a thumbnail", header([&](auto& w) { empty_zar(w, 3); }), "bad <zar> in the save header: ''"},
      {"huge thumbnail palette", header([&](auto& w) { w.Token("<zar>", 4).U32(0).U32(0).U8(1).U32(65537); }),
       "implausible palette in the save header"},
      {"header cut in the fixed bytes", header([&](auto& w) { empty_zar(w, 8); w.U32(0); }),
       "truncated <saveh> block"},
      {"no map manager", stream_world(SampleEntities().Build()), "no <mapManager> section"},
      {"map manager 49", MapWith([](auto& m) { m.version = 49; }),
       "<mapManager> version 49 uses the pre-50 map layout, which is not supported"},
      {"map manager 51", MapWith([](auto& m) { m.version = 51; }), "Unknown tile file type: <mapManager> version 51"},
      {"map manager 0", MapWith([](auto& m) { m.version = 0; }), "Unknown tile file type: <mapManager> version 0"},
      {"no prototypes", MapWith([](auto& m) { m.protos.clear(); m.regions.clear(); }), "bad prototype count"},
      {"prototype count cut", stream_world(Truncate(map_stream, map_protos_end - 2)), "bad prototype count"},
      {"names cut", stream_world(Truncate(map_stream, map_protos_end + 10)), "truncated prototype name table"},
      {"names short of their count",
       stream_world(fixture::ByteWriter().Token("<mapManager>", 50).Raw(Bytes(60)).U32(100000).Prefixed("a").bytes),
       "truncated prototype name table"},
      {"prototype record tag",
       stream_world(fixture::ByteWriter().Token("<mapManager>", 50).Raw(Bytes(60)).U32(2).Prefixed("")
                        .Prefixed("b").Token("<tile>", 9).bytes),
       "prototype 1: expected <tile> 10, got '<tile>' 9"},
      {"prototype record cut",
       stream_world(fixture::ByteWriter().Token("<mapManager>", 50).Raw(Bytes(60)).U32(2).Prefixed("")
                        .Prefixed("b").Token("<tile>", 10).U8(1).U8(2).bytes),
       "truncated prototype record"},
      {"bounds cut",
       stream_world(fixture::ByteWriter().Token("<mapManager>", 50).Raw(Bytes(60)).U32(1).Prefixed("").U32(0)
                        .U32(0).bytes),
       "bad region count"},
      {"too many regions",
       stream_world(fixture::ByteWriter().Token("<mapManager>", 50).Raw(Bytes(60)).U32(1).Prefixed("").Raw(Bytes(28))
                        .U32(1000001).bytes),
       "bad region count"},
      {"region tag", MapWith([](auto& m) { m.regions[1].version = 9; }), "region 1: expected <region> 1..8, got '<region>' 9"},
      {"region light list", MapWith([](auto& m) { m.regions[2].version = 7; }),
       "region 2: version 7 carries a tile light-source list, which is not supported"},
      {"negative element count", MapWith([](auto& m) { m.regions[1].count = -1; }), "bad region element count"},
      {"region cut", MapWith([](auto& m) { m.regions[2].count = 2; }), "truncated region 2"},
      {"prototype id past the table", MapWith([](auto& m) { m.regions[0].tiles[1].proto = 3; }),
       "region 0: prototype id 3 out of range"},
      {"negative prototype id", MapWith([](auto& m) { m.regions[2].tiles[0].proto = static_cast<int16_t>(0x8000); }),
       "region 2: prototype id -32768 out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.bytes), c.message) << c.what;

  qs::World world;
  std::string error;
  EXPECT_FALSE(world.Load("/no/such/folder/a.mis", &error));
  // Only the start of the message is compared, so a reason may follow the path without breaking
  // the test.
  EXPECT_EQ(error.rfind("cannot open /no/such/folder/a.mis", 0), 0u) << error;
}

TEST(World, PrototypeCountLimits) {
  // The limit is inclusive: 100000 prototypes load and one more is refused. The single tile gives
  // the map a region with content, so nothing else can stop the load.
  for (uint32_t count : {100000u, 100001u}) {
    MapManagerBuilder map;
    for (uint32_t i = 0; i < count; ++i) map.Proto("");
    map.Region().Tile(static_cast<int16_t>(0), {0, 0, 0, 0, 0, 0});
    qs::World world;
    std::string error;
    bool ok = Load(WorldBuilder().MapManager(map).Build(), &world, &error);
    EXPECT_EQ(ok, count == 100000u) << count << ": " << error;
    if (!ok) {
      EXPECT_EQ(error, "bad prototype count");
    }
  }
}

TEST(WorldSave, PrefixLayout) {
  Bytes prefix = qs::World::BuildSavePrefix("abc", 12.5f, 178, 3.25f, {"one", "two"}, {{"x"}, {}, {"y", "zz"}});
  // The length 3 with its top bit set is 0x80000003, stored low byte first, followed by one 16-bit
  // unit for each character. These bytes are spelled out by hand, while the rest is compared with
  // the fixture's own writer.
  EXPECT_EQ(Bytes(prefix.begin(), prefix.begin() + 10), (Bytes{3, 0, 0, 0x80, 'a', 0, 'b', 0, 'c', 0}));
  fixture::SavePrefixSpec spec;
  spec.name = "abc";
  spec.time = 12.5f;
  spec.ticks = 178;
  spec.time2 = 3.25f;
  spec.strings = {"one", "two"};
  spec.lists = {{"x"}, {}, {"y", "zz"}};
  EXPECT_EQ(prefix, fixture::SavePrefixBytes(spec));
}

TEST(WorldSave, RoundTripsThroughAFile) {
  qs::World mission;
  std::string error;
  ASSERT_TRUE(Load(SampleWorld().Build(), &mission, &error)) << error;

  // Edit a copy, as the mission writer does.
  qs::World copy(mission);
  copy.entities.instances[0].properties.PutInt("Hit Points", 12);
  fixture::TempDir dir;
  std::string path = dir / "slot01.wld";
  // With a file already in place the save has to replace it, not just create it.
  fixture::WriteFile(path, std::string("an older save"));
  Bytes prefix = qs::World::BuildSavePrefix("mission04", 7.0f, 100, 7.0f, {}, {});
  ASSERT_TRUE(copy.WriteSaveWorld(path, prefix, &error)) << error;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // no temporary left

  qs::World save;
  ASSERT_TRUE(save.Load(path, &error)) << error;
  EXPECT_TRUE(save.hasSaveHeader);
  EXPECT_EQ(save.saveHeaderName, "");  // a mission file has no header name to carry
  EXPECT_EQ(save.version, 70);
  EXPECT_TRUE(save.isSave);
  EXPECT_EQ(save.saveName, "mission04");
  EXPECT_TRUE(save.saveNameWide);
  // The prefix takes the place of everything that stood before the entity list, so the mission
  // info and the map are gone from the save. That is also why its tiles are empty further down.
  EXPECT_EQ(save.bytesBefore, prefix);
  EXPECT_EQ(save.bytesAfter, WorldScriptSection());
  EXPECT_EQ(save.streamSize, prefix.size() + WorldWritten(copy.entities).size() + WorldScriptSection().size());
  EXPECT_EQ(WorldWritten(save.entities), WorldWritten(copy.entities));
  int32_t hp = 0;
  EXPECT_TRUE(save.entities.instances[0].properties.GetInt("Hit Points", &hp));
  EXPECT_EQ(hp, 12);
  EXPECT_TRUE(save.tiles.empty());

  // The stored size is what the header says, twice.
  Bytes file = fixture::ReadFile(path);
  // If the tag is not found, this start value makes the ASSERT_LT after the loop fail, as size - 1
  // + 8 is past the end, instead of letting the code read from a wrong place.
  size_t sizes = file.size() - 1;
  for (size_t i = 0; i + 11 < file.size(); ++i) {
    // The literal is split in two because "\070" would be read as one octal character. Its length
    // is passed since it contains zero bytes: 8 for the tag and 3 for the version. The search is
    // needed because a save header comes first.
    if (std::string(reinterpret_cast<const char*>(&file[i]), 11) == std::string("<world>\0" "70\0", 11)) {
      sizes = i + 11;
      break;
    }
  }
  ASSERT_LT(sizes + 8, file.size());
  // Low byte first. The top byte is widened before the shift, because a value of 128 or more would
  // run into the sign bit of an int.
  uint32_t stored = file[sizes] | file[sizes + 1] << 8 | file[sizes + 2] << 16 | uint32_t{file[sizes + 3]} << 24;
  EXPECT_EQ(stored, save.streamSize);
  EXPECT_EQ(Bytes(file.begin() + sizes, file.begin() + sizes + 4), Bytes(file.begin() + sizes + 4, file.begin() + sizes + 8));

  // Saving a save again without a prefix keeps its head and its header name.
  save.saveHeaderName = "Slot 1";
  Bytes again;
  // An empty prefix means that bytesBefore is reused as the head of the new save.
  ASSERT_TRUE(save.BuildSaveWorld(&again, {}, &error)) << error;
  qs::World reloaded;
  ASSERT_TRUE(reloaded.LoadFromMemory(again, "again", &error)) << error;
  EXPECT_EQ(reloaded.saveHeaderName, "Slot 1");
  EXPECT_EQ(reloaded.saveName, "mission04");
  EXPECT_EQ(reloaded.bytesBefore, prefix);
  EXPECT_EQ(WorldWritten(reloaded.entities), WorldWritten(copy.entities));
}

TEST(WorldSave, RefusesSavesTheLoaderCouldNotRestore) {
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(SampleWorld().Build(), &world, &error)) << error;
  // A marker that shows whether a failed call has touched the output.
  Bytes out = {42};
  // These lengths lie on either side of the range the loader recognises. A save with such a name
  // would be read back as a mission and then fail for want of a map.
  for (const std::string& name : {std::string(), std::string(1024, 'n')}) {
    EXPECT_FALSE(world.BuildSaveWorld(&out, qs::World::BuildSavePrefix(name, 0, 0, 0, {}, {}), &error));
    EXPECT_EQ(error, "save prefix does not begin with a name of 1 to 1023 characters and <sgd>");
  }
  EXPECT_TRUE(world.BuildSaveWorld(&out, qs::World::BuildSavePrefix(std::string(1023, 'n'), 0, 0, 0, {}, {}), &error));

  // The successful call above has filled the output, so the marker is set again.
  out = {42};
  // The text alone is as long as the limit of 4096 set below, and the prefix and the other
  // properties push the stream past it. The same streamLimit governs loading and saving.
  world.entities.instances[0].properties.PutString("Biography", std::string(4096, 'b'), 4);
  world.streamLimit = 4096;
  EXPECT_FALSE(world.BuildSaveWorld(&out, qs::World::BuildSavePrefix("m", 0, 0, 0, {}, {}), &error));
  EXPECT_EQ(error.rfind("save stream of ", 0), 0u) << error;
  EXPECT_EQ(out, Bytes{42});  // untouched on failure
}

// A world save that comes in a save game may inflate to 64 times its size, never below 16 MiB
// nor above 128 MiB.
TEST(WorldSave, TheSaveLimitFollowsTheSizeOfTheSave) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  // 256 KiB times 64 is exactly 16 MiB, so one byte more is the first size to rise above the
  // floor, by 64. At 2 MiB the product reaches the ceiling of 128 MiB and stays there, even for a
  // size whose product does not fit in 64 bits.
  const std::vector<std::pair<uint64_t, uint64_t>> cases = {
      {0, 16 * kMiB},          {1000, 16 * kMiB},       {256 * 1024, 16 * kMiB},
      {256 * 1024 + 1, 16 * kMiB + 64}, {kMiB, 64 * kMiB}, {2 * kMiB, 128 * kMiB},
      {2 * kMiB + 1, 128 * kMiB}, {4 * kMiB, 128 * kMiB}, {20000000, 128 * kMiB},  {UINT64_MAX, 128 * kMiB},
  };
  for (const auto& [bytes, limit] : cases) EXPECT_EQ(qs::SaveStreamLimit(bytes), limit) << bytes;
}

// A save whose stream is far larger than its bytes (a few MiB of zeros claiming a gigabyte) is
// refused once the save limit is inflated, however much the stream goes on.
TEST(WorldSave, AStreamFarPastItsSaveIsRefusedAtTheSaveLimit) {
  fixture::SavePrefixSpec prefix;
  prefix.name = "mission04";
  WorldBuilder head;
  head.SavePrefix(prefix).Entities(SampleEntities());
  // The stream is whole: counted to its end it holds the head and every MiB of zeros.
  const Bytes small = fixture::ZlibWithZeros(head.Stream(), 40);
  Bytes window;
  qs::InflateResult counted = qs::InflateGrowing(small.data(), small.size(), 15, 0, 0, &window, true);
  // Going over the limit is still the reported status, but in this call the count runs on to the
  // end of the stream.
  EXPECT_EQ(counted.status, qs::InflateStatus::kOverLimit);
  EXPECT_EQ(counted.produced, head.Stream().size() + (uint64_t{40} << 20));

  const Bytes bomb = fixture::PackedWorldContainer(fixture::ZlibWithZeros(head.Stream(), 1100), INT32_MAX, 70,
                                                   {}, fixture::SaveHeaderSpec{});
  // Below 1200000 bytes the save limit stays under 76800000, while the stream holds 1100 MiB of
  // zeros, so the load must stop long before the end.
  ASSERT_LT(bomb.size(), 1200000u);
  qs::World world;
  world.streamLimit = qs::SaveStreamLimit(bomb.size());
  std::string error;
  EXPECT_FALSE(world.LoadFromMemory(bomb, "bomb", &error));
  EXPECT_EQ(error, "world stream larger than " + std::to_string(world.streamLimit) + " bytes");
}

// Whatever its data, a save the writer makes loads again under the save limit: a stream that
// would pack tighter than that limit allows is stored unpacked instead.
TEST(WorldSave, EverySaveWrittenLoadsUnderTheSaveLimit) {
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(SampleWorld().Build(), &world, &error)) << error;
  const Bytes prefix = qs::World::BuildSavePrefix("mission04", 1.0f, 10, 1.0f, {}, {});
  // The first round saves the plain sample. The second adds two texts of 10 MiB of one letter,
  // which would pack to a tiny file whose limit is the 16 MiB floor, too low for a stream of over
  // 20 MiB. Stored unpacked, the file is large enough to earn the full 128 MiB.
  for (size_t megabytes : {size_t{0}, size_t{20}}) {
    SCOPED_TRACE(megabytes);
    qs::World copy(world);
    for (size_t i = 0; i < megabytes / 10; ++i) {
      copy.entities.instances[0].properties.PutString("Notes" + std::to_string(i), std::string(10 << 20, 'n'), 4);
    }
    Bytes bytes;
    ASSERT_TRUE(copy.BuildSaveWorld(&bytes, prefix, &error)) << error;
    qs::World save;
    // The limit comes from the size of the finished save, so it can only be set once the bytes
    // exist.
    save.streamLimit = qs::SaveStreamLimit(bytes.size());
    ASSERT_TRUE(save.LoadFromMemory(bytes, "save", &error)) << error;
    EXPECT_EQ(WorldWritten(save.entities), WorldWritten(copy.entities));
    if (megabytes > 0) {
      EXPECT_GT(bytes.size(), save.streamSize);  // stored, not packed
    }
  }
}

TEST(WorldSave, WriteFailuresLeaveTheTargetAlone) {
  qs::World world;
  std::string error;
  ASSERT_TRUE(Load(SampleWorld().Build(), &world, &error)) << error;
  Bytes prefix = qs::World::BuildSavePrefix("m", 0, 0, 0, {}, {});
  EXPECT_FALSE(world.WriteSaveWorld("/no/such/folder/save.wld", prefix, &error));
  EXPECT_EQ(error, "cannot open /no/such/folder/save.wld for writing");

  fixture::TempDir dir;
  std::string target = dir / "taken";
  std::filesystem::create_directory(target);  // a folder cannot be replaced by a file
  // The content shows afterwards that the folder was left as it was, not emptied or made anew.
  std::filesystem::create_directory(target + "/inside");
  EXPECT_FALSE(world.WriteSaveWorld(target, prefix, &error));
  EXPECT_EQ(error.rfind("cannot replace " + target, 0), 0u) << error;
  EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
  // One entry means that only the folder is there: the failed save has removed its temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

}  // namespace
