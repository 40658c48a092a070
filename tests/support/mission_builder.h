// Writes a whole asset root for a mission: tile files, sprites, entity prototypes, the tables
// and the ".mis" world that places them, straight from the format descriptions.
//
//   fixture::MissionBuilder m;
//   int16_t floor = m.FloorProto("tiles/ground/dirt.til");
//   m.FloorArea(floor, 0, 0, 32, 32, 0);
//   m.Sprite("sprites/units/guard.spr");
//   m.Prototype("entities/units/guard.ent", "Actor",
//               fixture::EshBuilder().String("Sprite", "sprites/units/guard").Nested("Attributes", sheet));
//   m.SpawnPoint({16, 0, 16}, 0);
//   m.Actor("entities/units/guard.ent", {8, 0, 8}, 1);
//   m.Write(dir.path);  // dir.path + "/" + m.missionPath is the mission
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/aitable_builder.h"
#include "support/bytes.h"
#include "support/esh_builder.h"
#include "support/sprite_builder.h"
#include "support/tile_builder.h"
#include "support/world_builder.h"

namespace fixture {

using Cell = std::array<int32_t, 3>;

// The property type of an entity reference: slot number, then the slot's second identifier.
constexpr uint32_t kTypeEntityRef = 12;

// Properties shared by every placed entity: its frame at the cell (world units = cells / 4).
EshBuilder PlacedAt(const Cell& cell);
// A reference to a slot of the entity file (the builder gives every slot the identifier 1).
EshBuilder& Ref(EshBuilder& props, const std::string& name, uint16_t slot, uint16_t idB = 1);
// A whole entity stored inside a property (hands, armour, packs): length, then the block.
EshBuilder& SlotEntity(EshBuilder& props, const std::string& name, const std::string& className,
                       const EshBuilder& inner);

// A weapon's properties with one enabled firing mode.
EshBuilder WeaponProps(const std::string& displayName, int minDamage, int maxDamage, int magazine = 0,
                       const std::string& ammoType = "");
// A firearm ("Rifle") with a single-shot mode and, when `burstRounds` is above 1, a burst mode.
EshBuilder FirearmProps(const std::string& displayName, int minDamage, int maxDamage, int magazine,
                        const std::string& ammoType, int burstRounds);
// A pack ("Inventory" of class "Pack") holding one stack of rounds of that ammunition type.
EshBuilder AmmoPackProps(const std::string& ammoType, int rounds);
// An "Attributes" block of a character sheet: the seven primary statistics and the unarmed skill.
EshBuilder SheetProps(std::array<int32_t, 7> primary, int32_t unarmed = 0);

struct TileLook {
  uint8_t kind = 1;                   // header byte 4: 1, 3 and 4 are floors
  std::array<uint8_t, 3> extent = {4, 0, 4};  // header bytes 1-3
  uint8_t surface = 0;                // header byte 5
  uint16_t flags = 0;
  int frames = 1;
  int width = 48;
  int height = 24;
  uint32_t colour = 0x808060;
  // Drawn as the outline of its extent standing on the tile's corner, where the plain look is a
  // width x height rectangle standing centred on the corner; width and height are then unused.
  bool box = false;
};

// A tile file of the look's header with these frames, each drawn where the look's own picture
// would be: the origin is where the tile's corner lies in the picture.
TileSpec TileFile(const TileLook& look, const std::vector<Picture>& frames);

// Move distances of the walker sprites' frames, in world units per animation frame.
constexpr float kWalkStep = 0.1f;
constexpr float kRunStep = 0.2f;
constexpr float kCrouchStep = 0.06f;
constexpr float kProneStep = 0.03f;

struct FigureLook {
  int frames = 2;
  int directions = 8;
  int width = 16;
  int height = 32;
  uint32_t colour = 0x4060c0;
  std::array<uint8_t, 3> footprint = {0, 0, 0};  // header bytes 1-3; 0 keeps the scene's default
};

struct MissionBuilder {
  std::string missionPath = "campaigns/missions/test.mis";
  MapManagerBuilder map;
  EntityListBuilder entities;
  std::vector<Bytes> sections;        // written after the entity file (trigger scripts)
  std::map<std::string, Bytes> files;  // path under the root -> content
  // What Sprite and Prototype wrote, by path: for tests that work out what a load must report.
  std::map<std::string, FigureLook> spriteLooks;
  std::map<std::string, EshBuilder> prototypeProps;

  MissionBuilder();

  // Tile prototypes: the file under the root and the map's prototype record with the same
  // header. Returns the prototype index.
  int16_t TileProto(const std::string& path, const TileLook& look);
  int16_t FloorProto(const std::string& path, uint8_t surface = 0);
  // A wall tile 1 cell along x, 4 along z and 12 high, drawn as its box.
  int16_t WallProto(const std::string& path, uint16_t flags = 0);
  // A brick wall tile 4 cells along x, 1 deep and 12 high, drawn as its box: with WallProto's,
  // which runs along z, walls round a room.
  int16_t WallAlongXProto(const std::string& path);
  // A prototype the map names but whose file is not written.
  int16_t MissingProto(const std::string& path);
  MissionBuilder& Tile(int16_t proto, const Cell& lo, const Cell& hi, uint16_t flags = 0);
  // Floor tiles of 4 x 4 cells with their top at y over [x0, x1) x [z0, z1).
  MissionBuilder& FloorArea(int16_t proto, int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t y);

  // A figure sprite with the sequences "default", "StandBreathe" and "Death".
  MissionBuilder& Sprite(const std::string& path, const FigureLook& look = {});
  // A figure that walks: standing, crouched and prone collections in the look's colour, the
  // breathing, walking and running sequences of each posture with their move distances
  // (kWalkStep and friends, world units per frame), the posture changes, footstep events on
  // every second frame, and "Death".
  MissionBuilder& WalkerSprite(const std::string& path, const FigureLook& look = {});
  // A door of one direction and four frames from shut to open, with the sequences "default",
  // "Closed", "Opening", "Opened" and "Closing".
  MissionBuilder& DoorSprite(const std::string& path, const FigureLook& look = {});
  MissionBuilder& Prototype(const std::string& entPath, const std::string& className, const EshBuilder& props);
  MissionBuilder& File(const std::string& path, const Bytes& bytes);
  MissionBuilder& File(const std::string& path, const std::string& text);

  // Placed entities; each returns its slot number.
  uint16_t Place(const std::string& className, const EshBuilder& props);
  uint16_t Placed(const std::string& className, const std::string& entPath, const Cell& cell,
                  EshBuilder extra = {});
  uint16_t SpawnPoint(const Cell& cell, int32_t team);
  uint16_t Actor(const std::string& entPath, const Cell& cell, int32_t team, EshBuilder extra = {});
  uint16_t Light(const Cell& cell, float radius, int32_t flickerMs = 0, const std::string& intensity = "");

  // The standard tables: "tables/races.txt" with one race and its punch and kick, the
  // weapon entities they name, and "tables/aitable.txt" with the natures given.
  MissionBuilder& RaceTables();
  MissionBuilder& AiTable(const std::vector<std::string>& natures = {"Default", "Brute"});

  // The world's inflated stream (map, entity file, then the sections), and the whole file.
  Bytes WorldStream() const;
  Bytes WorldBytes() const;
  // Every file and the mission under the root.
  void Write(const std::string& root) const;
};

// A plain mission: a floor, a wall, a spawn point for team 0 and the standard tables, with
// sprites and prototypes for a soldier, a crate, a rifle lying about, a door, a jeep and its
// gun, all placed on it.
MissionBuilder SampleMission();
// The sample mission with two more soldiers of the player's team near the jeep, "gunner"
// (entity 7), who holds a rifle of his own, "Gunner Rifle", and "relief" (entity 8), and one
// more of the enemy's in the open east of the wall, "raider" (entity 9).
MissionBuilder RidersMission();

// A large synthetic mission: `protos` tile prototypes, `tiles` placed tiles, `entities`
// placed entities drawn with `sprites` sprites.
MissionBuilder SyntheticMission(int protos, int tiles, int entities, int sprites);

}  // namespace fixture
