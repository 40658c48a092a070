// Files built to cost their readers as much memory as their bytes allow: saves whose counted
// lists are as long as the file can hold, worlds whose entity files are nothing but property
// records, header pictures of transparent runs, and deflate streams far larger than their bytes.
// Each is written from the format descriptions, with sizes the test chooses.
#pragma once

#include <cstdint>
#include <string>

#include "support/files.h"
#include "support/zip_builder.h"

namespace fixture {

// The counted lists of a save, each filled with the smallest records it can hold.
enum class SaveList {
  kPack,     // one member's pack: five empty texts and a count, 24 bytes an item
  kPool,     // the recruit pool: empty texts, 4 bytes each
  kStock,    // the quartermaster's stock: distinct 4-character paths and a count, 12 bytes each
  kMembers,  // bare roster members, 54 bytes each
  kVars,     // campaign variables: distinct 4-character names, empty values, 12 bytes a pair
};

// The bytes one record of the list takes in a save.
uint64_t SaveListRecordBytes(SaveList list);

// A save (header, campaign section, roster after the blob list) whose list holds `count`
// records; every other list is empty.
Bytes SaveWithLongList(SaveList list, uint64_t count);

// A save whose recruit pool holds `texts` texts of `length` characters each, stored one byte a
// character: saved again, at two bytes a character, it takes about twice the room.
Bytes SaveWithNarrowTexts(uint32_t texts, uint32_t length);

// A save whose eight header pictures are `edge` x `edge` pixels of transparent runs (63 pixels a
// byte), without a palette.
Bytes SaveWithTransparentPictures(int32_t edge);

// The size of the inflated stream of a world whose entity file holds `slots` "Actor" entities of `records`
// property records each, every record 12 bytes (an empty name, type 0, no payload): after a save
// prefix naming `saveName` when it is not empty, else after a map manager of one prototype.
uint64_t PropertyFloodStreamSize(uint32_t slots, uint32_t records, const std::string& saveName);
// The same world as a file: a mission, or a world save with its `<saveh>` header when
// `saveName` is not empty, its first picture `headerPadding` bytes of data (a save may inflate
// to a multiple of its size). Built in milliseconds whatever the stream's size.
Bytes PropertyFloodWorld(uint32_t slots, uint32_t records, const std::string& saveName, uint32_t headerPadding = 0);

// A zip archive holding `member` as a deflated member: `head` followed by `zeroMiB` MiB of zeros,
// its directory stating the member's whole size.
Bytes ArchiveWithPaddedMember(const std::string& member, const Bytes& head, uint32_t zeroMiB);

// A zip archive holding `member` as a deflated member: `head`, then `line` over and over for
// `mib` MiB (rounded down to whole lines a MiB), then `tail`, its directory stating the
// member's whole size. Built from a few KiB of deflate whatever its size.
Bytes ArchiveWithRepeatedLines(const std::string& member, const std::string& head, const std::string& line,
                               uint32_t mib, const std::string& tail);

// An entity prototype (".ent") of class "Actor" whose property block holds `records` unnamed
// records of type 0, each with `payloadBytes` bytes of payload.
Bytes PrototypeOfRecords(uint32_t records, uint32_t payloadBytes);

// Files of `totalBytes` bytes that take almost no room on disk: the parts given are written, the
// rest is a hole that reads as zeros. Parent folders are created.
//
// `head`, then zeros to the end.
void WriteSparseFile(const std::string& path, const Bytes& head, uint64_t totalBytes);
// An entity prototype of class "Actor" whose property block holds `properties` string properties
// ("p0", "p1", ...) of `bytesEach` bytes each, the strings holes.
void WritePrototypeOfLongProperties(const std::string& path, uint32_t properties, uint32_t bytesEach);
// A zip archive of zeros but for its end record, which states one member in a directory that
// starts at byte 0.
void WriteArchiveWithFarDirectory(const std::string& path, uint64_t totalBytes);
// A zip archive of one member whose stored bytes, `member.raw` (or `member.data`), lie at the start
// of the file and whose directory lies at its end: the directory states the member's compressed
// size (and, stored, its size) as everything in between.
void WriteArchiveWithLongMember(const std::string& path, ZipMember member, uint64_t totalBytes);

}  // namespace fixture
