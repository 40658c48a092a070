// Writes zip archives (the game's ".iwk" files) from the zip format, with knobs for the
// damaged and unusual archives the readers must survive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace fixture {

struct ZipMember {
  std::string name;
  Bytes data;           // the member's content before compression
  uint16_t method = 0;  // 0 stored, 8 deflated; any other method stores `data` as it is
  Bytes local_extra;    // extra field of the local header only
  Bytes central_extra;  // extra field of the central record only
  std::string comment;  // central record comment
  // Written in place of the real values (for lying directories).
  std::optional<uint32_t> stated_size;
  std::optional<uint32_t> stated_compressed_size;
  // Written as the member's data in place of `data` compressed (for corrupt streams).
  std::optional<Bytes> raw;
};

// Where the parts of a built archive lie, so tests can damage them precisely.
struct ZipLayout {
  std::vector<size_t> local_offsets;    // one per member
  std::vector<size_t> data_offsets;     // one per member
  std::vector<size_t> central_offsets;  // one per member
  size_t directory_offset = 0;
  size_t end_offset = 0;
};

struct ZipBuilder {
  std::vector<ZipMember> members;
  std::string comment;                         // archive comment after the end record
  std::optional<uint16_t> stated_count;        // entry count of the end record
  std::optional<uint32_t> stated_directory;    // directory offset of the end record
  bool zip64_locator = false;                  // a zip64 end record and locator before the end record
  int deflate_level = 6;

  ZipBuilder& Stored(const std::string& name, const Bytes& data);
  ZipBuilder& Stored(const std::string& name, const std::string& text);
  ZipBuilder& Deflated(const std::string& name, const Bytes& data);
  ZipBuilder& Deflated(const std::string& name, const std::string& text);
  ZipBuilder& Add(const ZipMember& member);

  Bytes Build(ZipLayout* layout = nullptr) const;
  // Builds and writes the archive to `path` (parent folders created).
  void Write(const std::string& path, ZipLayout* layout = nullptr) const;
};

// Raw deflate (no zlib or gzip wrapper), as zip members hold it.
Bytes RawDeflate(const Bytes& data, int level = 6);

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace fixture
