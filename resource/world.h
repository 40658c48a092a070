// Mission worlds (".mis") and world saves: an optional `<saveh>` header, a `<world>` token,
// two size fields and a zlib stream of tagged blocks (map manager, entity file, trigger
// scripts and, in a save, a save prefix).
//
// A world keeps the parsed map and entity file plus the stream bytes before and after the
// entity file, so a save can be rebuilt with a rewritten entity file and everything else
// untouched.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/entity_file.h"
#include "resource/tile.h"

namespace qs {

// The largest inflated stream a world may have: a stream that inflates beyond it is refused
// (a decompression bomb), and a save whose stream would exceed it is not written. A mission's
// stream is a few megabytes; the limit leaves room for the entity file, the tiles and the bytes
// kept around them, with the mission's script and a save of it, to stay well under a gigabyte.
constexpr uint64_t kWorldStreamLimit = uint64_t{128} << 20;
// The largest world file read: the stream stored unpacked, its container and a save header.
constexpr uint64_t kWorldFileLimit = kWorldStreamLimit + (uint64_t{1} << 20);

// A world save that travels inside a save game (a mission snapshot) is megabytes, and its
// stream compresses 3 to 10 times. It may inflate to at most kSaveStreamRatio times its own
// size: never less than the floor, so that any small save loads whatever its data, and never
// more than the ceiling. The writer keeps every save it makes within that limit.
constexpr uint64_t kSaveStreamRatio = 64;
constexpr uint64_t kSaveStreamFloor = uint64_t{16} << 20;
constexpr uint64_t kSaveStreamCeiling = kWorldStreamLimit;

// The largest stream a world save of `fileBytes` bytes may inflate to.
uint64_t SaveStreamLimit(uint64_t fileBytes);

// The map a mission snapshot (the world save a save game carries) resumes, its world read as the
// resume reads it. False with the reason ("bad mission world: ..." or "mission world names no
// map") when the mission could not resume from it.
bool SnapshotMapName(const uint8_t* bytes, size_t size, std::string* mapName, std::string* error);

struct SectionInfo {
  std::string tag;  // including "<" and ">"
  int32_t version = 0;  // of the first occurrence
  uint64_t firstOffset = 0;
  uint64_t count = 0;
};

struct TileProto {
  std::string name;
  TileHeader header;
  uint64_t useCount = 0;  // placed tiles that refer to it
};

constexpr uint16_t kTileHidden = 0x0080;

struct TileInstance {
  int16_t proto = 0;   // index into World::tileProtos
  uint16_t flags = 0;  // kTileHidden; other bits kept
  int32_t x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;  // box in cells
  std::array<int32_t, 7> extra = {0, 0, 0, 0, 0, 0, 0};
  int32_t region = 0;
};

struct World {
  std::string path;
  int32_t version = 0;  // of the <world> token
  uint64_t fileSize = 0;
  uint64_t streamSize = 0;
  std::vector<SectionInfo> sections;  // by first occurrence
  bool isSave = false;
  std::string saveName;
  bool saveNameWide = false;
  bool hasSaveHeader = false;
  std::string saveHeaderName;
  std::vector<uint8_t> bytesBefore;  // the stream before the entity file
  std::vector<uint8_t> bytesAfter;   // the stream after it
  uint64_t entityFileOffset = 0;
  uint64_t entityFileEnd = 0;  // 0 until an entity file was parsed
  int32_t mapManagerVersion = 0;
  // 0-2 the ambient colour, 3-5 the extra colour (floats stored bit for bit); 6-14 kept.
  std::array<uint32_t, 15> mapHeader = {};
  std::vector<TileProto> tileProtos;
  int32_t tileCountHint = 0;
  std::array<int32_t, 3> boundsMin = {0, 0, 0};  // inclusive cell bounds x, y, z
  std::array<int32_t, 3> boundsMax = {0, 0, 0};
  int32_t regionCount = 0;
  std::vector<TileInstance> tiles;  // region after region, in file order
  int32_t classCount = 0;
  uint64_t eshCount = 0;
  EntityFile entities;
  // The largest stream this world inflates or writes.
  uint64_t streamLimit = kWorldStreamLimit;

  float MapHeaderFloat(int index) const;

  // Reads a whole file (host path or resource handle) and parses it.
  bool Load(const std::string& path, std::string* error);
  // Parses a container held in memory; called on a freshly constructed world.
  bool LoadFromMemory(const std::vector<uint8_t>& bytes, const std::string& label, std::string* error);
  bool LoadFromMemory(const uint8_t* bytes, size_t size, const std::string& label, std::string* error);

  void ScanSections(const std::vector<uint8_t>& stream);
  // Never fails: a parse error is left in `entities.error`.
  void ParseEntityFile(const std::vector<uint8_t>& stream);
  bool ParseMapManager(const std::vector<uint8_t>& stream, std::string* error);

  // The uncompressed head of a save stream: the name (which a loaded save reports as its
  // `saveName`), the `<sgd>` and `<SSG>` blocks with the times and tick count, and the lists.
  static std::vector<uint8_t> BuildSavePrefix(const std::string& name, float seconds, int32_t ticks,
                                              float seconds2, const std::vector<std::string>& strings,
                                              const std::vector<std::vector<std::string>>& lists);
  // The save file of this world; an empty prefix keeps the loaded `bytesBefore`. The output
  // is replaced only on success. A prefix whose name the loader would not recognise, or a
  // stream beyond `streamLimit`, fails.
  bool BuildSaveWorld(std::vector<uint8_t>* out, const std::vector<uint8_t>& prefix, std::string* error) const;
  // The same with `file` written in place of the world's own entity file: a writer edits a
  // copy of the entity file alone, not of the whole world.
  bool BuildSaveWorldOf(const EntityFile& file, std::vector<uint8_t>* out, const std::vector<uint8_t>& prefix,
                        std::string* error) const;
  // Builds the save and writes it to a host file through a temporary file in its folder.
  bool WriteSaveWorld(const std::string& path, const std::vector<uint8_t>& prefix, std::string* error) const;
};

// True when a stream begins as a save stream does: a tagged name of 1 to 1023 characters
// followed by "<sgd>" and a NUL. Fills the name (low byte of each 16-bit character) and its
// width when given.
bool ReadSaveName(const uint8_t* stream, uint64_t size, std::string* name, bool* wide);

}  // namespace qs
