// Writes campaign files ("campaigns/iwk.cam"), BMP terrain maps and save games for tests and
// the sample game, straight from the format descriptions (not through the engine's writer).
//
//   fixture::CampaignFileBuilder cam;
//   cam.Grid(2, 2, 32).Core(fixture::EshBuilder().String("Name", "Depot").Int("Radius", 20));
//   fixture::Bytes bytes = cam.Build();
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/zar_builder.h"

namespace fixture {

// One tile of the world-map grid.
struct CampaignTileSpec {
  std::string tag = "<campaign_tile>";
  std::vector<int32_t> forceWeights;
  std::vector<int32_t> specialChances;
  std::vector<int32_t> landscapeWeights;
  std::optional<ZarSpec> art;
  std::optional<int32_t> forceCount;  // written in place of forceWeights.size()
};

struct ForceSpec {
  std::string tag = "<random_force>";
  std::string name;
  std::string note;
  int32_t minCount = 1;
  int32_t maxCount = 1;
  bool enabled = true;
  std::vector<std::string> units;
  std::vector<int32_t> counts;
  std::vector<int32_t> weights;
  std::string note2;
};

struct StockRuleSpec {
  std::string tag;
  std::string item;
  int32_t count = 0;
};

struct RecruitRuleSpec {
  std::string tag;
  std::string recruit;
  std::string action;
};

struct CampaignFileBuilder {
  std::string tag = "<campaign>";
  int version = 7;
  std::optional<std::string> reference;  // the reference form: no grid follows
  int32_t columns = 0, rows = 0, tilePixels = 32;
  std::vector<CampaignTileSpec> tiles;  // column-major; missing ones are written empty
  bool writeTiles = true;               // false leaves the tiles out (a damaged file)
  std::optional<Bytes> bitmap;
  int32_t valueColumns = 0, valueRows = 0;
  std::vector<int32_t> values;  // column-major
  std::string currentMission;
  std::string varTag = "varTableHeader";
  std::vector<std::string> varValues;
  std::vector<std::string> varNames;
  float spareX = 0, spareY = 0, startX = 0, startY = 0;
  std::vector<EshBuilder> cores;
  std::vector<EshBuilder> specials;
  std::vector<ForceSpec> forces;
  std::vector<std::string> landscapes;
  std::vector<std::string> prefabs;
  std::vector<StockRuleSpec> stock;
  std::vector<std::string> droppedStrings;
  std::vector<int32_t> skippedInts;
  std::vector<RecruitRuleSpec> recruits;

  CampaignFileBuilder& Grid(int32_t c, int32_t r, int32_t pixels);
  CampaignTileSpec& TileAt(int32_t c, int32_t r);  // grows `tiles` as needed
  CampaignFileBuilder& Var(const std::string& name, const std::string& value);
  CampaignFileBuilder& Core(const EshBuilder& props);
  CampaignFileBuilder& Special(const EshBuilder& props);

  Bytes Build() const;
};

// A core mission's property block as the campaign file stores it.
EshBuilder CoreProps(const std::string& name, const std::string& missionFile, int32_t x, int32_t y,
                     std::optional<int32_t> radius = {}, const std::string& state = "");

// An uncompressed BMP whose green channel is `green` (width * height, row 0 at the top).
// 8-bit files get a grey palette; `bottomUp` stores the last row first, as most BMPs do.
Bytes BmpBytes(int32_t width, int32_t height, int bits, const std::vector<uint8_t>& green, bool bottomUp = true);

// ---- save games ----

// A picture of a save header: written in the 3-3-2 colour cube, runs of at most 63 pixels.
struct SaveImageSpec {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // empty: an empty image
};

// The colour of 3-3-2 palette entry `index` as R, G, B bytes.
std::array<uint8_t, 3> CubeColour(uint8_t index);
// A picture of 3-3-2 colours (alpha 255) in a repeating pattern.
std::vector<uint8_t> CubePicture(int32_t width, int32_t height, uint32_t seed);

struct SaveHeaderBuilder {
  int version = 2;
  std::string saveName, title, location, dateLine;
  std::array<SaveImageSpec, 8> images;  // screenshot, thumbnail, six portraits
  std::array<int32_t, 6> ids = {};
  void AppendTo(ByteWriter& out) const;
};

struct CoreSaveSpec {
  std::string name;
  int32_t locX = 0, locY = 0, radius = 37;
  std::string missionFile;
  std::string state = "Covered";
  bool bunker = false;
};

struct SpecialSaveSpec {
  std::string name;
  int32_t radius = 20;
  std::string missionFile;
  bool shouldMorph = false;
};

// The first blob of a save.
struct CampaignSectionBuilder {
  std::string tag = "<campaign>";
  uint8_t reference = 1;
  std::string campaignPath;
  int32_t columns = 0, rows = 0;
  std::string currentMission;
  int64_t clock = 0;
  std::string varTag = "varTableHeader";
  std::vector<std::string> varNames, varValues;
  float spareX = 0, spareY = 0, posX = 0, posY = 0;
  std::vector<CoreSaveSpec> cores;
  std::vector<EshBuilder> rawCores;  // written after `cores`, for odd blocks
  std::vector<SpecialSaveSpec> specials;
  std::vector<ForceSpec> forces;  // written with version 2 whatever their tag
  std::vector<std::string> landscapes, prefabs;
  std::vector<StockRuleSpec> stock;
  std::vector<RecruitRuleSpec> recruits;
  std::string missionName;
  Bytes Build() const;
};

struct RosterItemSpec {
  std::string name, displayName, itemType, entityPath, sprite;
  int32_t count = 1;
  // In the gear record only: a weapon's magazine and the item's definition block (empty: none).
  int32_t loadedRounds = -1;
  Bytes definition;
};

// A member's entry of the gear record: its hands and armour, and its whole pack again.
struct RosterGearSpec {
  std::array<RosterItemSpec, 3> held;
  std::vector<RosterItemSpec> pack;
};

struct RosterMemberSpec {
  std::string entityPath, nameKey, rank, extraText;
  int32_t hp = 0, maxHp = 0, xp = 0, level = 1;
  bool dead = false, inSquad = true;
  std::string hand1, hand2, armour;
  int32_t ammo = 0;
  std::vector<RosterItemSpec> pack;
  std::optional<RosterGearSpec> gear;  // absent: the member carried nothing out of a mission
};

struct RosterSectionBuilder {
  std::vector<RosterMemberSpec> members;
  std::vector<std::string> pool;
  std::vector<std::pair<std::string, int32_t>> stock;  // in key order
  int32_t reputation = 0;
  bool encountersOn = true;
  int32_t targetMission = -1;
  bool travelling = false;
  float targetX = 0, targetY = 0;
  uint32_t seed = 1;
  // The gear record after the last field ("<vx4k_gear>" 1): the core mission being played, then
  // per member a flag and its gear. Absent: an older save, which ends with the seed.
  std::optional<int32_t> gearCore;
  Bytes Build() const;
};

struct SaveGameBuilder {
  std::optional<SaveHeaderBuilder> header = SaveHeaderBuilder{};
  std::string listTag = "<campaign_save>";
  std::vector<std::pair<std::string, Bytes>> blobs;
  std::optional<Bytes> trailingRoster;  // the roster section after the blob list

  Bytes Build() const;
};

}  // namespace fixture
