#include "support/room_fight.h"

#include "support/sample_game_ai.h"

namespace fixture {

MissionBuilder RoomFightMission(const RoomFightSpec& spec) {
  MissionBuilder m;
  m.map.Bounds({0, -8, 0}, {79, 31, 79});
  TileLook dirt;
  dirt.colour = 0x7a6a48;
  m.FloorArea(m.TileProto("tiles/ground/dirt.til", dirt), 0, 0, 80, 80, 0);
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
  m.RaceTables();

  FigureLook look;
  look.frames = 4;
  look.colour = 0x3c5aa0;
  m.WalkerSprite("sprites/units/blue.spr", look);
  look.colour = 0xa03c3c;
  m.WalkerSprite("sprites/units/red.spr", look);
  m.DoorSprite("sprites/props/door.spr", FigureLook{2, 1, 24, 30, 0x8a6a3a, {}});
  const char* const kSides[2][2] = {{"entities/units/blue.ent", "sprites/units/blue"},
                                    {"entities/units/red.ent", "sprites/units/red"}};
  for (const auto& side : kSides) {
    EshBuilder unit;
    unit.String("Sprite", side[1]).String("Display Name", "Rifleman").String("Race Type", "Human");
    unit.Nested("Attributes", SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
    SlotEntity(unit, "Hand1", "Weapon", FirearmProps("Carbine", 6, 14, 8, "9mm", 4));
    SlotEntity(unit, "Inventory", "Pack", AmmoPackProps("9mm", 24));
    m.Prototype(side[0], "Actor", unit);
  }
  m.Prototype("entities/props/door.ent", "Door", EshBuilder().String("Sprite", "sprites/props/door"));
  m.Placed("Door", "entities/props/door.ent", {24, 0, 40});
  m.Placed("Door", "entities/props/door.ent", {55, 0, 40});

  int n = 0;
  for (const Cell& cell : spec.inside) {
    m.Actor(kSides[0][0], cell, 1, EshBuilder().String("Tag Name", "blue" + std::to_string(n++)));
  }
  n = 0;
  for (const Cell& cell : spec.outside) {
    m.Actor(kSides[1][0], cell, 2, EshBuilder().String("Tag Name", "red" + std::to_string(n++)));
  }
  n = 0;
  for (const Cell& cell : spec.inDoorways) {
    m.Actor(kSides[0][0], cell, 1, EshBuilder().String("Tag Name", "post" + std::to_string(n++)));
  }
  m.File("tables/aitable.txt", SampleAiTable().Build());
  AiTeam(m, 1, "Default");
  AiTeam(m, 2, "Default");
  return m;
}

}  // namespace fixture
