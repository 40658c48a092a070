// The world map screen drawn headless: viewport and scroll, tiles with and without art, the
// markers, the panel and its buttons, the hot areas and the map point under the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "campaign_fixture.h"
#include "screen_fixture.h"
#include "support/zar_builder.h"
#include "ui/draw_util.h"

namespace {

using campaign_test::kFrameH;
using campaign_test::kFrameW;
using campaign_test::RGB;
using campaign_test::ScreenUi;
using fixture::CampaignMapArt;

constexpr uint32_t kArtColour = 0x3080A0;
constexpr uint32_t kArtFaint = 0x90A030;  // drawn at alpha 40 in the art, shown opaque

// 32 x 32 art: transparent top-left 4 x 4 corner, one faint pixel at (10, 10), the rest solid.
fixture::ZarSpec TileArt() {
  fixture::Picture p = fixture::BlankPicture(32, 32);
  fixture::FillRect(&p, 0, 0, 32, 32, kArtColour, 255);
  fixture::FillRect(&p, 0, 0, 4, 4, 0, 0);
  fixture::FillRect(&p, 10, 10, 11, 11, kArtFaint, 40);
  return fixture::ZarFromPicture(p);
}

// Loads a campaign built by `cam` the way the shell does.
game::CampaignState Load(const fixture::CampaignFileBuilder& cam) {
  fixture::TempDir dir;
  campaign_test::WriteGameFolder(dir.path, cam.Build());
  game::CampaignState state;
  std::string error;
  EXPECT_TRUE(state.New(dir.path, &error)) << error;
  return state;
}

// The small campaign, tile (1, 1) with art and tile (2, 0) with art that does not decode.
game::CampaignState SmallWithArt() {
  fixture::CampaignFileBuilder cam = campaign_test::SmallCampaign();
  cam.TileAt(1, 1).art = TileArt();
  fixture::ZarSpec broken = TileArt();
  broken.runs.assign(8, 0xFF);  // runs that run off the picture
  cam.TileAt(2, 0).art = broken;
  return Load(cam);
}

game::CampaignTile& MapTile(game::CampaignState& s, int c, int r) {
  return s.file.tiles[static_cast<size_t>(c * s.file.rows + r)];
}

TEST(WorldMapScreen, SmallMapTilesMarkersPanelAndHotAreas) {
  ScreenUi s;
  game::CampaignState state = SmallWithArt();
  ASSERT_EQ(state.cores.size(), 2u);  // Depot UnCovered at (100, 50), Bunker Covered at (20, 80)
  MapTile(state, 0, 0).revealState = 1;  // no art
  MapTile(state, 1, 1).revealState = 1;  // art
  MapTile(state, 2, 0).revealState = 1;  // art that fails
  state.posX = 60;
  state.posY = 70;
  state.clock = 86400000 + 3600000 + 60000 + 1000;
  s.screens.status = "Roads are quiet.";
  s.screens.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
  const auto& f = s.frame;
  const game::Style& st = s.style();

  EXPECT_EQ(s.screens.mapViewX0, 8);
  EXPECT_EQ(s.screens.mapViewY0, 8);
  EXPECT_EQ(s.screens.mapViewX1, 1016);
  EXPECT_EQ(s.screens.mapViewY1, 672);
  EXPECT_EQ(s.screens.mapScrollX, 0);  // the 128 x 96 map is smaller than the view
  EXPECT_EQ(s.screens.mapScrollY, 0);
  EXPECT_EQ(s.screens.squadScreenX, 60 + 8);
  EXPECT_EQ(s.screens.squadScreenY, 70 + 8);

  // Tiles: (c, r) at frame (8 + 32c, 8 + 32r).
  EXPECT_EQ(RGB(f, 8 + 20, 8 + 20), 0x182818u);             // revealed, no art
  EXPECT_EQ(RGB(f, 8 + 32 + 20, 8 + 32 + 20), kArtColour);  // art
  EXPECT_EQ(RGB(f, 8 + 32 + 10, 8 + 32 + 10), kArtFaint);   // faint pixel shown opaque
  EXPECT_EQ(RGB(f, 8 + 32 + 1, 8 + 32 + 1), 0u);            // transparent art pixel
  EXPECT_EQ(RGB(f, 8 + 64 + 20, 8 + 20), 0x182818u);        // art that does not decode
  EXPECT_EQ(RGB(f, 8 + 96 + 20, 8 + 64 + 20), 0u);          // hidden
  EXPECT_EQ(RGB(f, 4, 4), 0u);                              // outside the viewport

  // The art cache: key row + column * 4096, the failure kept as an empty entry.
  ASSERT_EQ(s.screens.tileArtCache.count(1 + 1 * 4096), 1u);
  EXPECT_EQ(s.screens.tileArtCache.at(1 + 1 * 4096).size(), 32u * 32u * 4u);
  ASSERT_EQ(s.screens.tileArtCache.count(0 + 2 * 4096), 1u);
  EXPECT_TRUE(s.screens.tileArtCache.at(0 + 2 * 4096).empty());
  EXPECT_EQ(s.screens.TileArt(state.file, 2, 0), nullptr);
  EXPECT_EQ(s.screens.TileArt(state.file, 0, 0), nullptr);
  EXPECT_EQ(s.screens.TileArt(state.file, 4, 0), nullptr);  // outside the grid: not cached
  EXPECT_EQ(s.screens.TileArt(state.file, 0, 4096), nullptr);
  EXPECT_EQ(s.screens.tileArtCache.count(1 * 4096), 0u);  // would alias tile (1, 0)

  // Depot without its picture: d = (100, 50) and the centre c = d + (8, 8) is where the map
  // point lands; the square d + (4, 4) .. d + (12, 12); its label in the highlight colour.
  EXPECT_EQ(RGB(f, 104, 54), 0xFFC000u);
  EXPECT_EQ(RGB(f, 111, 61), 0xFFC000u);
  EXPECT_NE(RGB(f, 112, 62), 0xFFC000u);
  const int labelY = 58 - st.lite.height / 2;
  EXPECT_TRUE(
      campaign_test::ShowsText(f, st.lite, 116, labelY, 116 + st.lite.Measure("Depot"), "Depot", st.selectionFill, 0));
  EXPECT_EQ(RGB(f, 24, 84), 0u);  // the Covered bunker is not shown
  // The squad at rest: a red square q + (3, 3) .. q + (13, 13), q = (60, 70).
  EXPECT_EQ(RGB(f, 63, 73), 0xFF0000u);
  EXPECT_EQ(RGB(f, 72, 82), 0xFF0000u);
  EXPECT_NE(RGB(f, 73, 83), 0xFF0000u);

  // Panel and its lines.
  EXPECT_EQ(RGB(f, 500, kFrameH - 96), st.panelLight);
  EXPECT_EQ(RGB(f, 500, kFrameH - 2), campaign_test::kWindowFill);
  EXPECT_TRUE(campaign_test::ShowsText(f, st.medium, 12, kFrameH - 88, 400, "Day 2  01:01", st.textGold,
                                       campaign_test::kWindowFill));
  EXPECT_TRUE(campaign_test::ShowsText(
      f, st.lite, 12, kFrameH - 66, 400,
      qs::Format("(60, 70)   squad %zu   level %d", state.DeployedPaths().size(), state.SquadLevel()), st.windowText,
      campaign_test::kWindowFill));
  EXPECT_TRUE(campaign_test::ShowsText(f, st.lite, 12, kFrameH - 48, 400, "Roads are quiet.", st.selectionFill,
                                       campaign_test::kWindowFill));
  EXPECT_EQ(s.screens.Trace(), "map 128x96 px  view (0,0)  squad screen (68,78)  terrain 1.00");

  // Hot areas: the core, then Save, Load, Menu.
  EXPECT_EQ(s.HotIds(), (std::vector<int32_t>{1000, 3, 2, 5}));
  const game::CampaignUi::Hot* depot = s.FindHot(1000);
  ASSERT_NE(depot, nullptr);
  EXPECT_EQ(std::vector<int32_t>({depot->x0, depot->y0, depot->x1, depot->y1}),
            (std::vector<int32_t>{96, 46, 120, 70}));
  EXPECT_EQ(s.screens.HitTest(kFrameW - 340, kFrameH - 84), 3);
  EXPECT_EQ(s.screens.HitTest(kFrameW - 232 + 99, kFrameH - 84 + 23), 2);
  EXPECT_EQ(s.screens.HitTest(kFrameW - 124 + 50, kFrameH - 70), 5);
  EXPECT_EQ(s.screens.HitTest(kFrameW - 124 + 100, kFrameH - 70), -1);
  EXPECT_EQ(s.screens.HitTest(110, 60), 1000);

  // Empty map under the pointer.
  double mx = 0, my = 0;
  ASSERT_TRUE(s.screens.MapPointAt(8, 8, &mx, &my));
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(my, 0);
  ASSERT_TRUE(s.screens.MapPointAt(1015, 671, &mx, &my));
  EXPECT_EQ(mx, 1007);
  EXPECT_EQ(my, 663);
  EXPECT_FALSE(s.screens.MapPointAt(1016, 100, &mx, &my));
  EXPECT_FALSE(s.screens.MapPointAt(100, 672, &mx, &my));

  // A visited bunker comes back with its hot area after the depot's, labelled in plain text.
  state.cores[1].state = game::kMissionVisited;
  s.screens.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
  EXPECT_EQ(s.HotIds(), (std::vector<int32_t>{1000, 1001, 3, 2, 5}));
  EXPECT_EQ(RGB(f, 24, 84), 0xFFC000u);  // named so, but not marked a bunker
  EXPECT_TRUE(campaign_test::ShowsText(f, st.lite, 36, 88 - st.lite.height / 2, 36 + st.lite.Measure("Bunker"),
                                       "Bunker", st.windowText, 0));
}

TEST(WorldMapScreen, LargeMapScrollsAroundTheSquadAndClamps) {
  fixture::CampaignFileBuilder cam;
  cam.Grid(100, 75, 40);  // 4000 x 3000 pixels
  for (int c = 0; c < 100; ++c)
    for (int r = 0; r < 75; ++r) cam.TileAt(c, r);
  game::CampaignState state = Load(cam);
  for (auto& tile : state.file.tiles) tile.revealState = 1;
  ScreenUi s;
  const struct {
    double x, y;
    int32_t scrollX, scrollY;
  } cases[] = {
      {2000, 1500, 1496, 1168},  // centred
      {10, 20, 0, 0},            // clamped at the top-left
      {3990, 2990, 2992, 2336},  // clamped at the far edges
      {2000.9, 1500.9, 1496, 1168},
      // Positions beyond 32 bits (a damaged save) hold at the range's ends, so the view stays
      // on the side the squad is on.
      {3e9, 1e300, 2992, 2336},
      {-1e300, -3e9, 0, 0},
  };
  for (const auto& c : cases) {
    state.posX = c.x;
    state.posY = c.y;
    s.screens.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
    EXPECT_EQ(s.screens.mapScrollX, c.scrollX) << c.x;
    EXPECT_EQ(s.screens.mapScrollY, c.scrollY) << c.y;
    double mx = 0, my = 0;
    ASSERT_TRUE(s.screens.MapPointAt(8, 8, &mx, &my));
    EXPECT_EQ(mx, c.scrollX);
    EXPECT_EQ(my, c.scrollY);
    if (std::fabs(c.x) > 1e9) continue;
    // The squad's marker stands where its map point maps back to.
    ASSERT_TRUE(s.screens.MapPointAt(s.screens.squadScreenX, s.screens.squadScreenY, &mx, &my));
    EXPECT_EQ(mx, std::trunc(c.x));
    EXPECT_EQ(my, std::trunc(c.y));
    EXPECT_EQ(RGB(s.frame, s.screens.squadScreenX, s.screens.squadScreenY), 0xFF0000u);
  }
  // Revealed tiles without art cover the whole viewport.
  EXPECT_EQ(RGB(s.frame, 8, 8), 0x182818u);
  EXPECT_EQ(RGB(s.frame, 1015, 671), 0x182818u);
}

TEST(WorldMapScreen, MarkersNearTheEdgesAndWithPictures) {
  ScreenUi s(true);
  fixture::CampaignFileBuilder cam = campaign_test::SmallCampaign();
  cam.cores.clear();
  // Centres c = loc + 8: y 718 = h - 50 is skipped, 712 = h - 56 is kept; x -40 skipped, -32 kept.
  cam.Core(fixture::CoreProps("Low", "missions/a.mis", 300, 710, {}, "UnCovered"));
  cam.Core(fixture::CoreProps("Edge", "missions/b.mis", 400, 704, {}, "UnCovered"));
  cam.Core(fixture::CoreProps("West", "missions/c.mis", -48, 300, {}, "Visited"));
  cam.Core(fixture::CoreProps("Rim", "missions/d.mis", -40, 300, {}, "Visited"));
  cam.Core(fixture::CoreProps("Keep", "missions/e.mis", 500, 300, {}, "Visited").Bool("Is Bunker", true));
  game::CampaignState state = Load(cam);
  ASSERT_EQ(state.cores.size(), 5u);
  state.posX = 200;
  state.posY = 200;
  state.travelling = true;
  state.targetX = 600;
  state.targetY = 400;
  s.screens.encounterName = "Raiders";
  s.screens.encounterX = 700;
  s.screens.encounterY = 100;
  s.screens.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
  const auto& f = s.frame;

  EXPECT_EQ(s.HotIds(), (std::vector<int32_t>{1001, 1003, 1004, 3, 2, 5}));
  // The marker below the viewport is clipped away but keeps its hot area.
  const game::CampaignUi::Hot* edge = s.FindHot(1001);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(std::vector<int32_t>({edge->x0, edge->y0, edge->x1, edge->y1}), (std::vector<int32_t>{396, 700, 420, 724}));
  EXPECT_NE(RGB(f, 408, 700), CampaignMapArt::kLocation);
  // Pictures centred on their map point: the 16 x 16 bunker from (500, 300).
  EXPECT_EQ(RGB(f, 500, 300), CampaignMapArt::kBunker);
  EXPECT_EQ(RGB(f, 515, 315), CampaignMapArt::kBunker);
  EXPECT_NE(RGB(f, 516, 316), CampaignMapArt::kBunker);
  // Destination (8 x 8), moving squad (10 x 10) and encounter (12 x 12).
  EXPECT_EQ(RGB(f, 604, 404), CampaignMapArt::kDestination);
  EXPECT_EQ(RGB(f, 611, 411), CampaignMapArt::kDestination);
  EXPECT_EQ(RGB(f, 203, 203), CampaignMapArt::kSquadMoving);
  EXPECT_EQ(RGB(f, 708, 108), CampaignMapArt::kEncounter);
  EXPECT_EQ(s.screens.squadScreenX, 208);
  EXPECT_EQ(s.screens.squadScreenY, 208);

  // At rest, the squad shows its resting picture; without pictures the fallback squares.
  state.travelling = false;
  s.screens.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
  EXPECT_EQ(RGB(f, 208, 208), CampaignMapArt::kSquad);
  EXPECT_NE(RGB(f, 608, 408), CampaignMapArt::kDestination);

  ScreenUi bare;
  state.travelling = true;
  bare.screens.encounterName = "Raiders";
  bare.screens.encounterX = 700;
  bare.screens.encounterY = 100;
  bare.screens.DrawWorldMap(bare.frame.canvas, kFrameW, kFrameH, state);
  // Fallback squares: destination t + (5, 5) .. t + (11, 11), encounter e + (2, 2) .. e + (14, 14),
  // bunker d + (4, 4) .. d + (12, 12), with the frame point at t + (8, 8).
  EXPECT_EQ(RGB(bare.frame, 605, 405), 0x00FF00u);
  EXPECT_EQ(RGB(bare.frame, 610, 410), 0x00FF00u);
  EXPECT_EQ(RGB(bare.frame, 611, 411), 0u);
  EXPECT_EQ(RGB(bare.frame, 702, 102), 0xFF0000u);
  EXPECT_EQ(RGB(bare.frame, 713, 113), 0xFF0000u);
  EXPECT_EQ(RGB(bare.frame, 714, 114), 0u);
  EXPECT_EQ(RGB(bare.frame, 504, 304), 0x00C0FFu);
}

TEST(WorldMapScreen, DamagedPositionsAndGridDrawSafely) {
  ScreenUi s;
  game::CampaignState state = SmallWithArt();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double positions[][2] = {{nan, nan}, {1e30, -1e30}, {inf, -inf}, {-3e9, 3e9}};
  for (const auto& p : positions) {
    state.posX = state.targetX = p[0];
    state.posY = state.targetY = p[1];
    state.travelling = true;
    s.screens.encounterName = "x";
    s.screens.encounterX = p[0];
    s.screens.encounterY = p[1];
    s.screens.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
    EXPECT_EQ(s.screens.mapScrollX, 0);
    EXPECT_EQ(s.screens.mapScrollY, 0);
    EXPECT_EQ(s.HotIds(), (std::vector<int32_t>{1000, 3, 2, 5}));
  }
  // A tile size of zero or below draws no tiles; a huge one draws the first tile over the view.
  for (int32_t tp : {0, -32, 1 << 30}) {
    state.posX = state.posY = 10;
    state.file.tilePixels = tp;
    for (auto& tile : state.file.tiles) tile.revealState = 1;
    s.screens.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
    EXPECT_EQ(RGB(s.frame, 500, 300), tp > 0 ? 0x182818u : 0u) << tp;
  }
  // No interface: the layout and hot areas still hold.
  game::CampaignUi plain(nullptr);
  state.file.tilePixels = 32;
  plain.DrawWorldMap(s.frame.canvas, kFrameW, kFrameH, state);
  EXPECT_EQ(plain.hots.size(), 4u);
}

}  // namespace
