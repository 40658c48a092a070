// The wristdeck's objectives and messages, the minimap's cells and marks in the game bar, and
// the debrief screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/nav_grid.h"
#include "ui/canvas_frame.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kViewH;
using fixture::kViewW;
using fixture::kBarX;
constexpr int kBarTop = kViewH - 128;

// The view centred on the cell (30, 0, 30), whose screen point is (0, -180).
void CentreOnHero(game::Ui& ui) {
  ui.cameraX = -kViewW / 2;
  ui.cameraY = -180 - (kViewH - 128) / 2;
}

TEST(Minimap, MarksSitAtTheirCellsInTheirColours) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero"), mate = s->Index("mate"), guard = s->Index("guard1");
  ASSERT_EQ(ui.SquadList(&scene), (std::vector<int>{hero, mate}));
  ASSERT_TRUE(scene.IsHostile(hero, guard));
  scene.SelectOnly(hero);
  CentreOnHero(ui);

  // Cells (30, 30), (34, 30) and (8, 8) sit 0, 24 and 0 screen pixels right of the view centre
  // and 0, 12 below and 132 above it; the panel's centre mark is (107, 50) from its corner.
  struct Case {
    int zoom;
    int heroX, heroY, mateX, mateY, guardX, guardY;
  } const cases[] = {
      {2, 107, 50, 111, 48, 107, 72},  // 6 screen pixels a minimap pixel
      {1, 107, 50, 109, 49, 107, 63},  // 10: 2.4 and 1.2 round down, 13.2 too
      {0, 107, 50, 109, 49, 107, 58},  // 16: 1.5 rounds up, 0.75 and 8.25 to the nearest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ui.minimapZoom = c.zoom;
    fixture::Frame f(kViewW, kViewH);
    ui.DrawMinimap(&scene, f.canvas, kBarX, kBarTop);
    const int x = kBarX + 10, y = kBarTop + 15;
    EXPECT_EQ(f.Rgb(x + c.heroX - 2, y + c.heroY + 2), 0xf0f0f0u);  // selected
    EXPECT_EQ(f.Rgb(x + c.mateX + 2, y + c.mateY - 2), 0x969696u);  // in the squad, not selected
    EXPECT_EQ(f.Rgb(x + c.guardX, y + c.guardY), 0xe01818u);        // hostile
    EXPECT_EQ(f.CountInRow(y + c.guardY + 2, x, x + 214, 0xe01818), 5);
    EXPECT_EQ(f.CountInRow(y + c.guardY + 3, x, x + 214, 0xe01818), 0);
  }

  // A mark is drawn while its centre lies in 3 .. 210 across and 3 .. 96 down; at zoom 2 a
  // cell step of (dx, dz) from (30, 30) moves it dx - dz across and -(dx + dz) / 2 down.
  struct Edge {
    int dx, dz;
    int px, py;
    bool drawn;
  } const edges[] = {{-52, 52, 3, 50, true},   {-52, 53, 2, 50, false},  {52, -51, 210, 50, true},
                     {52, -52, 211, 50, false}, {47, 47, 107, 3, true},    {48, 48, 107, 2, false},
                     {-46, -46, 107, 96, true}, {-47, -47, 107, 97, false}};
  ui.minimapZoom = 2;
  game::LiveEntity& heroEntity = scene.entities[hero];
  const int heroCellX = heroEntity.cellX, heroCellZ = heroEntity.cellZ;
  for (const Edge& e : edges) {
    heroEntity.cellX = 30 + e.dx;
    heroEntity.cellZ = 30 + e.dz;
    fixture::Frame f(kViewW, kViewH);
    ui.DrawMinimap(&scene, f.canvas, kBarX, kBarTop);
    EXPECT_EQ(f.Rgb(kBarX + 10 + e.px, kBarTop + 15 + e.py) == 0xf0f0f0u, e.drawn) << e.px << "," << e.py;
  }
  heroEntity.cellX = heroCellX;
  heroEntity.cellZ = heroCellZ;

  // A dead member and a squad that is empty show no marks at all.
  ui.minimapZoom = 2;
  scene.entities[guard].dead = true;
  fixture::Frame dead(kViewW, kViewH);
  ui.DrawMinimap(&scene, dead.canvas, kBarX, kBarTop);
  EXPECT_EQ(dead.Rgb(kBarX + 10 + 107, kBarTop + 15 + 72), 0u);
  scene.entities[guard].dead = false;
  scene.playerTeam = 5;
  fixture::Frame none(kViewW, kViewH);
  ui.DrawMinimap(&scene, none.canvas, kBarX, kBarTop);
  for (uint32_t colour : {0xf0f0f0u, 0x969696u, 0xe01818u})
    for (int row = kBarTop + 15; row < kBarTop + 115; ++row)
      EXPECT_EQ(none.CountInRow(row, kBarX + 10, kBarX + 224, colour), 0) << row;
}

TEST(Minimap, BlockedCellsShowByTheirHeight) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  scene.playerTeam = 5;  // no marks over the cells
  CentreOnHero(ui);
  ui.minimapZoom = 2;
  auto draw = [&](int cellX, int cellZ) {
    fixture::Frame f(kViewW, kViewH);
    ui.DrawMinimap(&scene, f.canvas, kBarX, kBarTop);
    // At one sixth, cell (x, z) is the panel pixel 117 + x - z across and 50 + (180 - 3 (x + z)) / 6 down.
    return f.Rgb(kBarX + 117 + cellX - cellZ, kBarTop + 15 + 50 + (180 - 3 * (cellX + cellZ)) / 6);
  };
  EXPECT_EQ(draw(20, 8), 0x22ff11u);  // the brick wall, 12 high

  game::NavGrid& nav = scene.nav;
  const size_t cell = nav.Index(32, 22);
  EXPECT_EQ(draw(32, 22), 0u);  // open ground
  struct Case {
    int16_t floor, top;
    uint32_t colour;
  } const cases[] = {
      {0, 5, 0x0e9a08},          {0, 6, 0x22ff11},          {4, 9, 0x0e9a08},
      {4, 10, 0x22ff11},         {0, game::kNoFloor, 0x0e9a08}, {game::kNoFloor, 6, 0x22ff11},
      {game::kNoFloor, 5, 0x0e9a08},
  };
  nav.staticBlocked[cell] = 1;
  for (const Case& c : cases) {
    nav.floor[cell] = c.floor;
    nav.obstacleTop[cell] = c.top;
    EXPECT_EQ(draw(32, 22), c.colour) << c.floor << " " << c.top;
  }
}

TEST(Minimap, ZoomGlyphsTakePressesOnlyWhereTheMapIsShown) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  fixture::Frame f(kViewW, kViewH);
  ui.DrawMinimap(&scene, f.canvas, kBarX, kBarTop);
  EXPECT_EQ(ui.minimapRect.x0, kBarX + 10);
  EXPECT_EQ(ui.minimapRect.y1, kBarTop + 115);
  EXPECT_EQ(f.Rgb(kBarX + 216, kBarTop + 25), ui.style.textGold);  // the plus sign
  EXPECT_EQ(f.Rgb(kBarX + 218, kBarTop + 110), ui.style.textGold);  // the minus sign

  const int right = kBarX + 223;
  EXPECT_EQ(ui.minimapZoom, 1);
  EXPECT_TRUE(ui.MouseDown(&scene, right, kBarTop + 15, false));
  EXPECT_TRUE(ui.MouseDown(&scene, right, kBarTop + 32, false));
  EXPECT_EQ(ui.minimapZoom, 2);
  EXPECT_FALSE(ui.MinimapZoomPress(right, kBarTop + 60));       // between the glyphs
  EXPECT_FALSE(ui.MinimapZoomPress(right - 18, kBarTop + 15));  // left of them
  // The edges of the two areas: 18 columns wide, the top 18 rows and the bottom 14.
  EXPECT_FALSE(ui.MinimapZoomPress(right, kBarTop + 33));
  EXPECT_FALSE(ui.MinimapZoomPress(right, kBarTop + 100));
  EXPECT_TRUE(ui.MinimapZoomPress(right - 17, kBarTop + 15));
  EXPECT_EQ(ui.minimapZoom, 2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ui.MinimapZoomPress(right, kBarTop + 101));
  EXPECT_EQ(ui.minimapZoom, 0);
  ui.barShowsMessages = true;
  EXPECT_FALSE(ui.MinimapZoomPress(right, kBarTop + 15));

  // Without a grid the panel stays dark and publishes nothing to press.
  ui.barShowsMessages = false;
  scene.nav.width = 0;
  fixture::Frame dark(kViewW, kViewH, 255);
  ui.DrawMinimap(&scene, dark.canvas, kBarX, kBarTop);
  EXPECT_EQ(dark.Rgb(kBarX + 216, kBarTop + 25), 0u);
  EXPECT_EQ(dark.Rgb(kBarX + 9, kBarTop + 25), 0xffffffu);
  EXPECT_FALSE(ui.MinimapZoomPress(right, kBarTop + 15));
  EXPECT_EQ(ui.minimapZoom, 0);
}

TEST(Wristdeck, ObjectivesKeepTwoLinesEachAndTheLastSixMessagesFollow) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  ui.style.textGreen = 0x00ff00;
  ui.style.buttonText = 0x0000ff;
  ui.locale.text["obj_a"] = "alpha";
  ui.locale.text["obj_b"] = "";
  ui.locale.text["obj_c"] = "charlie";
  scene.script.objectives = {{"obj_a", false}, {"obj_b", true}, {"obj_c", false}};
  for (int i = 0; i < 10; ++i) ui.PushMessage(std::string(static_cast<size_t>(i) + 1, 'a'));
  ui.screen = 3;
  fixture::Frame f(kViewW, kViewH);
  ui.DrawWristdeck(&scene, f.canvas);

  EXPECT_EQ(ui.frameTrace,
            "objective [ ] obj_a \"alpha\"\nobjective [X] obj_b \"\"\nobjective [ ] obj_c \"charlie\"\n");
  // Panel at (112, 84): the list starts at (404, 210), one 15-pixel line per objective, the
  // empty one included; glyph rows start one below the line's top.
  EXPECT_EQ(f.Rgb(405, 212), 0x00ff00u);
  EXPECT_EQ(f.Rgb(405, 227), 0x0000ffu);
  EXPECT_EQ(f.Rgb(405, 242), 0x00ff00u);
  EXPECT_EQ(f.Rgb(445, 242), 0x00ff00u);  // "charlie" at x + 40
  EXPECT_EQ(f.Rgb(445, 227), 0u);         // no text for the empty one
  // Archives after 2 x 3 + 3 lines of 16: y 338; the messages below it, 12 apart, from
  // message 5 (5 letters, 20 pixels) to message 10.
  EXPECT_EQ(f.Rgb(393, 340), 0x0000ffu);
  EXPECT_EQ(f.CountInRow(356, 404, 600, 0x00ff00), 20);
  EXPECT_EQ(f.CountInRow(356 + 5 * 12, 404, 600, 0x00ff00), 40);
  EXPECT_EQ(f.CountInRow(356 + 6 * 12, 404, 600, 0x00ff00), 0);
  // The tab buttons' labels fall back to their keys; the screen leaves the clip whole.
  EXPECT_EQ(f.canvas.clipY0, 0);
  EXPECT_EQ(f.canvas.clipY1, kViewH);

  // With three messages all three show.
  ui.messages.resize(3);
  fixture::Frame few(kViewW, kViewH);
  ui.DrawWristdeck(&scene, few.canvas);
  EXPECT_EQ(few.CountInRow(356, 404, 600, 0x00ff00), 4);
  EXPECT_EQ(few.CountInRow(356 + 2 * 12, 404, 600, 0x00ff00), 12);
  EXPECT_EQ(few.CountInRow(356 + 3 * 12, 404, 600, 0x00ff00), 0);
}

TEST(Debrief, PanelTitleLinesAndFooter) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  ui.style.buttonText = 0x0000ff;
  const int footerRow = 16 + 52 + 15 + 1 + 5;  // y + h, centred, a glyph row inside

  struct Case {
    int width, x0, x1;
  } const panels[] = {{640, 20, 620}, {1024, 132, 892}, {700, 20, 680}};
  for (const Case& c : panels) {
    SCOPED_TRACE(c.width);
    fixture::Frame f(c.width, kViewH);
    ui.viewportWidth = c.width;
    ui.frameTrace.clear();
    ui.DrawDebrief(&scene, f.canvas);
    EXPECT_EQ(f.Rgb(c.x0, 300), 0x0000ffu);
    EXPECT_EQ(f.Rgb(c.x1 - 1, 300), 0x0000ffu);
    EXPECT_EQ(f.At(c.x0 - 1, 300)[3], 0);
    EXPECT_EQ(f.At(c.x1, 300)[3], 0);
    EXPECT_EQ(f.Rgb(300, 31), 0x0000ffu);
    EXPECT_EQ(f.Rgb(300, kViewH - 119), 0x0000ffu);
    EXPECT_EQ(f.At(300, kViewH - 118)[3], 0);
    // No lines: the default title and the footer right under it.
    EXPECT_EQ(ui.frameTrace, "debrief title \"MISSION DEBRIEFING\"\n");
    EXPECT_EQ(f.CountInRow(footerRow, c.x0 + 2, c.x1 - 2, 0x0000ff),
              ui.style.medium.Measure("EXPERIENCE  0          REPUTATION  +0"));
  }

  ui.viewportWidth = kViewW;
  for (int reputation : {3, -2}) {
    scene.script.experience = 250;
    scene.script.reputation = reputation;
    fixture::Frame f(kViewW, kViewH);
    ui.DrawDebrief(&scene, f.canvas);
    const std::string footer = reputation > 0 ? "EXPERIENCE  250          REPUTATION  +3"
                                              : "EXPERIENCE  250          REPUTATION  -2";
    EXPECT_EQ(f.CountInRow(footerRow, 134, 890, 0x0000ff), ui.style.medium.Measure(footer));
  }

  // Only the first line's key names the title; each line's text wraps to m - 88 pixels.
  ui.locale.text["line_b"] = "bravo";
  ui.locale.text["title_line_b"] = "BRAVO TITLE";
  ui.locale.text["line_a"] = std::string(200, 'a');  // one word wider than the panel: one line
  scene.script.debriefLines = {{1, "line_a"}, {2, "line_b"}};
  ui.frameTrace.clear();
  fixture::Frame f(kViewW, kViewH);
  ui.DrawDebrief(&scene, f.canvas);
  EXPECT_EQ(ui.frameTrace, "debrief title \"MISSION DEBRIEFING\"\ndebrief line 1 line_a\ndebrief line 2 line_b\n");
  scene.script.debriefLines = {{2, "line_b"}, {1, "line_a"}};
  ui.frameTrace.clear();
  ui.DrawDebrief(&scene, f.canvas);
  EXPECT_EQ(ui.frameTrace.substr(0, ui.frameTrace.find('\n')), "debrief title \"BRAVO TITLE\"");
}

TEST(Debrief, LinesWrapAndSpaceOutTheFooter) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  ui.style.textGreen = 0x00ff00;
  ui.style.buttonText = 0x0000ff;
  // Twelve 4-pixel letters a word, 48 pixels, and a space of 3: 14 words make 711 pixels,
  // the 15th would pass the 712 of an 800-pixel panel.
  std::string text;
  for (int i = 0; i < 15; ++i) text += (i ? " " : "") + std::string(12, 'a');
  ui.locale.text["long"] = text;
  scene.script.debriefLines = {{0, "long"}};
  fixture::Frame f(kViewW, kViewH);
  ui.DrawDebrief(&scene, f.canvas);
  // Lines at y 68 and 83 from x 156; then half a line, and the footer one line further.
  EXPECT_EQ(f.CountInRow(70, 156, 892, 0x00ff00), 14 * 48 + 13 * 3);
  EXPECT_EQ(f.CountInRow(85, 156, 892, 0x00ff00), 48);
  const int footerTop = 68 + 2 * 15 + 7 + 15;
  EXPECT_GT(f.CountInRow(footerTop + 1 + 5, 134, 890, 0x0000ff), 0);
  EXPECT_EQ(f.CountInRow(footerTop - 1, 134, 890, 0x0000ff), 0);
}

TEST(Draw, TheDebriefOpensWhenNoScreenIsOpenAndHidesTheWorldTexts) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero");
  scene.script.floatingTexts.push_back({hero, "hail", scene.clockMs + 4000});
  scene.script.objectives = {{"obj_a", false}};
  ui.screen = 3;
  ui.Draw(&scene, s->frame.data(), kViewW, kViewH);
  EXPECT_NE(ui.frameTrace.find("objective [ ] obj_a"), std::string::npos) << ui.frameTrace;
  EXPECT_NE(ui.frameTrace.find("speech \"hail\""), std::string::npos) << ui.frameTrace;

  scene.script.debriefShown = true;
  ui.Draw(&scene, s->frame.data(), kViewW, kViewH);
  EXPECT_EQ(ui.screen, 3);  // the wristdeck stays until it is closed
  EXPECT_TRUE(ui.Action(&scene, "wristdeck"));
  ui.Draw(&scene, s->frame.data(), kViewW, kViewH);
  EXPECT_EQ(ui.screen, 6);
  EXPECT_NE(ui.frameTrace.find("debrief title"), std::string::npos) << ui.frameTrace;
  ui.Draw(&scene, s->frame.data(), kViewW, kViewH);
  EXPECT_EQ(ui.frameTrace, "debrief title \"MISSION DEBRIEFING\"\n");  // no speech under it

  ui.screen = 0;
  ui.suppressDebrief = true;
  ui.Draw(&scene, s->frame.data(), kViewW, kViewH);
  EXPECT_EQ(ui.screen, 0);
}

}  // namespace
