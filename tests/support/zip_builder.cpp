/*
 * Builds a zip archive in memory in a single pass over its members, then a second pass for the
 * central directory. Build has Prepare compute each member's payload, checksum and sizes, writes
 * the local header and payload, and keeps those results so the directory repeats the same values.
 * Offsets are noted as the writer reaches each part; the directory needs them, and the caller can
 * have them as a ZipLayout. The stated values replace only the header fields, never the bytes
 * actually written.
 */
#include "support/zip_builder.h"

#include <zlib.h>

#include <stdexcept>

#include "support/bytes.h"

namespace fixture {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint16_t kDosTime = 0x6000;  // 12:00:00
constexpr uint16_t kDosDate = 0x5a21;  // 2025-01-01

struct Written {
  Bytes payload;
  uint32_t crc = 0;
  uint32_t compressed_size = 0;
  uint32_t size = 0;
};

// The checksum covers the uncompressed data, even when `raw` supplies the payload, so a reader
// that unpacks such a member can notice the difference.
Written Prepare(const ZipMember& m, int level) {
  Written w;
  w.crc = static_cast<uint32_t>(crc32(0, m.data.data(), static_cast<uInt>(m.data.size())));
  // `raw` wins over the method, which is still written to the headers unchanged.
  if (m.raw) {
    w.payload = *m.raw;
  } else if (m.method == 8) {
    w.payload = RawDeflate(m.data, level);
  } else {
    w.payload = m.data;
  }
  w.compressed_size = m.stated_compressed_size.value_or(static_cast<uint32_t>(w.payload.size()));
  w.size = m.stated_size.value_or(static_cast<uint32_t>(m.data.size()));
  return w;
}

// A backslash counts as well, so names in Windows style also get folder attributes.
bool IsFolder(const std::string& name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// The directory says "made on Unix", so unzip takes the member's mode from the high half:
// readable files and enterable folders, plus the DOS folder bit.
uint32_t ExternalAttributes(const std::string& name) {
  // The mode sits in the high 16 bits: a folder gives 0x41ED0010 and a file 0x81A40000.
  return IsFolder(name) ? ((040755u << 16) | 0x10u) : (0100644u << 16);
}

}  // namespace

Bytes RawDeflate(const Bytes& data, int level) {
  z_stream zs{};
  // The negative window size asks zlib for raw deflate with a 32 KiB window and no header or
  // checksum around it.
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound gives the worst case for this stream, so one call with Z_FINISH can complete it
  // and no output loop is needed.
  Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<uint8_t*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  // Released before the result is checked, so the throw below does not leak zlib's state.
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

ZipBuilder& ZipBuilder::Stored(const std::string& name, const Bytes& data) {
  ZipMember m;
  m.name = name;
  m.data = data;
  return Add(m);
}

ZipBuilder& ZipBuilder::Stored(const std::string& name, const std::string& text) {
  return Stored(name, ToBytes(text));
}

// Only marks the member as deflated. Compression happens in Build, so a `deflate_level` set after
// this call still applies.
ZipBuilder& ZipBuilder::Deflated(const std::string& name, const Bytes& data) {
  ZipMember m;
  m.name = name;
  m.data = data;
  m.method = 8;
  return Add(m);
}

ZipBuilder& ZipBuilder::Deflated(const std::string& name, const std::string& text) {
  return Deflated(name, ToBytes(text));
}

ZipBuilder& ZipBuilder::Add(const ZipMember& member) {
  members.push_back(member);
  return *this;
}

Bytes ZipBuilder::Build(ZipLayout* layout) const {
  ZipLayout where;
  ByteWriter w;
  std::vector<Written> written;
  for (const ZipMember& m : members) {
    // Prepared before the header is written, because the header already holds the checksum and
    // sizes that follow from the payload.
    Written p = Prepare(m, deflate_level);
    where.local_offsets.push_back(w.Size());
    w.U32(kLocalSignature).U16(20).U16(0).U16(m.method).U16(kDosTime).U16(kDosDate);
    w.U32(p.crc).U32(p.compressed_size).U32(p.size);
    w.U16(static_cast<uint16_t>(m.name.size())).U16(static_cast<uint16_t>(m.local_extra.size()));
    w.Text(m.name).Raw(m.local_extra);
    where.data_offsets.push_back(w.Size());
    w.Raw(p.payload);
    written.push_back(std::move(p));
  }
  where.directory_offset = w.Size();
  // Walks the members in the same order as the first loop, so index i picks the matching entry of
  // `written` and `local_offsets`.
  for (size_t i = 0; i < members.size(); ++i) {
    const ZipMember& m = members[i];
    const Written& p = written[i];
    where.central_offsets.push_back(w.Size());
    // The high byte 3 of 0x031e names Unix as the maker, which gives the mode bits in the external
    // attributes their meaning.
    w.U32(kCentralSignature).U16(0x031e).U16(20).U16(0).U16(m.method).U16(kDosTime).U16(kDosDate);
    w.U32(p.crc).U32(p.compressed_size).U32(p.size);
    w.U16(static_cast<uint16_t>(m.name.size())).U16(static_cast<uint16_t>(m.central_extra.size()));
    w.U16(static_cast<uint16_t>(m.comment.size()));
    w.U16(0).U16(0).U32(ExternalAttributes(m.name)).U32(static_cast<uint32_t>(where.local_offsets[i]));
    w.Text(m.name).Raw(m.central_extra).Text(m.comment);
  }
  // Taken before any end record is written, so it covers the central records alone.
  size_t directory_size = w.Size() - where.directory_offset;
  // The end record may state a false count, while the zip64 record below uses the real number of
  // members.
  uint16_t count = stated_count.value_or(static_cast<uint16_t>(members.size()));
  uint32_t directory = stated_directory.value_or(static_cast<uint32_t>(where.directory_offset));
  if (zip64_locator) {
    // Noted before the record is written, because the locator after it has to point back to its
    // start.
    size_t zip64_end = w.Size();
    w.U32(kZip64EndSignature).U32(44).U32(0).U32(0).U16(45).U16(45).U32(0).U32(0);
    w.U32(static_cast<uint32_t>(members.size())).U32(0).U32(static_cast<uint32_t>(members.size())).U32(0);
    w.U32(static_cast<uint32_t>(directory_size)).U32(0).U32(directory).U32(0);
    w.U32(kZip64LocatorSignature).U32(0).U32(static_cast<uint32_t>(zip64_end)).U32(0).U32(1);
  }
  where.end_offset = w.Size();
  // The count appears twice, for this disk and for the whole archive, which are the same in a
  // single-file archive.
  w.U32(kEndSignature).U16(0).U16(0).U16(count).U16(count);
  w.U32(static_cast<uint32_t>(directory_size)).U32(directory);
  w.U16(static_cast<uint16_t>(comment.size())).Text(comment);
  if (layout) *layout = where;
  return w.bytes;
}

void ZipBuilder::Write(const std::string& path, ZipLayout* layout) const { WriteFile(path, Build(layout)); }

}  // namespace fixture
