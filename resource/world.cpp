/*
 * Turns the bytes of a world file into a filled World. LoadFromMemory steps over an optional save
 * header, reads the world token and inflates the rest into one in-memory stream, which is dropped
 * when it returns. ScanSections, ParseEntityFile and ParseMapManager then each search that stream
 * on their own, so none depends on where another stopped reading. ScanSections must still run
 * before ParseEntityFile, which takes a count from the section list. A load that fails returns
 * false with a message and leaves the fields filled so far as they are.
 */
#include "resource/world.h"
#include "resource/util.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "resource/inflate.h"
#include "resource/vfs.h"

namespace qs {

namespace {

constexpr uint64_t kDefaultInflateBuffer = 1048576;
// These ceilings are tested against counts read from the file before anything is sized or looped
// by them.
constexpr uint32_t kMaxTileProtos = 100000;
constexpr uint32_t kMaxRegions = 1000000;
constexpr uint32_t kMaxSaveNameLength = 1023;
// A world has a few dozen kinds of block. A stream of made-up tags must not grow the table
// without end: kinds first seen beyond this many are not listed.
constexpr size_t kMaxSectionKinds = 4096;

// A placed tile in a <region> block: proto (2), flags (2), the box (6 x 4), seven values (7 x 4).
constexpr uint64_t kTileInstanceBytes = 56;

const char kEntityFileMark[] = "<entity_file>";  // with its NUL: 14 bytes
const char kMapManagerMark[] = "<mapManager>";   // with its NUL: 13 bytes

// Reads exactly kTileInstanceBytes (2 + 2 + 24 + 28 = 56), so a change to the fields here must
// change that constant too. The region number is not in the record; the caller sets it and tests
// r.failed once after the whole record.
void ReadTileInstance(Reader& r, TileInstance* t) {
  t->proto = r.I16();
  t->flags = r.U16();
  t->x0 = r.I32();
  t->y0 = r.I32();
  t->z0 = r.I32();
  t->x1 = r.I32();
  t->y1 = r.I32();
  t->z1 = r.I32();
  for (int32_t& v : t->extra) v = r.I32();
}

// The first position p with p + `room` not beyond the end where `mark` and its NUL occur.
bool FindMark(const std::vector<uint8_t>& stream, const char* mark, size_t room, uint64_t* at) {
  // The length includes the terminating NUL, so the search matches the NUL in the stream as well.
  size_t length = std::strlen(mark) + 1;
  if (stream.size() < room) return false;
  auto found = std::search(stream.begin(), stream.end(), mark, mark + length);
  if (found == stream.end()) return false;
  uint64_t p = static_cast<uint64_t>(found - stream.begin());
  // A first match too near the end settles the matter, since a later one would be nearer still.
  if (p + room > stream.size()) return false;
  *at = p;
  return true;
}

// Inflates a zlib stream. The buffer starts at the size hint (1 MiB without one) and grows up
// to `limit`.
bool InflateStream(const uint8_t* in, uint64_t in_size, int32_t hint, uint64_t limit, std::vector<uint8_t>* out,
                   std::string* error) {
  // The hint comes from the file and sets only the starting size; zero or a negative value counts
  // as no hint.
  uint64_t start = hint > 0 ? static_cast<uint64_t>(hint) : kDefaultInflateBuffer;
  InflateResult result = InflateGrowing(in, in_size, 15, start, limit, out);
  switch (result.status) {
    case InflateStatus::kOk:
      return true;
    case InflateStatus::kInitFailed:
      return Fail(error, "inflateInit failed");
    case InflateStatus::kOverLimit:
      return Fail(error, "world stream larger than " + std::to_string(limit) + " bytes");
    case InflateStatus::kTruncated:
      return Fail(error, "zlib stream truncated");
    case InflateStatus::kZlibError:
      break;
  }
  return Fail(error, "zlib inflate error " + std::to_string(result.zlibCode));
}

// Skips the <saveh> header after its token; keeps its name.
bool SkipSaveHeader(Reader& r, std::string* name, std::string* error) {
  r.Skip(1);
  *name = r.TaggedString(nullptr);
  for (int i = 0; i < 4; ++i) r.TaggedString(nullptr);
  // Eight image records follow. Each is 8 bytes, a palette flag, an optional palette, then a
  // length and that many data bytes. The empty record that BuildSaveWorldOf writes is 13 zero
  // bytes: 8 skipped, 1 for the flag, 4 for the length.
  for (int i = 0; i < 8; ++i) {
    std::string tag;
    int version = 0;
    r.FormatToken(&tag, &version);
    if (tag != "<zar>") return Fail(error, "bad <zar> in the save header: '" + Visible(tag) + "'");
    r.Skip(8);
    if (r.U8() != 0) {
      uint32_t entries = r.U32();
      if (entries > 65536) return Fail(error, "implausible palette in the save header");
      // A palette takes 4 bytes an entry and one byte more: 256 entries skip 1025 bytes.
      r.Skip(uint64_t{entries} * 4 + 1);
    }
    r.Skip(r.U32());
  }
  r.Skip(24);
  // One test covers every read above, so the name may already be set when this fails.
  if (r.failed) return Fail(error, "truncated <saveh> block");
  return true;
}

bool IsTagChar(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A block token at `pos`: sets the tag's end, the version and where the scan resumes.
bool TokenAt(const std::vector<uint8_t>& s, size_t pos, size_t* tag_end, int32_t* version, size_t* next) {
  // The caller has checked that `pos` holds "<". For "<esh>", NUL, "2", NUL at position 0, the tag
  // ends at 5 and the scan resumes at 8. The outputs are written only when the whole token
  // matches.
  size_t j = pos + 1;
  while (j < s.size() && IsTagChar(s[j])) ++j;
  if (j == pos + 1 || j + 1 >= s.size() || s[j] != '>' || s[j + 1] != 0) return false;
  size_t k = j + 2;
  int64_t value = 0;
  while (k < s.size() && IsDigit(s[k])) {
    // Clamping at each digit keeps a long run of digits from overflowing: the largest intermediate
    // value is INT32_MAX * 10 + 9, which fits in 64 bits.
    value = std::min<int64_t>(value * 10 + (s[k] - '0'), INT32_MAX);
    ++k;
  }
  // The version needs at least one digit and its own NUL.
  if (k == j + 2 || k >= s.size() || s[k] != 0) return false;
  *tag_end = j + 1;
  *version = static_cast<int32_t>(value);
  *next = k + 1;
  return true;
}

}  // namespace

// Both the loader, to tell a save from a mission, and the writer, to check a prefix, use this
// test. The outputs are untouched when it returns false.
bool ReadSaveName(const uint8_t* stream, uint64_t size, std::string* name, bool* wide) {
  if (size < 9) return false;
  uint32_t header = static_cast<uint32_t>(stream[0]) | static_cast<uint32_t>(stream[1]) << 8 |
                    static_cast<uint32_t>(stream[2]) << 16 | static_cast<uint32_t>(stream[3]) << 24;
  // The top bit of the little-endian header marks 16-bit characters and the other 31 bits count
  // them. 0x80000005 is a wide name of 5: 10 bytes of text, "<sgd>" at offset 14 and at least 20
  // bytes in all.
  uint32_t count = header & 0x7FFFFFFFu;
  bool is_wide = (header & 0x80000000u) != 0;
  if (count < 1 || count > kMaxSaveNameLength) return false;
  uint64_t text = is_wide ? uint64_t{count} * 2 : count;
  if (size < 4 + text + 6) return false;
  if (std::memcmp(stream + 4 + text, "<sgd>\0", 6) != 0) return false;
  if (name) {
    name->clear();
    for (uint32_t i = 0; i < count; ++i) name->push_back(static_cast<char>(stream[4 + (is_wide ? 2 * i : i)]));
  }
  if (wide) *wide = is_wide;
  return true;
}

namespace {

constexpr size_t kShownTagBytes = 64;

}  // namespace

uint64_t SaveStreamLimit(uint64_t fileBytes) {
  // Comparing with the quotient first keeps the product from overflowing. The ceiling is reached
  // at 2 MiB: a 1 MiB file gets 64 MiB, a 3 MiB file 128 MiB, and a 100 KiB file, whose product is
  // 6.25 MiB, is raised to the 16 MiB floor.
  const uint64_t scaled = fileBytes > kSaveStreamCeiling / kSaveStreamRatio ? kSaveStreamCeiling
                                                                             : fileBytes * kSaveStreamRatio;
  return std::clamp(scaled, kSaveStreamFloor, kSaveStreamCeiling);
}

float World::MapHeaderFloat(int index) const {
  if (index < 0 || index >= static_cast<int>(mapHeader.size())) return 0;
  float value;
  // The stored bits are copied, not converted: 0x3F800000 gives 1.0. An index outside the array
  // gives 0.
  std::memcpy(&value, &mapHeader[index], sizeof value);
  return value;
}

bool World::Load(const std::string& file, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string read_error;
  if (!ReadWholeFileWithin(file, kWorldFileLimit, &bytes, &read_error, nullptr)) return Fail(error, read_error);
  return LoadFromMemory(bytes, file, error);
}

bool World::LoadFromMemory(const std::vector<uint8_t>& bytes, const std::string& label, std::string* error) {
  return LoadFromMemory(bytes.data(), bytes.size(), label, error);
}

// Needs a fresh world because flags and counts such as hasSaveHeader and eshCount are set when
// found but not cleared first.
bool World::LoadFromMemory(const uint8_t* bytes, size_t size, const std::string& label, std::string* error) {
  path = label;
  fileSize = size;
  Reader r(bytes, size);
  std::string tag;
  int token_version = 0;
  r.FormatToken(&tag, &token_version);
  if (tag == "<saveh>") {
    hasSaveHeader = true;
    if (!SkipSaveHeader(r, &saveHeaderName, error)) return false;
    // Emptied so that nothing of the first token can pass for the second.
    tag.clear();
    token_version = 0;
    r.FormatToken(&tag, &token_version);
  }
  // A tag runs to the first NUL, which a file that is not a world may never hold: the message
  // shows its start only, not a copy of the file several times its size.
  if (tag != "<world>") {
    return Fail(error, "not a world file: tag='" + Visible(std::string_view(tag).substr(0, kShownTagBytes)) + "'");
  }
  version = token_version;
  // Of the two size fields only the first is used, as the buffer hint; the writer stores the
  // stream size in both.
  int32_t hint = r.I32();
  r.Skip(4);
  if (r.failed) return Fail(error, "truncated <world> header");

  std::vector<uint8_t> stream;
  if (!InflateStream(bytes + r.position, r.Remaining(), hint, streamLimit, &stream, error)) return false;
  streamSize = stream.size();
  ScanSections(stream);

  // The start of the stream decides whether this is a save; a <saveh> header alone does not. A
  // save returns before the map is parsed, so its tiles and prototypes stay empty.
  isSave = ReadSaveName(stream.data(), stream.size(), &saveName, &saveNameWide);
  ParseEntityFile(stream);
  if (isSave) return true;
  return ParseMapManager(stream, error);
}

// The scan knows no block lengths. It tries every byte as the start of a token and, after a match,
// resumes past the version's NUL.
void World::ScanSections(const std::vector<uint8_t>& stream) {
  std::unordered_map<std::string, size_t> seen;
  std::vector<SectionInfo> found;
  size_t pos = 0;
  while (pos + 4 <= stream.size()) {
    size_t tag_end = 0, next = 0;
    int32_t token_version = 0;
    if (stream[pos] != '<' || !TokenAt(stream, pos, &tag_end, &token_version, &next)) {
      ++pos;
      continue;
    }
    std::string tag(reinterpret_cast<const char*>(stream.data() + pos), tag_end - pos);
    auto it = seen.find(tag);
    if (it != seen.end()) {
      ++found[it->second].count;
    } else if (found.size() < kMaxSectionKinds) {
      // The index is taken before the push, so it is that of the record about to be added. An
      // index stays valid when the vector reallocates.
      seen.emplace(tag, found.size());
      found.push_back(SectionInfo{tag, token_version, pos, 1});
    }
    pos = next;
  }
  // Records are made in order of first occurrence already; the sort keeps that promise explicit.
  std::stable_sort(found.begin(), found.end(),
                   [](const SectionInfo& a, const SectionInfo& b) { return a.firstOffset < b.firstOffset; });
  sections = std::move(found);
}

void World::ParseEntityFile(const std::vector<uint8_t>& stream) {
  uint64_t p = 0;
  // 15 is the 14-byte mark and at least one byte after it.
  if (FindMark(stream, kEntityFileMark, 15, &p)) {
    Reader r(stream.data(), stream.size());
    r.Seek(p);
    std::string parse_error;
    if (entities.Read(r, &parse_error)) {
      // The reader spans the whole stream, so its position is a stream offset and the three parts
      // join without a gap. With p = 100 and the end at 900 in a stream of 1000, 100 bytes are
      // kept on each side. On failure entityFileEnd stays 0, which makes BuildSaveWorldOf refuse
      // to write.
      entityFileOffset = p;
      entityFileEnd = r.position;
      bytesBefore.assign(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(p));
      bytesAfter.assign(stream.begin() + static_cast<ptrdiff_t>(r.position), stream.end());
    } else {
      entities.error = parse_error;
    }
    // Set after a failed parse too, from whatever class names were read.
    classCount = static_cast<int32_t>(entities.classNames.size());
  }
  for (const SectionInfo& s : sections) {
    if (s.tag == "<esh>") eshCount = s.count;
  }
}

bool World::ParseMapManager(const std::vector<uint8_t>& stream, std::string* error) {
  uint64_t p = 0;
  if (!FindMark(stream, kMapManagerMark, 14, &p)) return Fail(error, "no <mapManager> section");
  Reader r(stream.data(), stream.size());
  r.Seek(p);
  std::string tag;
  int map_version = 0;
  r.FormatToken(&tag, &map_version);
  mapManagerVersion = map_version;
  if (map_version >= 1 && map_version <= 49) {
    return Fail(error, "<mapManager> version " + std::to_string(map_version) +
                           " uses the pre-50 map layout, which is not supported");
  }
  if (map_version != 50) return Fail(error, "Unknown tile file type: <mapManager> version " + std::to_string(map_version));

  for (uint32_t& v : mapHeader) v = r.U32();
  uint32_t proto_count = r.U32();
  if (r.failed || proto_count < 1 || proto_count > kMaxTileProtos) return Fail(error, "bad prototype count");
  // Every name takes at least its 4-byte length.
  if (uint64_t{proto_count} * 4 > r.Remaining()) return Fail(error, "truncated prototype name table");
  tileProtos.assign(proto_count, TileProto());
  for (TileProto& proto : tileProtos) {
    proto.name = r.LengthPrefixedString();
    if (r.failed) return Fail(error, "truncated prototype name table");
  }
  // Prototype 0 has a name but no <tile> record and keeps its default header: a count of 3 means
  // three names and two records.
  for (uint32_t i = 1; i < proto_count; ++i) {
    std::string proto_tag;
    int proto_version = 0;
    bool token_ok = r.FormatToken(&proto_tag, &proto_version);
    if (!token_ok || proto_tag != "<tile>" || proto_version != 10) {
      return Fail(error, "prototype " + std::to_string(i) + ": expected <tile> 10, got '" + Visible(proto_tag) +
                             "' " + std::to_string(proto_version));
    }
    if (!tileProtos[i].header.ReadV10Payload(r)) return Fail(error, "truncated prototype record");
  }

  tileCountHint = r.I32();
  for (int32_t& v : boundsMin) v = r.I32();
  for (int32_t& v : boundsMax) v = r.I32();
  uint32_t regions = r.U32();
  if (r.failed || regions > kMaxRegions) return Fail(error, "bad region count");
  regionCount = static_cast<int32_t>(regions);

  tiles.clear();
  if (tileCountHint > 0) {
    // The hint only sizes the reservation and is capped by what the remaining bytes could hold:
    // with 5600 bytes left, no hint reserves more than 100 tiles.
    tiles.reserve(std::min<uint64_t>(static_cast<uint64_t>(tileCountHint), r.Remaining() / kTileInstanceBytes));
  }
  for (uint32_t region = 0; region < regions; ++region) {
    std::string where = std::to_string(region);
    std::string region_tag;
    int region_version = 0;
    bool token_ok = r.FormatToken(&region_tag, &region_version);
    if (!token_ok || region_tag != "<region>" || region_version < 1 || region_version > 8) {
      return Fail(error, "region " + where + ": expected <region> 1..8, got '" + Visible(region_tag) + "' " +
                             std::to_string(region_version));
    }
    // Versions 1 to 7 are recognised but refused, with a message of their own; only version 8 is
    // read.
    if (region_version < 8) {
      return Fail(error, "region " + where + ": version " + std::to_string(region_version) +
                             " carries a tile light-source list, which is not supported");
    }
    int32_t count = r.I32();
    if (r.failed || count < 0) return Fail(error, "bad region element count");
    // A count larger than the data holds ends at the first record that runs short.
    for (int32_t e = 0; e < count; ++e) {
      TileInstance tile;
      ReadTileInstance(r, &tile);
      tile.region = static_cast<int32_t>(region);
      if (r.failed) return Fail(error, "truncated region " + where);
      // This test must come before the use count below, which indexes tileProtos with the id. Id 0
      // is accepted.
      if (tile.proto < 0 || static_cast<uint32_t>(tile.proto) >= proto_count) {
        return Fail(error, "region " + where + ": prototype id " + std::to_string(tile.proto) + " out of range");
      }
      ++tileProtos[tile.proto].useCount;
      tiles.push_back(tile);
    }
  }
  return true;
}

}  // namespace qs
