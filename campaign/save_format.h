// The pieces of the save-game format shared by the save files of this folder: the byte
// writer, the header images, and the campaign and roster sections read into scratch records
// that a load applies only once the whole file has read.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "campaign/campaign_state.h"
#include "resource/memory_budget.h"
#include "resource/reader.h"

namespace game::save {

// A growable buffer for the three blocks of a save; every text is a 16-bit tagged string.
struct Writer {
  std::vector<uint8_t> bytes;

  void Token(const std::string& tag, int version);
  void Str(const std::string& text);
  void StrVec(const std::vector<std::string>& list);
  void U8(uint8_t value);
  void U32(uint32_t value);
  void F32(float value);
  void Raw(const std::vector<uint8_t>& data);
};

// The edge of the largest picture a save header may carry; the game writes 280 x 165 at most.
constexpr int32_t kMaxImageEdge = 1024;
// Blobs above this size are passed over when loading.
constexpr uint32_t kMaxBlobBytes = 20000000;
// The largest save file a load reads: a header of eight pictures at the largest edge (about
// 9 MB) and three blobs of the largest size read (campaign, mission and roster) fit with room
// to spare. A larger file is refused before it is read.
constexpr uint64_t kMaxSaveBytes = uint64_t{128} << 20;
// The most memory the lists a load reads from one save may take: members, packs, gear, pool,
// stock, variables and core missions, with their strings and property blocks. A campaign's lists
// take kilobytes; a save whose lists would take more is refused as it is read.
constexpr uint64_t kMaxListMemory = uint64_t{256} << 20;
// The save list reads at most this much of each file for its header: the header a save carries
// (a 280 x 165 screenshot, a thumbnail and six portraits, each with its palette) takes about
// 75 KB, and a header that does not fit leaves its row without details.
constexpr uint64_t kMaxHeaderBytes = uint64_t{1} << 20;

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // empty for an empty image
};

// The pictures of a header a load keeps (not the thumbnail) and the six portrait ids.
struct HeaderImages {
  Image screenshot;
  std::array<Image, 6> portraits;
  std::array<int32_t, 6> portraitIds = {};
};

// Appends a version-4 <zar> image in the fixed 3-3-2 palette; an empty image when the size is
// not positive or the pixels do not cover it.
void WriteImage(Writer& w, int32_t width, int32_t height, const std::vector<uint8_t>& rgba);

// Reads the <saveh> header. False (the reader put back where it was) when the first token is
// not "<saveh>"; false when a picture block is malformed or the reader failed. With `images`
// the pictures a load keeps are decoded; one that is too large for its bytes or the limit stays
// empty.
bool ReadSaveHeader(qs::Reader& r, SaveGameHeader* header, HeaderImages* images);

// "Jan 1 2197.  06:29" for a campaign clock in ms.
std::string FormatSaveTimestamp(int64_t clockMs);

// The form of a path stored in a save: from its first known root folder on, else its file name.
std::string GameRelativePath(const std::string& path);

// What the campaign section of a save restores.
struct CampaignSection {
  std::string campaignPath;
  std::string currentMission;
  int64_t clock = 0;
  std::map<std::string, std::string> vars;
  double spareX = 0, spareY = 0, posX = 0, posY = 0;
  std::vector<CoreMission> cores;
};

void WriteCampaignSection(Writer& w, const CampaignState& state);
// Charges what it builds to `budget`; lists that would take more make the section bad.
bool ReadCampaignSection(qs::Reader& r, CampaignSection* section, qs::MemoryBudget& budget);

// What the roster section restores.
struct RosterSection {
  std::vector<RosterMember> roster;
  std::vector<std::string> pool;
  std::map<std::string, int32_t> stock;
  int32_t reputation = 0;
  bool encountersOn = false;
  int32_t targetMission = 0;
  bool travelling = false;
  double targetX = 0, targetY = 0;
  uint32_t seed = 0;
  int32_t missionCore = kMissionCoreUnknown;
};

constexpr const char* kRosterTag = "<vx4k_roster>";
// Follows the roster section's last field, where readers that do not know it stop: the core
// mission being played and the gear each member carried out of its last mission.
constexpr const char* kSquadGearTag = "<vx4k_gear>";

void WriteRosterSection(Writer& w, const CampaignState& state);
// False when the first token is not the roster's (nothing read), the section is cut short, or
// the gear record after it does not read whole or does not fit the roster.
bool ReadRoster(qs::Reader& r, RosterSection* section, qs::MemoryBudget& budget);

}  // namespace game::save
