// Fights between two teams of riflemen driven by the computer. A fight in and around a walled room: an 80 x 80 yard with a room of brick walls round
// [24, 56) x [24, 56) whose west and east walls each have a doorway of 8 cells (z 36 to 44)
// closed by a door. Two teams of walking riflemen, both driven by the computer with the sample
// game's AI table: team 1 inside the room, team 2 outside it. The mission has no spawn point,
// so the two teams are each other's enemies.
#pragma once

#include <vector>

#include "support/mission_builder.h"

namespace fixture {

struct RoomFightSpec {
  std::vector<Cell> inside = {{30, 0, 30}, {40, 0, 30}, {50, 0, 30}, {30, 0, 50}, {50, 0, 50}};
  std::vector<Cell> outside = {{8, 0, 12}, {8, 0, 68}, {72, 0, 12}, {72, 0, 68}, {40, 0, 72}};
  // More units of team 1, standing in the doorways.
  std::vector<Cell> inDoorways;
};

MissionBuilder RoomFightMission(const RoomFightSpec& spec = {});

// The same yard cut into a maze of three by three rooms by brick walls one cell thick (at 26
// and 53 each way), joined by doorways of 8 cells with a door in each; every room can be
// reached. Six riflemen of team 1 in the western rooms against six of team 2 in the eastern.
struct MazeFightSpec {
  std::vector<Cell> blue = {{10, 0, 10}, {18, 0, 18}, {10, 0, 40}, {18, 0, 46}, {10, 0, 66}, {40, 0, 12}};
  std::vector<Cell> red = {{66, 0, 10}, {72, 0, 18}, {66, 0, 40}, {72, 0, 46}, {66, 0, 66}, {40, 0, 68}};
};

MissionBuilder MazeFightMission(const MazeFightSpec& spec = {});

}  // namespace fixture
