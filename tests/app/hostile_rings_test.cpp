// The red rings the frame loop draws round the enemies of the first selected unit.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/frame_loop.h"

namespace {

game::LiveEntity Unit(int team, int left, int bottom, bool dead = false) {
  game::LiveEntity e;
  e.isCombatant = true;
  e.team = team;
  e.dead = dead;
  e.screenBox = {left, bottom - 40, left + 20, bottom};
  return e;
}

// Whether the pixel at (x, y) of the frame has the colour.
bool Painted(int x, int y, uint8_t r, uint8_t gr, uint8_t b) {
  const uint8_t* p = game::g.frame.data() + (static_cast<size_t>(y) * game::g.width + x) * 4;
  return p[0] == r && p[1] == gr && p[2] == b;
}

TEST(HostileRings, AroundTheEnemiesOfTheFirstSelected) {
  game::App& g = game::g;
  g.width = 200;
  g.height = 100;
  g.frame.assign(static_cast<size_t>(g.width) * g.height * 4, 0);
  g.camX = g.camY = 0;
  g.dragging = false;
  g.showPath = false;
  game::Scene scene;
  scene.entities.push_back(Unit(0, 10, 40));           // selected
  scene.entities.push_back(Unit(1, 60, 40));           // enemy
  scene.entities.push_back(Unit(0, 110, 40));          // ally
  scene.entities.push_back(Unit(1, 160, 40, true));    // dead enemy
  scene.entities.push_back(Unit(1, 60, 90));           // enemy, but not a combatant
  scene.entities.back().isCombatant = false;
  scene.selection = {0};
  game::DrawOverlays(scene);
  // Ring points at angle 0: centre x + 15.5 (rounded away) and + 16.5, on the foot row - 4.
  EXPECT_TRUE(Painted(70 + 16, 36, 200, 40, 40));
  EXPECT_TRUE(Painted(70 + 17, 36, 200, 40, 40));
  EXPECT_FALSE(Painted(120 + 16, 36, 200, 40, 40));
  EXPECT_FALSE(Painted(170 + 16, 36, 200, 40, 40));
  EXPECT_FALSE(Painted(70 + 16, 86, 200, 40, 40));
  EXPECT_TRUE(Painted(20 + 15, 36, 240, 228, 212));  // the selection ring itself

  g.frame.assign(g.frame.size(), 0);
  scene.selection.clear();
  game::DrawOverlays(scene);
  EXPECT_FALSE(Painted(70 + 16, 36, 200, 40, 40));
}

}  // namespace
