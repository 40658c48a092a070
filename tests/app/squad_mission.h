// A mission for the shell's tests: nine squad members of team 0 in a row along z = 8 (cells
// (6 + 4k, 0, 8), shown names "M0" to "M8"), an enemy "Foe" at (40, 0, 40) and a barrel at
// (30, 0, 30), on a 48 x 48 floor, with the spawn point at (24, 0, 24).
#pragma once

#include <string>

#include "support/mission_builder.h"

namespace game {

constexpr int kMembers = 9;

inline fixture::MissionBuilder SquadMission() {
  fixture::MissionBuilder m;
  m.FloorArea(m.FloorProto("tiles/ground/dirt.til"), 0, 0, 48, 48, 0);
  m.RaceTables().AiTable();
  fixture::FigureLook look;
  look.frames = 4;
  m.WalkerSprite("sprites/units/soldier.spr", look);
  m.Sprite("sprites/props/barrel.spr", fixture::FigureLook{1, 1, 12, 16, 0x506040, {}});
  fixture::EshBuilder soldier;
  soldier.String("Sprite", "sprites/units/soldier").String("Race Type", "Human");
  soldier.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
  m.Prototype("entities/units/soldier.ent", "Actor", soldier);
  m.Prototype("entities/props/barrel.ent", "GenericItem", fixture::EshBuilder().String("Sprite", "sprites/props/barrel"));
  m.SpawnPoint({24, 0, 24}, 0);
  for (int k = 0; k < kMembers; ++k) {
    m.Actor("entities/units/soldier.ent", {6 + 4 * k, 0, 8}, 0,
            fixture::EshBuilder().String("Display Name", "M" + std::to_string(k)));
  }
  m.Actor("entities/units/soldier.ent", {40, 0, 40}, 1, fixture::EshBuilder().String("Display Name", "Foe"));
  m.Placed("GenericItem", "entities/props/barrel.ent", {30, 0, 30});
  return m;
}

}  // namespace game
