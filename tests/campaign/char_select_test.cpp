// The character selection screen drawn headless: portrait, sheet, story, buttons and arrows.
// The tree's glyphs are solid blocks, so a text drawn in one colour covers exactly its measured
// width in a row through the glyphs: widths tell which text was drawn.
#include <gtest/gtest.h>

#include "campaign/screens_fixture.h"
#include "campaign/page_origin.h"

namespace {

using screens_test::Near;
using screens_test::Screens;


game::PrefabChar Character(const std::string& key) {
  game::PrefabChar who;
  who.entityPath = "entities/units/" + key + ".ent";
  who.key = key;
  who.localName = key;
  who.selectable = true;
  who.hitPoints = 31;
  who.maxHitPoints = 40;
  return who;
}

struct CharScreen : Screens {
  CharScreen() {
    // Walker has only the small portrait; Nobody has none.
    fixture::WriteFile(dir / "gui/char/Walker.zar", fixture::ZarSolid(200, 200, 0x4080C0));
    EXPECT_TRUE(Start()) << error;
    screens.premades = {Character("Ranger"), Character("Walker"), Character("Nobody")};
  }
  void Draw() { screens.DrawCharSelect(frame.canvas, 1024, 768); }
  // Green pixels of the text row whose glyph tops are at page y, between page x0 and x1.
  int Green(int x0, int x1, int y) const { return Count(kOx + x0, kOy + y + 3, kOx + x1, kOy + y + 4, kGreen); }
  int Width(const std::string& text) { return ui.style.normal.Measure(text); }
};

uint32_t Tinted(uint32_t colour) {
  const auto channel = [](uint32_t c, float f) { return static_cast<uint32_t>(static_cast<float>(c) * f); };
  return (channel((colour >> 16) & 255, 0.68f) << 16) | (channel((colour >> 8) & 255, 1.0f) << 8) |
         channel(colour & 255, 0.5f);
}

TEST(CharSelect, IndexWrapsAsAnUnsignedNumber) {
  struct Case {
    int32_t index;
    uint32_t portrait;  // at page (100, 38), a row without a scan line
  };
  // 4 of 3 is the second; -1 is 4294967295, which is 0 modulo 3: the first.
  const Case cases[] = {{0, Tinted(fixture::kPortraitColour)}, {4, Tinted(0x4080C0)},
                        {-1, Tinted(fixture::kPortraitColour)}, {2, fixture::kSelCharColour}};
  CharScreen s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    s.screens.premadeIndex = c.index;
    s.Draw();
    EXPECT_TRUE(Near(s.Rgb(kOx + 100, kOy + 38), c.portrait, 1)) << std::hex << s.Rgb(kOx + 100, kOy + 38);
  }
  // Without a portrait there are no scan lines either.
  EXPECT_EQ(s.Rgb(kOx + 100, kOy + 37), fixture::kSelCharColour);
  s.screens.premadeIndex = 0;
  s.Draw();
  // Every second row from 37 is darkened, also over the frame left of the portrait.
  const uint32_t dark = s.Rgb(kOx + 100, kOy + 37);
  EXPECT_LT(dark & 0xFF00, Tinted(fixture::kPortraitColour) & 0xFF00);
  EXPECT_NE(s.Rgb(kOx + 33, kOy + 37), fixture::kSelCharColour);
  EXPECT_EQ(s.Rgb(kOx + 33, kOy + 38), fixture::kSelCharColour);
  EXPECT_EQ(s.Rgb(kOx + 331, kOy + 37), fixture::kSelCharColour) << "clipped to the portrait box";
  EXPECT_EQ(s.Rgb(kOx + 100, kOy + 345), fixture::kSelCharColour);
}

TEST(CharSelect, SheetShowsStatisticsRatingsAndFourTaggedSkills) {
  CharScreen s;
  game::PrefabChar& who = s.screens.premades[0];
  who.attributes.strength = 0;
  who.attributes.perception = 12;
  who.attributes.endurance = 7;
  who.attributes.armorClass = 15;
  who.attributes.derivedMaxActionPoints = 9;
  who.attributes.meleeDamage = 3;
  for (int skill : {game::kOutdoorsman, game::kSmallGuns, game::kUnarmed, game::kThrowing, game::kSneak,
                    game::kScience})
    who.attributes.tagged[skill] = 1;
  who.attributes.skills[game::kSmallGuns] = 55;
  who.attributes.skills[game::kSneak] = 120;
  s.Draw();

  struct Row {
    int y;
    std::string label, value, rating;
  };
  const Row rows[] = {{84, "strength", "00", "Awful"},
                      {96, "perception", "12", "Heroic"},
                      {108, "endurance", "07", "Great"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(s.Green(340, 446, r.y), s.Width(r.label));
    EXPECT_EQ(s.Green(446, 470, r.y), s.Width(r.value));
    EXPECT_EQ(s.Green(470, 540, r.y), s.Width(r.rating));
  }
  const Row derived[] = {{186, "Hit points", "31/40", ""},
                         {198, "Armour class", "15", ""},
                         {210, "Action points", "9", ""},
                         {222, "Melee damage", "3", ""}};
  for (const Row& r : derived) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(s.Green(340, 470, r.y), s.Width(r.label));
    EXPECT_EQ(s.Green(470, 540, r.y), s.Width(r.value));
  }
  // Tagged skills in skill order, four at most: outdoorsman and science are left out.
  const Row skills[] = {{246, "Small guns", "55%", ""},
                        {258, "Unarmed", "0%", ""},
                        {270, "Throwing", "0%", ""},
                        {282, "Sneak", "120%", ""}};
  for (const Row& r : skills) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(s.Green(340, 470, r.y), s.Width(r.label));
    EXPECT_EQ(s.Green(470, 540, r.y), s.Width(r.value));
  }
  EXPECT_EQ(s.Green(300, 540, 294), 0);
  EXPECT_EQ(s.Green(300, 520, 40 + 3), s.Width("Ranger")) << "name";
  EXPECT_EQ(s.Green(543, 800, 66), s.Width("Ranger's story"));

  // A locale that does not know a derived label shows the built-in one.
  s.ui.locale.text.erase("name_armorClass");
  s.Draw();
  EXPECT_EQ(s.Green(340, 470, 198), s.Width("Armor Class"));
}

TEST(CharSelect, StoryStopsAfterTwentyTwoLines) {
  CharScreen s;
  std::string story;
  for (int i = 0; i < 30; ++i) story += "line " + std::string(static_cast<size_t>(i % 7 + 1), 'w') + "\\n";
  s.screens.premades[0].story = story;
  const std::vector<std::string> lines = game::WrapText(s.ui.style.normal, story, 180);
  ASSERT_GT(lines.size(), 22u);
  s.Draw();
  for (int i = 0; i < 22; ++i) EXPECT_EQ(s.Green(543, 800, 82 + 12 * i), s.Width(lines[static_cast<size_t>(i)])) << i;
  EXPECT_EQ(s.Green(543, 800, 82 + 12 * 22), 0);
}

TEST(CharSelect, ButtonsArrowsAndTitleWithOrWithoutCharacters) {
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty);
    CharScreen s;
    if (empty) s.screens.premades.clear();
    s.screens.status = "Pick one";
    s.Draw();
    ASSERT_EQ(s.Ids(), std::vector<int32_t>({31, 32, 33, 8, 29, 30}));
    const auto* select = s.Find(31);
    EXPECT_EQ(std::vector<int>({select->x0, select->y0, select->x1, select->y1}),
              std::vector<int>({kOx + 108, kOy + 389, kOx + 260, kOy + 413}));
    EXPECT_EQ(s.Find(8)->x0, kOx + 521);
    EXPECT_EQ(s.Find(8)->y0, kOy + 517);
    EXPECT_EQ(s.Find(29)->x1 - s.Find(29)->x0, 29);
    EXPECT_EQ(s.Find(30)->x0, kOx + 410);
    EXPECT_EQ(s.Find(30)->y1, kOy + 420);
    EXPECT_EQ(s.Rgb(kOx + 362, kOy + 397), fixture::kArrowColour);
    EXPECT_GT(s.Count(kOx + 210, kOy + 448, kOx + 590, kOy + 472, kGold), 0) << "title";
    EXPECT_GT(s.Count(kOx, kOy + 578, kOx + 800, kOy + 594, 0x0A141E), 0) << "status";
    // The left end of the centred message, clear of the sheet.
    const int message = s.Count(kOx + 300, kOy + 180, kOx + 330, kOy + 200, kGreen);
    EXPECT_EQ(message > 0, empty);
  }
  // Both arrows take the left arrow's size; without it, 29 x 24.
  CharScreen s;
  fixture::WriteFile(s.dir / "gui/btn/ArrowL_Up.zar", fixture::ZarSolid(33, 20, fixture::kArrowColour));
  s.Reload();
  s.Draw();
  EXPECT_EQ(s.Find(30)->x1, kOx + 410 + 33);
  EXPECT_EQ(s.Find(30)->y1, kOy + 396 + 20);
  fixture::WriteFile(s.dir / "gui/btn/ArrowL_Up.zar", std::string("damaged"));
  s.Reload();
  s.Draw();
  EXPECT_EQ(s.Find(29)->x1, kOx + 361 + 29);
  EXPECT_EQ(s.Find(30)->y1, kOy + 396 + 24);
  EXPECT_EQ(s.Rgb(kOx + 362, kOy + 397), fixture::kSelCharColour);
}

}  // namespace
