// Writes a small synthetic game folder to try korvane without the game: a mission with floors,
// walls, a roofed hut, lamps, a spawn point and two armed sides (rangers and raiders), the
// tables, the interface tree, loading pictures and sounds, partly packed into an ".iwk" archive as the game ships its data.
// It is test data made by the fixture builders, not game content.
//
//   korvane_sample_game <folder>   writes <folder>/core and prints the mission's path
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/jpeg_fixture.h"
#include "support/mission_builder.h"
#include "support/sound_tree.h"
#include "support/zip_builder.h"
#include "sample_campaign.h"

namespace {

using fixture::Cell;
using fixture::EshBuilder;
using fixture::MissionBuilder;

constexpr const char* kMission = "campaigns/missions/sample.mis";

// Mission layout (cells): a 64 x 64 yard with a stone court, a hut with a roof, lamps and
// figures. The spawn point stands in the court, in front of the hut.
MissionBuilder SampleGame() {
  MissionBuilder m;
  m.missionPath = kMission;

  fixture::TileLook dirt;
  dirt.colour = 0x7a6a48;
  const int16_t dirtFloor = m.TileProto("tiles/ground/dirt.til", dirt);
  fixture::TileLook stone;
  stone.colour = 0x8c8c94;
  stone.surface = 2;
  const int16_t stoneFloor = m.TileProto("tiles/ground/stone.til", stone);
  fixture::TileLook grass;
  grass.colour = 0x4c7a3a;
  grass.surface = 3;
  const int16_t grassFloor = m.TileProto("tiles/ground/grass.til", grass);
  const int16_t wallX = m.WallProto("tiles/walls/brick_x.til");
  fixture::TileLook wallLook;
  wallLook.kind = 0;
  wallLook.extent = {4, 12, 1};
  wallLook.height = 72;
  wallLook.colour = 0x70503c;
  const int16_t wallZ = m.TileProto("tiles/walls/brick_z.til", wallLook);
  fixture::TileLook roofLook;
  roofLook.kind = 3;
  roofLook.extent = {4, 1, 4};
  roofLook.colour = 0x8a3a2a;
  const int16_t roof = m.TileProto("tiles/roofs/tiles.til", roofLook);
  fixture::TileLook crateLook;
  crateLook.kind = 0;
  crateLook.extent = {4, 4, 4};
  crateLook.height = 40;
  crateLook.colour = 0xa07840;
  const int16_t crate = m.TileProto("tiles/props/crate.til", crateLook);

  m.FloorArea(grassFloor, 0, 0, 64, 64, 0);
  m.FloorArea(dirtFloor, 8, 8, 56, 56, 0);
  m.FloorArea(stoneFloor, 16, 16, 32, 48, 0);

  // The hut: walls round [36, 52) x [36, 52), a door gap on the near side, a roof on top.
  for (int32_t z = 36; z < 52; z += 4) {
    m.Tile(wallX, {36, 0, z}, {37, 12, z + 4});
    m.Tile(wallX, {52, 0, z}, {53, 12, z + 4});
  }
  for (int32_t x = 36; x < 52; x += 4) {
    m.Tile(wallZ, {x, 0, 52}, {x + 4, 12, 53});
    if (x != 44) m.Tile(wallZ, {x, 0, 36}, {x + 4, 12, 37});
  }
  for (int32_t z = 36; z < 52; z += 4) {
    for (int32_t x = 36; x < 52; x += 4) m.Tile(roof, {x, 16, z}, {x + 4, 17, z + 4});
  }
  m.Tile(crate, {24, 0, 28}, {28, 4, 32});
  m.Tile(crate, {12, 0, 40}, {16, 4, 44});

  m.RaceTables().AiTable();

  fixture::FigureLook soldierLook;
  soldierLook.colour = 0x3c5aa0;
  m.Sprite("sprites/units/soldier.spr", soldierLook);
  fixture::FigureLook raiderLook;
  raiderLook.colour = 0xa03c3c;
  m.Sprite("sprites/units/raider.spr", raiderLook);
  fixture::FigureLook barrelLook;
  barrelLook.frames = 1;
  barrelLook.directions = 1;
  barrelLook.width = 12;
  barrelLook.height = 16;
  barrelLook.colour = 0x506040;
  m.Sprite("sprites/props/barrel.spr", barrelLook);

  EshBuilder soldier;
  soldier.String("Sprite", "sprites/units/soldier").String("Display Name", "Ranger").String("Race Type", "Human");
  soldier.Nested("Attributes", fixture::SheetProps({6, 7, 6, 5, 6, 7, 5}, 40));
  fixture::SlotEntity(soldier, "Hand1", "Weapon", fixture::FirearmProps("Sarn Rifle", 8, 20, 10, "7mm", 5));
  fixture::SlotEntity(soldier, "Inventory", "Pack", fixture::AmmoPackProps("7mm", 30));
  m.Prototype("entities/units/ranger.ent", "Actor", soldier);
  EshBuilder raider;
  raider.String("Sprite", "sprites/units/raider").String("Display Name", "Raider").String("Race Type", "Human");
  raider.Nested("Attributes", fixture::SheetProps({7, 5, 7, 4, 4, 6, 5}, 50));
  fixture::SlotEntity(raider, "Hand1", "Weapon", fixture::FirearmProps("Raider Carbine", 6, 14, 8, "9mm", 4));
  fixture::SlotEntity(raider, "Inventory", "Pack", fixture::AmmoPackProps("9mm", 16));
  m.Prototype("entities/units/raider.ent", "Actor", raider);
  m.Prototype("entities/props/barrel.ent", "GenericItem", EshBuilder().String("Sprite", "sprites/props/barrel"));

  m.SpawnPoint({24, 0, 24}, 0);
  m.Actor("entities/units/ranger.ent", {22, 0, 20}, 0, EshBuilder().String("Tag Name", "ranger1"));
  m.Actor("entities/units/ranger.ent", {26, 0, 20}, 0, EshBuilder().String("Tag Name", "ranger2"));
  m.Actor("entities/units/raider.ent", {44, 0, 28}, 1, EshBuilder().String("Tag Name", "raider1"));
  m.Actor("entities/units/raider.ent", {12, 0, 50}, 1, EshBuilder().String("Tag Name", "raider2"));
  m.Placed("GenericItem", "entities/props/barrel.ent", {30, 0, 34});
  m.Light({20, 8, 44}, 3.0f);
  m.Light({44, 8, 20}, 2.5f, 120, "aabbccbbaa");
  return m;
}

// Seven loading pictures, one per wait slot, each a gradient of its own hue.
void WriteLoadingPictures(const std::string& core) {
  for (int k = 1; k <= 7; ++k) {
    const int w = 64, h = 48;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = static_cast<uint8_t>(40 * k % 256);
        p[1] = static_cast<uint8_t>(x * 4);
        p[2] = static_cast<uint8_t>(y * 5);
      }
    }
    fixture::WriteFile(core + "/gui/wait/wait" + std::to_string(k) + ".jpg", fixture::EncodeJpeg(w, h, rgb, 85));
  }
}

void WriteSounds(const std::string& core) {
  fixture::SoundTree sounds;
  sounds.Wav("sound/game/step1.wav", 1200, 2205).Wav("sound/game/step2.wav", 900, 2205);
  sounds.Wav("sound/game/door.wav", 2000, 4410).Wav("music/Calm/theme.wav", 400, 44100);
  sounds.WriteArchive(core + "/sounds.iwk");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string core = std::string(argv[1]) + "/core";
  std::error_code ec;
  std::filesystem::remove_all(core, ec);

  // Pictures go into the archive, like the game's data; the rest stays loose beside it.
  MissionBuilder mission = SampleGame();
  fixture::ZipBuilder archive;
  for (const auto& [path, bytes] : mission.files) {
    if (path.rfind("tiles/", 0) == 0 || path.rfind("sprites/", 0) == 0) archive.Deflated(path, bytes);
  }
  archive.Write(core + "/data.iwk");
  for (const auto& [path, bytes] : mission.files) {
    if (path.rfind("tiles/", 0) != 0 && path.rfind("sprites/", 0) != 0) fixture::WriteFile(core + "/" + path, bytes);
  }
  fixture::WriteFile(core + "/" + mission.missionPath, mission.WorldBytes());

  fixture::WriteFile(core + "/iwk.cfg",
                     "{game.runMode} {1}\n{game.formationMode} {0}\n{sound.masterVolume} {80}\n"
                     "{sound.musicVolume} {50}\n{sound.sfxVolume} {90}\n{sound.speechVolume} {100}\n");
  fixture::WriteGuiTree(core);
  fixture::WriteInterfaceArt(core);
  WriteLoadingPictures(core);
  WriteSounds(core);
  WriteSampleCampaign(core, kMission);

  std::printf("%s/%s\n", core.c_str(), kMission);
  return 0;
}
