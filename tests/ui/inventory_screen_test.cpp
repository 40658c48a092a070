// The inventory and loot screens: what they draw and register, item drags between the pack,
// the hands, the armour well and a container with their refusals, and presses that must
// never lose or double an item whatever happens while the button is held.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/inventory_sample.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::EshBuilder;
using fixture::kViewH;
using fixture::kViewW;

using fixture::kBarX;
// The inventory panel (800 x 600) centred above the bar, and the loot panel (800 x 472) whose
// top is centred as if it were 600 high.
constexpr int kInvX = 112, kInvY = 20;
constexpr int kLootX = 112, kLootY = 84;

constexpr const char* kRifle = "entities/weapons/long_rifle.ent";
constexpr const char* kMedkit = "entities/items/medkit.ent";
constexpr const char* kVest = "entities/armour/vest.ent";
constexpr const char* kIngot = "entities/items/ingot.ent";
constexpr const char* kSarn = "entities/weapons/rifle.ent";

// A position in viewport pixels, the same coordinates that the mouse calls and Pixel take.
struct Point {
  int x, y;
};

// The test mission of the interface with a large-race squad member ("big"), the item
// prototypes and a footlocker; the interface is started over a tree with the screens' art
// (or without it).
std::unique_ptr<fixture::UiScene> MakeInventoryScene(bool art = true) {
  auto s = std::make_unique<fixture::UiScene>();
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Actor("entities/units/soldier.ent", {34, 0, 30}, 0, EshBuilder().String("Tag Name", "mate"));
  // The large race is what the armour case needs: this member can wear the vest, but its armour
  // class stays as it was.
  m.Actor("entities/units/soldier.ent", {26, 0, 34}, 0,
          EshBuilder().String("Tag Name", "big").String("Race Type", "MutantLarge"));
  fixture::AddFootlocker(m, {30, 0, 26});
  s->mission = game::LoadMission(m);
  // A mission that did not load is handed back before the interface is started, so a caller has to
  // assert mission->ok before it uses the scene or the interface.
  if (!s->mission->ok) return s;
  fixture::WriteGuiTree(s->guiDir.path);
  fixture::WriteInterfaceArt(s->guiDir.path);
  if (art) fixture::WriteInventoryArt(s->guiDir.path);
  std::string error;
  // EXPECT rather than ASSERT, because a fatal gtest assertion can only stand in a function
  // returning void.
  EXPECT_TRUE(s->ui.Init(s->guiDir.path, &error)) << error;
  s->ui.viewportWidth = kViewW;
  s->ui.viewportHeight = kViewH;
  return s;
}

// Matches either the shown name or the tag, so "Footlocker" and "mapHero" both work. The first
// match in entity order wins, and -1 means there is none.
int Find(const game::Scene& scene, const std::string& shown) {
  for (size_t i = 0; i < scene.entities.size(); ++i)
    if (scene.entities[i].ShownName() == shown || scene.entities[i].tag == shown) return static_cast<int>(i);
  return -1;
}

// Every piece of every item in the mission: packs, containers, hands (natural weapons are no
// items), worn armour and items lying about.
int64_t Pieces(const game::Scene& scene) {
  // Tests compare this sum before and after an action: a move between any two places keeps it,
  // while a lost or doubled piece changes it. A stack adds its count, so a hero with a rifle, 3
  // kits and a vest in the pack adds 5.
  int64_t n = 0;
  for (const game::LiveEntity& e : scene.entities) {
    for (const auto& item : e.inventory) n += item.count;
    // Each condition adds 0 or 1, so a held weapon or worn armour counts as one piece, and a valid
    // but natural weapon as none.
    n += (e.hand1->valid && !e.hand1Natural) + (e.hand2->valid && !e.hand2Natural) + e.armour->valid;
    if (e.isGroundItem && !e.removed) n += e.groundItem->count;
  }
  return n;
}

// "right|left|armour|pack entries", '-' for an empty or natural slot.
std::string Loadout(const game::Scene& scene, int entity) {
  // A Sarn Rifle in the right hand, a Long Rifle in the left and nothing else gives "Sarn
  // Rifle|Long Rifle|-|". The pack entries keep their order, so a comparison also catches an item
  // that landed on the wrong row.
  const game::LiveEntity& e = scene.entities[entity];
  std::string text = (e.hand1->valid && !e.hand1Natural ? e.hand1->displayName : "-") + "|" +
                     (e.hand2->valid && !e.hand2Natural ? e.hand2->displayName : "-") + "|" +
                     (e.armour->valid ? e.armour->displayName : "-") + "|";
  for (size_t i = 0; i < e.inventory.size(); ++i) {
    text += (i ? ", " : "") + e.inventory[i].displayName;
    // Only a count other than 1 is written: 3 kits read "First Aid Kit x3", one rifle just "Long
    // Rifle".
    if (e.inventory[i].count != 1) text += " x" + std::to_string(e.inventory[i].count);
  }
  return text;
}

// Slot 0 is the right hand, 1 the left hand and -1 the pack. A failed ASSERT leaves only this
// helper, so the calling test goes on after recording the failure.
void Give(game::Scene& scene, int entity, const char* path, int slot = -1, int count = 1) {
  std::string error;
  ASSERT_TRUE(scene.GiveItemByPath(entity, path, slot, count, &error)) << error;
}

// One mission for a table of cases: before each case the interface forgets everything, the
// squad holds nothing but its natural weapons and the containers hold what they held at load.
struct CaseBench {
  std::unique_ptr<fixture::UiScene> s = MakeInventoryScene();
  // Parallel to scene.entities by index. Reset reads it with the scene's current indices, so a
  // case must not add, remove or reorder entities.
  std::vector<std::vector<game::LiveEntity::InvItem>> loaded;

  CaseBench() {
    for (const game::LiveEntity& e : s->scene().entities) loaded.push_back(e.inventory);
  }
  // Undoes a case without loading the mission again. The packs come back as they were at load,
  // which for the squad may not be empty, so each test clears the pack of the member it uses
  // before giving it items.
  fixture::UiScene& Reset() {
    game::Scene& scene = s->scene();
    for (size_t i = 0; i < scene.entities.size(); ++i) {
      game::LiveEntity& e = scene.entities[i];
      if (e.isCombatant) {
        // Empties both hands and the armour slot into the pack. This has to come before the pack
        // is overwritten below; the other way round, the items taken off would stay in the
        // restored pack. Refusals are ignored, as a natural weapon cannot be moved.
        for (int slot : {0, 1, 2}) scene.MoveItem(static_cast<int>(i), slot, -1, nullptr);
        e.activeHand = 0;
      }
      e.inventory = loaded[i];
    }
    // The loot pair goes first, then what the interface remembers of the scene, then its messages,
    // so the next case starts with no screen state or text of the last one.
    scene.CloseLoot();
    s->ui.SceneReplaced();
    s->ui.messages.clear();
    return *s;
  }
};

// The row, well and button rectangles belong to the last frame drawn, so a test draws once after
// setting the screen and the items, before it presses anything.
void Draw(fixture::UiScene& s) { s.ui.Draw(&s.scene(), s.frame.data(), kViewW, kViewH); }

uint32_t Pixel(const fixture::UiScene& s, int x, int y) {
  // Four bytes a pixel, rows from the top. The first three become 0xRRGGBB and the fourth is
  // ignored.
  const uint8_t* p = &s.frame[(static_cast<size_t>(y) * kViewW + x) * 4];
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// The canvas blend of a colour over another at an alpha.
uint32_t Blend(uint32_t over, uint32_t under, uint32_t alpha) {
  // Each channel is mixed on its own and the division truncates, so the expected value is exact.
  // For 255 over 58 at alpha 40: (255 * 40 + 58 * 215) / 255 = 22670 / 255 = 88.
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t a = (over >> shift) & 255, b = (under >> shift) & 255;
    out |= ((a * alpha + b * (255 - alpha)) / 255) << shift;
  }
  return out;
}

// The right and bottom edges are exclusive, and one pixel of exactly this colour is enough. That
// shows that a text of the colour was drawn somewhere in the area, not what it says.
bool AnyPixel(const fixture::UiScene& s, int x0, int y0, int x1, int y1, uint32_t colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (Pixel(s, x, y) == colour) return true;
  return false;
}

// Points on the inventory screen and the loot screen, from their fixed layout.
Point Well(int i) { return {kInvX + 33 + 60, kInvY + (i == 0 ? 172 : i == 1 ? 275 : 378) + 30}; }
// The middle of a row's height; rows follow each other every 28 pixels. Row 0 lies at (412, 69),
// and the top of row 14 at 35 + 28 * 14 = 427 below the panel's top.
Point PackRow(int i) { return {kInvX + 300, kInvY + 35 + 28 * i + 14}; }
// Side 0 is the container's half on the left, side 1 the looter's half 400 pixels further right.
// LootRow(1, 0) is (812, 118).
Point LootRow(int side, int i) { return {kLootX + 400 * side + 300, kLootY + 20 + 28 * i + 14}; }
// The left-hand slot of the bar, which takes a drop as the well of the inventory screen does.
constexpr Point kBarHand2 = {kBarX + 560, kViewH - 40};
// Inside the inventory panel but right of the wells and the pack rows, so a drop here hits the
// panel and no slot.
constexpr Point kNowhere = {kInvX + 700, kInvY + 500};

TEST(InventoryScreen, WellsPackRowsIconsAndTooltips) {
  auto s = MakeInventoryScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = Find(scene, "mapHero");
  Give(scene, hero, kRifle, 0);
  Give(scene, hero, kMedkit, -1, 2);
  // The two kits form one entry and the vests, which do not stack here, nineteen more, so the pack
  // holds more entries than the panel has rows.
  for (int i = 0; i < 19; ++i) Give(scene, hero, kVest);
  scene.SelectOnly(hero);
  ui.screen = 1;
  // The pointer is placed before the frame is drawn, since the hover fill and the tooltip checked
  // below are those of the drawn frame.
  ui.MouseMove(PackRow(0).x, PackRow(0).y);
  Draw(*s);

  ASSERT_EQ(ui.wellRects.size(), 3u);
  EXPECT_EQ(ui.wellRects[0].x0, kInvX + 33);
  EXPECT_EQ(ui.wellRects[1].y0, kInvY + 275);
  EXPECT_EQ(ui.wellRects[2].x1, kInvX + 33 + 139);
  EXPECT_EQ(ui.wellRects[2].y1, kInvY + 378 + 68);
  // Twenty entries: rows 0 to 14, the last at the panel top + 427; no rectangle for the rest.
  ASSERT_EQ(ui.packRowRects.size(), 15u);
  EXPECT_EQ(ui.packRowRects[0].x0, kInvX + 225);
  EXPECT_EQ(ui.packRowRects[0].x1, kInvX + 393);
  EXPECT_EQ(ui.packRowRects[0].y0, kInvY + 35);
  EXPECT_EQ(ui.packRowRects[14].y0, kInvY + 427);
  EXPECT_EQ(ui.packRowRects[14].y1, kInvY + 455);
  // A stack of two names its count; one piece does not.
  EXPECT_EQ(ui.tooltip, "First Aid Kit  x2");
  const int top = kInvY + 35;
  // The sample lies 3 pixels inside the row's left edge, clear of the icon, so it shows the
  // selection colour at alpha 40 over the bare panel colour.
  EXPECT_EQ(Pixel(*s, kInvX + 228, top + 2), Blend(ui.style.selectionFill, 0x3a3428, 40));  // hovered row
  EXPECT_EQ(Pixel(*s, kInvX + 228, top + 30), 0x3a3428u);                                  // the next one
  // The icon begins 22 pixels right of and 6 below the corner of the row's icon space; the added 5
  // and 5 step inside it.
  EXPECT_EQ(Pixel(*s, kInvX + 227 + 22 + 5, top + 6 + 5), 0xd04040u);  // the kit's small icon, centred
  EXPECT_EQ(Pixel(*s, kInvX + 227 + 2, top + 28 + 3), 0x3a3428u);       // beside the vest's small icon
  EXPECT_EQ(Pixel(*s, kInvX + 227 + 2 + 30, top + 28 + 3), 0x806040u);
  // The rifle's big icon centred in the right-hand well; the empty armour well names itself
  // in grey.
  EXPECT_EQ(Pixel(*s, kInvX + 33 + 10, kInvY + 172 + 15), 0x604020u);
  EXPECT_TRUE(AnyPixel(*s, kInvX + 33, kInvY + 378, kInvX + 172, kInvY + 446, 0x606060));
  // The portrait, twice its size, centred in the right column.
  EXPECT_EQ(Pixel(*s, kInvX + 421 + (179 - 120) / 2 + 1, kInvY + 40 + 1), 0x806050u);
  // The column is 179 wide and the picture 120, so it starts (179 - 120) / 2 = 29 pixels in, the
  // half pixel dropped. Offsets 119 and 159 are the last pixel of a 120 x 160 picture, so one
  // drawn at half that size would miss this sample.
  EXPECT_EQ(Pixel(*s, kInvX + 421 + (179 - 120) / 2 + 119, kInvY + 40 + 159), 0x806050u);

  ui.MouseMove(PackRow(1).x, PackRow(1).y);
  Draw(*s);
  EXPECT_EQ(ui.tooltip, "Leather Vest");
  ui.MouseMove(Well(0).x, Well(0).y);
  Draw(*s);
  EXPECT_EQ(ui.tooltip, "Long Rifle");
  ui.MouseMove(Well(2).x, Well(2).y);
  Draw(*s);
  // The empty armour well writes its own name on the panel but gives no tooltip, and the vest's
  // tooltip from before must not linger.
  EXPECT_EQ(ui.tooltip, "");

  // Without a focus entity only the panel is drawn and no press takes hold.
  scene.SelectOnly(-1);
  Draw(*s);
  EXPECT_TRUE(ui.wellRects.empty());
  EXPECT_TRUE(ui.packRowRects.empty());
  // The pixel that showed the rifle's icon above; now it must show the panel behind it.
  EXPECT_EQ(Pixel(*s, kInvX + 33 + 10, kInvY + 172 + 15), 0x3a3428u);
  EXPECT_TRUE(ui.MouseDown(&scene, Well(0).x, Well(0).y, false));
  EXPECT_FALSE(ui.pressed);
}

TEST(LootScreen, RowsButtonsWeightsAndTrace) {
  // The layout has to be the same with and without the screens' art; only the background colours
  // differ.
  for (bool art : {true, false}) {
    auto s = MakeInventoryScene(art);
    ASSERT_TRUE(s->mission->ok) << s->mission->error;
    game::Scene& scene = s->scene();
    game::Ui& ui = s->ui;
    const int hero = Find(scene, "mapHero"), locker = Find(scene, "Footlocker");
    ASSERT_GE(locker, 0);
    // Entry 1 is the Long Rifle. Sixteen copies on top of the locker's four entries make 20, more
    // than the 16 rows of a half.
    for (int i = 0; i < 16; ++i) scene.entities[locker].inventory.push_back(scene.entities[locker].inventory[1]);
    ASSERT_EQ(scene.entities[locker].inventory.size(), 20u);
    // Exactly the limit of strength 6: 7 ingots and 20 kits weigh 150 kg.
    Give(scene, hero, kIngot, -1, 7);
    Give(scene, hero, kMedkit, -1, 20);
    scene.lootContainer = locker;
    scene.lootLooter = hero;
    ui.screen = 9;
    Draw(*s);

    ASSERT_EQ(ui.lootLeftRects.size(), 16u) << art;
    EXPECT_EQ(ui.lootLeftRects[0].x0, kLootX + 211);
    EXPECT_EQ(ui.lootLeftRects[0].y0, kLootY + 20);
    // Row 15 starts at 20 + 28 * 15 = 440 and ends at 468, just inside the panel's height of 472.
    EXPECT_EQ(ui.lootLeftRects[15].y0, kLootY + 440);
    ASSERT_EQ(ui.lootRightRects.size(), 2u);
    EXPECT_EQ(ui.lootRightRects[1].x1, kLootX + 400 + 391);
    // The buttons: the image's size, or 120 x 24 without it (the fixture's image is that size too).
    EXPECT_EQ(ui.takeAllRect.x0, kLootX + 42);
    EXPECT_EQ(ui.takeAllRect.y1, kLootY + 432 + 24);
    EXPECT_EQ(ui.closeRect.x0, kLootX + 442);
    EXPECT_EQ(ui.closeRect.x1, kLootX + 442 + 120);
    // The trace counts entries, not drawn rows: left is 20 although only 16 rows have rectangles.
    // The button's corners are absolute: 112 + 42 = 154 and 84 + 432 = 516, then 120 and 24
    // further.
    EXPECT_EQ(ui.frameTrace, "loot target=" + std::to_string(locker) + " actor=" + std::to_string(hero) +
                                 " left=20 right=2 takeAll=(154,516,274,540)\n");
    EXPECT_EQ(Pixel(*s, kLootX + 5, kLootY + 460), art ? 0x2c3440u : 0x201c14u);
    // With art each half has its own background; without it both show one plain fill.
    EXPECT_EQ(Pixel(*s, kLootX + 405, kLootY + 460), art ? 0x403428u : 0x201c14u);
    // The weight turns red only above the limit, so exactly 150 kg must leave no red pixel here.
    EXPECT_FALSE(AnyPixel(*s, kLootX + 432, kLootY + 80, kLootX + 580, kLootY + 96, 0xc04040)) << art;
    // Half a kilogram more is too much.
    Give(scene, hero, kMedkit);
    Draw(*s);
    EXPECT_TRUE(AnyPixel(*s, kLootX + 432, kLootY + 80, kLootX + 580, kLootY + 96, 0xc04040)) << art;
  }
}

TEST(LootScreen, AnEmptyHalfAndAGonePairClose) {
  auto s = MakeInventoryScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = Find(scene, "mapHero"), locker = Find(scene, "Footlocker");
  scene.entities[hero].inventory.clear();
  scene.lootContainer = locker;
  scene.lootLooter = hero;
  ui.screen = 9;
  Draw(*s);
  EXPECT_TRUE(ui.lootRightRects.empty());
  // "(empty)" in grey at the top of the right half's row column.
  EXPECT_TRUE(AnyPixel(*s, kLootX + 611, kLootY + 24, kLootX + 791, kLootY + 40, 0x606060));
  // The rules end the pair: the screen closes on its next frame, with whatever it held.
  ui.MouseDown(&scene, LootRow(0, 0).x, LootRow(0, 0).y, false);
  // Without a press that took hold, the check further down that nothing is pressed would prove
  // nothing.
  ASSERT_TRUE(ui.pressed);
  // The pair ends in the scene alone. The interface learns of it in the next Draw, which closes
  // the screen, lets go of the held row and empties the rectangles.
  scene.CloseLoot();
  Draw(*s);
  EXPECT_EQ(ui.screen, 0);
  EXPECT_FALSE(ui.pressed);
  EXPECT_TRUE(ui.lootLeftRects.empty());
  EXPECT_EQ(ui.takeAllRect.x1, 0);
}

// One drag on the inventory screen of the focus entity from a fresh mission.
struct DragCase {
  const char* name;
  const char* focus;  // tag of the member whose screen is open
  // Called with the scene and the focus entity once that entity's pack has been cleared, so the
  // loadout expected afterwards lists only what is given here and the drag's effect.
  std::function<void(game::Scene&, int)> setUp;
  Point from, to;
  const char* message;  // the newest message after the drag; "" none
  const char* loadout;  // of the focus after it
};

TEST(InventoryScreen, DragsBetweenPackHandsAndArmour) {
  const auto rifleInPack = [](game::Scene& s, int e) { Give(s, e, kRifle); };
  const DragCase cases[] = {
      {"pack to hand", "mapHero", rifleInPack, PackRow(0), Well(0), "Long Rifle -> right hand", "Long Rifle|-|-|"},
      {"hand to pack", "mapHero",
       [](game::Scene& s, int e) {
         // The kits already fill row 0, where the rifle is dropped. It goes in before them instead
         // of at the end, so the row of the drop decides the place in the pack.
         Give(s, e, kRifle, 0);
         Give(s, e, kMedkit, -1, 2);
       },
       Well(0), PackRow(0), "Long Rifle -> pack", "-|-|-|Long Rifle, First Aid Kit x2"},
      {"hand to the free space of an empty pack", "mapHero", [](game::Scene& s, int e) { Give(s, e, kRifle, 0); },
       Well(0), PackRow(14), "Long Rifle -> pack", "-|-|-|Long Rifle"},
      {"two-handed weapon into the free left hand", "mapHero",
       [](game::Scene& s, int e) {
         // A one-item right hand does not stop a two-handed weapon from going into the free left
         // one.
         Give(s, e, kSarn, 0);
         Give(s, e, kRifle);
       },
       PackRow(0), Well(1), "Long Rifle -> left hand", "Sarn Rifle|Long Rifle|-|"},
      {"two-handed weapon into a full hand", "mapHero",
       [](game::Scene& s, int e) {
         // The same items as in the case before, dropped on the occupied hand: the weapons are not
         // swapped, and the dragged one stays in the pack.
         Give(s, e, kSarn, 0);
         Give(s, e, kRifle);
       },
       PackRow(0), Well(0), "hand is full", "Sarn Rifle|-|-|Long Rifle"},
      {"a pack row onto the bar's left-hand slot", "mapHero", rifleInPack, PackRow(0), kBarHand2,
       "Long Rifle -> left hand", "-|Long Rifle|-|"},
      {"armour into a hand", "mapHero", [](game::Scene& s, int e) { Give(s, e, kVest); }, PackRow(0), Well(1),
       "armour goes in the armour slot", "-|-|-|Leather Vest"},
      {"a natural weapon out of its hand", "mapHero", [](game::Scene& s, int e) { Give(s, e, kMedkit); }, Well(0),
       PackRow(0), "That cannot be removed.", "-|-|-|First Aid Kit"},
      {"armour onto a human", "mapHero", [](game::Scene& s, int e) { Give(s, e, kVest); }, PackRow(0), Well(2),
       "Leather Vest -> armour", "-|-|Leather Vest|"},
      {"armour onto a large race", "big", [](game::Scene& s, int e) { Give(s, e, kVest); }, PackRow(0), Well(2),
       "Leather Vest -> armour", "-|-|Leather Vest|"},
      {"a drop outside every slot", "mapHero", rifleInPack, PackRow(0), kNowhere, "", "-|-|-|Long Rifle"},
      {"a drop on the world beside the panel", "mapHero", rifleInPack, PackRow(0), {5, 300}, "", "-|-|-|Long Rifle"},
      {"a drop on the bar's empty part", "mapHero", rifleInPack, PackRow(0), {kBarX + 100, kViewH - 60}, "",
       "-|-|-|Long Rifle"},
  };
  // The mission is loaded once for the whole table and put back by Reset before each case.
  CaseBench bench;
  ASSERT_TRUE(bench.s->mission->ok) << bench.s->mission->error;
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::UiScene* s = &bench.Reset();
    game::Scene& scene = s->scene();
    game::Ui& ui = s->ui;
    const int focus = Find(scene, c.focus);
    ASSERT_GE(focus, 0);
    scene.entities[focus].inventory.clear();
    c.setUp(scene, focus);
    scene.SelectOnly(focus);
    // Both baselines are taken after setUp and before the drag, so the items given do not count as
    // a change.
    const int armourClass = scene.entities[focus].attributes->armorClass;
    const int64_t pieces = Pieces(scene);
    ui.screen = 1;
    Draw(*s);
    // Cleared after setting up and drawing, so the newest message can only come from the drag.
    ui.messages.clear();
    EXPECT_TRUE(ui.SyntheticDrag(&scene, c.from.x, c.from.y, c.to.x, c.to.y));
    EXPECT_FALSE(ui.pressed);
    EXPECT_EQ(ui.messages.empty() ? "" : ui.messages.back(), c.message);
    EXPECT_EQ(Loadout(scene, focus), c.loadout);
    EXPECT_EQ(Pieces(scene), pieces);
    // A large race wears armour without its values on the sheet.
    const bool worn = scene.entities[focus].armour->valid;
    // The vest adds 5 to a human's armour class. An unworn vest, or one on the large race, must
    // leave the value read before the drag.
    EXPECT_EQ(scene.entities[focus].attributes->armorClass, armourClass + (worn && focus != Find(scene, "big") ? 5 : 0));
  }
}

struct LootCase {
  const char* name;
  bool crate;  // the looted container is the locked crate (at most 50 kg) in place of the footlocker
  std::function<void(game::Scene&, int)> setUp;  // of the looter
  // The mouse input under test, run after the loot screen has been drawn once.
  std::function<void(game::Ui&, game::Scene&)> act;
  const char* message;
  const char* looter;     // loadout of the looter after
  const char* container;  // loadout of the container after
};

TEST(LootScreen, TransfersTakeAllAndClose) {
  const auto drag = [](Point from, Point to) {
    // The points are captured by value, because the returned function runs long after the
    // parameters are gone.
    return [from, to](game::Ui& ui, game::Scene& scene) { ui.SyntheticDrag(&scene, from.x, from.y, to.x, to.y); };
  };
  const auto click = [](Point p) {
    return [p](game::Ui& ui, game::Scene& scene) {
      // The pointer goes to the spot first, then press and release follow at that same point, so
      // no drag begins between them.
      ui.MouseMove(p.x, p.y);
      ui.MouseDown(&scene, p.x, p.y, false);
      ui.MouseUp(&scene, p.x, p.y, false);
    };
  };
  // At half a kilogram each the 22 kits weigh 11 kg, leaving the looter just under the limit once
  // the ingots come: 7 ingots of 20 kg make 140, together 151, past 150.
  const auto kits = [](game::Scene& s, int e) { Give(s, e, kMedkit, -1, 22); };
  const char* full = "-|-|-|First Aid Kit x3, Long Rifle, Leather Vest, Iron Ingot x7";
  const LootCase cases[] = {
      {"container to pack past the weight limit", false, kits, drag(LootRow(0, 3), LootRow(1, 0)), "", 
       "-|-|-|First Aid Kit x22, Iron Ingot x7", "-|-|-|First Aid Kit x3, Long Rifle, Leather Vest"},
      {"a stack clicked moves whole to the other half", false, kits, click(LootRow(0, 0)), "",
       "-|-|-|First Aid Kit x25", "-|-|-|Long Rifle, Leather Vest, Iron Ingot x7"},
      {"a row dropped back on its own half", false, kits, drag(LootRow(0, 0), LootRow(0, 2)), "",
       "-|-|-|First Aid Kit x22", full},
      {"a row dropped between the halves' rows on the right", false, kits,
       drag(LootRow(0, 1), {kLootX + 700, kLootY + 300}), "", "-|-|-|First Aid Kit x22, Long Rifle",
       "-|-|-|First Aid Kit x3, Leather Vest, Iron Ingot x7"},
      // Off the rows the drop side is the right one from the close button's left edge on.
      {"a row dropped off the rows at the close button's left edge", false, kits,
       drag(LootRow(0, 1), {kLootX + 42 + 400, kLootY + 300}), "", "-|-|-|First Aid Kit x22, Long Rifle",
       "-|-|-|First Aid Kit x3, Leather Vest, Iron Ingot x7"},
      {"a row dropped off the rows a pixel left of it", false, kits,
       drag(LootRow(0, 1), {kLootX + 42 + 399, kLootY + 300}), "", "-|-|-|First Aid Kit x22", full},
      {"pack to a container past its weight", true, [](game::Scene& s, int e) { Give(s, e, kIngot, -1, 7); },
       drag(LootRow(1, 0), LootRow(0, 0)), "That item is too heavy.", "-|-|-|Iron Ingot x7", "-|-|-|Sarn Rifle"},
      {"take all", false, kits, click({kLootX + 60, kLootY + 440}), "Take all: 4 items",
       "-|-|-|First Aid Kit x25, Long Rifle, Leather Vest, Iron Ingot x7", "-|-|-|"},
      {"done", false, kits, click({kLootX + 460, kLootY + 440}), "", "-|-|-|First Aid Kit x22", full},
  };
  CaseBench bench;
  ASSERT_TRUE(bench.s->mission->ok) << bench.s->mission->error;
  for (const LootCase& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::UiScene* s = &bench.Reset();
    game::Scene& scene = s->scene();
    game::Ui& ui = s->ui;
    const int hero = Find(scene, "mapHero");
    // The crate is found as a container other than the footlocker. If the mission has none the
    // index stays -1 and the assertion below stops the test.
    int container = Find(scene, "Footlocker");
    if (c.crate) {
      container = -1;
      for (size_t i = 0; i < scene.entities.size(); ++i)
        if (scene.entities[i].isContainer && static_cast<int>(i) != Find(scene, "Footlocker")) container = static_cast<int>(i);
    }
    ASSERT_GE(container, 0);
    scene.entities[hero].inventory.clear();
    c.setUp(scene, hero);
    const int64_t pieces = Pieces(scene);
    scene.lootContainer = container;
    scene.lootLooter = hero;
    ui.screen = 9;
    Draw(*s);
    ui.messages.clear();
    c.act(ui, scene);
    EXPECT_FALSE(ui.pressed);
    EXPECT_EQ(ui.messages.empty() ? "" : ui.messages.back(), c.message);
    EXPECT_EQ(Loadout(scene, hero), c.looter);
    EXPECT_EQ(Loadout(scene, container), c.container);
    EXPECT_EQ(Pieces(scene), pieces);
    // The weight text, and the screen after "done", are checked on a frame drawn after the
    // transfer.
    Draw(*s);
    // The checks here and below recognise cases by their name in the table, so renaming one means
    // changing the text here too.
    if (std::string(c.name) == "done") {
      EXPECT_EQ(ui.screen, 0);
      EXPECT_EQ(scene.lootContainer, -1);
    } else {
      EXPECT_EQ(ui.screen, 9);
    }
    // Past 150 kg the looter is encumbered, and the screen says so.
    const bool heavy = scene.CarriedWeight(scene.entities[hero]) > 150.0f;
    // Only these two cases bring all 7 ingots to a looter who already holds the 22 kits. The limit
    // on the pack warns and does not refuse, unlike the crate's, which turns the ingots away.
    EXPECT_EQ(heavy, std::string(c.name) == "container to pack past the weight limit" || std::string(c.name) == "take all");
    if (ui.screen == 9) {
      EXPECT_EQ(AnyPixel(*s, kLootX + 432, kLootY + 80, kLootX + 580, kLootY + 96, 0xc04040), heavy);
    }
  }
}

// A step of what happens while a button may be held.
struct Step {
  // The point matters only to press, move and release, the value only to kShellScreen and the name
  // only to kAction; other kinds leave them at their defaults.
  enum Kind { kPress, kMove, kRelease, kShellScreen, kAction, kDraw, kPackChange, kEndLoot, kOtherContainer } kind;
  Point at{0, 0};
  int value = 0;
  const char* name = "";
};

Step Press(Point p) { return {Step::kPress, p}; }
Step Move(Point p) { return {Step::kMove, p}; }
Step Release(Point p) { return {Step::kRelease, p}; }
Step Shell(int screen) { return {Step::kShellScreen, {}, screen}; }
Step Act(const char* name) { return {Step::kAction, {}, 0, name}; }
Step Redraw() { return {Step::kDraw}; }

struct Sequence {
  const char* name;
  int screen;  // open at the start: 1 inventory, 9 loot
  std::vector<Step> steps;
  // Both loadouts are compared, so an item that ended up on the wrong side is caught even when the
  // total is right.
  const char* hero;    // loadout after
  const char* locker;  // loadout after
};

TEST(ItemPresses, NoSequenceLosesOrDoublesAnItem) {
  const char* heroStart = "-|-|-|Long Rifle, First Aid Kit x3, Leather Vest";
  const char* lockerStart = "-|-|-|First Aid Kit x3, Long Rifle, Leather Vest, Iron Ingot x7";
  // In most cases a disturbed drag must do nothing at all. Where a second press comes before the
  // release, the later one counts: the vest pressed second is worn, and the rifle pressed first
  // stays in the pack.
  const Sequence sequences[] = {
      {"dragged to nowhere and released", 1, {Press(PackRow(0)), Move(kNowhere), Release(kNowhere)}, heroStart,
       lockerStart},
      {"clicked without moving", 1, {Press(PackRow(0)), Release(PackRow(0))}, heroStart, lockerStart},
      {"the shell closes the screen under the drag", 1,
       {Press(PackRow(0)), Move(Well(0)), Shell(0), Release(Well(0))}, heroStart, lockerStart},
      {"the shell closes it and the drop lands on the bar's hand", 1,
       {Press(PackRow(0)), Move(Well(0)), Shell(0), Move(kBarHand2), Release(kBarHand2)}, heroStart, lockerStart},
      {"the inventory key closes the screen", 1,
       {Press(PackRow(0)), Move(Well(0)), Act("inventory"), Act("inventory"), Redraw(), Release(Well(0))}, heroStart,
       lockerStart},
      {"the loot screen opens over the drag", 1,
       {Press(PackRow(0)), Move(Well(0)), Shell(9), Redraw(), Release(LootRow(1, 0))}, heroStart, lockerStart},
      {"the pack changes under the held row", 1,
       {Press(PackRow(1)), Move(Well(2)), {Step::kPackChange}, Redraw(), Release(Well(2))},
       "-|-|-|First Aid Kit x3, Leather Vest",
       "-|-|-|First Aid Kit x3, Long Rifle, Leather Vest, Iron Ingot x7, Long Rifle"},
      {"a second press before the release", 1,
       {Press(PackRow(0)), Move(Well(1)), Press(PackRow(2)), Move(Well(2)), Release(Well(2))},
       "-|-|Leather Vest|Long Rifle, First Aid Kit x3", lockerStart},
      {"two releases after one drag", 1,
       {Press(PackRow(0)), Move(Well(0)), Release(Well(0)), Release(Well(0)), Redraw(), Release(Well(1))},
       "Long Rifle|-|-|First Aid Kit x3, Leather Vest", lockerStart},
      {"a loot row dragged after the pair ended", 9,
       {Press(LootRow(0, 0)), Move(LootRow(1, 0)), {Step::kEndLoot}, Redraw(), Release(LootRow(1, 0))}, heroStart,
       lockerStart},
      {"a loot row dragged after the loot target changed", 9,
       {Press(LootRow(0, 0)), Move(LootRow(1, 0)), {Step::kOtherContainer}, Release(LootRow(1, 0))}, heroStart,
       lockerStart},
      {"a loot row pressed twice and released once", 9,
       {Press(LootRow(0, 1)), Press(LootRow(0, 1)), Move(LootRow(1, 0)), Release(LootRow(1, 0)),
        Release(LootRow(1, 0))},
       "-|-|-|Long Rifle, First Aid Kit x3, Leather Vest, Long Rifle",
       "-|-|-|First Aid Kit x3, Leather Vest, Iron Ingot x7"},
      {"take all while a row is held", 9,
       {Press(LootRow(0, 3)), Move(LootRow(1, 0)), Press({kLootX + 60, kLootY + 440}), Redraw(),
        Release(LootRow(1, 0))},
       "-|-|-|Long Rifle, First Aid Kit x6, Leather Vest, Long Rifle, Leather Vest, Iron Ingot x7", "-|-|-|"},
      {"the screen switched to the inventory while a loot row is held", 9,
       {Press(LootRow(0, 0)), Move(LootRow(1, 0)), Act("inventory"), Redraw(), Release(PackRow(0))}, heroStart,
       lockerStart},
  };
  CaseBench bench;
  ASSERT_TRUE(bench.s->mission->ok) << bench.s->mission->error;
  for (const Sequence& q : sequences) {
    SCOPED_TRACE(q.name);
    fixture::UiScene* s = &bench.Reset();
    game::Scene& scene = s->scene();
    game::Ui& ui = s->ui;
    const int hero = Find(scene, "mapHero"), locker = Find(scene, "Footlocker");
    scene.entities[hero].inventory.clear();
    Give(scene, hero, kRifle);
    Give(scene, hero, kMedkit, -1, 3);
    Give(scene, hero, kVest);
    // The start is asserted because the expected loadouts of many sequences are these same texts;
    // with another start they would mean nothing.
    ASSERT_EQ(Loadout(scene, hero), heroStart);
    ASSERT_EQ(Loadout(scene, locker), lockerStart);
    scene.SelectOnly(hero);
    // The pair is set even for sequences that begin on the inventory screen, since one of them
    // switches to the loot screen while an item is held.
    scene.lootContainer = locker;
    scene.lootLooter = hero;
    ui.screen = q.screen;
    Draw(*s);
    const int64_t pieces = Pieces(scene);
    for (const Step& step : q.steps) {
      switch (step.kind) {
        case Step::kPress:
          // A press also moves the pointer there, so a sequence needs no move step before it.
          ui.MouseMove(step.at.x, step.at.y);
          ui.MouseDown(&scene, step.at.x, step.at.y, false);
          break;
        case Step::kMove: ui.MouseMove(step.at.x, step.at.y); break;
        case Step::kRelease: ui.MouseUp(&scene, step.at.x, step.at.y, false); break;
        case Step::kShellScreen:
          ui.screen = step.value;
          // Only the screen and the dragging flag change here; the pressed state is left alone, so
          // the release that follows must cope with a press begun on a screen that is gone.
          ui.dragging = false;
          break;
        case Step::kAction: ui.Action(&scene, step.name); break;
        case Step::kDraw: Draw(*s); break;
        case Step::kPackChange: {
          std::string error;
          // Sends the rifle in the hero's row 0 to the locker. The held row 1 was the kits and is
          // now the vest, and the release over the armour well must put on neither.
          ASSERT_TRUE(scene.TransferItem(hero, locker, 0, 0, &error)) << error;
          break;
        }
        case Step::kEndLoot: scene.CloseLoot(); break;
        // The target changes without a redraw, so the release arrives while the rows on screen are
        // still those of the old container. Nothing may move out of either one.
        case Step::kOtherContainer:
          for (size_t i = 0; i < scene.entities.size(); ++i)
            if (scene.entities[i].isContainer && static_cast<int>(i) != locker) scene.lootContainer = static_cast<int>(i);
          break;
      }
    }
    EXPECT_EQ(Pieces(scene), pieces);
    EXPECT_EQ(Loadout(scene, hero), q.hero);
    EXPECT_EQ(Loadout(scene, locker), q.locker);
    // Whatever happened in between, a sequence must not end with an item still held, or a later
    // release could act on it.
    EXPECT_FALSE(ui.pressed);
  }
}

}  // namespace
