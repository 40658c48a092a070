#include "support/room_fight.h"

#include "support/sample_game_ai.h"

namespace fixture {

namespace {

constexpr const char* kSides[2][2] = {{"entities/units/blue.ent", "sprites/units/blue"},
                                      {"entities/units/red.ent", "sprites/units/red"}};

// The yard's dirt floor and the riflemen and doors both fights share.
void YardAndRiflemen(MissionBuilder& m) {
  m.map.Bounds({0, -8, 0}, {79, 31, 79});
  TileLook dirt;
  dirt.colour = 0x7a6a48;
  m.FloorArea(m.TileProto("tiles/ground/dirt.til", dirt), 0, 0, 80, 80, 0);
  m.RaceTables();
  FigureLook look;
  look.frames = 4;
  look.colour = 0x3c5aa0;
  m.WalkerSprite("sprites/units/blue.spr", look);
  look.colour = 0xa03c3c;
  m.WalkerSprite("sprites/units/red.spr", look);
  m.DoorSprite("sprites/props/door.spr", FigureLook{2, 1, 24, 30, 0x8a6a3a, {}});
  for (const auto& side : kSides) {
    EshBuilder unit;
    unit.String("Sprite", side[1]).String("Display Name", "Rifleman").String("Race Type", "Human");
    unit.Nested("Attributes", SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
    SlotEntity(unit, "Hand1", "Weapon", FirearmProps("Carbine", 6, 14, 8, "9mm", 4));
    SlotEntity(unit, "Inventory", "Pack", AmmoPackProps("9mm", 24));
    m.Prototype(side[0], "Actor", unit);
  }
  m.Prototype("entities/props/door.ent", "Door", EshBuilder().String("Sprite", "sprites/props/door"));
}

// Both teams driven by the computer, placed after their units.
void BothTeamsByAi(MissionBuilder& m) {
  m.File("tables/aitable.txt", SampleAiTable().Build());
  AiTeam(m, 1, "Default");
  AiTeam(m, 2, "Default");
}

// Units of one side (0 blue, team 1; 1 red, team 2), tagged with the prefix and a number.
void Riflemen(MissionBuilder& m, int side, const std::vector<Cell>& cells, const std::string& prefix) {
  int n = 0;
  for (const Cell& cell : cells) {
    m.Actor(kSides[side][0], cell, side + 1, EshBuilder().String("Tag Name", prefix + std::to_string(n++)));
  }
}

}  // namespace

MissionBuilder RoomFightMission(const RoomFightSpec& spec) {
  MissionBuilder m;
  YardAndRiflemen(m);
  const int16_t wallX = m.WallProto("tiles/walls/brick_x.til");
  const int16_t wallZ = m.WallAlongXProto("tiles/walls/brick_z.til");
  for (int32_t z = 24; z < 56; z += 4) {
    if (z == 36 || z == 40) continue;  // the doorways
    m.Tile(wallX, {24, 0, z}, {25, 12, z + 4});
    m.Tile(wallX, {55, 0, z}, {56, 12, z + 4});
  }
  for (int32_t x = 24; x < 56; x += 4) {
    m.Tile(wallZ, {x, 0, 24}, {x + 4, 12, 25});
    m.Tile(wallZ, {x, 0, 55}, {x + 4, 12, 56});
  }
  m.Placed("Door", "entities/props/door.ent", {24, 0, 40});
  m.Placed("Door", "entities/props/door.ent", {55, 0, 40});
  Riflemen(m, 0, spec.inside, "blue");
  Riflemen(m, 1, spec.outside, "red");
  Riflemen(m, 0, spec.inDoorways, "post");
  BothTeamsByAi(m);
  return m;
}

MissionBuilder MazeFightMission(const MazeFightSpec& spec) {
  MissionBuilder m;
  YardAndRiflemen(m);
  const int16_t wallX = m.WallProto("tiles/walls/brick_x.til");
  const int16_t wallZ = m.WallAlongXProto("tiles/walls/brick_z.til");
  // Walls one cell thick at 26 and 53 each way cut the yard into three by three rooms. A
  // doorway is the 8 cells from its start; each has a door in its middle.
  struct Wall {
    int32_t at;
    std::vector<int32_t> doorways;
  };
  const Wall alongZ[] = {{26, {8, 36, 64}}, {53, {36, 64}}};  // walls at x = at
  const Wall alongX[] = {{26, {8, 64}}, {53, {36, 64}}};      // walls at z = at
  const auto inDoorway = [](const Wall& w, int32_t from) {
    for (int32_t d : w.doorways) {
      if (from >= d && from < d + 8) return true;
    }
    return false;
  };
  for (const Wall& w : alongZ) {
    for (int32_t z = 0; z < 80; z += 4) {
      if (!inDoorway(w, z)) m.Tile(wallX, {w.at, 0, z}, {w.at + 1, 12, z + 4});
    }
    for (int32_t d : w.doorways) m.Placed("Door", "entities/props/door.ent", {w.at, 0, d + 4});
  }
  for (const Wall& w : alongX) {
    for (int32_t x = 0; x < 80; x += 4) {
      if (!inDoorway(w, x)) m.Tile(wallZ, {x, 0, w.at}, {x + 4, 12, w.at + 1});
    }
    for (int32_t d : w.doorways) m.Placed("Door", "entities/props/door.ent", {d + 4, 0, w.at});
  }
  Riflemen(m, 0, spec.blue, "blue");
  Riflemen(m, 1, spec.red, "red");
  BothTeamsByAi(m);
  return m;
}

}  // namespace fixture
