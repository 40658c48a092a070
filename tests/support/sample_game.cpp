#include "support/sample_game.h"

#include <filesystem>
#include <vector>

#include "support/campaign_map_art.h"
#include "support/character_art.h"
#include "support/files.h"
#include "support/gui_tree.h"
#include "support/inventory_sample.h"
#include "support/jpeg_fixture.h"
#include "support/sample_game_ai.h"
#include "support/sample_deck.h"
#include "support/sound_tree.h"
#include "support/zip_builder.h"

namespace fixture {

EshBuilder SampleRangerProps(const std::string& name) {
  EshBuilder soldier;
  soldier.String("Sprite", "sprites/units/soldier").String("Display Name", name).String("Race Type", "Human");
  // Two action points over what agility gives: ten, enough for first aid in a turn.
  EshBuilder rangerSheet = SheetProps({6, 7, 6, 5, 6, 7, 5}, 40);
  rangerSheet.Nested("DerivedStats", EshBuilder().Int("maxActionPoints", 2));
  soldier.Nested("Attributes", rangerSheet);
  SlotEntity(soldier, "Hand1", "Weapon", FirearmProps("Sarn Rifle", 8, 20, 10, "7mm", 5));
  SlotEntity(soldier, "Inventory", "Pack", AmmoPackProps("7mm", 30));
  return soldier;
}

namespace {

// The gatehouse of the campaign's yards: brick walls round [40, 60) x [0, 16) at the yard's
// near corner, open only by a doorway [4, 12) in its west wall, wide enough for two abreast.
// From its east half neither raider can be seen nor see in, so a squad placed there meets
// nobody until it steps out.
void AddGatehouse(MissionBuilder& m, int16_t wallX, int16_t wallZ) {
  for (int32_t z = 0; z < 16; z += 4) {
    if (z != 4 && z != 8) m.Tile(wallX, {40, 0, z}, {41, 12, z + 4});
    m.Tile(wallX, {60, 0, z}, {61, 12, z + 4});
  }
  for (int32_t x = 40; x < 60; x += 4) m.Tile(wallZ, {x, 0, 16}, {x + 4, 12, 17});
}

// Mission layout (cells): a 64 x 64 yard with a stone court, a hut with a roof, a fenced pen with
// a door, lamps and figures. The spawn point stands in the court, in front of the hut, or, with
// the gatehouse, inside it.
MissionBuilder Yard(const std::string& path, bool gatehouse, const std::string& briefing) {
  MissionBuilder m;
  m.missionPath = path;

  TileLook dirt;
  dirt.colour = 0x7a6a48;
  const int16_t dirtFloor = m.TileProto("tiles/ground/dirt.til", dirt);
  TileLook stone;
  stone.colour = 0x8c8c94;
  stone.surface = 2;
  const int16_t stoneFloor = m.TileProto("tiles/ground/stone.til", stone);
  TileLook grass;
  grass.colour = 0x4c7a3a;
  grass.surface = 3;
  const int16_t grassFloor = m.TileProto("tiles/ground/grass.til", grass);
  const int16_t wallX = m.WallProto("tiles/walls/brick_x.til");
  const int16_t wallZ = m.WallAlongXProto("tiles/walls/brick_z.til");
  TileLook roofLook;
  roofLook.kind = 3;
  roofLook.extent = {4, 1, 4};
  roofLook.colour = 0x8a3a2a;
  const int16_t roof = m.TileProto("tiles/roofs/tiles.til", roofLook);
  TileLook crateLook;
  crateLook.kind = 0;
  crateLook.extent = {4, 4, 4};
  crateLook.box = true;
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
  // The pen: a fence round [4, 16) x [0, 12), low enough to see over and high enough to stop a
  // walker, with a gate toward the court at x 8-12 on its z = 12 side, closed by a door.
  TileLook fenceLook;
  fenceLook.kind = 0;
  fenceLook.extent = {1, 4, 4};
  fenceLook.box = true;
  fenceLook.colour = 0x6a5a40;
  const int16_t fenceX = m.TileProto("tiles/walls/fence_x.til", fenceLook);
  fenceLook.extent = {4, 4, 1};
  const int16_t fenceZ = m.TileProto("tiles/walls/fence_z.til", fenceLook);
  for (int32_t z = 0; z < 12; z += 4) {
    m.Tile(fenceX, {4, 0, z}, {5, 4, z + 4});
    m.Tile(fenceX, {16, 0, z}, {17, 4, z + 4});
  }
  for (int32_t x = 4; x < 16; x += 4) {
    m.Tile(fenceZ, {x, 0, 0}, {x + 4, 4, 1});
    if (x != 8) m.Tile(fenceZ, {x, 0, 12}, {x + 4, 4, 13});
  }
  m.Tile(crate, {24, 0, 28}, {28, 4, 32});
  m.Tile(crate, {12, 0, 40}, {16, 4, 44});
  if (gatehouse) AddGatehouse(m, wallX, wallZ);

  m.RaceTables().AiTable();

  FigureLook soldierLook;
  soldierLook.frames = 4;
  soldierLook.colour = 0x3c5aa0;
  m.WalkerSprite("sprites/units/soldier.spr", soldierLook);
  FigureLook raiderLook;
  raiderLook.frames = 4;
  raiderLook.colour = 0xa03c3c;
  m.WalkerSprite("sprites/units/raider.spr", raiderLook);
  FigureLook doorLook;
  doorLook.width = 24;
  doorLook.height = 30;
  doorLook.colour = 0x8a6a3a;
  m.DoorSprite("sprites/props/door.spr", doorLook);
  FigureLook barrelLook;
  barrelLook.frames = 1;
  barrelLook.directions = 1;
  barrelLook.width = 12;
  barrelLook.height = 16;
  barrelLook.colour = 0x506040;
  m.Sprite("sprites/props/barrel.spr", barrelLook);

  m.Prototype("entities/units/ranger.ent", "Actor", SampleRangerProps("Ranger"));
  EshBuilder raider;
  raider.String("Sprite", "sprites/units/raider").String("Display Name", "Raider").String("Race Type", "Human");
  raider.Nested("Attributes", SheetProps({7, 5, 7, 4, 4, 6, 5}, 50));
  SlotEntity(raider, "Hand1", "Weapon", FirearmProps("Raider Carbine", 6, 14, 8, "9mm", 4));
  SlotEntity(raider, "Inventory", "Pack", AmmoPackProps("9mm", 16));
  m.Prototype("entities/units/raider.ent", "Actor", raider);
  // A loose weapon nobody carries, for equipping by path.
  m.Prototype("entities/weapons/hand_cannon.ent", "Weapon", FirearmProps("Hand Cannon", 30, 40, 6, "9mm", 3));
  m.Prototype("entities/props/barrel.ent", "GenericItem", EshBuilder().String("Sprite", "sprites/props/barrel"));
  m.Prototype("entities/props/door.ent", "Door", EshBuilder().String("Sprite", "sprites/props/door"));

  m.SpawnPoint(gatehouse ? Cell{50, 0, 8} : Cell{24, 0, 24}, 0);
  m.Actor("entities/units/ranger.ent", {22, 0, 20}, 0, EshBuilder().String("Tag Name", "ranger1"));
  m.Actor("entities/units/ranger.ent", {26, 0, 20}, 0, EshBuilder().String("Tag Name", "ranger2"));
  // The first raider stands off at the yard's edge looking away from the court: he joins the
  // fight when he hears it.
  m.Actor("entities/units/raider.ent", {52, 0, 26}, 1, EshBuilder().String("Tag Name", "raider1"));
  // The second faces along x too, toward the court; in a campaign's yard he looks out over the
  // yard's far edge instead, his back to the gatehouse, so that a squad stepping out of it is
  // not seen at once and may open fire first.
  EshBuilder raider2 = EshBuilder().String("Tag Name", "raider2");
  if (gatehouse) raider2.Int("animationRotation", 0);
  m.Actor("entities/units/raider.ent", {12, 0, 50}, 1, raider2);
  m.Placed("GenericItem", "entities/props/barrel.ent", {30, 0, 34});
  // In the pen's gate: it opens for whoever comes close.
  m.Placed("Door", "entities/props/door.ent", {10, 0, 12});
  m.Light({20, 8, 44}, 3.0f);
  m.Light({44, 8, 20}, 2.5f, 120, "aabbccbbaa");
  AddDeckScreens(m, briefing);
  AddFootlocker(m, {26, 0, 14});
  SampleGameAi(m);
  return m;
}

// The game menu's keys page: every key a mission takes, as the README lists them. The page shows
// 34 lines of the lite font.
constexpr const char* kSampleHelp =
    "Keys in a mission\n"
    "\n"
    "F1, F2 ... F6   select the squad's first, second ... sixth (Shift adds him)\n"
    "F12   select the whole squad        Space   the next one, centred\n"
    "Backspace   end the turn of the one whose turn it is (turn-based); stop (real time)\n"
    "    \"Their turn\": the selected one is not the one whose turn it is: select him\n"
    "W   stop the selected\n"
    "1 ... 8   skills, then click whom to use it on: 1 sneak, 2 lockpick,\n"
    "          3 steal, 4 traps, 5 first aid, 6 doctor, 7 science, 8 repair\n"
    "R   reload        Y   next fire mode        U   swap hands\n"
    "A   crouch        Q   stand        Z   prone\n"
    ",   .   /   sentry off, scout (fires back at his attacker), on\n"
    "I   inventory        C   character sheet        S   knackbook (skills)\n"
    "P   wristdeck (objectives)        M   wristdeck map\n"
    "Ctrl+F7 ... F11   keep the selection as group 1 ... 5; F7 ... F11 recall it\n"
    "Arrow keys   scroll the view\n"
    "Esc   game menu: Keys, Save and Load (campaign only), Options (sound), Exit, Done\n"
    "Alt+X   quit\n"
    "\n"
    "Mouse\n"
    "Click one of the squad or his tab: select him (Shift adds him)\n"
    "Drag a box: select everybody inside it\n"
    "Click the ground: walk there (Shift: run)\n"
    "Click a raider: fire at him; click a door or a footlocker: use it\n";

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
    WriteFile(core + "/gui/wait/wait" + std::to_string(k) + ".jpg", EncodeJpeg(w, h, rgb, 85));
  }
}

// Empties the game folder for a fresh copy but keeps its "user" folder: the saves and whatever
// else the player wrote while playing the sample survive writing it again.
void ClearGameFiles(const std::string& core) {
  std::error_code ec;
  std::vector<std::filesystem::path> doomed;
  for (std::filesystem::directory_iterator it(core, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename() != "user") doomed.push_back(it->path());
  }
  for (const std::filesystem::path& path : doomed) std::filesystem::remove_all(path, ec);
}

void WriteSounds(const std::string& core) {
  SoundTree sounds;
  sounds.Wav("sound/game/step1.wav", 1200, 2205).Wav("sound/game/step2.wav", 900, 2205);
  sounds.Wav("sound/game/door.wav", 2000, 4410).Wav("music/Calm/theme.wav", 400, 44100);
  sounds.WriteArchive(core + "/sounds.iwk");
}

}  // namespace

MissionBuilder SampleGameMission() {
  return Yard(kSampleMission, false,
              "Two raiders hold the yard: one stands at its east edge, the other at its west edge. Drive them "
              "out, then get a ranger into the pen by its gate, which opens for whoever comes close.");
}

MissionBuilder SampleCampaignMission(const std::string& path, const std::string& briefing) {
  return Yard(path, true, briefing);
}

void WriteSampleCampaignMission(const std::string& core, const std::string& path, const std::string& briefing) {
  const MissionBuilder m = SampleCampaignMission(path, briefing);
  WriteFile(core + "/" + path, m.WorldBytes());
  for (const auto& [file, bytes] : m.files) {
    if (file.rfind("locale/missions/", 0) == 0) WriteFile(core + "/" + file, bytes);
  }
}

std::string WriteSampleGame(const std::string& folder, bool barFonts) {
  const std::string core = folder + "/core";
  ClearGameFiles(core);

  // Pictures go into the archive, like the game's data; the rest stays loose beside it.
  MissionBuilder mission = SampleGameMission();
  ZipBuilder archive;
  for (const auto& [path, bytes] : mission.files) {
    if (path.rfind("tiles/", 0) == 0 || path.rfind("sprites/", 0) == 0) archive.Deflated(path, bytes);
  }
  archive.Write(core + "/data.iwk");
  for (const auto& [path, bytes] : mission.files) {
    if (path.rfind("tiles/", 0) != 0 && path.rfind("sprites/", 0) != 0) WriteFile(core + "/" + path, bytes);
  }
  WriteFile(core + "/" + mission.missionPath, mission.WorldBytes());

  // Walking by default: a click walks, shift + click runs.
  WriteFile(core + "/iwk.cfg",
            "{game.runMode} {0}\n{game.formationMode} {0}\n{sound.masterVolume} {80}\n"
            "{sound.musicVolume} {50}\n{sound.sfxVolume} {90}\n{sound.speechVolume} {100}\n");
  GuiTreeOptions gui;
  gui.pixelFont = !barFonts;
  // Light text: every panel of the sample is dark.
  gui.extraStyle = "color_windowText = {Color(196, 196, 196)}\n";
  WriteGuiTree(core, gui);
  WriteInterfaceArt(core);
  WriteFile(core + "/locale/gui/help.txt", std::string(kSampleHelp));
  // The game bar names the weapon's firing mode by its text; a ranger the raiders spot says so.
  WriteFile(core + "/locale/game/combat.txt", "{mode_Single} = {Single}\n{ent_sneakRevealed} = {Spotted!}\n");
  WriteCharacterScreensArt(core);
  WriteInventoryArt(core);
  WriteLoadingPictures(core);
  WriteCampaignMapArt(core);
  WriteSounds(core);

  return core + "/" + kSampleMission;
}

}  // namespace fixture
