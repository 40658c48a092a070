// The campaign definition file ("campaigns/iwk.cam"): the world map with its tiles, encounter
// weights, tile art and terrain speed map, the core and special missions, the random forces,
// the encounter maps, the pre-made characters and the stock and recruit rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

enum MissionState : int32_t {
  kMissionCovered = 0,
  kMissionUnCovered = 1,
  kMissionVisited = 2,
};

// "Covered", "UnCovered" or "Visited"; any other value reads as "Covered".
const char* MissionStateWord(int32_t state);

struct CampaignTile {
  int32_t revealState = 0;  // 0 hidden, 1 revealed
  std::vector<int32_t> forceWeights;      // by index into the forces
  std::vector<int32_t> specialChances;    // a percentage per special mission
  std::vector<int32_t> landscapeWeights;  // by index into the landscapes
  bool hasArt = false;
  int32_t artWidth = 0;
  int32_t artHeight = 0;
  uint64_t artOffset = 0;  // of the tile's <zar> token inside CampaignFile::bytes
  uint64_t artSize = 0;    // of the whole <zar> block
};

// The speed map of the world map at half its resolution, from the green channel of a BMP.
struct WorldTerrain {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> speed;  // width * height, row 0 at the top
  bool loaded = false;

  // 1 without a map; 0 outside it; else the grey value / 255 at (x / 2, y / 2).
  float Speed(double x, double y) const;
};

// Fills `terrain` from an uncompressed 8-, 24- or 32-bit BMP; leaves it untouched (not loaded)
// when the data does not qualify.
void DecodeBmpGrey(const uint8_t* bytes, uint64_t length, WorldTerrain* terrain);

struct CoreMission {
  std::string name;
  std::string missionFile;
  int32_t locX = 0;
  int32_t locY = 0;
  int32_t radius = 37;
  int32_t state = kMissionCovered;  // a MissionState
  bool isBunker = false;
  bool vehicleMission = false;
  bool specialMission = false;
};

// Whether the core mission's circle holds (x, y), rim included.
bool CoreHolds(const CoreMission& core, int32_t x, int32_t y);
// The index of the first core mission whose circle holds (x, y), rim included; -1 for none.
int CoreIndexAt(const std::vector<CoreMission>& cores, int32_t x, int32_t y);

struct SpecialMission {
  std::string name;
  std::string missionFile;
  int32_t radius = 20;
  bool shouldMorph = false;
  bool onceOnly = true;
  bool used = false;  // set by travel when the encounter fires
  int32_t x = -1;
  int32_t y = -1;
};

struct ForceMember {
  std::string unit;    // entity name placed in the encounter
  int32_t count = 0;   // carried per chosen unit into the roll
  int32_t weight = 0;  // chance weight when a unit is picked
};

struct ForceDef {
  std::string name;
  std::string note;
  int32_t minCount = 0;
  int32_t maxCount = 0;
  bool enabled = false;
  std::string note2;
  std::vector<ForceMember> members;
};

struct StockEntry {
  std::string tag;
  std::string item;
  int32_t count = 0;
};

struct RecruitEntry {
  std::string tag;
  std::string recruit;
  std::string action;  // "add" adds to the pool, anything else removes
};

struct CampaignFile {
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t tilePixels = 0;
  std::vector<CampaignTile> tiles;  // column-major: (c, r) is c * rows + r
  WorldTerrain terrain;
  std::vector<uint8_t> bytes;  // the whole file, for decoding tile art later
  std::string currentMission;
  float spareX = 0;
  float spareY = 0;
  float startX = 0;
  float startY = 0;
  std::vector<CoreMission> cores;
  std::vector<SpecialMission> specials;
  std::vector<ForceDef> forces;
  std::vector<std::string> landscapes;
  std::vector<std::string> prefabs;
  std::vector<StockEntry> stock;
  std::vector<RecruitEntry> recruits;
  std::vector<std::string> varNames;
  std::vector<std::string> varValues;
  int32_t version = 0;
  std::string summary;

  // Reads and parses the file, appending to the lists. False with one message on failure;
  // what was read before it stays.
  bool Load(const std::string& path, std::string* error);
  // The same over bytes already in memory (kept in `bytes` on success).
  bool LoadFromMemory(std::vector<uint8_t> data, std::string* error);

  const CampaignTile* TileAtPixel(int64_t x, int64_t y) const;
  CampaignTile* TileAtPixel(int64_t x, int64_t y);
  int CoreAtPixel(int32_t x, int32_t y) const { return CoreIndexAt(cores, x, y); }
  // Decodes the art of tile (column, row) into RGBA; false when it has none or it fails.
  bool TileArt(int32_t column, int32_t row, std::vector<uint8_t>* rgba) const;
};

}  // namespace game
