// The recruit screen drawn headless: squad rows with their states, the pool, portraits, the
// summary and status lines, the buttons and the hot areas, over the plain page and a picture.
#include <gtest/gtest.h>

#include "campaign/screen_draw.h"
#include "screen_fixture.h"
#include "support/zar_builder.h"
#include "ui/draw_util.h"

namespace {

using campaign_test::kFrameH;
using campaign_test::kFrameW;
using campaign_test::kWindowFill;
using campaign_test::RGB;
using campaign_test::ScreenUi;
using campaign_test::ShowsText;
using fixture::CampaignMapArt;

game::RosterMember RecruitScreenMember(const std::string& path, int hp, int maxHp, bool dead = false, bool inSquad = true) {
  game::RosterMember m;
  m.entityPath = path;
  m.hp = hp;
  m.maxHp = maxHp;
  m.xp = 120;
  m.level = 3;
  m.dead = dead;
  m.inSquad = inSquad;
  return m;
}

// Seven in the squad (one of them dead, one fresh with no hit points known) and one left home;
// fifteen in the pool.
game::CampaignState Bunker() {
  game::CampaignState s;
  s.roster = {RecruitScreenMember("entities/units/ranger.ent", 30, 40),
              RecruitScreenMember("entities/units/scout.ent", 0, 35, true),
              RecruitScreenMember("entities/units/medic.ent", 20, 20, false, false),
              RecruitScreenMember("entities/units/gunner.ent", 0, 0),
              RecruitScreenMember("Bob", 5, 9),
              RecruitScreenMember("a/b.c.d", 7, 9),
              RecruitScreenMember("x.y/Zed", 8, 9),
              RecruitScreenMember("entities/units/last.ent", 9, 9)};
  for (int i = 0; i < 15; ++i) s.pool.push_back("entities/recruits/r" + std::to_string(i) + ".ent");
  return s;
}

TEST(RecruitScreen, PlainPageRowsPortraitsSummaryAndHotAreas) {
  ScreenUi s;
  game::CampaignState state = Bunker();
  s.screens.status = std::string(46, 'a') + "bcdefghijklmn";  // 59 characters
  s.screens.DrawRecruit(s.frame.canvas, kFrameW, kFrameH, state);
  const auto& f = s.frame;
  const game::Style& st = s.style();
  const int ox = 112, oy = 84;  // the plain 800 x 600 page

  EXPECT_EQ(RGB(f, ox, oy), kWindowFill);
  EXPECT_EQ(RGB(f, ox - 1, oy), 0u);
  EXPECT_EQ(RGB(f, ox + 799, oy + 599), kWindowFill);

  // Hot areas: the seven squad rows by roster index, eleven pool rows, then the buttons.
  std::vector<int32_t> want = {3000, 3001, 3003, 3004, 3005, 3006, 3007};
  for (int i = 0; i < 11; ++i) want.push_back(2000 + i);
  want.insert(want.end(), {7, 6, 3});
  EXPECT_EQ(s.HotIds(), want);
  const game::CampaignUi::Hot* third = s.FindHot(3003);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(std::vector<int32_t>({third->x0, third->y0, third->x1, third->y1}),
            (std::vector<int32_t>{ox + 34, oy + 66 + 44, ox + 384, oy + 66 + 66}));
  const game::CampaignUi::Hot* pool10 = s.FindHot(2010);
  ASSERT_NE(pool10, nullptr);
  EXPECT_EQ(std::vector<int32_t>({pool10->x0, pool10->y0, pool10->x1, pool10->y1}),
            (std::vector<int32_t>{ox + 428, oy + 420, ox + 586, oy + 442}));
  // Buttons on the plain page stand at y = 554.
  EXPECT_EQ(s.screens.HitTest(ox + 470, oy + 554), 7);
  EXPECT_EQ(s.screens.HitTest(ox + 578 + 99, oy + 554 + 21), 6);
  EXPECT_EQ(s.screens.HitTest(ox + 686, oy + 554), 3);
  EXPECT_EQ(s.screens.HitTest(ox + 686, oy + 554 + 22), -1);

  // Rows: the state words, KIA in the dead colour.
  const struct {
    int row;
    std::string text;
    uint32_t colour;
  } rows[] = {
      {0, "ranger      30/40 hp   120 xp   L3", st.buttonText},
      {1, "scout       KIA", st.textTBD},
      {2, "gunner      ready", st.buttonText},
      {3, "Bob         5/9 hp   120 xp   L3", st.buttonText},
      {4, "b.c         7/9 hp   120 xp   L3", st.buttonText},
      {5, "Zed         8/9 hp   120 xp   L3", st.buttonText},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(ShowsText(f, st.lite, ox + 40, oy + 66 + 22 * r.row + 3, ox + 384, r.text, r.colour, kWindowFill))
        << r.row;
  }
  // Six living in the squad: the pool is greyed but still listed, eleven rows of fifteen.
  EXPECT_TRUE(ShowsText(f, st.lite, ox + 434, oy + 203, ox + 586, "r0", st.panelLight, kWindowFill));
  EXPECT_TRUE(ShowsText(f, st.lite, ox + 434, oy + 203 + 220, ox + 586, "r10", st.panelLight, kWindowFill));
  EXPECT_TRUE(ShowsText(f, st.lite, ox + 434, oy + 203 + 242, ox + 586, "", st.panelLight, kWindowFill));

  // Portraits: none loaded, so the base names in the lower half of the cells; the dead scout
  // also gets KIA. The seventh squad member has no cell.
  const int cellX = ox + 620, cellY = oy + 62;
  const int nameY = cellY + 66 + (66 - st.lite.height) / 2;
  auto centredX = [&](const game::Font& font, int x, const std::string& text) {
    return x + (89 - font.Measure(text)) / 2;
  };
  const int rangerX = centredX(st.lite, cellX, "ranger");
  EXPECT_TRUE(
      ShowsText(f, st.lite, rangerX, nameY, rangerX + st.lite.Measure("ranger"), "ranger", st.windowText, kWindowFill));
  const int kiaY = cellY + 66 + (66 - st.medium.height) / 2;
  EXPECT_EQ(RGB(f, centredX(st.medium, cellX + 89, "KIA"), kiaY + 1), st.textTBD);
  // The sixth cell (row 2, right) holds Zed; nothing below the third row of cells. (The glyphs'
  // top row is blank.)
  EXPECT_NE(RGB(f, centredX(st.lite, cellX + 89, "Zed"), cellY + 264 + 66 + (66 - st.lite.height) / 2 + 1),
            kWindowFill);
  EXPECT_EQ(RGB(f, cellX + 44, cellY + 396 + 10), kWindowFill);

  // Summary counts the living in the squad; the status line is cut to 46 characters.
  EXPECT_TRUE(ShowsText(f, st.medium, ox + 470, oy + 600 - 96, ox + 800, "6 of 6 deployed    15 in the pool",
                        st.textGold, kWindowFill));
  EXPECT_TRUE(
      ShowsText(f, st.lite, ox + 470, oy + 600 - 74, ox + 800, std::string(46, 'a'), st.selectionFill, kWindowFill));
}

TEST(RecruitScreen, SeventeenRowsAtMostAndSevenLivingCounted) {
  ScreenUi s;
  game::CampaignState state;
  for (int i = 0; i < 20; ++i) state.roster.push_back(RecruitScreenMember("m" + std::to_string(i), 1, 2));
  state.pool = {"p"};
  s.screens.DrawRecruit(s.frame.canvas, kFrameW, kFrameH, state);
  std::vector<int32_t> want;
  for (int i = 0; i < 17; ++i) want.push_back(3000 + i);
  want.insert(want.end(), {2000, 7, 6, 3});
  EXPECT_EQ(s.HotIds(), want);
  const game::Style& st = s.style();
  EXPECT_TRUE(ShowsText(s.frame, st.medium, 112 + 470, 84 + 504, 112 + 800, "20 of 6 deployed    1 in the pool",
                        st.textGold, kWindowFill));

  // Fewer than six: the pool is drawn in the list colour.
  state.roster.resize(5);
  s.screens.DrawRecruit(s.frame.canvas, kFrameW, kFrameH, state);
  EXPECT_TRUE(ShowsText(s.frame, st.lite, 112 + 434, 84 + 203, 112 + 586, "p", st.windowText, kWindowFill));
}

TEST(RecruitScreen, PictureSetsThePageAndPortraitsAreCentred) {
  ScreenUi s(true, [](const std::string& root) {
    // A 640 x 560 background replaces the 800 x 600 one.
    fixture::WriteFile(root + "/gui/back/RecruitSingle.zar", fixture::ZarSolid(640, 560, 0x283020));
    fixture::WriteFile(root + "/gui/char/Hero.zar", fixture::ZarSolid(60, 100, 0x8040C0));
  });
  game::CampaignState state = Bunker();
  state.roster[0].nameKey = "Hero";  // a display name picks the portrait by that name
  s.screens.DrawRecruit(s.frame.canvas, kFrameW, kFrameH, state);
  const int ox = (1024 - 640) / 2, oy = (768 - 560) / 2;
  EXPECT_EQ(RGB(s.frame, ox, oy), 0x283020u);
  EXPECT_EQ(RGB(s.frame, ox - 1, oy), 0u);
  EXPECT_EQ(s.screens.HitTest(ox + 470, oy + 560 - 46), 7);
  // The 60 x 100 portrait centred in the 89 x 132 cell at (620, 62).
  EXPECT_EQ(RGB(s.frame, ox + 620 + 14, oy + 62 + 16), 0x8040C0u);
  EXPECT_EQ(RGB(s.frame, ox + 620 + 13, oy + 62 + 16), 0x283020u);
  // Others without a display name use "CORE_rec_" + base name (80 x 120 from the art).
  const int x = ox + 620 + 89 + (89 - CampaignMapArt::kPortraitW) / 2;
  const int y = oy + 62 + (132 - CampaignMapArt::kPortraitH) / 2;
  EXPECT_EQ(RGB(s.frame, x, y), 0x587840u);  // the scout
}

TEST(RecruitScreen, BaseNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"entities/recruits/Scout.ent", "Scout"},
      {"Scout", "Scout"},
      {"a/b.c.d", "b.c"},
      {"x.y/Zed", "Zed"},
      {"dir/", ""},
      {".ent", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(game::screen::BaseName(path), name) << path;
}

}  // namespace
