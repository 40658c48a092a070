/*
 * Builds world and save files in memory. EntityListBuilder and MapManagerBuilder collect their
 * parts and write them in file order; WorldBuilder stores finished sections, joins them in the
 * order they were added and compresses the result behind a world token, with an optional save
 * header in front. DeflateRepeated makes streams that unpack to very large data without holding
 * that data, and SyntheticWorld fills the builders with a repeatable map and entity list.
 */
#include "support/world_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace fixture {

// ---- entity file

EntityListBuilder& EntityListBuilder::Version(int value) {
  version = value;
  return *this;
}

// Returns the index of a known class or appends a new one, so the table keeps the order of first
// use and has no duplicates from this path.
uint16_t EntityListBuilder::ClassIndex(const std::string& name) {
  for (size_t i = 0; i < classes.size(); ++i) {
    if (classes[i] == name) return static_cast<uint16_t>(i);
  }
  classes.push_back(name);
  return static_cast<uint16_t>(classes.size() - 1);
}

EntityListBuilder& EntityListBuilder::Entity(const std::string& className, const EshBuilder& props) {
  // The default first id is the slot's 1-based position. Empty and raw slots count too, so an
  // entity added after two of them gets 3.
  return Entity(className, props, static_cast<uint16_t>(slots.size() + 1), 1);
}

EntityListBuilder& EntityListBuilder::Entity(const std::string& className, const EshBuilder& props, uint16_t idA,
                                             uint16_t idB) {
  Slot slot;
  slot.idA = idA;
  slot.idB = idB;
  slot.classIndex = ClassIndex(className);
  slot.props = props;
  slots.push_back(std::move(slot));
  return *this;
}

// Class index 0xFFFF marks a slot without an entity.
EntityListBuilder& EntityListBuilder::Empty(uint16_t idA, uint16_t idB) { return RawSlot(idA, idB, 0xFFFF); }

// Leaves `props` unset, so only the three header words are written and the slot does not count as
// live, whatever its class index. The index is not checked against the class table.
EntityListBuilder& EntityListBuilder::RawSlot(uint16_t idA, uint16_t idB, uint16_t classIndex) {
  Slot slot;
  slot.idA = idA;
  slot.idB = idB;
  slot.classIndex = classIndex;
  slots.push_back(std::move(slot));
  return *this;
}

void EntityListBuilder::AppendTo(ByteWriter& out) const {
  out.Token("<entity_file>", version).U32(static_cast<uint32_t>(classes.size()));
  for (const std::string& name : classes) out.Tagged(name, wideClasses);
  // The second string table exists only up to version 1; later versions go straight on to the slot
  // count.
  if (version <= 1) {
    out.U32(static_cast<uint32_t>(secondTable.size()));
    for (const std::string& s : secondTable) out.Tagged(s);
  }
  uint16_t live = 0;
  // A slot is live when it has properties.
  for (const Slot& s : slots) live += s.props ? 1 : 0;
  // The stored count is one more than the slots written: 23 slots give 24.
  out.U16(slotCount.value_or(static_cast<uint16_t>(slots.size() + 1)));
  // Only version 3 has this field, so the extra word moves by two bytes in other versions.
  if (version == 3) out.U16(liveCount.value_or(live));
  out.U16(extraWord);
  for (const Slot& s : slots) {
    out.U16(s.idA).U16(s.idB).U16(s.classIndex);
    if (s.props) s.props->AppendTo(out);
  }
}

Bytes EntityListBuilder::Build() const {
  ByteWriter w;
  AppendTo(w);
  return w.bytes;
}

// ---- map manager

namespace {

// Copies the float's bit pattern, as the header is kept in raw 32-bit words; 1.0f becomes
// 0x3F800000.
uint32_t BitsOf(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return bits;
}

void AppendPlacedTile(ByteWriter& out, const PlacedTile& t) {
  size_t start = out.Size();
  out.I16(t.proto).U16(t.flags);
  for (int32_t v : t.box) out.I32(v);
  for (int32_t v : t.extra) out.I32(v);
  // Guards the fixed record size: a field added to or removed from PlacedTile fails here instead
  // of shifting all later records.
  if (out.Size() - start != kPlacedTileBytes) throw std::logic_error("placed tile layout");
}

}  // namespace

MapManagerBuilder& MapManagerBuilder::Ambient(float r, float g, float b) {
  header[0] = BitsOf(r);
  header[1] = BitsOf(g);
  header[2] = BitsOf(b);
  return *this;
}

MapManagerBuilder& MapManagerBuilder::ExtraColour(float r, float g, float b) {
  header[3] = BitsOf(r);
  header[4] = BitsOf(g);
  header[5] = BitsOf(b);
  return *this;
}

MapManagerBuilder& MapManagerBuilder::Bounds(std::array<int32_t, 3> lo, std::array<int32_t, 3> hi) {
  boundsMin = lo;
  boundsMax = hi;
  return *this;
}

MapManagerBuilder& MapManagerBuilder::Proto(const TileProtoSpec& spec) {
  protos.push_back(spec);
  return *this;
}

MapManagerBuilder& MapManagerBuilder::Proto(const std::string& name) {
  TileProtoSpec spec;
  spec.name = name;
  return Proto(spec);
}

// Tiles added from now on go into this region, until the next call.
MapManagerBuilder& MapManagerBuilder::Region(int regionVersion) {
  regions.push_back({});
  regions.back().version = regionVersion;
  return *this;
}

MapManagerBuilder& MapManagerBuilder::Tile(int16_t proto, std::array<int32_t, 6> box, uint16_t flags) {
  PlacedTile t;
  t.proto = proto;
  t.flags = flags;
  t.box = box;
  return Tile(t);
}

MapManagerBuilder& MapManagerBuilder::Tile(const PlacedTile& tile) {
  // Tiles may be added without a Region call; the first then opens a region with the default
  // version.
  if (regions.empty()) Region();
  regions.back().tiles.push_back(tile);
  return *this;
}

void MapManagerBuilder::AppendTo(ByteWriter& out) const {
  out.Token("<mapManager>", version);
  for (uint32_t v : header) out.U32(v);
  out.U32(static_cast<uint32_t>(protos.size()));
  for (const TileProtoSpec& p : protos) out.Prefixed(p.name);
  // Names are written for all prototypes but headers only from the second on, so entry 0 is a name
  // alone.
  for (size_t i = 1; i < protos.size(); ++i) {
    // Works on a copy forced to version 10, so that WriteFlags uses the 16-bit layout that goes
    // with the token, whatever version the spec carries.
    TileSpec v10 = protos[i].tile;
    v10.version = 10;
    out.Token("<tile>", 10);
    WriteTileHeaderFields(out, v10);
  }
  int32_t placed = 0;
  for (const auto& r : regions) placed += static_cast<int32_t>(r.tiles.size());
  // The total over all regions, unless a hint is given; each region also states its own count
  // below.
  out.I32(tileCountHint.value_or(placed));
  for (int32_t v : boundsMin) out.I32(v);
  for (int32_t v : boundsMax) out.I32(v);
  out.U32(static_cast<uint32_t>(regions.size()));
  for (const auto& r : regions) {
    out.Token("<region>", r.version).I32(r.count.value_or(static_cast<int32_t>(r.tiles.size())));
    for (const PlacedTile& t : r.tiles) AppendPlacedTile(out, t);
  }
}

Bytes MapManagerBuilder::Build() const {
  ByteWriter w;
  AppendTo(w);
  return w.bytes;
}

// ---- saves

Bytes SavePrefixBytes(const SavePrefixSpec& spec) {
  ByteWriter w;
  w.Tagged(spec.name, spec.wide);
  w.Token("<sgd>", 5).F32(spec.time).I32(spec.ticks);
  // The fixed part between the ticks and the string count is 12 + 4 + 12 + 1 + 35 = 64 bytes. Only
  // `time2` and the single 1 are not zero in it.
  for (int i = 0; i < 12; ++i) w.U8(0);
  w.F32(spec.time2);
  for (int i = 0; i < 12; ++i) w.U8(0);
  w.U8(1);
  for (int i = 0; i < 35; ++i) w.U8(0);
  w.U32(static_cast<uint32_t>(spec.strings.size()));
  for (const std::string& s : spec.strings) w.Tagged(s, true);
  w.U32(static_cast<uint32_t>(spec.lists.size()));
  for (const auto& list : spec.lists) {
    w.U32(static_cast<uint32_t>(list.size()));
    for (const std::string& s : list) w.Tagged(s, true);
  }
  // Repeats the times and ticks given above, so both blocks agree.
  w.Token("<SSG>", 1).F32(spec.time).U32(0).F32(spec.time2).I32(spec.ticks).I32(spec.ticks);
  return w.bytes;
}

void AppendSaveHeader(ByteWriter& out, const SaveHeaderSpec& spec) {
  out.Token("<saveh>", spec.version).U8(0).Tagged(spec.name, spec.wide);
  // No count is written before these strings.
  for (const std::string& s : spec.strings) out.Tagged(s, true);
  // Eight images, each with its own palette size and data size. Without colours the flag is 0, and
  // the palette count, the colours and the shadow index are all left out.
  for (int i = 0; i < 8; ++i) {
    out.Token("<zar>", 4).U32(0).U32(0);
    uint32_t colours = spec.paletteSizes[i];
    out.U8(colours != 0 ? 1 : 0);
    if (colours != 0) {
      out.U32(colours);
      // A grey ramp: colour 1 is 0x010101 and colour 255 is 0xFFFFFF.
      for (uint32_t c = 0; c < colours; ++c) out.U32(c * 0x010101u);
      out.U8(0);  // shadow index
    }
    out.U32(spec.dataSizes[i]);
    // Filler that counts up and wraps after 255, so 300 bytes end in 43.
    for (uint32_t b = 0; b < spec.dataSizes[i]; ++b) out.U8(static_cast<uint8_t>(b));
  }
  for (int i = 0; i < 24; ++i) out.U8(0);
}

// ---- the container

WorldBuilder& WorldBuilder::Section(const Bytes& bytes) {
  sections.push_back(bytes);
  return *this;
}

// Build runs at once, so later changes to the builder do not reach the stored section.
WorldBuilder& WorldBuilder::MapManager(const MapManagerBuilder& map) { return Section(map.Build()); }
WorldBuilder& WorldBuilder::Entities(const EntityListBuilder& ents) { return Section(ents.Build()); }
WorldBuilder& WorldBuilder::SavePrefix(const SavePrefixSpec& spec) { return Section(SavePrefixBytes(spec)); }

WorldBuilder& WorldBuilder::SaveHeader(const SaveHeaderSpec& spec) {
  // Kept apart from the sections: it goes uncompressed before the world token, whenever it is set,
  // and a second call replaces it.
  saveHeader = spec;
  return *this;
}

Bytes WorldBuilder::Stream() const {
  Bytes stream;
  for (const Bytes& s : sections) stream.insert(stream.end(), s.begin(), s.end());
  return stream;
}

Bytes WorldBuilder::Build() const { return WorldContainer(Stream(), version, sizeHint, saveHeader, level); }

Bytes WorldContainer(const Bytes& stream, int version, std::optional<int32_t> sizeHint,
                     const std::optional<SaveHeaderSpec>& saveHeader, int level) {
  // Holds the buffer's capacity going into compress2 and the packed length coming out, hence the
  // resize after it.
  uLongf packed_size = compressBound(static_cast<uLong>(stream.size()));
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, stream.data(), static_cast<uLong>(stream.size()), level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  packed.resize(packed_size);
  // The true stream length is always passed on; `sizeHint` changes only the first of the two size
  // fields.
  return PackedWorldContainer(packed, static_cast<int32_t>(stream.size()), version, sizeHint, saveHeader);
}

// Takes data that is already packed and does not check it against `streamSize`, so the two may
// disagree.
Bytes PackedWorldContainer(const Bytes& packed, int32_t streamSize, int version, std::optional<int32_t> sizeHint,
                           const std::optional<SaveHeaderSpec>& saveHeader) {
  ByteWriter w;
  if (saveHeader) AppendSaveHeader(w, *saveHeader);
  w.Token("<world>", version).I32(sizeHint.value_or(streamSize)).I32(streamSize).Raw(packed);
  return w.bytes;
}

// Packs `head`, `count` copies of `block` and `tail` as one deflate stream while compressing at
// most three of the copies. Once the window holds nothing but block bytes, each further copy packs
// to the same bytes, so those can be appended again and again. With a count of 1000, 997 copies
// are plain appends.
Bytes DeflateRepeated(const Bytes& head, const Bytes& block, uint64_t count, const Bytes& tail, bool zlibWrapper) {
  // Deflate looks back at most 32768 bytes. A shorter block would leave older data within reach,
  // and the second and third copies could then pack differently.
  if (count > 0 && block.size() < 32768) throw std::runtime_error("a repeated block must fill deflate's window");
  z_stream zs{};
  // 15 adds the zlib header and checksum, -15 gives raw deflate data.
  if (deflateInit2(&zs, 9, Z_DEFLATED, zlibWrapper ? 15 : -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // Deflates `size` bytes and flushes to a byte boundary; the packed bytes.
  auto pack = [&zs](const uint8_t* data, size_t size, int flush) {
    Bytes out(deflateBound(&zs, static_cast<uLong>(size)) + 64);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, flush);
    // Input left over means that the output buffer was too small, and the piece would be cut
    // short.
    if ((rc != Z_OK && rc != Z_STREAM_END) || zs.avail_in != 0) throw std::runtime_error("deflate failed");
    out.resize(out.size() - zs.avail_out);
    return out;
  };
  const auto adlerOf = [](const Bytes& bytes) {
    return adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size()));
  };
  Bytes stream = pack(head.data(), head.size(), Z_SYNC_FLUSH);
  uLong adler = adlerOf(head);
  const uLong blockAdler = adlerOf(block);
  Bytes repeated;
  for (uint64_t i = 0; i < count; ++i) {
    // The first copy still sees `head` in the window, the second sees only the block and becomes
    // the pattern, and the third confirms it.
    if (i < 3) {
      Bytes packed = pack(block.data(), block.size(), Z_SYNC_FLUSH);
      // From the second block on the window holds the same bytes: the third must pack as the second.
      if (i == 2 && packed != repeated) throw std::runtime_error("blocks do not pack alike");
      if (i == 1) repeated = packed;
      stream.insert(stream.end(), packed.begin(), packed.end());
    } else {
      stream.insert(stream.end(), repeated.begin(), repeated.end());
    }
    // Works out the checksum of the joined data from the two checksums and the block's length, so
    // the repeated bytes are never summed again.
    adler = adler32_combine(adler, blockAdler, static_cast<z_off_t>(block.size()));
  }
  // The tail sees the window it would see after every block: the packer's own saw the same bytes.
  const Bytes end = pack(tail.data(), tail.size(), Z_FINISH);
  deflateEnd(&zs);
  stream.insert(stream.end(), end.begin(), end.end());
  if (zlibWrapper) {
    // Replace the checksum of what the packer saw with that of the whole stream.
    stream.resize(stream.size() - 4);
    adler = adler32_combine(adler, adlerOf(tail), static_cast<z_off_t>(tail.size()));
    // zlib stores the checksum with its highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(adler >> shift));
  }
  return stream;
}

Bytes ZlibWithZeros(const Bytes& head, uint32_t zeroMiB) {
  // The unit is a 1 MiB block of zeros, so `zeroMiB` is simply the repeat count.
  return DeflateRepeated(head, Bytes(size_t{1} << 20, 0), zeroMiB, {});
}

// ---- a synthetic mission

WorldBuilder SyntheticWorld(int protos, int tiles, int entities) {
  MapManagerBuilder map;
  map.Ambient(0.6f, 0.6f, 0.7f).ExtraColour(1.0f, 0.9f, 0.8f).Bounds({0, 0, 0}, {255, 15, 255});
  // Takes index 0, for which AppendTo writes no header. Real prototypes start at 1.
  map.Proto("");
  for (int i = 1; i < protos; ++i) {
    TileProtoSpec spec;
    spec.name = "tiles\\Desert\\Rock" + std::to_string(i) + ".til";
    uint8_t bytes[5] = {4, static_cast<uint8_t>(i % 3), 4, static_cast<uint8_t>(1 + i % 4), 0};
    std::copy(bytes, bytes + 5, spec.tile.headerBytes);
    spec.tile.headerValues[1] = 24;
    spec.tile.headerValues[2] = 12;
    map.Proto(spec);
  }
  for (int i = 0; i < tiles; ++i) {
    // A new region every 1000 tiles: 2500 tiles make regions of 1000, 1000 and 500. With no tiles
    // there is no region.
    if (i % 1000 == 0) map.Region();
    // Fills a 64 by 64 grid in steps of 4, then starts a new layer. Tile 4200 lands at x = 160, z
    // = 4, y = 1. The largest x and z are 252 + 3 = 255, the edge of the bounds above.
    int x = (i % 64) * 4, z = (i / 64 % 64) * 4, y = i / 4096;
    // Cycles through prototypes 1 to protos - 1; with 4 prototypes the tiles use 1, 2, 3, 1 and so
    // on. If only entry 0 exists, all tiles use it.
    int16_t proto = static_cast<int16_t>(protos > 1 ? 1 + i % (protos - 1) : 0);
    map.Tile(proto, {x, y, z, x + 3, y, z + 3}, i % 97 == 0 ? 0x0080 : 0);
  }

  static const char* const kKinds[][2] = {{"Actor", "entities/units/guard%d.ent"},
                                          {"Item", "entities/items/rifle%d.ent"},
                                          {"Door", "entities/doors/door%d.ent"},
                                          {"Light", "entities/lights/lamp%d.ent"}};
  EntityListBuilder ents;
  ents.Version(3);
  for (int i = 0; i < entities; ++i) {
    const auto& kind = kKinds[i % 4];
    char path[96];
    std::snprintf(path, sizeof path, kind[1], i % 10);
    // Rows of 60 with integer division: entity 125 stands at x = 5.25, z = 2.5.
    float x = static_cast<float>(i % 60) + 0.25f, z = static_cast<float>(i / 60 % 60) + 0.5f;
    EshBuilder props;
    props.String("EntPath", path)
        .String("Internal Name", std::string(kind[0]) + std::to_string(i))
        .String("Display Name", std::string(kind[0]) + " " + std::to_string(i))
        .Frame("frame", {1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, z})
        .Int("animationRotation", i % 8)
        .Int("Player Index", i % 4 == 0 ? 1 : -1)
        .Colour("Base", {0.5f, 0.4f, 0.3f, 1.0f, 0.0f})
        .Float("Hit Points", 40.0f)
        .Nested("Stats", EshBuilder().Int("Strength", 6).Int("Agility", 7));
    // Puts an empty slot before entities 0, 9, 18 and so on, which shifts the default ids after
    // it. 20 entities give 23 slots, a stored count of 24 and 20 live.
    if (i % 9 == 0) ents.Empty();
    ents.Entity(kind[0], props);
  }
  WorldBuilder world;
  // The map manager section comes before the entities in the stream.
  world.MapManager(map).Entities(ents);
  return world;
}

}  // namespace fixture
