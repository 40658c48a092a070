// The running campaign: the campaign file and tables, the core missions with their states,
// the squad's place and travel on the world map, the roster, the recruit pool, the
// quartermaster's stock, the campaign variables and clock, the mission snapshot a save
// carries, the fields of the next save header, and a log of what happened.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "campaign/campaign_file.h"
#include "campaign/campaign_tables.h"
#include "resource/esh.h"
#include "resource/text_format.h"

namespace game {

struct RosterItem {
  std::string name;
  std::string displayName;
  std::string itemType;
  std::string entityPath;  // the item is given back by this path
  std::string sprite;
  int32_t count = 1;
  // Carried out of a mission: a weapon's rounds in its magazine (-1: a full one) and, for an item
  // that no entity file gives back (one defined inside a unit's file), the whole item as its
  // property block, kept under the class `name`.
  int32_t loadedRounds = -1;
  qs::Esh definition;
};

// Hand 1, hand 2 and the armour worn.
constexpr size_t kHeldSlots = 3;

struct RosterMember {
  std::string entityPath;  // identifies the member
  std::string nameKey;     // "Display Name" of the entity
  std::string rank;
  std::string extraText;   // carried through saves unchanged
  int32_t hp = 0;
  int32_t maxHp = 0;
  int32_t xp = 0;
  int32_t level = 1;
  bool dead = false;
  std::string hand1;
  std::string hand2;
  std::string armour;
  int32_t ammo = 0;  // rounds loaded in the hand-1 weapon
  std::vector<RosterItem> pack;
  bool inSquad = true;  // goes into the next mission
  // The gear above is all the member carried out of its last mission: the next mission hands
  // over exactly that in place of what the unit's file starts with. False until a mission ends.
  bool carried = false;
  // With `carried`: the kHeldSlots items in hand 1, hand 2 and worn (paths as in hand1, hand2
  // and armour, or a definition; nothing for an empty slot), else none: a roster read from a
  // save keeps no room for gear nobody carried. Hand 1's rounds are `ammo`.
  std::vector<RosterItem> held;
  // The shell's link between the member and its entity in the running mission; not saved.
  uint64_t missionLink = 0;
};

// What one step of world-map travel rolled.
struct EncounterRoll {
  bool happened = false;
  std::string name;     // the special mission's name, or the forces' names joined with "+"
  std::string mapPath;  // the mission to enter; empty when the tile weighs no landscape
  int32_t roll = 0;
  int32_t threshold = 0;
  int32_t specialIndex = -1;  // -1 for a force encounter
  std::vector<std::string> units;
  std::vector<int32_t> unitCounts;
};

// The header of a save as the save/load list shows it.
struct SaveGameHeader {
  std::string saveName;
  std::string title;
  std::string location;
  std::string dateLine;
  int32_t version = 0;
};

struct SaveSlot {
  std::string path;
  std::string label;
  SaveGameHeader header;
};

// A save written before saves named the core mission being played.
constexpr int32_t kMissionCoreUnknown = -2;

// The most members a squad takes into a mission.
constexpr int kMaxDeployed = 6;
// The most units one rolled force brings into an encounter; a force file asking for more is
// damaged or hostile, and each unit costs a draw and an entry.
constexpr int32_t kMaxForceUnits = 100;

struct CampaignState {
  struct SavePortrait {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA, width * height * 4
    int32_t id = 0;
  };

  CampaignFile file;
  CampaignTables tables;
  std::string campaignPath;
  std::vector<CoreMission> cores;
  double posX = 0, posY = 0;
  double targetX = 0, targetY = 0;
  double spareX = 0, spareY = 0;
  bool travelling = false;
  int32_t targetMission = -1;  // index into `cores`
  uint32_t seed = 1;
  std::vector<uint8_t> shotPixels;  // RGBA, shotWidth * shotHeight * 4
  int32_t shotWidth = 0, shotHeight = 0;
  std::string title;
  std::string location;
  std::string missionName;
  std::vector<SavePortrait> portraits;  // at most six are saved
  int64_t clock = 0;  // campaign clock in ms
  std::vector<RosterMember> roster;
  std::vector<std::string> pool;
  std::map<std::string, int32_t> stock;
  std::map<std::string, std::string> vars;
  std::string currentMission;
  int32_t reputation = 0;
  bool encountersOn = true;
  float travelSpeed = 1.0f;
  int64_t encounterTimer = 0;
  // The core mission being played, as the shell entered it (index into `cores`; -1 an encounter
  // or none); after LoadSave the one the save names, kMissionCoreUnknown when it does not say.
  int32_t missionCore = -1;
  std::vector<uint8_t> snapshot;  // the mission's world save, when a mission was running
  std::string snapshotName;
  std::vector<std::string> log;
  // The campaign file as read, before the tables replaced any of its lists: every New starts
  // from a copy of it, so a second campaign never inherits the first one's changes.
  CampaignFile fileAsRead;

  // Starts a new campaign from the game folder. False only when the campaign file fails.
  bool New(const std::string& folder, std::string* error);
  void ApplyTag(const std::string& tag);
  int FindCore(const std::string& name) const;
  void SetMissionState(const std::string& name, int32_t state);
  void SetVar(const std::string& name, const std::string& value);
  std::string Var(const std::string& name) const;
  std::vector<std::string> DeployedPaths() const;
  int SquadLevel() const;
  // One line into `log`, cut to 1023 characters. Names from the campaign file and the save go
  // in whole; the shell escapes the line for the terminal.
  template <class... A>
  void Logf(qs::FormatText<std::type_identity_t<A>...> format, const A&... args) {
    AddLogLine(qs::Format(format, args...));
  }
  void AddLogLine(std::string line);

  // Roster changes the recruit screen asks for; false with a message for a bad index or a
  // full squad.
  bool Hire(int poolIndex, std::string* error);      // pool entry -> roster member in the squad
  bool Dismiss(int rosterIndex, std::string* error);  // roster member -> back to the pool
  bool SetDeployed(int rosterIndex, bool inSquad, std::string* error);
  int DeployedCount() const;  // living members in the squad

  // World-map travel.
  void SetDestination(double x, double y);
  int Rand();
  void RevealFog(double x, double y);
  EncounterRoll Step(double frameMs);

  // Saves. A failed save leaves any older file at the path untouched; a failed load leaves
  // the state untouched.
  bool Save(const std::string& path, const std::string& label, std::string* error) const;
  std::vector<uint8_t> SaveBytes(const std::string& saveName) const;
  bool LoadSave(const std::string& path, std::string* error);
  bool LoadSaveBytes(const std::vector<uint8_t>& bytes, std::string* error);
  static bool ReadHeaderOnly(const std::string& path, SaveGameHeader* header, std::string* error);
};

}  // namespace game
