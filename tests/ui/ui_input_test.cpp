// The action vocabulary and the mouse road through the interface: what reaches the scene,
// what opens screens, and what a press remembers.
#include <gtest/gtest.h>

#include <utility>

#include <algorithm>

#include "audio/audio.h"
#include "support/sound_tree.h"
#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kViewH;
using fixture::kViewW;
using fixture::kBarX;

std::vector<int32_t> Sel(const game::Scene& scene) { return scene.selection; }

TEST(UiActions, SelectionGroupsAndCycling) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero"), mate = s->Index("mate");
  const std::vector<int> squad = ui.SquadList(&scene);
  ASSERT_EQ(squad, (std::vector<int>{hero, mate}));

  EXPECT_TRUE(ui.Action(&scene, "selectAll"));
  EXPECT_EQ(Sel(scene), (std::vector<int32_t>{hero, mate}));
  EXPECT_EQ(scene.focus, hero);
  EXPECT_TRUE(ui.Action(&scene, "select2"));
  EXPECT_EQ(Sel(scene), (std::vector<int32_t>{mate}));
  EXPECT_TRUE(ui.Action(&scene, "modSelect1"));
  EXPECT_EQ(Sel(scene), (std::vector<int32_t>{mate, hero}));
  EXPECT_EQ(scene.focus, hero);
  EXPECT_TRUE(ui.Action(&scene, "modSelect1"));  // toggled out again: the focus moves on
  EXPECT_EQ(scene.focus, mate);
  EXPECT_TRUE(ui.Action(&scene, "select7"));     // beyond the squad: nothing
  EXPECT_TRUE(ui.Action(&scene, "select0"));
  EXPECT_EQ(Sel(scene), (std::vector<int32_t>{mate}));

  EXPECT_TRUE(ui.Action(&scene, "setGroup2"));
  EXPECT_TRUE(ui.Action(&scene, "setGroup7"));  // known, changes nothing
  EXPECT_FALSE(ui.Action(&scene, "setGroup12"));
  EXPECT_TRUE(ui.Action(&scene, "selectAll"));
  EXPECT_TRUE(ui.Action(&scene, "recallGroup3"));  // empty group: the selection stays
  EXPECT_EQ(Sel(scene).size(), 2u);
  EXPECT_TRUE(ui.Action(&scene, "recallGroup2"));
  EXPECT_EQ(Sel(scene), (std::vector<int32_t>{mate}));
  EXPECT_EQ(scene.focus, mate);

  EXPECT_TRUE(ui.Action(&scene, "cycleMembers"));
  EXPECT_EQ(scene.focus, hero);  // after the last comes the first
  EXPECT_EQ(ui.centreRequest, hero);
  EXPECT_TRUE(ui.Action(&scene, "cycleMembers"));
  EXPECT_EQ(scene.focus, mate);

  EXPECT_FALSE(ui.Action(&scene, "endTurn"));
  EXPECT_FALSE(ui.Action(&scene, "noSuchAction"));
  EXPECT_FALSE(ui.Action(&scene, "select"));
}

TEST(UiActions, OrdersReachTheScene) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero"), mate = s->Index("mate");
  ASSERT_TRUE(ui.Action(&scene, "selectAll"));

  // Stop: both walkers halt.
  ASSERT_TRUE(scene.OrderMove(hero, 40, 40, false));
  ASSERT_TRUE(scene.OrderMove(mate, 40, 44, false));
  EXPECT_TRUE(ui.Action(&scene, "stop"));
  EXPECT_FALSE(scene.entities[hero].moving);
  EXPECT_FALSE(scene.entities[mate].moving);

  // Posture: every member is told to crouch.
  EXPECT_TRUE(ui.Action(&scene, "crouch"));
  for (int m : {hero, mate}) {
    const game::LiveEntity& e = scene.entities[m];
    EXPECT_TRUE(e.posture == "Crouch" || e.pendingPosture == "Crouch") << m;
  }

  // Sentry keys set every selected member's mode.
  for (const auto& [action, mode] : {std::pair{"sentryOff", 0}, std::pair{"sentryOn", 2}, std::pair{"sentryScout", 1}}) {
    EXPECT_TRUE(ui.Action(&scene, action));
    for (int m : {hero, mate}) EXPECT_EQ(scene.entities[m].sentryMode, mode) << action << " " << m;
  }

  // Backspace outside turn-based mode stops; in turn-based mode it ends the turn once.
  ASSERT_TRUE(scene.OrderMove(hero, 40, 40, false));
  EXPECT_TRUE(ui.Action(&scene, "characterEndTurn/stop"));
  EXPECT_FALSE(scene.entities[hero].moving);
  scene.SetTurnBased(true);
  ASSERT_TRUE(scene.turnBased);
  const int64_t before = scene.turnIndex, roundBefore = scene.round;
  EXPECT_TRUE(ui.Action(&scene, "squadEndTurn"));
  EXPECT_TRUE(scene.turnIndex != before || scene.round != roundBefore);

  // Skills arm and close the screen; sneak disarms. In turn-based mode only the member whose
  // turn it is may start sneaking; the other is told so and stays as it was.
  for (int k = 0; k < 16 && scene.ActiveTurnEntity() != hero; ++k) scene.EndTurn();
  ASSERT_EQ(scene.ActiveTurnEntity(), hero);
  ui.screen = 3;
  EXPECT_TRUE(ui.Action(&scene, "firstAid"));
  EXPECT_EQ(ui.armedSkill, "firstAid");
  EXPECT_EQ(ui.screen, 0);
  const float heroAp = scene.entities[hero].actionPoints;
  ui.messages.clear();
  EXPECT_TRUE(ui.Action(&scene, "sneak"));
  EXPECT_EQ(ui.armedSkill, "");
  EXPECT_TRUE(scene.entities[hero].sneaking);
  EXPECT_LT(scene.entities[hero].actionPoints, heroAp);
  EXPECT_FALSE(scene.entities[mate].sneaking);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Cannot perform that action."});
}

TEST(UiActions, SneakMixedSelectionsAllSneakUniformOnesAllToggle) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero"), mate = s->Index("mate");
  auto sneaking = [&] { return std::pair{scene.entities[hero].sneaking, scene.entities[mate].sneaking}; };
  struct Case {
    bool heroBefore, mateBefore;
    bool heroAfter, mateAfter;
  };
  const Case cases[] = {{false, false, true, true},
                        {true, false, true, true},
                        {false, true, true, true},
                        {true, true, false, false}};
  ASSERT_TRUE(ui.Action(&scene, "selectAll"));
  for (const Case& c : cases) {
    scene.entities[hero].sneaking = c.heroBefore;
    scene.entities[mate].sneaking = c.mateBefore;
    scene.entities[hero].running = scene.entities[mate].running = true;
    ui.armedSkill = "lockpick";
    scene.log.clear();
    ui.messages.clear();
    EXPECT_TRUE(ui.Action(&scene, "sneak"));
    EXPECT_EQ(sneaking(), std::pair(c.heroAfter, c.mateAfter)) << c.heroBefore << c.mateBefore;
    EXPECT_EQ(ui.armedSkill, "");
    // Each toggled member says so once, in the scene log; the interface adds nothing more.
    const size_t toggled = (c.heroAfter != c.heroBefore) + (c.mateAfter != c.mateBefore);
    EXPECT_EQ(scene.log.size(), toggled);
    EXPECT_TRUE(ui.messages.empty());
    if (c.heroAfter && !c.heroBefore) {
      EXPECT_FALSE(scene.entities[hero].running);
    }
  }
  ASSERT_FALSE(scene.log.empty());
  EXPECT_NE(scene.log.back().find(" has been detected."), std::string::npos) << scene.log.back();
  // With nobody selected the focus alone toggles; a dead member is refused.
  scene.selection.clear();
  scene.focus = mate;
  EXPECT_TRUE(ui.Action(&scene, "sneak"));
  EXPECT_EQ(sneaking(), std::pair(false, true));
  scene.entities[mate].dead = true;
  EXPECT_TRUE(ui.Action(&scene, "sneak"));
  EXPECT_TRUE(scene.entities[mate].sneaking);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Cannot do that."});
  // Without a scene the action only disarms.
  ui.armedSkill = "steal";
  EXPECT_TRUE(ui.Action(nullptr, "sneak"));
  EXPECT_EQ(ui.armedSkill, "");
}

// Every action first plays its button sound, also one no row knows; the skills that arm the
// cursor close the screen; groups are numbered 1 to 5.
TEST(UiActions, ButtonSoundsArmedSkillsAndGroupNumbers) {
  fixture::TempDir dir;
  const char* const sounds[] = {"Butn_Character", "Butn_Skill", "Butn_InGameMap", "Butn_ItemSwitch", "Butn_BigRed",
                                "Butn_ReadyOn",   "endTurn",    "Butn_InGame"};
  fixture::SoundTree tree;
  for (const char* name : sounds) tree.Wav(std::string("sound/game/") + name + ".wav");
  tree.WriteLoose(dir.path);
  qs::Audio audio;
  std::string error;
  ASSERT_TRUE(audio.Init(dir.path, false, false, &error)) << error;
  audio.logEvents = true;
  game::Scene scene;
  scene.audio = &audio;
  game::Ui ui;
  struct Case {
    const char* action;
    const char* sound;
    bool known;
  };
  const Case cases[] = {
      {"character", "Butn_Character", true},   {"knackbook", "Butn_Skill", true},
      {"wristdeck", "Butn_InGameMap", true},    {"wristdeckMap", "Butn_InGameMap", true},
      {"inventory", "Butn_ItemSwitch", true},   {"menu", "Butn_BigRed", true},
      {"sentryOff", "Butn_ReadyOn", true},      {"sentryScout", "Butn_ReadyOn", true},
      {"sentryOn", "Butn_ReadyOn", true},       {"sentryWhatever", "Butn_ReadyOn", false},
      {"endTurn", "endTurn", false},            {"stop", "Butn_InGame", true},
      {"Character", "Butn_InGame", false},      {"noSuchAction", "Butn_InGame", false},
  };
  for (const Case& c : cases) {
    audio.eventLog.clear();
    EXPECT_EQ(ui.Action(&scene, c.action), c.known) << c.action;
    ASSERT_EQ(audio.eventLog.size(), 1u) << c.action;
    EXPECT_EQ(audio.eventLog[0].name, std::string("sound/game/") + c.sound + ".wav") << c.action;
    EXPECT_EQ(audio.eventLog[0].reason, c.action);
  }
  for (const char* skill : {"lockpick", "steal", "traps", "firstAid", "doctor", "science", "repair"}) {
    ui.screen = 4;
    ui.armedSkill.clear();
    EXPECT_TRUE(ui.Action(&scene, skill));
    EXPECT_EQ(ui.armedSkill, skill);
    EXPECT_EQ(ui.screen, 0);
  }
  EXPECT_FALSE(ui.Action(&scene, "barter"));
  EXPECT_EQ(ui.armedSkill, "repair");

  scene.entities.resize(9);
  scene.selection = {7, 8};
  EXPECT_TRUE(ui.Action(&scene, "setGroup5"));
  EXPECT_TRUE(ui.Action(&scene, "setGroup1"));
  EXPECT_TRUE(ui.Action(&scene, "setGroup0"));
  EXPECT_TRUE(ui.Action(&scene, "setGroup6"));
  EXPECT_EQ(ui.groups[4], (std::vector<int>{7, 8}));
  EXPECT_EQ(ui.groups[0], (std::vector<int>{7, 8}));
  for (int g : {1, 2, 3}) EXPECT_TRUE(ui.groups[g].empty()) << g;
  scene.selection.clear();
  EXPECT_TRUE(ui.Action(&scene, "recallGroup6"));
  EXPECT_TRUE(scene.selection.empty());
  EXPECT_TRUE(ui.Action(&scene, "recallGroup5"));
  EXPECT_EQ(scene.selection, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(scene.focus, 7);
}

// The next fire mode of the active weapon: the one after the current, round to the first;
// without a current mode (-1) the first.
TEST(UiActions, CycleWeaponModesTakesTheNextMode) {
  game::Scene scene;
  scene.entities.resize(1);
  scene.SelectOnly(0);
  game::Ui ui;
  game::LiveEntity& e = scene.entities[0];
  auto modes = [&](std::vector<std::string> names) {
    e.hand1.Edit().valid = true;
    e.hand1.Edit().modes.clear();
    for (const std::string& name : names) {
      game::WeaponMode m;
      m.enabled = true;
      m.name = name;
      e.hand1.Edit().modes.push_back(m);
    }
  };
  struct Case {
    std::vector<std::string> names;
    int current, after;
  };
  const Case cases[] = {{{"Single", "Burst", "Auto"}, 0, 1}, {{"Single", "Burst", "Auto"}, 1, 2},
                        {{"Single", "Burst", "Auto"}, 2, 0}, {{"Single", "Burst", "Auto"}, -1, 0},
                        {{"Single", "Burst"}, 1, 0},         {{"Single"}, 0, 0}};
  for (const Case& c : cases) {
    modes(c.names);
    e.hand1.Edit().currentMode = c.current;
    EXPECT_TRUE(ui.Action(&scene, "cycleWeaponModes"));
    EXPECT_EQ(e.hand1->currentMode, c.after) << c.names.size() << " modes from " << c.current;
  }
  // No weapon in the hand: nothing to cycle.
  modes({"Single", "Burst"});
  e.hand1.Edit().valid = false;
  EXPECT_TRUE(ui.Action(&scene, "cycleWeaponModes"));
  EXPECT_EQ(e.hand1->currentMode, 0);
}

TEST(UiActions, ScreensToggleAndDropThePress) {
  game::Ui ui;
  struct Case {
    const char* action;
    int screen;
  };
  const Case cases[] = {{"inventory", 1}, {"character", 2}, {"wristdeck", 3}, {"wristdeckMap", 3},
                        {"knackbook", 4}, {"menu", 5}};
  for (const Case& c : cases) {
    ui.screen = 0;
    ui.pressed = ui.dragging = true;
    EXPECT_TRUE(ui.Action(nullptr, c.action));
    EXPECT_EQ(ui.screen, c.screen) << c.action;
    EXPECT_FALSE(ui.pressed);
    EXPECT_FALSE(ui.dragging);
    EXPECT_TRUE(ui.Action(nullptr, c.action));
    EXPECT_EQ(ui.screen, 0) << c.action;
  }
  ui.screen = 1;
  EXPECT_TRUE(ui.Action(nullptr, "menu"));
  EXPECT_EQ(ui.screen, 5);
}

TEST(UiMouse, PressesDragsAndTheWorld) {
  game::Ui ui;
  // A right press over the world with no screen open is the world's.
  EXPECT_FALSE(ui.MouseDown(nullptr, 400, 300, true));
  EXPECT_EQ(ui.pointerX, 400);
  EXPECT_FALSE(ui.pressed);
  EXPECT_TRUE(ui.MouseDown(nullptr, 400, kViewH - 20, true));
  // A left press on the world with no focus entity goes to the world too.
  EXPECT_FALSE(ui.MouseDown(nullptr, 400, 300, false));
  EXPECT_FALSE(ui.MouseMove(400, 300));
  EXPECT_TRUE(ui.MouseMove(400, kViewH - 128));
  ui.screen = 2;
  EXPECT_TRUE(ui.MouseMove(400, 300));
  EXPECT_TRUE(ui.MouseDown(nullptr, 400, 300, false));

  // The drag radius: 10 pixels is still a click, 11 a drag.
  for (int d : {10, 11}) {
    ui.pressed = true;
    ui.dragging = false;
    ui.pressX = 100;
    ui.pressY = 100;
    ui.MouseMove(100 + d, 100);
    EXPECT_EQ(ui.dragging, d == 11) << d;
    EXPECT_EQ(ui.dragX, 100 + d);
  }
  EXPECT_TRUE(ui.MouseUp(nullptr, 111, 100, false));
  EXPECT_FALSE(ui.pressed);
  EXPECT_FALSE(ui.dragging);
}

TEST(UiMouse, SquadTabsSelectAndDoubleClickCentres) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero"), mate = s->Index("mate");
  const int tab1X = kBarX + 236 + 81 + 5, tabY = kViewH - 110;
  EXPECT_TRUE(ui.MouseMove(tab1X, tabY));
  EXPECT_EQ(ui.hoveredTab, 1);
  ui.clockMs = 1000;
  EXPECT_TRUE(ui.MouseDown(&scene, tab1X, tabY, false));
  EXPECT_EQ(Sel(scene), (std::vector<int32_t>{mate}));
  EXPECT_EQ(ui.centreRequest, -1);  // the first click never centres
  ui.clockMs = 1399;
  EXPECT_TRUE(ui.MouseDown(&scene, tab1X, tabY, false));
  EXPECT_EQ(ui.centreRequest, mate);
  ui.centreRequest = -1;
  ui.clockMs = 1799;
  EXPECT_TRUE(ui.MouseDown(&scene, tab1X, tabY, false));
  EXPECT_EQ(ui.centreRequest, -1);  // 400 ms after the last click
  // Shift adds the first tab's member.
  ui.shiftHeld = true;
  EXPECT_TRUE(ui.MouseDown(&scene, kBarX + 240, tabY, false));
  EXPECT_EQ(Sel(scene), (std::vector<int32_t>{mate, hero}));
  // A tab beyond the squad is taken and does nothing.
  EXPECT_TRUE(ui.MouseDown(&scene, kBarX + 236 + 81 * 4 + 5, tabY, false));
  EXPECT_EQ(Sel(scene).size(), 2u);
  EXPECT_EQ(ui.lastTab, 4);
  // The gap between two tabs belongs to neither.
  ui.MouseMove(kBarX + 316, tabY);
  EXPECT_EQ(ui.hoveredTab, -1);
}

TEST(UiMouse, BarButtonsAndPanels) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  struct Case {
    int button;
    int screen;
  };
  for (const Case c : {Case{0, 4}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 5}}) {
    ui.screen = 0;
    EXPECT_TRUE(ui.MouseDown(&scene, kBarX + 750, kViewH - 121 + 23 * c.button + 5, false));
    EXPECT_TRUE(ui.MouseUp(&scene, kBarX + 750, kViewH - 121 + 23 * c.button + 5, false));
    EXPECT_EQ(ui.screen, c.screen) << c.button;
  }
  EXPECT_TRUE(ui.MouseDown(&scene, kBarX + 240, kViewH - 30, false));
  EXPECT_TRUE(ui.barShowsMessages);
  EXPECT_TRUE(ui.MouseDown(&scene, kBarX + 240, kViewH - 60, false));
  EXPECT_FALSE(ui.barShowsMessages);
  // Stance buttons reach the scene for the selection.
  const int hero = s->Index("mapHero");
  scene.SelectOnly(hero);
  EXPECT_TRUE(ui.MouseDown(&scene, kBarX + 700, kViewH - 20, false));
  // Lying down from standing passes through crouching.
  EXPECT_TRUE(scene.entities[hero].posture != "Stand" || !scene.entities[hero].pendingPosture.empty());
}

// The bar's hot areas are half open: a press on an area's last column or row acts, one past it
// does not.
TEST(UiMouse, BarAreasEndAtTheirEdges) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero");
  const int H = kViewH;
  // What a press did: the screen opened, the sentry mode set, the left panel shown.
  auto press = [&](int x, int y) {
    ui.screen = 0;
    ui.barShowsMessages = false;
    scene.SelectOnly(hero);
    scene.entities[hero].sentryMode = 1;
    ui.MouseDown(&scene, x, y, false);
    ui.MouseUp(&scene, x, y, false);
    return "screen " + std::to_string(ui.screen) + " sentry " + std::to_string(scene.entities[hero].sentryMode) +
           (ui.barShowsMessages ? " text" : " map");
  };
  struct Case {
    int x, y;
    const char* effect;
  };
  const Case cases[] = {
      {kBarX + 744, H - 121, "screen 4 sentry 1 map"},      {kBarX + 792, H - 100, "screen 4 sentry 1 map"},
      {kBarX + 793, H - 121, "screen 0 sentry 1 map"},      {kBarX + 744, H - 99 + 23 * 4, "screen 0 sentry 1 map"},
      {kBarX + 744, H - 121 + 23 * 4, "screen 5 sentry 1 map"}, {kBarX + 651, H - 80, "screen 0 sentry 0 map"},
      {kBarX + 679, H - 59, "screen 0 sentry 0 map"},       {kBarX + 680, H - 80, "screen 0 sentry 1 map"},
      {kBarX + 651, H - 58, "screen 0 sentry 1 map"},       {kBarX + 651, H - 10, "screen 0 sentry 2 map"},
      {kBarX + 233, H - 49, "screen 0 sentry 1 text"},      {kBarX + 260, H - 20, "screen 0 sentry 1 text"},
      {kBarX + 261, H - 20, "screen 0 sentry 1 map"},       {kBarX + 233, H - 19, "screen 0 sentry 1 map"},
  };
  for (const Case& c : cases) EXPECT_EQ(press(c.x, c.y), c.effect) << c.x - kBarX << "," << H - c.y;
}

TEST(UiMouse, LootPressIsForgottenOnReleaseAndScreenChange) {
  game::Ui ui;
  ui.screen = 9;
  ui.lootLeftRects = {{100, 100, 300, 120}};
  ui.lootRightRects = {{500, 100, 700, 120}};
  EXPECT_TRUE(ui.MouseDown(nullptr, 150, 110, false));
  EXPECT_EQ(ui.lootSide, 0);
  EXPECT_EQ(ui.lootRow, 0);
  // The screen is switched while the button is held: the press and its row go.
  EXPECT_TRUE(ui.Action(nullptr, "inventory"));
  EXPECT_EQ(ui.lootSide, -1);
  EXPECT_EQ(ui.lootRow, -1);
  ui.screen = 9;
  EXPECT_TRUE(ui.MouseDown(nullptr, 150, 110, false));
  ui.screen = 0;  // closed by the shell
  EXPECT_TRUE(ui.MouseUp(nullptr, 150, 110, false));
  EXPECT_EQ(ui.lootSide, -1);
  EXPECT_EQ(ui.lootRow, -1);
  // A right release forgets it as well.
  ui.screen = 9;
  EXPECT_TRUE(ui.MouseDown(nullptr, 550, 110, false));
  EXPECT_EQ(ui.lootSide, 1);
  ui.MouseUp(nullptr, 550, 110, true);
  EXPECT_EQ(ui.lootSide, -1);
}

TEST(UiMouse, ReplacingTheSceneForgetsItsEntities) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  ui.Action(&scene, "selectAll");
  ui.Action(&scene, "setGroup1");
  ui.clockMs = 5000;
  ui.MouseDown(&scene, kBarX + 240, kViewH - 110, false);
  ui.popupUntil = 9000;
  ui.armedSkill = "repair";
  ui.screen = 9;
  ui.pressed = true;
  ui.lootSide = 1;
  ui.SceneReplaced();
  EXPECT_TRUE(ui.groups[0].empty());
  EXPECT_EQ(ui.lastTab, -1);
  EXPECT_EQ(ui.lastTabClickMs, -100000);
  EXPECT_EQ(ui.popupUntil, 0);
  EXPECT_EQ(ui.armedSkill, "");
  EXPECT_EQ(ui.screen, 0);
  EXPECT_FALSE(ui.pressed);
  EXPECT_EQ(ui.lootSide, -1);
  // A new mission's first tab click then never centres on an old entity.
  ui.clockMs = 100;
  game::Scene fresh;
  EXPECT_TRUE(ui.MouseDown(&fresh, kBarX + 240, kViewH - 110, false));
  EXPECT_EQ(ui.centreRequest, -1);
  EXPECT_TRUE(ui.Action(&fresh, "recallGroup1"));
  EXPECT_TRUE(fresh.selection.empty());
}

}  // namespace

namespace {

TEST(UiMouse, SlotDragsMoveItemsAndNameTheHands) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Scene& scene = s->scene();
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero");
  std::string error;
  ASSERT_TRUE(scene.GiveItemByPath(hero, "entities/weapons/rifle.ent", 0, 1, &error)) << error;
  scene.SelectOnly(hero);
  ui.screen = 1;
  ui.packRowRects = {{100, 100, 300, 120}, {100, 120, 300, 140}};
  const int handX = kBarX + 400, handY = kViewH - 40;
  EXPECT_TRUE(ui.SyntheticDrag(&scene, handX, handY, 150, 110));
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back(), "Sarn Rifle -> pack");
  EXPECT_FALSE(ui.pressed);
  ASSERT_FALSE(scene.entities[hero].inventory.empty());
  EXPECT_TRUE(ui.SyntheticDrag(&scene, 150, 110, handX, handY));
  EXPECT_EQ(ui.messages.back(), "Sarn Rifle -> right hand");
  // A drop on nothing moves nothing and says nothing.
  const size_t said = ui.messages.size();
  EXPECT_TRUE(ui.SyntheticDrag(&scene, handX, handY, 600, 300));
  EXPECT_EQ(ui.messages.size(), said);
  // A click on the inactive hand makes it the active one.
  ASSERT_EQ(scene.entities[hero].activeHand, 0);
  const int otherX = kBarX + 560;
  EXPECT_TRUE(ui.MouseDown(&scene, otherX, handY, false));
  EXPECT_TRUE(ui.MouseUp(&scene, otherX, handY, false));
  EXPECT_EQ(scene.entities[hero].activeHand, 1);
  // Without a focus entity the wells and rows give nothing.
  scene.SelectOnly(-1);
  int entity = 0;
  EXPECT_EQ(ui.HitSlot(&scene, 150, 110, &entity), -2);
  EXPECT_EQ(entity, -1);
}

}  // namespace
