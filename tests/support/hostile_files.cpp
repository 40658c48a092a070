/*
 * Builds saves, worlds, prototypes and archives whose lists, texts or sizes are very large, for
 * tests of how readers cope with them. Ordinary builders supply the surrounding structure and the
 * long part is spliced in or appended by hand. Bulk comes cheaply in three ways: zero bytes that
 * form whole records, one block repeated through deflate, and files with holes written by
 * WriteParts. Size sums use 64 bits and are checked in several places before they are narrowed to
 * the fields of the format.
 */
#include "support/hostile_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "support/bytes.h"
#include "support/campaign_builder.h"
#include "support/esh_builder.h"
#include "support/world_builder.h"
#include "support/zip_builder.h"

namespace fixture {

namespace {

// The sum is 16 + 16 + 2 + 12 + 4 + 4 = 54. An empty text is just its zero length, so 54 zero
// bytes make a complete member with an empty pack.
constexpr uint64_t kMemberBytes = 54;  // four texts, four numbers, two flags, three texts, rounds, pack count
constexpr uint64_t kPackItemBytes = 24;
constexpr uint64_t kEmptyTextBytes = 4;
constexpr uint64_t kKeyedRecordBytes = 12;  // a 4-character text and a count or an empty text
// An empty name, type 0 and payload size 0 take four bytes each, so a zero-filled stretch reads as
// a row of complete property records.
constexpr uint64_t kFloodRecordBytes = 12;

void Zeros(ByteWriter& w, uint64_t count) { w.bytes.resize(w.bytes.size() + count, 0); }

// A narrow text of four characters, different for every index below 2^32.
ByteWriter& KeyText(ByteWriter& w, uint64_t index) { return w.U32(4).U32(static_cast<uint32_t>(index)); }

// The roster section after the blob list, with `count` records in the chosen list; the pool's
// texts have `textLength` narrow characters each.
void AppendRoster(ByteWriter& w, SaveList list, uint64_t count, uint32_t textLength = 0) {
  w.Token("<vx4k_roster>", 1);
  // The section holds its lists in a fixed order, and a list that was not chosen still needs its
  // count of zero, or what follows would be read at the wrong place.
  if (list == SaveList::kMembers) {
    w.U32(static_cast<uint32_t>(count));
    Zeros(w, count * kMemberBytes);
  } else if (list == SaveList::kPack) {
    w.U32(1);
    // The pack count is the last field of a member, so the zeros stop four bytes short and the
    // real count takes its place.
    Zeros(w, kMemberBytes - 4);
    w.U32(static_cast<uint32_t>(count));
    Zeros(w, count * kPackItemBytes);
  } else {
    w.U32(0);
  }
  const uint64_t pool = list == SaveList::kPool ? count : 0;
  w.U32(static_cast<uint32_t>(pool));
  // A text of length 0 is four zero bytes, so the whole pool can be filled at once; the loop below
  // then does not run.
  if (textLength == 0) Zeros(w, pool * kEmptyTextBytes);
  for (uint64_t i = 0; i < pool && textLength > 0; ++i) {
    w.U32(textLength);
    // Text i is one letter repeated, cycling through the alphabet: text 0 is all 'a', text 27 all
    // 'b'.
    w.bytes.resize(w.bytes.size() + textLength, static_cast<uint8_t>('a' + i % 26));
  }
  const uint64_t stock = list == SaveList::kStock ? count : 0;
  w.U32(static_cast<uint32_t>(stock));
  for (uint64_t i = 0; i < stock; ++i) KeyText(w, i).I32(1);
  w.I32(0).U8(1).I32(-1).U8(0).F32(0).F32(0).U32(1);
}

// The campaign section with `count` distinct variables of empty value.
Bytes CampaignSectionWithVars(uint64_t count) {
  const Bytes plain = CampaignSectionBuilder().Build();
  // The table's token as it lies in the stream: name, NUL, version text, NUL. Searching for it
  // avoids depending on the size of the parts before it.
  const Bytes token = {'v', 'a', 'r', 'T', 'a', 'b', 'l', 'e', 'H', 'e', 'a', 'd', 'e', 'r', 0, '1', 0};
  const auto at = std::search(plain.begin(), plain.end(), token.begin(), token.end());
  if (at == plain.end()) throw std::runtime_error("no variable table in the campaign section");
  const auto lists = at + static_cast<std::ptrdiff_t>(token.size());
  ByteWriter w;
  // A variable costs 12 bytes: 8 for its four-character name and 4 for its empty value.
  w.bytes.reserve(plain.size() + count * kKeyedRecordBytes);
  w.bytes.assign(plain.begin(), lists);
  // Names and values are two separate lists, each with its own count, and the counts must agree.
  w.U32(static_cast<uint32_t>(count));
  for (uint64_t i = 0; i < count; ++i) KeyText(w, i);
  w.U32(static_cast<uint32_t>(count));
  Zeros(w, count * kEmptyTextBytes);
  // The 8 bytes are the two zero counts of the plain section, so this relies on a default
  // CampaignSectionBuilder having no variables.
  w.bytes.insert(w.bytes.end(), lists + 8, plain.end());  // past the two empty lists
  return w.bytes;
}

// Header, blob list and campaign section of a save; the roster is appended by the caller.
ByteWriter SaveHead(const SaveHeaderBuilder& header, const Bytes& campaign, uint64_t room) {
  SaveGameBuilder save;
  save.header = header;
  save.blobs.push_back({"user/$$current$$/save.cam", campaign});
  ByteWriter w;
  // Reserves for the roster too, with 4096 bytes to spare for the header and small fields, so
  // appending a long list need not copy the buffer again.
  w.bytes.reserve(campaign.size() + room + 4096);
  const Bytes head = save.Build();
  w.bytes.assign(head.begin(), head.end());
  return w;
}

// One picture block of the header: no palette, rows of transparent runs.
void TransparentPicture(ByteWriter& w, int32_t edge) {
  ByteWriter runs;
  for (int32_t y = 0; y < edge; ++y) {
    // The run length sits above the two low bits, which leaves it six bits and a maximum of 63. An
    // edge of 100 gives two bytes per row, 63 << 2 = 0xFC and 37 << 2 = 0x94.
    for (int32_t x = 0; x < edge; x += 63) runs.U8(static_cast<uint8_t>(std::min(63, edge - x) << 2));
  }
  w.Token("<zar>", 4).I32(edge).I32(edge).U8(0).U32(static_cast<uint32_t>(runs.Size())).Raw(runs.bytes);
}

Bytes FloodHead(uint32_t slots, const std::string& saveName) {
  ByteWriter w;
  // A save name selects the prefix of a saved world; without one the stream starts with a map
  // manager holding a single tile prototype.
  if (!saveName.empty()) {
    SavePrefixSpec prefix;
    prefix.name = saveName;
    w.Raw(SavePrefixBytes(prefix));
  } else {
    MapManagerBuilder map;
    map.Proto("tiles/floor.til");
    map.AppendTo(w);
  }
  // `slots` must not exceed 65534, because slots + 1 is stored in 16 bits.
  w.Token("<entity_file>", 3).U32(1).Tagged("Actor").U16(static_cast<uint16_t>(slots + 1));
  w.U16(static_cast<uint16_t>(slots)).U16(0);
  return w.bytes;
}

Bytes FloodSlot(uint32_t records) {
  ByteWriter w;
  // The count promises `records` properties, and the zeros that follow supply exactly that many.
  w.U16(0).U16(0).U16(0).Token("<esh>", 1).U32(records);
  Zeros(w, uint64_t{records} * kFloodRecordBytes);
  return w.bytes;
}

}  // namespace

// Bytes one record takes in the file for the smallest form that SaveWithLongList writes, so
// callers can turn a target size into a count.
uint64_t SaveListRecordBytes(SaveList list) {
  switch (list) {
    case SaveList::kPack: return kPackItemBytes;
    case SaveList::kPool: return kEmptyTextBytes;
    case SaveList::kMembers: return kMemberBytes;
    case SaveList::kStock:
    case SaveList::kVars: return kKeyedRecordBytes;
  }
  return 0;
}

Bytes SaveWithLongList(SaveList list, uint64_t count) {
  // Variables live in the campaign section and the other lists in the roster. For kVars the
  // section already contains the bulk, so the extra room and the roster count are both 0.
  const Bytes campaign = list == SaveList::kVars ? CampaignSectionWithVars(count) : CampaignSectionBuilder().Build();
  const uint64_t room = list == SaveList::kVars ? 0 : count * SaveListRecordBytes(list);
  ByteWriter w = SaveHead(SaveHeaderBuilder{}, campaign, room);
  AppendRoster(w, list, list == SaveList::kVars ? 0 : count);
  return w.bytes;
}

Bytes SaveWithNarrowTexts(uint32_t texts, uint32_t length) {
  ByteWriter w = SaveHead(SaveHeaderBuilder{}, CampaignSectionBuilder().Build(), uint64_t{texts} * (4 + length));
  AppendRoster(w, SaveList::kPool, texts, length);
  return w.bytes;
}

Bytes SaveWithTransparentPictures(int32_t edge) {
  ByteWriter header;
  header.Token("<saveh>", 2).U8(1);
  for (int i = 0; i < 5; ++i) header.U32(0);  // five empty texts
  for (int i = 0; i < 8; ++i) TransparentPicture(header, edge);
  for (int i = 0; i < 6; ++i) header.I32(0);
  SaveGameBuilder save;
  // The header has been written by hand above, so the builder's own is removed and the rest of the
  // save is appended after it.
  save.header.reset();
  save.blobs.push_back({"user/$$current$$/save.cam", CampaignSectionBuilder().Build()});
  save.trailingRoster = RosterSectionBuilder{}.Build();
  const Bytes rest = save.Build();
  header.Raw(rest);
  return header.bytes;
}

uint64_t PropertyFloodStreamSize(uint32_t slots, uint32_t records, const std::string& saveName) {
  // Works the size out without building the flood: a slot with no records gives the fixed cost,
  // and each record adds 12 bytes. With 2 slots of 100 records that is the head plus twice the
  // fixed cost plus 2400.
  return FloodHead(slots, saveName).size() + uint64_t{slots} * (FloodSlot(0).size() + uint64_t{records} * kFloodRecordBytes);
}

Bytes PropertyFloodWorld(uint32_t slots, uint32_t records, const std::string& saveName, uint32_t headerPadding) {
  const Bytes head = FloodHead(slots, saveName);
  const Bytes slot = FloodSlot(records);
  const uint64_t stream = PropertyFloodStreamSize(slots, records, saveName);
  // The length is passed on as an int32_t below, so a larger stream could not be described
  // truthfully.
  if (stream > INT32_MAX) throw std::runtime_error("a world stream is described in 31 bits");
  std::optional<SaveHeaderSpec> header;
  // A header is attached for saves alone; without a save name `headerPadding` has no effect.
  if (!saveName.empty()) {
    header = SaveHeaderSpec{};
    header->dataSizes[0] = headerPadding;
  }
  return PackedWorldContainer(DeflateRepeated(head, slot, slots, {}), static_cast<int32_t>(stream),
                              saveName.empty() ? 1 : 70, {}, header);
}

Bytes ArchiveWithPaddedMember(const std::string& member, const Bytes& head, uint32_t zeroMiB) {
  // The shift turns MiB into bytes: 3 gives 3145728. Widening first keeps the result from wrapping
  // at 4096 MiB.
  const uint64_t size = head.size() + (uint64_t{zeroMiB} << 20);
  if (size > UINT32_MAX) throw std::runtime_error("a zip member's size is 32 bits");
  ZipMember m;
  m.name = member;
  // Method 8 is deflate, so `raw` holds compressed data while `stated_size` gives the length after
  // unpacking.
  m.method = 8;
  m.raw = DeflateRepeated(head, Bytes(size_t{1} << 20, 0), zeroMiB, {}, false);
  m.stated_size = static_cast<uint32_t>(size);
  ZipBuilder zip;
  zip.Add(m);
  return zip.Build();
}

Bytes ArchiveWithRepeatedLines(const std::string& member, const std::string& head, const std::string& line,
                               uint32_t mib, const std::string& tail) {
  if (line.empty()) throw std::runtime_error("a repeated line needs a byte");
  Bytes block;
  // The block holds whole lines, so it may fall short of 1 MiB: a 3-byte line fits 349525 times,
  // which is 1048575 bytes. The size below therefore uses block.size().
  for (size_t i = 0; i < (size_t{1} << 20) / line.size(); ++i) block.insert(block.end(), line.begin(), line.end());
  const uint64_t size = head.size() + uint64_t{mib} * block.size() + tail.size();
  if (size > UINT32_MAX) throw std::runtime_error("a zip member's size is 32 bits");
  ZipMember m;
  m.name = member;
  m.method = 8;
  m.raw = DeflateRepeated(Bytes(head.begin(), head.end()), block, mib, Bytes(tail.begin(), tail.end()), false);
  m.stated_size = static_cast<uint32_t>(size);
  ZipBuilder zip;
  zip.Add(m);
  return zip.Build();
}

namespace {

// Writes the parts at their offsets into a file of `totalBytes` bytes.
void WriteParts(const std::string& path, const std::vector<std::pair<uint64_t, Bytes>>& parts, uint64_t totalBytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  // Setting the length first leaves gaps that read as zeros, and file systems with sparse files
  // need not store them.
  bool ok = ftruncate(fd, static_cast<off_t>(totalBytes)) == 0;
  for (const auto& [offset, bytes] : parts) {
    // After a failure the remaining parts are skipped, but the loop still ends normally so that
    // the descriptor is closed before the throw.
    ok = ok && pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
  }
  close(fd);
  if (!ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace

Bytes PrototypeOfRecords(uint32_t records, uint32_t payloadBytes) {
  ByteWriter w;
  w.Token("<entity>", 1).Tagged("Actor").Token("<esh>", 1).U32(records);
  w.bytes.reserve(w.bytes.size() + uint64_t{records} * (12 + payloadBytes));
  for (uint32_t i = 0; i < records; ++i) {
    // The name is empty and the type 0, so a record is 12 bytes plus its payload: 1000 records of
    // 20 bytes take 32000.
    w.Tagged("").U32(0).U32(payloadBytes);
    w.bytes.resize(w.bytes.size() + payloadBytes, 1);
  }
  return w.bytes;
}

void WriteSparseFile(const std::string& path, const Bytes& head, uint64_t totalBytes) {
  WriteParts(path, {{0, head}}, totalBytes);
}

void WritePrototypeOfLongProperties(const std::string& path, uint32_t properties, uint32_t bytesEach) {
  ByteWriter head;
  head.Token("<entity>", 1).Tagged("Actor").Token("<esh>", 1).U32(properties);
  std::vector<std::pair<uint64_t, Bytes>> parts = {{0, head.bytes}};
  uint64_t at = head.bytes.size();
  for (uint32_t i = 0; i < properties; ++i) {
    ByteWriter record;
    record.Tagged("p" + std::to_string(i)).U32(kTypeString).U32(bytesEach);
    parts.emplace_back(at, record.bytes);
    // Steps over the payload without writing it, leaving a hole of zeros. For "p0" the record's
    // head is 6 + 4 + 4 = 14 bytes, so with 1000 payload bytes the next record starts 1014 further
    // on.
    at += record.bytes.size() + bytesEach;
  }
  WriteParts(path, parts, at);
}

void WriteArchiveWithFarDirectory(const std::string& path, uint64_t totalBytes) {
  ByteWriter end;
  // A zip end record of 22 bytes: one entry, a 46-byte directory at offset 0, no comment. That
  // directory lies in the zeros at the far end of the file from this record. `totalBytes` must be
  // at least 22, or the offset below wraps.
  end.U32(0x06054b50).U16(0).U16(0).U16(1).U16(1).U32(46).U32(0).U16(0);
  WriteParts(path, {{totalBytes - end.bytes.size(), end.bytes}}, totalBytes);
}

void WriteArchiveWithLongMember(const std::string& path, ZipMember member, uint64_t totalBytes) {
  // Built once to learn where the parts lie, then again with the sizes that span the hole.
  ZipBuilder zip;
  zip.Add(member);
  ZipLayout layout;
  const Bytes first = zip.Build(&layout);
  // The tail is the directory and the end record, which move together to the end of the file.
  const uint64_t tail = first.size() - layout.directory_offset;
  // Whatever lies between the member's data and the tail counts as its data: a total of 1000000, a
  // tail of 100 and data at 40 give 999860.
  const uint64_t stored = totalBytes - tail - layout.data_offsets[0];
  if (totalBytes - tail > UINT32_MAX) throw std::runtime_error("a zip offset is 32 bits");
  member.stated_compressed_size = static_cast<uint32_t>(stored);
  // A stored member has equal packed and unpacked sizes; with other methods the caller's stated
  // size stays.
  if (member.method == 0) member.stated_size = static_cast<uint32_t>(stored);
  zip.members = {member};
  // States where the directory will lie in the file, not where this build puts it; WriteParts then
  // places the tail at that offset.
  zip.stated_directory = static_cast<uint32_t>(totalBytes - tail);
  const Bytes built = zip.Build(&layout);
  WriteParts(path,
             {{0, Bytes(built.begin(), built.begin() + static_cast<std::ptrdiff_t>(layout.directory_offset))},
              {totalBytes - tail, Bytes(built.begin() + static_cast<std::ptrdiff_t>(layout.directory_offset), built.end())}},
             totalBytes);
}

}  // namespace fixture
