// Loading whole missions: the world and a save overlay, tile decoding and placement, lights,
// bounds, the navigation grid and the summary.
#include <gtest/gtest.h>

#include <limits>

#include "mission_fixture.h"
#include "support/mission_summary.h"

namespace game {
namespace {

using fixture::EshBuilder;
using fixture::MissionBuilder;

// A save world holding only an entity file with one soldier of the player's team.
fixture::Bytes SaveWith(const fixture::EntityListBuilder* entities) {
  fixture::WorldBuilder save;
  fixture::SavePrefixSpec prefix;
  prefix.name = "slot1";
  save.SavePrefix(prefix);
  // A null list leaves the section out altogether, which is not the same as an empty list: the
  // overlay test needs a save without any entity file.
  if (entities) save.Entities(*entities);
  return save.Build();
}

TEST(MissionLoad, SampleMissionSummary) {
  auto m = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(m->ok) << m->error;
  const Scene& s = *m->scene;
  // The summary is compared only up to "; script", where the expected head ends. That head is
  // computed from the same builder, so a change to the sample mission changes both sides.
  EXPECT_EQ(s.loadSummary.substr(0, s.loadSummary.find("; script")), fixture::ExpectSummary(fixture::SampleMission()).Head());
  EXPECT_NE(s.loadSummary.find("; ai 0 baseAI, 0 controllers"), std::string::npos);
  EXPECT_TRUE(std::is_sorted(s.assetFiles.begin(), s.assetFiles.end()));
  // Looking at neighbours finds every duplicate only because the list is sorted, which the line
  // before establishes.
  EXPECT_EQ(std::adjacent_find(s.assetFiles.begin(), s.assetFiles.end()), s.assetFiles.end());
  EXPECT_EQ(s.flickerPeriods, std::vector<int32_t>{100});
}

TEST(MissionLoad, SaveOverlayTakesTheSavedEntitiesAndKeepsTheMap) {
  MissionBuilder m = fixture::SampleMission();
  fixture::EntityListBuilder saved;
  saved.Entity("Actor", fixture::PlacedAt({10, 0, 10})
                            .String("EntPath", "entities/units/soldier.ent")
                            .String("Tag Name", "fromSave")
                            .Int("Player Index", 0));
  const fixture::Bytes save = SaveWith(&saved);
  // The options keep a pointer to the bytes, so save is a local that outlives the load; a
  // temporary here would dangle.
  auto loaded = LoadMission(m, [&](SceneOptions& o) { o.saveWorld = &save; });
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  // The saved list replaces the mission's entities and is not merged with them, so one instance is
  // left, while the tiles still come from the map.
  ASSERT_EQ(s.world.entities.instances.size(), 1u);
  EXPECT_EQ(s.world.tiles.size(), 145u);
  ASSERT_NE(Named(s, "fromSave"), nullptr);
  // The saved game's squad: its actors of the player's team (the spawn point was the map's).
  EXPECT_TRUE(s.squad.empty());  // no spawn point in the saved entities: no player team
}

TEST(MissionLoad, BadSaveOverlaysFailAndLeaveTheMissionEntities) {
  fixture::EntityListBuilder damaged;
  damaged.RawSlot(1, 1, 7);  // class index beyond the table
  // A complete mission world is readable but lacks the section that marks a save, so it tests the
  // refusal of the wrong kind of file, unlike the 40 junk bytes in the last case.
  const fixture::Bytes mission = fixture::SampleMission().WorldBytes();
  struct Case {
    fixture::Bytes bytes;
    std::string error;
  };
  const Case cases[] = {
      {mission, "the supplied world is not a save (no <sgd> section)"},
      {SaveWith(&damaged), "save world entities: slot 1: class index 7"},
      {SaveWith(nullptr), "save world entities: the save has no entity file"},
      {fixture::Bytes(40, 'x'), ""},
  };
  for (const Case& c : cases) {
    auto loaded = LoadMission(fixture::SampleMission(), [&](SceneOptions& o) { o.saveWorld = &c.bytes; });
    EXPECT_FALSE(loaded->ok);
    // Only the start of the message is compared. The junk case has an empty expectation, which
    // matches any text, so the next line also demands that some message was given.
    EXPECT_EQ(loaded->error.compare(0, c.error.size(), c.error), 0) << loaded->error;
    EXPECT_FALSE(loaded->error.empty());
    // All 11 entities of the sample are still there: a save that fails, even one that fails while
    // its entity list is being read, must not replace the mission's list first.
    EXPECT_EQ(loaded->scene->world.entities.instances.size(), 11u);
  }
}

TEST(MissionLoad, AMissingWorldFails) {
  fixture::TempDir dir;
  Scene scene;
  std::string error;
  EXPECT_FALSE(scene.Load(dir / "nothing.mis", SceneOptions(), &error));
  EXPECT_FALSE(error.empty());
  // The path is recorded even though the load fails.
  EXPECT_EQ(scene.missionPath, dir / "nothing.mis");
}

TEST(MissionLoad, ImplausibleMapBoundsFailTheLoad) {
  MissionBuilder m;
  // Both ends of the bounds count as cells, so the grid would be 5000 + 5000 + 1 = 10001 wide and
  // 5000 + 1 = 5001 deep. The size is refused with an error that names both numbers.
  m.map.Bounds({-5000, 0, 0}, {5000, 8, 5000});
  auto loaded = LoadMission(m);
  EXPECT_FALSE(loaded->ok);
  EXPECT_EQ(loaded->error, "navigation grid of 10001 x 5001 cells is too large");
}

TEST(MissionLoad, NothingPlacedKeepsStartBoundsAndReportsNoSize) {
  MissionBuilder m;
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  // The bounds start inverted, minimum at the largest value and maximum at the smallest, so that
  // the first thing placed replaces both. With nothing placed they stay so, and subtracting them
  // would overflow; the summary has to print 0x0 instead.
  EXPECT_EQ(s.screenMinX, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(s.screenMaxY, std::numeric_limits<int64_t>::min());
  EXPECT_NE(s.loadSummary.find("entities 0 (0 animated); lights 0 (0 flickering); nav 64x64 cells (0 walkable); "
                               "screen 0x0;"),
            std::string::npos)
      << s.loadSummary;
}

TEST(MissionLoad, TilePrototypesDecodeOnceUsedAndFailuresAreCounted) {
  MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/a/floor.til");
  // Registered but never placed. It ends up neither ok nor with an error, which shows that
  // decoding was not attempted; a placed prototype without a file reports "not found".
  const int16_t unused = m.MissingProto("tiles/a/unused.til");
  const int16_t missing = m.MissingProto("tiles/a/missing.til");
  fixture::TileLook water;
  water.frames = 3;
  const int16_t animated = m.TileProto("tiles/a/water.til", water);
  // Its frames with an offset of their own, from which the scene subtracts the tile's origin.
  std::vector<fixture::Picture> waves;
  // Each frame gets its own colour so that the pixel comparisons below can tell the frames apart.
  for (uint32_t colour : {0x305080u, 0x406090u, 0x5070a0u}) {
    waves.push_back(fixture::BlankPicture(water.width, water.height));
    fixture::FillRect(&waves.back(), 0, 0, water.width, water.height, colour, 255);
  }
  fixture::TileSpec waterFile = fixture::TileFile(water, waves);
  for (fixture::TileFrameSpec& frame : waterFile.frames) {
    frame.x = 5;
    frame.y = -7;
  }
  // This replaces the file that TileProto wrote under the same path, while the prototype index
  // stays valid.
  m.files["tiles/a/water.til"] = fixture::TileBytes(waterFile);
  m.File("tiles/a/broken.til", fixture::Bytes{1, 2, 3});
  // The call only registers the path. Since the three junk bytes are stored there, the file is
  // found but cannot be decoded, a different failure from the missing one.
  const int16_t broken = m.MissingProto("tiles/a/broken.til");
  m.Tile(floor, {0, 0, 0}, {4, 0, 4}).Tile(missing, {4, 0, 0}, {8, 0, 4});
  m.Tile(animated, {8, 0, 0}, {12, 0, 4}).Tile(broken, {12, 0, 0}, {16, 0, 4});
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  EXPECT_TRUE(s.decodedTiles[floor].ok);
  EXPECT_EQ(s.decodedTiles[floor].frameCount, 1u);
  EXPECT_FALSE(s.decodedTiles[unused].ok);
  EXPECT_EQ(s.decodedTiles[unused].error, "");
  EXPECT_EQ(s.decodedTiles[missing].error, "not found");
  EXPECT_FALSE(s.decodedTiles[broken].ok);
  EXPECT_FALSE(s.decodedTiles[broken].error.empty());
  ASSERT_EQ(s.tileFrames[animated].size(), 3u);
  EXPECT_EQ(s.tileFrames[animated][0].pixels, s.decodedTiles[animated].pixels);
  EXPECT_NE(s.tileFrames[animated][1].pixels, s.tileFrames[animated][0].pixels);
  // The frame's offset minus the origin, the look's corner in its picture (24, 24).
  EXPECT_EQ(s.decodedTiles[animated].offsetX, 5 - 24);
  EXPECT_EQ(s.decodedTiles[animated].offsetY, -7 - 24);
  // Four tiles were placed, but the two whose prototypes failed to decode are left out.
  EXPECT_EQ(s.placedTiles.size(), 2u);
  // The 4 counts the prototypes in use, so the unused one is not in it, and the 2 those that
  // decoded. The text is cut at 46 characters, in the middle of "invisible".
  EXPECT_EQ(s.loadSummary.substr(0, 46), "tiles 2/4 protos (1 animated), 2 placed (0 inv");
}

TEST(MissionLoad, AnAnimatedFrameThatFailsShowsTheFirst) {
  MissionBuilder m;
  fixture::TileLook look;
  look.frames = 2;
  const int16_t proto = m.TileProto("tiles/a/flicker.til", look);
  // Damage frame 1's run data so that it cannot decode: its image holds no runs.
  fixture::Picture picture = fixture::BlankPicture(8, 8);
  fixture::FillRect(&picture, 0, 0, 8, 8, 0x808080, 255);
  fixture::TileSpec tile = fixture::TileFromPicture(picture, 0, 0);
  fixture::TileFrameSpec bad = tile.frames[0];
  // Only the copy loses its runs; frame 0 keeps its own, so the tile as a whole still decodes.
  bad.image.runs.clear();
  tile.frames.push_back(bad);
  tile.headerBytes[3] = 1;
  m.File("tiles/a/flicker.til", fixture::TileBytes(tile));
  m.Tile(proto, {0, 0, 0}, {4, 0, 4});
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  ASSERT_EQ(s.tileFrames[proto].size(), 2u);
  // The failed frame keeps its place and borrows the pixels of frame 0. The list still has two
  // entries, so frame indexes stay valid and the prototype still counts as animated.
  EXPECT_EQ(s.tileFrames[proto][1].pixels, s.tileFrames[proto][0].pixels);
  EXPECT_EQ(s.animatedProtos, 1u);
}

TEST(MissionLoad, AnimatedFramesBeyondThePixelBudgetStayStill) {
  MissionBuilder m;
  fixture::TileLook look;
  const int16_t proto = m.TileProto("tiles/a/huge.til", look);
  fixture::TileSpec tile = fixture::TileFromPicture(fixture::BlankPicture(100, 100), 0, 0);
  tile.headerBytes[3] = 1;
  // That makes 40,960,000 pixels, although each single frame is small: the limit applies to the
  // frames together.
  tile.frames.resize(4096, tile.frames[0]);  // 4096 x 100 x 100 pixels
  m.File("tiles/a/huge.til", fixture::TileBytes(tile));
  m.Tile(proto, {0, 0, 0}, {4, 0, 4});
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  EXPECT_TRUE(loaded->scene->decodedTiles[proto].ok);
  // Over the budget the frame list is left empty, not cut short, and the tile is shown from its
  // decoded first frame. Code that indexes tileFrames must therefore allow for an empty list.
  EXPECT_TRUE(loaded->scene->tileFrames[proto].empty());
  EXPECT_EQ(loaded->scene->animatedProtos, 0u);
}

TEST(MissionLoad, InvisibleRoofAndFlatTiles) {
  MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/a/floor.til");
  fixture::TileLook roofLook;
  roofLook.kind = 0;
  roofLook.extent = {4, 1, 4};
  const int16_t roof = m.TileProto("tiles/a/roof.til", roofLook);
  m.Tile(floor, {0, 0, 0}, {4, 0, 4});                    // 0: lowest of its column, flat
  m.Tile(floor, {0, 3, 0}, {4, 3, 4});                    // 1: 3 above it: sorted pass
  m.Tile(floor, {0, 5, 0}, {4, 5, 4});                    // 2: 5 above: flat
  m.Tile(floor, {8, 0, 8}, {12, 0, 12}, 0x0080);          // 3: invisible
  m.Tile(roof, {5, 20, 5}, {9, 21, 9});                   // 4: roof over the inside point
  m.Tile(roof, {6, 20, 0}, {10, 21, 4});                  // 5: x0 = 6 is not behind 10 - 4
  auto loaded = LoadMission(m, [](SceneOptions& o) {
    // With an inside point, a roof is hidden when it starts more than 4 cells before the point on
    // both axes. Tile 4 starts at x 5 and z 5, both below 10 - 4 = 6, and goes; tile 5 starts at x
    // 6 and stays.
    o.hasInside = true;
    o.insideX = 10;
    o.insideY = std::numeric_limits<int64_t>::min();  // from the tiles: none covers (10, 10)
    o.insideZ = 10;
  });
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  ASSERT_EQ(s.placedTiles.size(), 4u);
  EXPECT_TRUE(s.placedTiles[0].flat);
  EXPECT_FALSE(s.placedTiles[1].flat);
  EXPECT_TRUE(s.placedTiles[2].flat);
  // Placed tiles are fewer than instances, so each keeps its instance number: index 3 here is
  // instance 5, after 3 was dropped as invisible and 4 as a roof.
  EXPECT_EQ(s.placedTiles[3].instance, 5);
  // The largest key takes the far corner and the lowest height, 98 - 120 = -22; the smallest takes
  // the near corner and the top, 42 - 126 = -84.
  EXPECT_EQ(s.placedTiles[3].maxKey, 7 * (10 + 4) - 6 * 20);
  EXPECT_EQ(s.placedTiles[3].minKey, 7 * (6 + 0) - 6 * 21);
  EXPECT_NE(s.loadSummary.find("4 placed (1 invisible, 1 roof)"), std::string::npos) << s.loadSummary;
  // The invisible tile gives no floor either.
  int floorHeight = 0;
  bool blocked = true;
  // The cell lies under the invisible tile and within the grid, so the call succeeds and reports
  // that there is no floor.
  ASSERT_TRUE(s.CellState(9, 9, &floorHeight, &blocked));
  EXPECT_EQ(floorHeight, kNoFloor);

  auto shown = LoadMission(m, [](SceneOptions& o) { o.showInvisible = true; });
  // No inside point is set this time, so both roofs stay as well, and with the invisible tile all
  // six are placed.
  EXPECT_EQ(shown->scene->placedTiles.size(), 6u);
}

TEST(MissionLoad, GridFromTheTilesAndActorsInTheDynamicLayer) {
  MissionBuilder m = fixture::SampleMission();
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  // Both start at values other than the expected ones, so the checks pass only if CellState writes
  // them.
  int floorHeight = 7;
  bool blocked = false;
  ASSERT_TRUE(s.CellState(20, 5, &floorHeight, &blocked));
  EXPECT_EQ(floorHeight, 0);
  EXPECT_TRUE(blocked);  // the wall
  EXPECT_EQ(s.nav.surface[s.nav.Index(2, 2)], 1);
  ASSERT_TRUE(s.CellState(8, 8, &floorHeight, &blocked));
  EXPECT_TRUE(blocked);  // the guard stands there
  // The guard's cell is marked in a layer of its own, and CellState takes that layer into account
  // along with the tiles.
  EXPECT_EQ(s.nav.dynamicBlocked[s.nav.Index(8, 8)], 1);
  // Open ground, free of walls and actors. blocked is still true from the guard's cell, so
  // CellState must clear it as well as set it.
  ASSERT_TRUE(s.CellState(40, 40, &floorHeight, &blocked));
  EXPECT_FALSE(blocked);
  floorHeight = 99;
  // x = 64 is outside the grid: the call returns false and leaves the height alone, so callers
  // must check the result before they use it.
  EXPECT_FALSE(s.CellState(64, 0, &floorHeight, &blocked));
  EXPECT_EQ(floorHeight, 99);
}

}  // namespace
}  // namespace game
