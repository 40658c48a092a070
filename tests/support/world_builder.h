// Writes mission worlds (".mis") and world saves for tests, straight from the format
// description: the optional `<saveh>` header, the `<world>` container with its zlib stream,
// and the blocks of the stream in the order they are added (map manager, entity file, save
// prefix, and any further section such as trigger scripts).
//
//   fixture::EntityListBuilder ents;
//   ents.Entity("Actor", fixture::EshBuilder().String("EntPath", "entities/guard.ent"));
//   fixture::MapManagerBuilder map;
//   map.Proto("tiles/floor.til").Region().Tile(1, {0, 0, 0, 3, 0, 3});
//   fixture::WorldBuilder world;
//   world.MapManager(map).Entities(ents);
//   fixture::Bytes mis = world.Build();
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/esh_builder.h"
#include "support/files.h"
#include "support/tile_builder.h"

namespace fixture {

// An `<entity_file>` block: class names, then numbered slots, each occupied slot followed by
// its property block.
struct EntityListBuilder {
  struct Slot {
    uint16_t idA = 0;
    uint16_t idB = 0;
    uint16_t classIndex = 0xFFFF;
    std::optional<EshBuilder> props;  // written after the record when set
  };

  int version = 3;
  std::vector<std::string> classes;
  bool wideClasses = false;
  std::vector<std::string> secondTable;  // written for versions 0 and 1 only
  std::vector<Slot> slots;
  std::optional<uint16_t> slotCount;  // default: slots + 1
  std::optional<uint16_t> liveCount;  // default: the occupied slots
  uint16_t extraWord = 0;

  EntityListBuilder& Version(int value);
  // The index of a class name, added at the end of the table when new.
  uint16_t ClassIndex(const std::string& name);
  // An occupied slot of that class; its ids default to the slot number and 1.
  EntityListBuilder& Entity(const std::string& className, const EshBuilder& props);
  EntityListBuilder& Entity(const std::string& className, const EshBuilder& props, uint16_t idA, uint16_t idB);
  EntityListBuilder& Empty(uint16_t idA = 0, uint16_t idB = 0);
  // A slot record with any class index and no property block (damaged files).
  EntityListBuilder& RawSlot(uint16_t idA, uint16_t idB, uint16_t classIndex);

  void AppendTo(ByteWriter& out) const;
  Bytes Build() const;
};

// A tile prototype of the map manager: its name and its tile header, written in the version
// 10 layout without a token (its frames are not written).
struct TileProtoSpec {
  std::string name;
  TileSpec tile;
};

// One placed tile: 2 + 2 bytes, then thirteen 32-bit values.
struct PlacedTile {
  int16_t proto = 0;
  uint16_t flags = 0;
  std::array<int32_t, 6> box = {0, 0, 0, 0, 0, 0};  // x0, y0, z0, x1, y1, z1 in cells
  std::array<int32_t, 7> extra = {0, 0, 0, 0, 0, 0, 0};
};

// The element size of a `<region>` block.
constexpr size_t kPlacedTileBytes = 56;

// A `<mapManager>` block: header, prototype names, prototype records, bounds and regions.
struct MapManagerBuilder {
  struct Region {
    int version = 8;
    std::vector<PlacedTile> tiles;
    std::optional<int32_t> count;  // default: the tiles' number
  };

  int version = 50;
  std::array<uint32_t, 15> header = {};
  std::vector<TileProtoSpec> protos;  // prototype 0 is written with its name only
  std::optional<int32_t> tileCountHint;  // default: every placed tile
  std::array<int32_t, 3> boundsMin = {0, 0, 0};
  std::array<int32_t, 3> boundsMax = {63, 7, 63};
  std::vector<Region> regions;

  // Header values 0-2 and 3-5 as floats.
  MapManagerBuilder& Ambient(float r, float g, float b);
  MapManagerBuilder& ExtraColour(float r, float g, float b);
  MapManagerBuilder& Bounds(std::array<int32_t, 3> lo, std::array<int32_t, 3> hi);
  MapManagerBuilder& Proto(const TileProtoSpec& spec);
  MapManagerBuilder& Proto(const std::string& name);
  MapManagerBuilder& Region(int regionVersion = 8);
  // A tile in the region added last (one is started when there is none).
  MapManagerBuilder& Tile(int16_t proto, std::array<int32_t, 6> box, uint16_t flags = 0);
  MapManagerBuilder& Tile(const PlacedTile& tile);

  void AppendTo(ByteWriter& out) const;
  Bytes Build() const;
};

// The start of a save stream: the name as a 16-bit tagged string, `<sgd>` 5 with its fields,
// the string lists and `<SSG>` 1.
struct SavePrefixSpec {
  std::string name;
  bool wide = true;
  float time = 0;
  int32_t ticks = 0;
  float time2 = 0;
  std::vector<std::string> strings;
  std::vector<std::vector<std::string>> lists;
};
Bytes SavePrefixBytes(const SavePrefixSpec& spec);

// The `<saveh>` header in front of a save's `<world>` token.
struct SaveHeaderSpec {
  int version = 2;
  std::string name;
  bool wide = true;
  std::array<std::string, 4> strings;
  // Palette sizes of the eight thumbnail images (0: no palette) and their data sizes.
  std::array<uint32_t, 8> paletteSizes = {};
  std::array<uint32_t, 8> dataSizes = {};
};
void AppendSaveHeader(ByteWriter& out, const SaveHeaderSpec& spec);

// The whole file: optional save header, `<world>` token, the two size fields and the
// stream compressed with zlib.
struct WorldBuilder {
  int version = 1;
  std::optional<SaveHeaderSpec> saveHeader;
  std::optional<int32_t> sizeHint;  // default: the stream's size
  int level = 6;                    // zlib compression level
  std::vector<Bytes> sections;      // the stream, in order

  WorldBuilder& Section(const Bytes& bytes);
  WorldBuilder& MapManager(const MapManagerBuilder& map);
  WorldBuilder& Entities(const EntityListBuilder& ents);
  WorldBuilder& SavePrefix(const SavePrefixSpec& spec);
  WorldBuilder& SaveHeader(const SaveHeaderSpec& spec);

  // The inflated stream: every section in order.
  Bytes Stream() const;
  Bytes Build() const;
};

// The container around an already built stream.
Bytes WorldContainer(const Bytes& stream, int version = 1, std::optional<int32_t> sizeHint = {},
                     const std::optional<SaveHeaderSpec>& saveHeader = {}, int level = 6);
// The container around a stream already packed with zlib, announcing `streamSize` in both size
// fields (the first one is `sizeHint` when given).
Bytes PackedWorldContainer(const Bytes& packed, int32_t streamSize, int version = 1,
                           std::optional<int32_t> sizeHint = {}, const std::optional<SaveHeaderSpec>& saveHeader = {});

// A deflate stream of `head`, then `block` `count` times, then `tail`: zlib's format, or raw
// deflate as zip members hold it. Only the first three blocks are deflated: flushed to a byte
// boundary, every block after the first packs to the same bytes (the block fills deflate's
// window, so each one sees the same window), which are repeated. So a stream of gigabytes takes
// a few milliseconds and about a thousandth of its size.
Bytes DeflateRepeated(const Bytes& head, const Bytes& block, uint64_t count, const Bytes& tail,
                      bool zlibWrapper = true);
// A zlib stream of `head` followed by `zeroMiB` MiB of zero bytes.
Bytes ZlibWithZeros(const Bytes& head, uint32_t zeroMiB);

// A plausible mission of the given size: `protos` tile prototypes, `tiles` placed tiles over
// regions of up to 1000, `entities` units, items and markers with frames and names.
WorldBuilder SyntheticWorld(int protos, int tiles, int entities);

}  // namespace fixture
