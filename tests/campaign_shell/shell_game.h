// A small synthetic game folder for the campaign shell: the interface tree, a campaign of three
// core missions on a 4 x 4 map, pre-made characters with and without stored hit points, a
// starting squad and pool, the quartermaster's stock and a few mission texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shell_fixture {

// Where the squad starts: inside the first core mission's circle.
constexpr int kStartX = 40;
constexpr int kStartY = 200;

struct ShellGame {
  // Stock rules of tag mission01 (item path, count); the default is a single pistol. Each
  // item's entity file is written too, unless its path is listed in `unshipped`.
  std::vector<std::pair<std::string, int>> stock = {{"entities/weapons/Pistols/p9.ent", 1}};
  std::vector<std::string> unshipped;
  // Recruits added at mission00 (the starting squad) and mission01 (the pool).
  std::vector<std::string> squad = {"entities/units/ann.ent", "entities/units/bob.ent"};
  std::vector<std::string> pool = {"entities/units/cid.ent", "entities/units/dan.ent"};
  // Locale lines of the general text file ("key = {text}").
  std::string localeLines;
};

// Writes the game under `core`.
void WriteShellGame(const std::string& core, const ShellGame& game = {});

// The depot mission of the campaign mission tests as the one core mission "Depot" (the squad
// starts in its circle) and a second one "Ridge" far off; the ranger, scout and medic are both
// the pre-made characters and the squad and pool; the quartermaster has a rifle, a vest and
// rounds. `ridge` places the second mission: x, y and radius on the map. A non-empty `speeds`
// is the terrain speed map, 128 x 128 grey values row by row from the top, one for each 2 x 2
// map pixels (0 impassable, 255 full speed); without it the whole map is walked at full speed.
struct MapSpot {
  int32_t x, y, radius;
};
void WriteDepotCampaign(const std::string& core, MapSpot ridge = {200, 60, 20},
                        const std::vector<uint8_t>& speeds = {});

// Starts the campaign shell inside the test program over a written game, as a 1024 x 768
// campaign run with its interface: true when it shows the title screen.
bool BootInProcess(const std::string& core, const std::string& saveDir);

}  // namespace shell_fixture
