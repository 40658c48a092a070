// Missions with walkers: actors whose sprite carries the length of a walk and run step in the
// value of every script word of those sequences, on an open floor that tests can wall in.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mission_fixture.h"
#include "support/sprite_builder.h"

namespace game {

struct WalkerLook {
  float walk = 0.25f;  // world units per tick: one cell
  float run = 0.5f;
  uint8_t footprint = 1;  // width and depth in cells
  uint8_t height = 12;    // cells the body rises above its floor
  bool transitions = true;  // "StandCrouch" and the other posture changes exist
};

inline uint32_t FloatBits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// A looping two-frame sequence whose every word covers `step` world units.
inline fixture::SpriteSequenceSpec StepSequence(const std::string& name, float step, bool loop = true) {
  fixture::SpriteSequenceSpec s;
  s.name = name;
  s.words = {0, 1};
  if (loop) s.words.push_back(-4);
  s.values.assign(s.words.size(), FloatBits(step));
  return s;
}

inline fixture::Bytes WalkerSprite(const WalkerLook& look) {
  fixture::SpriteSpec sprite = fixture::FigureSprite(1, 2, 8, 8, 16);
  sprite.headerBytes[0] = sprite.headerBytes[2] = look.footprint;
  sprite.headerBytes[1] = look.height;
  sprite.sequences = {StepSequence("default", 0),        StepSequence("StandBreathe", 0),
                      StepSequence("CrouchBreathe", 0),  StepSequence("ProneBreathe", 0),
                      StepSequence("StandWalk", look.walk), StepSequence("StandRun", look.run),
                      StepSequence("CrouchWalk", look.walk), StepSequence("ProneWalk", look.walk),
                      StepSequence("Death", 0, false)};
  if (look.transitions) {
    for (const char* name : {"StandCrouch", "CrouchProne", "ProneCrouch", "CrouchStand"}) {
      sprite.sequences.push_back(StepSequence(name, 0, false));
    }
  }
  return fixture::SpriteBytes(sprite);
}

// A second kind of walker in the mission, "entities/units/<kind>.ent", with a look of its own.
inline void AddWalkerKind(fixture::MissionBuilder& m, const std::string& kind, const WalkerLook& look,
                          const std::string& displayName) {
  m.File("sprites/units/" + kind + ".spr", WalkerSprite(look));
  fixture::EshBuilder walker;
  walker.String("Sprite", "sprites/units/" + kind).String("Display Name", displayName);
  walker.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}));
  m.Prototype("entities/units/" + kind + ".ent", "Actor", walker);
}

// A map of size x size cells with the walker's sprite and prototype, floored only where
// `floors` says (half-open boxes x0, z0, x1, z1 at height 0).
inline fixture::MissionBuilder WalkMissionOver(int size, const WalkerLook& look,
                                               const std::vector<std::array<int, 4>>& floors) {
  fixture::MissionBuilder m;
  m.map.Bounds({0, -8, 0}, {size - 1, 31, size - 1});
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  for (const std::array<int, 4>& f : floors) m.FloorArea(floor, f[0], f[1], f[2], f[3], 0);
  m.RaceTables().AiTable();
  AddWalkerKind(m, "walker", look, "Walker");
  return m;
}

// An open floor of size x size cells at height 0 with the walker's sprite and prototype.
inline fixture::MissionBuilder WalkMission(int size = 48, const WalkerLook& look = {}) {
  return WalkMissionOver(size, look, {{0, 0, size, size}});
}

inline void AddWalker(fixture::MissionBuilder& m, const std::string& tag, const fixture::Cell& cell, int team = 0) {
  m.Actor("entities/units/walker.ent", cell, team, fixture::EshBuilder().String("Tag Name", tag));
}

inline void AddWalkerOf(fixture::MissionBuilder& m, const std::string& kind, const std::string& tag,
                        const fixture::Cell& cell, int team = 0) {
  m.Actor("entities/units/" + kind + ".ent", cell, team, fixture::EshBuilder().String("Tag Name", tag));
}

// A wall of scenery over the half-open cell box, 12 cells high.
inline void AddWall(fixture::MissionBuilder& m, int x0, int z0, int x1, int z1) {
  static const char* kWall = "tiles/walls/brick.til";
  int16_t proto = -1;
  for (size_t i = 0; i < m.map.protos.size(); ++i) {
    if (m.map.protos[i].name == kWall) proto = static_cast<int16_t>(i);
  }
  if (proto < 0) proto = m.WallProto(kWall);
  m.Tile(proto, {x0, 0, z0}, {x1, 12, z1});
}

// A wall from x = 62 to 65 across a map `size` cells deep, with a gap from z0 up to z1.
inline void AddGapWall(fixture::MissionBuilder& m, int z0, int z1, int size) {
  AddWall(m, 62, 0, 66, z0);
  AddWall(m, 62, z1, 66, size);
}

// Walls from x0 to x1 on either side of a lane one unit (4 cells) wide, z = 20 to 23, on a map
// `size` cells deep.
inline void AddLane(fixture::MissionBuilder& m, int x0, int x1, int size) {
  AddWall(m, x0, 0, x1, 20);
  AddWall(m, x0, 24, x1, size);
}

inline std::vector<std::string> LogOf(const Scene& s) { return {s.log.begin(), s.log.end()}; }

inline int IndexOf(const Scene& s, const std::string& tag) {
  for (size_t i = 0; i < s.entities.size(); ++i) {
    if (s.entities[i].tag == tag) return static_cast<int>(i);
  }
  return -1;
}

// Orders the walkers "w0" to "w<count - 1>" each to the cell `goalX(its x)` on its own row.
template <typename GoalX>
inline void SendBlock(Scene& s, int count, bool run, GoalX goalX) {
  for (int i = 0; i < count; ++i) {
    const int w = IndexOf(s, "w" + std::to_string(i));
    const LiveEntity& e = s.entities[static_cast<size_t>(w)];
    ASSERT_TRUE(s.OrderMove(w, goalX(e.cellX), e.cellZ, run)) << e.tag;
  }
}

// The movement part of a tick: every moving actor steps, then the blockers follow.
inline void WalkTick(Scene& s) {
  ++s.tickCount;
  for (LiveEntity& e : s.entities) {
    if (e.isActor && e.moving) s.StepMovement(e);
  }
  s.RefreshDynamicBlockers();
}

// Each walker ends on its goal, or near one that another body holds (those sent there pack
// round it), or short of it with the line that says why; no two bodies ever meet (WalkAll).
inline void ExpectOnGoalHeldOrSaidWhy(const Scene& s, const std::string& what) {
  for (const LiveEntity& e : s.entities) {
    if (!e.isActor || !e.ordered) continue;
    EXPECT_FALSE(e.moving) << what << ": " << e.tag;
    if (e.cellX == e.goalX && e.cellZ == e.goalZ) continue;
    const std::string line = e.tag + " stops short of world (" + std::to_string(e.goalX) + ", " +
                             std::to_string(e.goalZ) + "): ";
    bool said = false;
    for (const std::string& l : s.log) said |= l.rfind(line, 0) == 0;
    const bool held = s.BlockingActor(e, e.goalX, e.goalZ) >= 0;
    EXPECT_TRUE(said || held) << what << ": " << e.tag << " at " << e.cellX << "," << e.cellZ << " short of "
                              << e.goalX << "," << e.goalZ << " without a word";
  }
}

// Runs movement ticks until nobody walks, calling `eachTick` after each; fails when two living
// actors' bodies ever meet. The tick count at the end.
inline int64_t WalkAll(Scene& s, int maxTicks, const std::function<void()>& eachTick = {}) {
  for (int t = 0; t < maxTicks; ++t) {
    bool any = false;
    for (const LiveEntity& e : s.entities) any |= e.isActor && e.moving;
    if (!any) break;
    WalkTick(s);
    if (eachTick) eachTick();
    for (size_t i = 0; i < s.entities.size(); ++i) {
      const LiveEntity& e = s.entities[i];
      if (!e.isActor || e.dead) continue;
      EXPECT_EQ(s.BlockingActor(e, e.cellX, e.cellZ), -1) << e.tag << " overlaps another at tick " << s.tickCount;
    }
  }
  return s.tickCount;
}

}  // namespace game
