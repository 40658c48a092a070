// The cursor of the frame, chosen from what lies under the pointer.
#include <gtest/gtest.h>

#include "ui/ui_scene_fixture.h"

namespace {

using fixture::kViewH;
using fixture::kViewW;

struct EdgeCase {
  int x, y;
  int screen;
  bool dragging;
  const char* cursor;
};

TEST(CursorPick, EdgesBarScreensAndDragsWithoutAScene) {
  const EdgeCase cases[] = {
      {-1, 5, 0, false, "normal"},          {5, -1, 0, true, "normal"},
      {0, 0, 0, false, "scroll7"},          {kViewW - 1, 0, 0, false, "scroll1"},
      {500, 0, 0, false, "scroll0"},        {500, kViewH - 130, 0, false, "scroll4"},
      {0, kViewH - 136, 0, false, "scroll5"}, {kViewW - 8, kViewH - 129, 0, false, "scroll3"},
      {7, 300, 0, false, "scroll6"},        {kViewW - 8, 300, 0, false, "scroll2"},
      {8, 300, 0, false, "normal"},         {500, kViewH - 137, 0, false, "normal"},
      {500, kViewH - 128, 0, false, "hand"}, {0, 0, 1, false, "hand"},
      {500, 300, 5, false, "hand"},         {500, 300, 1, true, "drag"},
  };
  for (const EdgeCase& c : cases) {
    game::Ui ui;
    ui.pointerX = c.x;
    ui.pointerY = c.y;
    ui.screen = c.screen;
    ui.dragging = c.dragging;
    EXPECT_EQ(ui.PickCursor(nullptr), c.cursor) << c.x << "," << c.y << " screen " << c.screen;
  }
}

TEST(CursorPick, WhatLiesUnderThePointer) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Ui& ui = s->ui;
  const int hero = s->Index("mapHero"), guard = s->Index("guard1");
  int heroX = 0, heroY = 0;
  ASSERT_TRUE(s->PointOn(hero, &heroX, &heroY));

  struct Case {
    const char* what;
    int x, y;
    bool ctrl;
    const char* skill;
    int formation;
    const char* cursor;
  };
  std::vector<Case> cases = {
      {"own squad member", heroX, heroY, false, "", 0, "select"},
      {"own member with ctrl", heroX, heroY, true, "", 0, "select"},
      {"squad member with a skill armed", heroX, heroY, false, "lockpick", 0, "skill"},
      {"ground", 500, 420, false, "", 0, "move"},
      {"ground in formation", 500, 420, false, "", 1, "moveFormation"},
      {"ground with a skill armed", 500, 420, false, "lockpick", 0, "cancelUse"},
  };
  // The crate is not a combatant: it is used.
  int crateX = 0, crateY = 0;
  for (size_t i = 0; i < s->scene().entities.size(); ++i) {
    if (!s->scene().entities[i].isContainer) continue;
    s->camX = s->scene().entities[i].screenBox[0] - 300;
    s->camY = s->scene().entities[i].screenBox[1] - 200;
    s->Render();
    if (s->PointOn(static_cast<int>(i), &crateX, &crateY)) break;
  }
  const int64_t crateCamX = s->camX, crateCamY = s->camY;
  // A foe of the player's team with ctrl held may be attacked on purpose.
  int guardX = 0, guardY = 0;
  s->camX = s->scene().entities[guard].screenBox[0] - 300;
  s->camY = s->scene().entities[guard].screenBox[1] - 200;
  s->Render();
  ASSERT_TRUE(s->PointOn(guard, &guardX, &guardY));
  const int64_t guardCamX = s->camX, guardCamY = s->camY;

  auto pick = [&](int64_t cx, int64_t cy, int x, int y, bool ctrl, const std::string& skill, int formation) {
    s->camX = cx;
    s->camY = cy;
    s->Render();
    ui.pointerX = x;
    ui.pointerY = y;
    ui.ctrlHeld = ctrl;
    ui.armedSkill = skill;
    ui.formationMode = formation;
    return ui.PickCursor(&s->scene());
  };
  const auto& box = s->scene().entities[hero].screenBox;
  const int64_t heroCamX = ((int64_t{box[0]} + box[2]) / 2 - kViewW / 2) & ~int64_t{1};
  const int64_t heroCamY = ((int64_t{box[1]} + box[3]) / 2 - (kViewH - 128) / 2) & ~int64_t{1};
  for (const Case& c : cases)
    EXPECT_EQ(pick(heroCamX, heroCamY, c.x, c.y, c.ctrl, c.skill, c.formation), c.cursor) << c.what;
  // Over a foe: "attack" once someone has the focus, "attackFriendly" with ctrl and no focus,
  // "use" with neither.
  const bool hostile = s->scene().IsHostile(hero, guard);
  EXPECT_TRUE(hostile);
  s->scene().focus = hero;
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, true, "", 0), hostile ? "attack" : "attackFriendly");
  s->scene().focus = -1;
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, true, "", 0), "attackFriendly");
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, false, "", 0), "use");
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, false, "steal", 0), "skill");
  ASSERT_GT(crateX, 0);
  EXPECT_EQ(pick(crateCamX, crateCamY, crateX, crateY, false, "", 0), "use");
  // Someone the talk rules accept shows "speech", as a left click there talks; what rule 10
  // matches first keeps its cursor, and what cannot be talked to is used.
  game::Scene& scene = s->scene();
  scene.entities[guard].persona.Edit().clickSpeech = "guard_hail";
  ASSERT_TRUE(scene.TalkTarget(guard));
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, false, "", 0), "speech");
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, true, "", 0), "attackFriendly");
  scene.focus = hero;
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, false, "", 0), "attack");
  scene.focus = -1;
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, false, "lockpick", 0), "skill");
  scene.script.clickSpeech[guard] = "None";  // the script silences him
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, false, "", 0), "use");
  scene.script.clickSpeech.erase(guard);
  scene.entities[guard].dead = true;
  EXPECT_EQ(pick(guardCamX, guardCamY, guardX, guardY, false, "", 0), "use");
  scene.entities[guard].dead = false;
  EXPECT_EQ(pick(crateCamX, crateCamY, crateX, crateY, false, "", 0), "use");
  const int crate = scene.Pick(crateCamX, crateCamY, crateX, crateY);
  ASSERT_TRUE(scene.entities[crate].isContainer);
  scene.script.clickSpeech[crate] = "crate_hail";  // not a person
  EXPECT_EQ(pick(crateCamX, crateCamY, crateX, crateY, false, "", 0), "use");
  // Far off the map: no ground under the pointer.
  EXPECT_EQ(pick(-100000, -100000, 500, 200, false, "", 0), "moveBad");
  // Over the bar nothing of the world counts.
  EXPECT_EQ(pick(heroCamX, heroCamY, heroX, kViewH - 100, false, "lockpick", 0), "hand");
}

TEST(CursorPick, DrawUsesThePickedCursorAndFallsBackToNormal) {
  auto s = fixture::MakeUiScene();
  ASSERT_TRUE(s->mission->ok) << s->mission->error;
  game::Ui& ui = s->ui;
  ASSERT_TRUE(ui.ready);
  ui.MouseMove(500, 420);
  ui.Draw(&s->scene(), s->frame.data(), kViewW, kViewH);
  EXPECT_EQ(ui.cursorName, "move");
  // "move" has no image: the red "normal" cursor is drawn with its hot spot (1, 2).
  const uint8_t* p = &s->frame[(static_cast<size_t>(420 - 2) * kViewW + (500 - 1)) * 4];
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
}

}  // namespace
