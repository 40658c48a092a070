// The game bar as it is drawn: the squad tabs' health bars and names, the focus member's
// action-point dots, a hand slot's magazine gauge and its empty-magazine warning, and the
// sentry and stance columns, each on both sides of the value where the picture changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/canvas_frame.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kBarX;
using fixture::kViewH;
using fixture::kViewW;

constexpr uint32_t kGreenBar = 0x2a9a28;
constexpr uint32_t kLowBar = 0xb0631e;

// The squad scene with the bar's art, the hero alone selected.
std::unique_ptr<fixture::UiScene> BarScene() {
  auto s = fixture::MakeUiSceneWithArt(fixture::WriteInterfaceArt);
  if (s->mission->ok) s->scene().SelectOnly(s->Index("mapHero"));
  return s;
}

std::unique_ptr<fixture::Frame> DrawBar(fixture::UiScene& s) {
  auto f = std::make_unique<fixture::Frame>(kViewW, kViewH);
  s.ui.DrawGameBar(&s.scene(), f->canvas);
  return f;
}

TEST(GameBar, HealthBarsChangeColourBelowHalfAndScaleTo64Pixels) {
  auto s = BarScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::LiveEntity& hero = s->scene().entities[s->Index("mapHero")];
  struct Case {
    int hp, maxHp;
    int width;  // hp * 64 / max, clamped to 0 .. 64
    uint32_t colour;
  };
  const Case cases[] = {
      {50, 100, 32, kGreenBar},  // exactly half: still green
      {49, 100, 31, kLowBar},    // one point less
      {1, 3, 21, kLowBar},       // 2 < 3
      {2, 3, 42, kGreenBar},     // 4 >= 3
      {100, 100, 64, kGreenBar},
      {250, 100, 64, kGreenBar},  // more than the maximum fills the bar, no further
      {0, 100, 0, kLowBar},
      {-5, 100, 0, kLowBar},
      {10, 0, 0, kGreenBar},  // no maximum: no bar
  };
  const int tabX = kBarX + 236, barY = kViewH - 107;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + "/" + std::to_string(c.maxHp));
    hero.hitPoints = c.hp;
    hero.maxHitPoints = c.maxHp;
    auto f = DrawBar(*s);
    for (int y = barY; y < barY + 3; ++y) {
      EXPECT_EQ(f->CountInRow(y, tabX, tabX + 80, c.colour), c.width) << y;
      EXPECT_EQ(f->CountInRow(y, tabX + 8, tabX + 72, s->ui.style.panelDkShadow), 64 - c.width) << y;
    }
    if (c.width > 0) {
      EXPECT_EQ(f->Rgb(tabX + 8, barY), c.colour);
      EXPECT_EQ(f->Rgb(tabX + 8 + c.width - 1, barY + 2), c.colour);
    }
    EXPECT_EQ(f->Rgb(tabX + 8, barY + 3), 0x708040u);  // the selected tab below the bar
  }
}

TEST(GameBar, TabNamesAreCutBelow73PixelsAndDimWithoutHitPoints) {
  auto s = BarScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Ui& ui = s->ui;
  game::LiveEntity& hero = s->scene().entities[s->Index("mapHero")];
  const std::string a23(23, 'a'), a24(24, 'a');
  ASSERT_EQ(ui.style.lite.Measure(a24), 72);
  ASSERT_EQ(ui.style.lite.Measure(a23 + "b"), 73);
  ASSERT_EQ(ui.style.lite.Measure(a23), 69);
  const int tabX = kBarX + 236;
  // The name's rows of the first tab, as drawn for a name.
  auto nameRows = [&](const std::string& name) {
    hero.displayName = name;
    auto f = DrawBar(*s);
    std::string rows;
    for (int y = kViewH - 124; y < kViewH - 109; ++y) {
      for (int x = tabX; x < tabX + 80; ++x) rows += f->Rgb(x, y) == ui.style.textGold ? '#' : '.';
      rows += '\n';
    }
    return rows;
  };
  hero.hitPoints = hero.maxHitPoints = 40;
  const std::string cut = nameRows(a23);
  EXPECT_NE(nameRows(a24), cut);       // 72 pixels stay whole
  EXPECT_EQ(nameRows(a23 + "b"), cut);  // 73 lose the last letter
  EXPECT_EQ(nameRows(a23 + "bb"), cut);

  // Gold while the member has hit points and lives, half as bright otherwise.
  const uint32_t gold = ui.style.textGold, dim = (ui.style.textGold >> 1) & 0x7f7f7f;
  auto goldAndDim = [&](int hp, bool dead) {
    hero.displayName = "Hero";
    hero.hitPoints = hp;
    hero.dead = dead;
    auto f = DrawBar(*s);
    int lit = 0, dark = 0;
    for (int y = kViewH - 124; y < kViewH - 109; ++y) {
      lit += f->CountInRow(y, tabX, tabX + 80, gold);
      dark += f->CountInRow(y, tabX, tabX + 80, dim);
    }
    return std::pair{lit > 0, dark > 0};
  };
  EXPECT_EQ(goldAndDim(1, false), std::pair(true, false));
  EXPECT_EQ(goldAndDim(0, false), std::pair(false, true));
  // The dead stay on the tabs of a campaign squad only.
  s->scene().squad = {s->Index("mapHero"), s->Index("mate")};
  EXPECT_EQ(goldAndDim(40, true), std::pair(false, true));
}

TEST(GameBar, ActionPointDotsShowTheWholePointsUpTo14) {
  auto s = BarScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::LiveEntity& hero = s->scene().entities[s->Index("mapHero")];
  s->ui.style.buttonText = 0xffffff;  // the white dot untinted
  const uint32_t front = 0xffffff, back = 0x303030, none = 0x283c50;
  struct Case {
    int maxAp;
    float ap;
    int dots, lit;
  };
  const Case cases[] = {{20, 3.0f, 14, 3}, {20, 2.99f, 14, 2}, {14, 14.0f, 14, 14}, {15, 15.0f, 14, 14},
                        {13, 13.0f, 13, 13}, {10, 0.5f, 10, 0},  {0, 5.0f, 0, 0},     {-3, 5.0f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxAp) + " " + std::to_string(c.ap));
    hero.maxActionPoints = c.maxAp;
    hero.actionPoints = c.ap;
    auto f = DrawBar(*s);
    for (int i = 0; i < 16; ++i) {
      const uint32_t want = i < c.lit ? front : i < c.dots ? back : none;
      EXPECT_EQ(f->Rgb(kBarX + 367 + 8 * i + 2, kViewH - 95 + 2), want) << "dot " << i;
    }
  }
}

TEST(GameBar, TheMagazineGaugeRoundsAndAnEmptyMagazineSaysSo) {
  auto s = BarScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::LiveEntity& hero = scene.entities[s->Index("mapHero")];
  hero.hand1.Edit().valid = true;
  hero.hand1.Edit().displayName = "Gun";
  hero.hand1.Edit().sprite.clear();
  hero.hand1.Edit().magazineCapacity = 6;
  hero.activeHand = 0;
  const int x = kBarX + 346, y = kViewH - 78;
  const uint32_t lit = s->ui.style.buttonText, unlit = s->ui.style.panelShadow;
  struct Case {
    int loaded;
    int litDots;  // round(loaded / 6 * 39), the even offsets below it
    bool noAmmo;
  };
  // 3 of 6: round(19.5) = 20, offsets 0 to 18. 1 of 6: round(6.5) = 7, offsets 0 to 6. Rounds
  // far beyond the capacity (the other hand's, or a damaged save's) fill it, or leave it empty.
  const Case cases[] = {{3, 10, false}, {1, 4, false},       {6, 20, false},
                        {0, 0, true},   {-2, 0, true},       {INT32_MAX, 20, false},
                        {9, 20, false}, {INT32_MIN, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    hero.loadedRounds = c.loaded;
    auto f = DrawBar(*s);
    for (int i = 0; i <= 38; i += 2) {
      const uint32_t want = i / 2 < c.litDots ? lit : unlit;
      EXPECT_EQ(f->Rgb(x + 134, y + 44 - i), want) << i;
      EXPECT_EQ(f->Rgb(x + 135, y + 44 - i), want) << i;
    }
    int warning = 0;
    for (int row = y + 27; row < y + 43; ++row) warning += f->CountInRow(row, x + 4, x + 134, 0xc00000);
    EXPECT_EQ(warning > 0, c.noAmmo);
  }
}

TEST(GameBar, SentryAndStanceButtonsShowTheFocusMembersState) {
  auto s = BarScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::LiveEntity& hero = scene.entities[s->Index("mapHero")];
  const int rows[] = {48, 72, 97};
  const uint32_t sentryUp = 0x405040, sentryDown = 0x80c080, stanceUp = 0x404050, stanceDown = 0x8080c0;
  struct Case {
    int sentry;
    const char* posture;
    int sentryDown, stanceDown;  // the row drawn pressed, -1 none
  };
  const Case cases[] = {{0, "Stand", 0, 0}, {1, "Crouch", 1, 1}, {2, "Prone", 2, 2}, {3, "crouch", -1, -1},
                        {-1, "Kneel", -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posture);
    hero.sentryMode = c.sentry;
    hero.posture = c.posture;
    auto f = DrawBar(*s);
    for (int i = 0; i < 3; ++i) {
      const int top = kViewH - 128 + rows[i];
      EXPECT_EQ(f->Rgb(kBarX + 651 + 2, top + 2), i == c.sentryDown ? sentryDown : sentryUp) << i;
      EXPECT_EQ(f->Rgb(kBarX + 689 + 2, top + 2), i == c.stanceDown ? stanceDown : stanceUp) << i;
    }
  }
  // Without a focus member every button is up.
  hero.sentryMode = 2;
  scene.SelectOnly(-1);
  auto f = DrawBar(*s);
  EXPECT_EQ(f->Rgb(kBarX + 651 + 2, kViewH - 128 + 97 + 2), sentryUp);
}

// What the pointer names over the bar, at the edges of the areas: a button's help key (shown
// as the key itself without a help text), a hand slot's weapon.
TEST(GameBar, TooltipsEndAtTheEdgesOfTheirAreas) {
  auto s = BarScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::LiveEntity& hero = scene.entities[s->Index("mapHero")];
  hero.hand1.Edit().valid = true;
  hero.hand1.Edit().displayName = "Gun";
  hero.hand1.Edit().magazineCapacity = 0;
  hero.spareRounds = 0;
  const int top = kViewH - 128;
  struct Case {
    int x, y;
    const char* tooltip;
  };
  const Case cases[] = {
      {kBarX + 651, top + 48, "sentry1"},       {kBarX + 679, top + 69, "sentry1"},
      {kBarX + 680, top + 48, ""},              {kBarX + 651, top + 70, ""},
      {kBarX + 651, top + 97, "sentry3"},       {kBarX + 689, top + 48 + 23, "stand"},
      {kBarX + 718, top + 72 + 23, "crouch"},   {kBarX + 719, top + 72, ""},
      {kBarX + 744, kViewH - 121, "knackbook"}, {kBarX + 792, kViewH - 121 + 23 + 21, "Inventory (I)"},
      {kBarX + 793, kViewH - 121, ""},          {kBarX + 744, kViewH - 121 + 22, ""},
      {kBarX + 346, kViewH - 78, "Gun"},        {kBarX + 485, kViewH - 10, "Gun"},
      {kBarX + 486, kViewH - 78, ""},           {kBarX + 346, kViewH - 9, ""},
  };
  for (const Case& c : cases) {
    s->ui.pointerX = c.x;
    s->ui.pointerY = c.y;
    s->ui.tooltip.clear();
    DrawBar(*s);
    EXPECT_EQ(s->ui.tooltip, c.tooltip) << c.x - kBarX << "," << c.y - top;
  }
}

}  // namespace
