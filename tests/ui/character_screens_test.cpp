// The character screen and the knackbook over the interface's test mission: the drawn sheet,
// which clicks leave alone, and the knackbook's buttons, digits and presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/attributes.h"
#include "support/character_art.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kViewH;
using fixture::kViewW;

constexpr uint32_t kCharReview = 0x2a3a2a;
constexpr uint32_t kKnackbookPanel = 0x2a2a3a;

// The interface test mission with the character art and a portrait added and the interface restarted on it.
std::unique_ptr<fixture::UiScene> MakeScene() {
  return fixture::MakeUiSceneWithArt([](const std::string& gui) {
    fixture::WriteCharacterScreensArt(gui);
    fixture::WriteFile(gui + "/gui/char/no_char.zar", fixture::ZarSolid(60, 80, 0x806050));
  });
}

uint32_t At(const fixture::UiScene& s, int x, int y) {
  const uint8_t* p = &s.frame[(static_cast<size_t>(y) * kViewW + x) * 4];
  return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

// The width of what is drawn over a background colour in a box: from the first column holding
// anything else to the last one.
int InkWidth(const fixture::UiScene& s, int x0, int y0, int x1, int y1, uint32_t background) {
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y)
      if (At(s, x, y) != background) {
        if (first < 0) first = x;
        last = x;
      }
  return first < 0 ? 0 : last - first + 1;
}

void DrawScreen(fixture::UiScene& s, int screen) {
  std::fill(s.frame.begin(), s.frame.end(), 0);
  s.ui.screen = screen;
  s.ui.Draw(&s.scene(), s.frame.data(), kViewW, kViewH);
}

// Every number of the sheet and the entity that the screen could touch.
std::vector<int> Statistics(const game::LiveEntity& e) {
  const game::Attributes& a = e.attributes;
  std::vector<int> v = {a.strength, a.perception, a.endurance,   a.charisma,   a.intelligence,
                        a.agility,  a.luck,       a.skillPoints, a.experience, e.hitPoints,
                        e.level,    e.experience};
  for (int j = 0; j < game::kSkillCount; ++j) {
    v.push_back(a.skills[j]);
    v.push_back(a.tagged[j]);
  }
  return v;
}

// The screen only reads the sheet: with points to spend, a click anywhere on the page (where
// raise buttons once stood, the tag marks, the level lines, the label "Done") is taken and
// changes nothing, and the page looks as it did with the pointer at the same place.
TEST(CharacterScreen, ClicksOverThePageChangeNothingButTheHover) {
  auto s = MakeScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero");
  scene.SelectOnly(hero);
  game::Attributes& sheet = scene.entities[hero].attributes.Edit();
  sheet.skillPoints = 40;
  sheet.tagged[game::kLockpick] = 1;
  const int x0 = (kViewW - 800) / 2, y0 = (kViewH - 600) / 2;
  const int restX = x0 + 700, restY = y0 + 400;
  ui.MouseMove(restX, restY);
  DrawScreen(*s, 2);
  const std::vector<uint8_t> before = s->frame;
  const std::vector<int> stats = Statistics(scene.entities[hero]);
  const size_t messages = ui.messages.size();

  struct Spot {
    const char* what;
    int x, y;
  };
  std::vector<Spot> spots;
  for (int j = 0; j < game::kSkillCount; ++j) {
    const int b = y0 + 78 + 10 * j;
    spots.push_back({"beside a skill value", x0 + 587, b - 5});
    spots.push_back({"a tag mark", x0 + 312, b - 5});
  }
  for (int j = 0; j < 4; ++j) spots.push_back({"a level line", x0 + 120, y0 + 280 + 11 * j});
  spots.push_back({"Done", x0 + 340, y0 + 454});
  spots.push_back({"the portrait", x0 + 662, y0 + 80});
  for (int y = y0; y < y0 + 472; y += 24)
    for (int x = x0; x < x0 + 800; x += 32) spots.push_back({"the grid", x, y});
  for (const Spot& spot : spots) {
    for (const bool right : {false, true}) {
      EXPECT_TRUE(ui.MouseDown(&scene, spot.x, spot.y, right)) << spot.what << " " << spot.x << "," << spot.y;
      EXPECT_TRUE(ui.MouseUp(&scene, spot.x, spot.y, right)) << spot.what;
    }
  }
  EXPECT_EQ(Statistics(scene.entities[hero]), stats);
  EXPECT_EQ(ui.messages.size(), messages);
  EXPECT_EQ(ui.screen, 2);
  EXPECT_EQ(ui.menuRequest, -1);
  EXPECT_EQ(ui.armedSkill, "");
  EXPECT_EQ(scene.selection, std::vector<int32_t>{hero});

  ui.MouseMove(restX, restY);
  DrawScreen(*s, 2);
  EXPECT_TRUE(s->frame == before);
}

TEST(CharacterScreen, DrawsTheSheetMarksAndTheRealLevel) {
  auto s = MakeScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int x0 = (kViewW - 800) / 2, y0 = (kViewH - 600) / 2;

  // Without a focus entity only the two backgrounds.
  scene.focus = -1;
  DrawScreen(*s, 2);
  EXPECT_EQ(At(*s, x0 + 309, y0 + 78 + 1), kCharReview);      // where a tag mark would be
  EXPECT_EQ(At(*s, x0 + 700, y0 + 300), 0x3a2a2au);           // the right-hand fill
  EXPECT_EQ(At(*s, x0 + 662, y0 + 70), 0x3a2a2au);            // no portrait

  const int hero = s->Index("mapHero");
  scene.SelectOnly(hero);
  game::LiveEntity& e = scene.entities[hero];
  e.attributes.Edit().tagged[game::kSneak] = 1;
  e.attributes.Edit().skillPoints = 4;
  e.persona.Edit().rank = "sergeant";
  e.level = 1;
  e.experience = 4000;  // earns level 4; the next threshold is 7000
  DrawScreen(*s, 2);
  EXPECT_EQ(At(*s, x0 + 309, y0 + 78 + 10 * game::kSneak - 9), 0xc0a040u);  // tagged
  EXPECT_EQ(At(*s, x0 + 309, y0 + 78 + 10 * game::kSteal - 9), 0x505a50u);  // not tagged
  EXPECT_EQ(At(*s, x0 + 701, y0 + 171), 0x8080a0u);                          // rank picture
  // The portrait (60 x 80, 0x806050) at its own size, tinted, every second row darkened.
  EXPECT_EQ(At(*s, x0 + 662, y0 + 60), 0x576028u);
  EXPECT_NE(At(*s, x0 + 662, y0 + 61), 0x576028u);
  EXPECT_EQ(At(*s, x0 + 662, y0 + 62), 0x576028u);
  EXPECT_EQ(At(*s, x0 + 662 + 31, y0 + 60), 0x3a2a2au);
  // No raise buttons beside the skill values, though there are points to spend.
  for (int j = 0; j < game::kSkillCount; ++j) {
    const int b = y0 + 78 + 10 * j;
    EXPECT_EQ(InkWidth(*s, x0 + 576, b - 10, x0 + 600, b, kCharReview), 0) << "skill row " << j;
  }
  // The level lines show the entity's level, experience and next threshold, each right-aligned
  // ending at x0 + 142; no line of skill points follows them.
  const char* values[] = {"4", "4000", "7000"};
  for (int j = 0; j < 3; ++j) {
    const int y = y0 + 275 + 11 * j;
    EXPECT_EQ(InkWidth(*s, x0 + 100, y, x0 + 142, y + 10, kCharReview), ui.style.normal.Measure(values[j]))
        << values[j];
  }
  EXPECT_EQ(InkWidth(*s, x0 + 10, y0 + 275 + 33, x0 + 160, y0 + 275 + 43, kCharReview), 0);
}

TEST(Knackbook, ButtonPlacesAndThePanelTop) {
  game::Ui ui;
  int x0 = -7, y0 = -7, x1 = -7, y1 = -7;
  EXPECT_FALSE(ui.KnackbookButtonRect(-1, &x0, &y0, &x1, &y1));
  EXPECT_FALSE(ui.KnackbookButtonRect(8, &x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, -7);
  // Without the panel image: 200 x 472 at the right edge, 128 + 472 above the bottom.
  const int top = kViewH - 472 - 128;
  const int tops[] = {80, 118, 156, 194, 233, 271, 309, 347};
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(ui.KnackbookButtonRect(i, &x0, &y0, &x1, &y1));
    EXPECT_EQ(y0, top + tops[i]) << i;
    EXPECT_EQ(x0, kViewW - 200 + 14);
    EXPECT_EQ(x1, kViewW - 200 + 96);
    EXPECT_EQ(y1, y0 + 24);
  }
  ui.viewportHeight = 600;
  ASSERT_TRUE(ui.KnackbookButtonRect(0, &x0, &y0, &x1, &y1));
  EXPECT_EQ(y0, 8 + 80);
}

TEST(Knackbook, PressesArmSkillsAndClose) {
  auto s = MakeScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const char* armed[] = {"", "lockpick", "steal", "traps", "firstAid", "doctor", "science", "repair"};
  for (int i = 1; i < 8; ++i) {
    ui.screen = 4;
    ui.armedSkill.clear();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(ui.KnackbookButtonRect(i, &x0, &y0, &x1, &y1));
    EXPECT_TRUE(ui.MouseDown(&scene, x0, y1 - 1, false));
    EXPECT_EQ(ui.armedSkill, armed[i]);
    EXPECT_EQ(ui.screen, 0) << i;
  }
  // Between two buttons and on the panel elsewhere: taken, nothing happens.
  ui.screen = 4;
  ui.armedSkill.clear();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ui.KnackbookButtonRect(1, &x0, &y0, &x1, &y1);
  EXPECT_TRUE(ui.MouseDown(&scene, x0, y1, false));
  EXPECT_TRUE(ui.MouseDown(&scene, x1, y0, false));
  EXPECT_EQ(ui.screen, 4);
  EXPECT_EQ(ui.armedSkill, "");
  // The close button (the panel image is 200 x 472 here too).
  const int left = kViewW - 200, top = kViewH - 472 - 128;
  EXPECT_TRUE(ui.MouseDown(&scene, left + 141, top + 451, false));
  EXPECT_EQ(ui.screen, 0);
}

TEST(Knackbook, DigitsTooltipAndNoFocus) {
  auto s = MakeScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero");
  scene.SelectOnly(hero);
  game::Attributes& sheet = scene.entities[hero].attributes.Edit();
  sheet.skills[game::kSneak] = 5;
  sheet.skills[game::kLockpick] = 1234;
  sheet.skills[game::kSteal] = -3;
  const int left = kViewW - 200;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ui.KnackbookButtonRect(4, &x0, &y0, &x1, &y1);
  ui.MouseMove(x0 + 1, y0 + 1);
  DrawScreen(*s, 4);
  EXPECT_EQ(ui.tooltip, "Heal small wounds.");
  EXPECT_EQ(At(*s, left + 170, y0 + 200), kKnackbookPanel);
  EXPECT_EQ(At(*s, left + 20, y0 + 12), 0x7e6430u);  // the face under the pointer
  struct Row {
    int button;
    const char* digits;
  };
  for (const Row row : {Row{0, "005"}, Row{1, "999"}, Row{2, "000"}}) {
    ui.KnackbookButtonRect(row.button, &x0, &y0, &x1, &y1);
    EXPECT_EQ(At(*s, left + 20, y0 + 12), 0x614e25u) << row.digits;
    for (int d = 0; d < 3; ++d) {
      const int bx = left + 106 + 14 * d, y = y0 + 1;
      EXPECT_EQ(At(*s, bx, y), 0u) << row.digits;
      EXPECT_EQ(InkWidth(*s, bx, y, bx + 13, y + 23, 0), ui.style.medium.Measure(std::string(1, row.digits[d])))
          << row.digits << " digit " << d;
    }
  }
  // Without a focus entity the buttons stay and the digit boxes go.
  scene.focus = -1;
  DrawScreen(*s, 4);
  ui.KnackbookButtonRect(0, &x0, &y0, &x1, &y1);
  EXPECT_EQ(At(*s, left + 20, y0 + 12), 0x614e25u);
  EXPECT_EQ(At(*s, left + 106, y0 + 1), kKnackbookPanel);
}

}  // namespace
