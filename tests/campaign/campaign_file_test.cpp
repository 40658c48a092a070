// The campaign file read from builder-written files: every part of it, each refusal with its
// message, the world-map lookups and the terrain speed map, and damaged copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_file.h"
#include "campaign_fixture.h"
#include "support/damage.h"

namespace {

using fixture::ByteWriter;
using fixture::Bytes;
using fixture::CampaignFileBuilder;

// Every campaign load in these tests goes through this wrapper, so a change to the loader's
// arguments has to be followed here only.
bool LoadBytes(const Bytes& bytes, game::CampaignFile* file, std::string* error) {
  return file->LoadFromMemory(bytes, error);
}

// Loads into a fresh object and hands back the error text. If the load succeeds, the test is
// marked failed but goes on, so the caller still compares the text and can name the case.
std::string ErrorOf(const Bytes& bytes) {
  game::CampaignFile file;
  std::string error;
  EXPECT_FALSE(LoadBytes(bytes, &file, &error));
  return error;
}

// A 3 x 2 picture of three colours for a tile's art.
fixture::ZarSpec TileArtSpec() {
  // The fills overlap and the later one wins: the first covers the whole picture, the second
  // paints over pixel (1, 0), and the third leaves (2, 1) with alpha 0. The art checks look at
  // exactly these pixels.
  fixture::Picture p = fixture::BlankPicture(3, 2);
  fixture::FillRect(&p, 0, 0, 3, 2, 0x102030, 255);
  fixture::FillRect(&p, 1, 0, 2, 2, 0xff0000, 255);
  fixture::FillRect(&p, 2, 1, 3, 2, 0x00ff00, 0);
  return fixture::ZarFromPicture(p);
}

TEST(CampaignFile, ReadsEveryPartOfTheFile) {
  CampaignFileBuilder cam = campaign_test::SmallCampaign();
  cam.TileAt(3, 2).art = TileArtSpec();
  // Eight different values for 4 x 2 pixels, row by row from the top. Because no two are alike,
  // swapped rows or columns in the decoded terrain would show.
  std::vector<uint8_t> green = {255, 128, 0, 1, 2, 3, 4, 5};
  cam.bitmap = fixture::BmpBytes(4, 2, 24, green);
  cam.valueColumns = 4;
  cam.valueRows = 3;
  cam.values.assign(12, 0);
  // Values and loaded tiles both run column by column, so the index is column * rows + row, here 1
  // * 3 + 2 = 5. Below, tile 5 must be revealed while its neighbour 4 is not.
  cam.values[1 * 3 + 2] = 1;  // column 1, row 2
  // No check below looks at these two lists. They put entries in the file that the load has to get
  // past to reach the parts that are checked.
  cam.droppedStrings = {"unused"};
  cam.skippedInts = {1, 2, 3};

  game::CampaignFile file;
  std::string error;
  // The checks below index into the loaded vectors, so a failed load must end the test here; the
  // loader's message is printed with it.
  ASSERT_TRUE(LoadBytes(cam.Build(), &file, &error)) << error;
  EXPECT_EQ(file.version, 7);
  EXPECT_EQ(file.columns, 4);
  EXPECT_EQ(file.rows, 3);
  EXPECT_EQ(file.tilePixels, 32);
  ASSERT_EQ(file.tiles.size(), 12u);
  EXPECT_EQ(file.tiles[1 * 3 + 1].forceWeights, (std::vector<int32_t>{10, 5}));
  EXPECT_EQ(file.tiles[1 * 3 + 1].landscapeWeights, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(file.tiles[2 * 3 + 0].specialChances, (std::vector<int32_t>{100, 100}));
  EXPECT_EQ(file.tiles[1 * 3 + 2].revealState, 1);
  EXPECT_EQ(file.tiles[1 * 3 + 1].revealState, 0);

  // Tile (3, 2) is at 3 * 3 + 2 = 11, the last of the twelve.
  const game::CampaignTile& art = file.tiles[3 * 3 + 2];
  EXPECT_TRUE(art.hasArt);
  EXPECT_EQ(art.artWidth, 3);
  EXPECT_EQ(art.artHeight, 2);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(file.TileArt(3, 2, &rgba));
  // Four bytes per pixel: 3 * 2 * 4 = 24. The size is asserted first because the next checks read
  // up to byte 23.
  ASSERT_EQ(rgba.size(), 3u * 2 * 4);
  // The first eight bytes are pixels (0, 0) and (1, 0), each as red, green, blue and alpha.
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 8), (std::vector<uint8_t>{0x10, 0x20, 0x30, 255, 255, 0, 0, 255}));
  // Art pixels run row by row, unlike the tiles: pixel (2, 1) is number 1 * 3 + 2 = 5, and its
  // alpha is byte 5 * 4 + 3 = 23.
  EXPECT_EQ(rgba[(1 * 3 + 2) * 4 + 3], 0);  // transparent corner
  EXPECT_FALSE(file.TileArt(0, 0, &rgba));   // no art
  EXPECT_FALSE(file.TileArt(4, 0, &rgba));   // outside the grid

  ASSERT_TRUE(file.terrain.loaded);
  EXPECT_EQ(file.terrain.width, 4);
  EXPECT_EQ(file.terrain.height, 2);
  EXPECT_EQ(file.terrain.speed, green);

  EXPECT_EQ(file.currentMission, "start text");
  EXPECT_EQ(file.varNames, (std::vector<std::string>{"intro", "gate"}));
  EXPECT_EQ(file.varValues, (std::vector<std::string>{"1", "closed"}));
  EXPECT_FLOAT_EQ(file.spareX, 0.1f);
  EXPECT_FLOAT_EQ(file.startX, 40);
  EXPECT_FLOAT_EQ(file.startY, 40);

  ASSERT_EQ(file.cores.size(), 2u);
  EXPECT_EQ(file.cores[0].name, "Depot");
  EXPECT_EQ(file.cores[0].missionFile, "missions/depot.mis");
  EXPECT_EQ(file.cores[0].locX, 100);
  EXPECT_EQ(file.cores[0].radius, 20);
  EXPECT_EQ(file.cores[0].state, game::kMissionUnCovered);
  // The second core is built without a radius and with an empty state, so 37 and covered are what
  // the load fills in.
  EXPECT_EQ(file.cores[1].radius, 37);
  EXPECT_EQ(file.cores[1].state, game::kMissionCovered);

  ASSERT_EQ(file.specials.size(), 2u);
  // The first special gives only a name and a mission file, so its radius of 20, its once-only
  // flag and its morph flag are defaults. The second sets its own radius and turns once-only off.
  EXPECT_EQ(file.specials[0].radius, 20);
  EXPECT_TRUE(file.specials[0].onceOnly);
  EXPECT_FALSE(file.specials[0].shouldMorph);
  EXPECT_FALSE(file.specials[1].onceOnly);
  EXPECT_EQ(file.specials[1].radius, 30);
  EXPECT_EQ(file.specials[1].x, -1);
  EXPECT_FALSE(file.specials[1].used);

  ASSERT_EQ(file.forces.size(), 2u);
  EXPECT_EQ(file.forces[0].name, "Raiders");
  EXPECT_EQ(file.forces[0].minCount, 2);
  EXPECT_EQ(file.forces[0].maxCount, 4);
  EXPECT_TRUE(file.forces[0].enabled);
  ASSERT_EQ(file.forces[0].members.size(), 2u);
  // The builder keeps units, counts and weights as parallel lists; the load joins them by
  // position, so the second unit gets count 3 and weight 1.
  EXPECT_EQ(file.forces[0].members[1].unit, "entities/units/dog.ent");
  EXPECT_EQ(file.forces[0].members[1].count, 3);
  EXPECT_EQ(file.forces[0].members[1].weight, 1);

  EXPECT_EQ(file.landscapes.size(), 2u);
  EXPECT_EQ(file.prefabs[1], "entities/units/medic.ent");
  ASSERT_EQ(file.stock.size(), 2u);
  EXPECT_EQ(file.stock[1].item, "entities/items/medkit.ent");
  EXPECT_EQ(file.stock[1].count, 5);
  ASSERT_EQ(file.recruits.size(), 3u);
  EXPECT_EQ(file.recruits[2].recruit, "entities/units/scout.ent");
  // The whole line is compared, so adding or removing a record in SmallCampaign means changing the
  // counts here too.
  EXPECT_EQ(file.summary,
            "campaign v7: 4x3 tiles of 32px, 2 cores, 2 specials, 2 forces, 2 landscapes, 2 prefabs, 2 stock, "
            "3 recruit rules, terrain 4x2");
}

// The first bytes of a file up to and including the grid's three numbers.
ByteWriter GridHead(int32_t columns, int32_t rows) {
  // Returns the writer so that a case can append what follows by hand, including files that end
  // where the builder would go on.
  ByteWriter w;
  w.Token("<campaign>", 7).U8(0).I32(columns).I32(rows).I32(32);
  return w;
}

TEST(CampaignFile, EachRefusalHasItsMessage) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  };
  std::vector<Case> cases;
  // Starts each case from a new SmallCampaign and applies one change, so that the message can only
  // come from that change and no case affects the next.
  auto with = [](auto change) {
    CampaignFileBuilder cam = campaign_test::SmallCampaign();
    change(cam);
    return cam.Build();
  };
  cases.push_back({"a save's token", with([](CampaignFileBuilder& c) { c.tag = "<campaign_save>"; }),
                   "not a campaign file: tag='<campaign_save>'"});
  // The message shows bytes outside printable ASCII as \x and two hex digits, so they can't act on
  // a terminal. Printable bytes, the backslash among them, stand as they are.
  cases.push_back({"a token of control bytes", with([](CampaignFileBuilder& c) { c.tag = "\x1b]0;\\\x07\xe9"; }),
                   "not a campaign file: tag='\\x1b]0;\\\\x07\\xe9'"});
  cases.push_back({"no columns", with([](CampaignFileBuilder& c) { c.Grid(0, 1, 32); }), "implausible campaign grid"});
  // 4096 is still accepted: the 4096 x 4096 grid further down gets past this check and is refused
  // for its tiles instead.
  cases.push_back({"4097 columns", with([](CampaignFileBuilder& c) { c.Grid(4097, 1, 32); }), "implausible campaign grid"});
  // The position in the message is column, then row.
  cases.push_back({"a wrong tile token", with([](CampaignFileBuilder& c) { c.TileAt(1, 0).tag = "<tile>"; }),
                   "expected <campaign_tile> at 1,0 got '<tile>'"});
  cases.push_back({"art with another tag", with([](CampaignFileBuilder& c) {
                     // The art has to be assigned before its fields can be changed, since the
                     // tiles of SmallCampaign have none. The three art cases share one message, so
                     // the label is what tells them apart.
                     c.TileAt(0, 1).art = TileArtSpec();
                     c.TileAt(0, 1).art->tag = "<zor>";
                   }),
                   "bad <zar> in campaign tile"});
  cases.push_back({"art of version 5", with([](CampaignFileBuilder& c) {
                     c.TileAt(0, 1).art = TileArtSpec();
                     c.TileAt(0, 1).art->version = 5;
                   }),
                   "bad <zar> in campaign tile"});
  cases.push_back({"art with 300 colours", with([](CampaignFileBuilder& c) {
                     c.TileAt(0, 1).art = TileArtSpec();
                     c.TileAt(0, 1).art->paletteCount = 300;
                   }),
                   "bad <zar> in campaign tile"});
  // Only the stated count changes, not the weights themselves. The refusal is the general one for
  // tiles, not a message of its own.
  cases.push_back({"a tile array of 100001", with([](CampaignFileBuilder& c) { c.TileAt(0, 0).forceCount = 100001; }),
                   "truncated campaign tiles"});
  cases.push_back({"a bitmap that is not one", with([](CampaignFileBuilder& c) { c.bitmap = Bytes(20, 'X'); }),
                   "world map bitmap is not a BMP"});
  cases.push_back({"a bitmap larger than the file", with([](CampaignFileBuilder& c) {
                     Bytes bmp = fixture::BmpBytes(2, 2, 24, {1, 2, 3, 4});
                     // A BMP keeps its size in bytes 2 to 5, lowest first, so 0x10 in byte 4 adds
                     // 16 * 65536 = 1048576 to the stated size.
                     bmp[4] = 0x10;  // file size far beyond the end
                     c.bitmap = bmp;
                   }),
                   "world map bitmap is not a BMP"});
  cases.push_back({"another variable table", with([](CampaignFileBuilder& c) { c.varTag = "vars"; }),
                   "expected varTableHeader, got 'vars'"});
  // The second force is changed, so the first one is read in full before the refusal.
  cases.push_back({"another force token", with([](CampaignFileBuilder& c) { c.forces[1].tag = "<force>"; }),
                   "expected <random_force>, got '<force>'"});
  {
    // One tile written by hand, with the file ending two bytes into the bitmap. The signature is
    // right, so the message is about truncation and not about the format.
    ByteWriter w = GridHead(1, 1);
    w.Token("<campaign_tile>", 1).I32(0).I32(0).I32(0).U8(0).U8(1).Text("BM");
    cases.push_back({"a bitmap cut after its signature", w.bytes, "truncated world map bitmap"});
  }
  // A 27-byte file that asks for 4096 x 4096 tiles: refused before anything is allocated.
  {
    ByteWriter w = GridHead(4096, 4096);
    w.U8(0);
    // The last byte and the head's separate byte take 2 and the three numbers 12, which leaves 13
    // for the token and its version. The grid asks for 16777216 tiles.
    ASSERT_EQ(w.Size(), 27u);
    cases.push_back({"a huge grid in a tiny file", w.bytes, "truncated campaign tiles"});
  }
  const Bytes good = campaign_test::SmallCampaign().Build();
  // Both cuts depend on the layout of SmallCampaign: the last 6 bytes must belong to the recruit
  // rules, which end the file, and byte 200 must fall among the tiles.
  cases.push_back({"cut inside the recruit rules", Bytes(good.begin(), good.end() - 6), "truncated campaign file"});
  cases.push_back({"cut inside the tiles", Bytes(good.begin(), good.begin() + 200), "truncated campaign tiles"});

  // A mismatch does not stop the loop, so one run reports every case that differs.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.bytes), c.message) << c.what;

  // Property-block failures carry the block reader's own text behind the index.
  CampaignFileBuilder badCore = campaign_test::SmallCampaign();
  badCore.cores[1].version = 1;
  Bytes bytes = badCore.Build();
  Bytes esh = {'<', 'e', 's', 'h', '>', 0};
  // The first search finds the block of core 0. Starting again one byte later skips that match, so
  // the second search lands on the block of core 1, the index expected in the message.
  auto second = std::search(std::search(bytes.begin(), bytes.end(), esh.begin(), esh.end()) + 1, bytes.end(),
                            esh.begin(), esh.end());
  ASSERT_NE(second, bytes.end());
  // One letter of the block's token is replaced by another, so nothing after it moves.
  second[1] = 'x';
  // A result of 0 from rfind at position 0 means that the text starts with this prefix. What
  // follows belongs to the block reader and is left open.
  EXPECT_EQ(ErrorOf(bytes).rfind("core mission 1: ", 0), 0u) << ErrorOf(bytes);
}

TEST(CampaignFile, ReferenceFormAndTileValueGrids) {
  CampaignFileBuilder ref = campaign_test::SmallCampaign();
  // With a reference the load keeps no grid, tiles or terrain of its own, yet the records behind
  // them are still read. The 2 x 2 values then have no tile to land on and must not make the load
  // fail.
  ref.reference = "campaigns/other.cam";
  ref.valueColumns = 2;
  ref.valueRows = 2;
  ref.values = {1, 1, 1, 1};
  game::CampaignFile file;
  std::string error;
  ASSERT_TRUE(LoadBytes(ref.Build(), &file, &error)) << error;
  EXPECT_EQ(file.columns, 0);
  EXPECT_TRUE(file.tiles.empty());
  EXPECT_FALSE(file.terrain.loaded);
  EXPECT_EQ(file.cores.size(), 2u);

  // Larger than the grid: only the tiles inside take a value.
  CampaignFileBuilder big = campaign_test::SmallCampaign();
  // 5 * 4 = 20 values for 12 tiles. The extra ones have to be read and dropped, or the parts
  // behind them would be read from the wrong place.
  big.valueColumns = 5;
  big.valueRows = 4;
  big.values.assign(20, 1);
  game::CampaignFile a;
  ASSERT_TRUE(LoadBytes(big.Build(), &a, &error)) << error;
  for (const game::CampaignTile& t : a.tiles) EXPECT_EQ(t.revealState, 1);

  // Smaller: the rest stay hidden.
  CampaignFileBuilder small = campaign_test::SmallCampaign();
  small.valueColumns = 1;
  small.valueRows = 1;
  small.values = {1};
  game::CampaignFile b;
  ASSERT_TRUE(LoadBytes(small.Build(), &b, &error)) << error;
  // The single value belongs to column 0, row 0. Tile 1 is the next row of the same column and
  // tile 11 is the last one.
  EXPECT_EQ(b.tiles[0].revealState, 1);
  EXPECT_EQ(b.tiles[1].revealState, 0);
  EXPECT_EQ(b.tiles[11].revealState, 0);
}

TEST(CampaignFile, RecordDefaultsAndShortLists) {
  CampaignFileBuilder cam = campaign_test::SmallCampaign();
  cam.cores.clear();
  // States match whatever their case: uncovered gives 1 and visited 2. An unknown word or an empty
  // one gives 0, which is covered.
  for (const char* state : {"UNCOVERED", "visited", "VisiTed", "open", ""}) {
    cam.Core(fixture::CoreProps("c", "m.mis", 0, 0, {}, state));
  }
  fixture::ForceSpec odd;
  odd.name = "Odd";
  // The units decide how many members there are. Missing counts and weights become 0, so the three
  // members get counts 4, 0, 0 and weights 0, 0, 0.
  odd.units = {"a", "b", "c"};
  odd.counts = {4};
  odd.weights = {};
  cam.forces.push_back(odd);
  game::CampaignFile file;
  std::string error;
  ASSERT_TRUE(LoadBytes(cam.Build(), &file, &error)) << error;
  std::vector<int32_t> states;
  for (const game::CoreMission& c : file.cores) states.push_back(c.state);
  EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 2, 0, 0}));
  EXPECT_EQ(file.cores[0].radius, 37);
  const game::ForceDef& f = file.forces.back();
  ASSERT_EQ(f.members.size(), 3u);
  EXPECT_EQ(f.members[0].count, 4);
  EXPECT_EQ(f.members[0].weight, 0);
  EXPECT_EQ(f.members[2].count, 0);
  EXPECT_EQ(f.members[2].weight, 0);
}

TEST(CampaignFile, TerrainFromEveryBitmapKind) {
  // Bottom-up 24-bit: the first output row is the last stored one.
  std::vector<uint8_t> green = {255, 0, 10, 20, 30, 40, 50, 60};
  // Three depths in both row orders: all six files must decode to the same values, with row 0 at
  // the top.
  for (int bits : {8, 24, 32}) {
    for (bool bottomUp : {true, false}) {
      game::WorldTerrain t;
      Bytes bmp = fixture::BmpBytes(4, 2, bits, green, bottomUp);
      game::DecodeBmpGrey(bmp.data(), bmp.size(), &t);
      ASSERT_TRUE(t.loaded) << bits;
      EXPECT_EQ(t.speed, green) << bits << " " << bottomUp;
    }
  }
  Bytes bmp = fixture::BmpBytes(4, 2, 24, green);
  // The pixels start at byte 54, after headers of 14 and 40 bytes, and are stored blue, green,
  // red, so the green is one byte further on. 30 is the first value of the lower row.
  EXPECT_EQ(bmp[54 + 1], 30);  // the file stores row 1 first
  game::WorldTerrain t;
  game::DecodeBmpGrey(bmp.data(), bmp.size(), &t);
  // One terrain pixel covers two units, and its value is divided by 255. Position 2 falls in
  // column 1, whose value is 0; -4 gives column -2 and 8 gives column 4, both outside, where the
  // speed is 0.
  EXPECT_FLOAT_EQ(t.Speed(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(t.Speed(2, 0), 0.0f);
  EXPECT_FLOAT_EQ(t.Speed(-1, 0), 1.0f);  // -0.5 truncates to column 0
  EXPECT_FLOAT_EQ(t.Speed(-4, 0), 0.0f);
  EXPECT_FLOAT_EQ(t.Speed(8, 0), 0.0f);
  // These positions don't fit in any integer type, so the range has to be checked before
  // converting. They count as outside.
  EXPECT_FLOAT_EQ(t.Speed(1e300, -1e300), 0.0f);
  // With no map loaded, every place has full speed, even one that would be outside.
  EXPECT_FLOAT_EQ(game::WorldTerrain{}.Speed(-50, 1e9), 1.0f);

  // Data that does not qualify leaves the map unloaded.
  std::vector<Bytes> bad;
  Bytes compressed = bmp;
  // In a BMP header byte 30 starts the compression field, where 0 means plain pixels, and byte 28
  // starts the bits per pixel.
  compressed[30] = 1;
  bad.push_back(compressed);
  Bytes sixteen = bmp;
  sixteen[28] = 16;
  bad.push_back(sixteen);
  bad.push_back(Bytes(bmp.begin(), bmp.end() - 1));
  Bytes tall = bmp;
  // Byte 25 is the top byte of the height, making it 0x7f000002. Times 12 bytes per row this
  // passes 32 bits, so the size check must not be done in 32-bit arithmetic.
  tall[25] = 0x7f;  // height near 2^31
  bad.push_back(tall);
  for (const Bytes& b : bad) {
    game::WorldTerrain u;
    game::DecodeBmpGrey(b.data(), b.size(), &u);
    EXPECT_FALSE(u.loaded);
  }
}

TEST(CampaignFile, MapLookups) {
  game::CampaignFile file;
  std::string error;
  ASSERT_TRUE(LoadBytes(campaign_test::SmallCampaign().Build(), &file, &error)) << error;
  // Pixels are divided by the tile size of 32: -5 gives 0, 33 and 65 give column 1 and row 2, and
  // -40 gives -1. 128 gives 4, one past the last column.
  EXPECT_EQ(file.TileAtPixel(-5, 0), &file.tiles[0]);  // truncates toward zero
  EXPECT_EQ(file.TileAtPixel(33, 65), &file.tiles[1 * 3 + 2]);
  EXPECT_EQ(file.TileAtPixel(-40, 0), nullptr);
  EXPECT_EQ(file.TileAtPixel(128, 0), nullptr);

  file.cores.clear();
  game::CoreMission a, b;
  a.locX = 0;
  a.locY = 0;
  a.radius = 10;
  b.locX = 5;
  b.locY = 0;
  b.radius = 10;
  file.cores = {a, b};
  // Distances are 6 to the first core and 1 to the second, so the order in the list decides and
  // not the nearer centre.
  EXPECT_EQ(file.CoreAtPixel(6, 0), 0);   // overlap: the earlier one
  EXPECT_EQ(file.CoreAtPixel(0, 10), 0);  // on the rim
  // Distance 15 from the first core and exactly 10 from the second, whose rim still counts; one
  // pixel further nothing matches.
  EXPECT_EQ(file.CoreAtPixel(15, 0), 1);
  EXPECT_EQ(file.CoreAtPixel(16, 0), -1);
  // INT32_MIN - 5 does not fit in 32 bits, so the distance has to be worked out in a wider type.
  EXPECT_EQ(file.CoreAtPixel(INT32_MIN, INT32_MAX), -1);
}

TEST(CampaignFile, DamagedCopiesFailCleanly) {
  CampaignFileBuilder cam = campaign_test::SmallCampaign();
  // Art and a bitmap are added so that the damage can also hit the picture and terrain readers.
  cam.TileAt(3, 2).art = TileArtSpec();
  cam.bitmap = fixture::BmpBytes(4, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8});
  const Bytes good = cam.Build();
  int refused = 0;
  // The file has no optional tail, so every shortened copy must be refused, and with a message.
  for (const Bytes& bytes : fixture::Truncations(good, 300)) {
    game::CampaignFile file;
    std::string error;
    EXPECT_FALSE(LoadBytes(bytes, &file, &error));
    EXPECT_FALSE(error.empty());
    ++refused;
  }
  // Fails if the loop above had no copies to try, which would otherwise pass unnoticed.
  EXPECT_GT(refused, 0);
  for (const Bytes& bytes : fixture::Mutations(good, 400)) {
    game::CampaignFile file;
    std::string error;
    // A changed byte may still leave a readable file, so either outcome is allowed. A refusal
    // needs a message; a success goes on to the reads below.
    if (!LoadBytes(bytes, &file, &error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    std::vector<uint8_t> rgba;
    // The results are not compared. Decoding the art of each tile and asking for a speed only
    // shows that damaged data which got through the load can be used without a crash.
    for (int32_t c = 0; c < file.columns; ++c) {
      for (int32_t r = 0; r < file.rows; ++r) file.TileArt(c, r, &rgba);
    }
    file.terrain.Speed(3, 3);
  }
}

}  // namespace
