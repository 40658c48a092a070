// World saves: the save prefix and the save file built around a world's entity file.
#include "resource/world.h"
#include "resource/util.h"

#include "resource/file_write.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace qs {

namespace {

// Appends a block token: the tag, a NUL, the version in decimal, a NUL.
void PutToken(std::vector<uint8_t>* out, const std::string& tag, int version) {
  AppendFormatToken(out, tag, version);
}

void PutZeros(std::vector<uint8_t>* out, size_t count) { out->insert(out->end(), count, 0); }

void PutI32(std::vector<uint8_t>* out, int32_t value) { AppendU32(out, static_cast<uint32_t>(value)); }

// compress2 at `level` into `file` from `at` on, which ends with the packed bytes; zlib's code.
int Pack(const std::vector<uint8_t>& stream, int level, std::vector<uint8_t>* file, size_t at) {
  uLongf packed_size = compressBound(static_cast<uLong>(stream.size()));
  file->resize(at + packed_size);
  int rc = compress2(file->data() + at, &packed_size, stream.data(), static_cast<uLong>(stream.size()), level);
  file->resize(at + (rc == Z_OK ? packed_size : 0));
  return rc;
}

}  // namespace

std::vector<uint8_t> World::BuildSavePrefix(const std::string& name, float seconds, int32_t ticks, float seconds2,
                                            const std::vector<std::string>& strings,
                                            const std::vector<std::vector<std::string>>& lists) {
  std::vector<uint8_t> out;
  WriteTaggedString(&out, name, true);
  PutToken(&out, "<sgd>", 5);
  AppendF32(&out, seconds);
  PutI32(&out, ticks);
  PutZeros(&out, 12);
  AppendF32(&out, seconds2);
  PutZeros(&out, 12);
  AppendU8(&out, 1);
  PutZeros(&out, 35);
  AppendU32(&out, static_cast<uint32_t>(strings.size()));
  for (const std::string& s : strings) WriteTaggedString(&out, s, true);
  AppendU32(&out, static_cast<uint32_t>(lists.size()));
  for (const std::vector<std::string>& list : lists) {
    AppendU32(&out, static_cast<uint32_t>(list.size()));
    for (const std::string& s : list) WriteTaggedString(&out, s, true);
  }
  PutToken(&out, "<SSG>", 1);
  AppendF32(&out, seconds);
  AppendU32(&out, 0);
  AppendF32(&out, seconds2);
  PutI32(&out, ticks);
  PutI32(&out, ticks);
  return out;
}

bool World::BuildSaveWorld(std::vector<uint8_t>* out, const std::vector<uint8_t>& prefix, std::string* error) const {
  return BuildSaveWorldOf(entities, out, prefix, error);
}

bool World::BuildSaveWorldOf(const EntityFile& file, std::vector<uint8_t>* out, const std::vector<uint8_t>& prefix,
                             std::string* error) const {
  if (entityFileEnd == 0) return Fail(error, "no <entity_file> section was parsed; nothing to write");
  // A save the loader would not recognise as one cannot be restored: refuse it here.
  if (!prefix.empty() && !ReadSaveName(prefix.data(), prefix.size(), nullptr, nullptr)) {
    return Fail(error, "save prefix does not begin with a name of 1 to 1023 characters and <sgd>");
  }

  const std::vector<uint8_t>& head = prefix.empty() ? bytesBefore : prefix;
  // The container stores the size in 32 bits, and the loader refuses streams beyond the limit:
  // a stream that large is refused before it is built.
  const uint64_t size = head.size() + file.WrittenSize() + bytesAfter.size();
  if (size > UINT32_MAX || size > streamLimit || size > kSaveStreamCeiling) {
    return Fail(error, "save stream of " + std::to_string(size) + " bytes is too large to write");
  }
  std::vector<uint8_t> stream;
  stream.reserve(static_cast<size_t>(size));
  stream.insert(stream.end(), head.begin(), head.end());
  file.Write(&stream);
  stream.insert(stream.end(), bytesAfter.begin(), bytesAfter.end());

  std::vector<uint8_t> bytes;
  PutToken(&bytes, "<saveh>", 2);
  AppendU8(&bytes, 0);
  WriteTaggedString(&bytes, saveHeaderName, true);
  for (int i = 0; i < 4; ++i) WriteTaggedString(&bytes, "", true);
  for (int i = 0; i < 8; ++i) {
    PutToken(&bytes, "<zar>", 4);
    PutZeros(&bytes, 13);  // width, height, no palette, data size 0
  }
  PutZeros(&bytes, 24);
  PutToken(&bytes, "<world>", 70);
  AppendU32(&bytes, static_cast<uint32_t>(stream.size()));
  AppendU32(&bytes, static_cast<uint32_t>(stream.size()));
  // The packed stream goes straight after the header: no second copy of it is made.
  const size_t packedAt = bytes.size();
  int rc = Pack(stream, 9, &bytes, packedAt);
  // A stream that packs tighter than a loaded save may expand is stored instead, so that every
  // save written here loads again.
  if (rc == Z_OK && stream.size() > SaveStreamLimit(bytes.size() - packedAt)) rc = Pack(stream, 0, &bytes, packedAt);
  if (rc != Z_OK) return Fail(error, "zlib compress error " + std::to_string(rc));
  *out = std::move(bytes);
  return true;
}

bool SnapshotMapName(const uint8_t* bytes, size_t size, std::string* mapName, std::string* error) {
  World world;
  world.streamLimit = SaveStreamLimit(size);
  std::string why;
  if (!world.LoadFromMemory(bytes, size, "mission save", &why)) return Fail(error, "bad mission world: " + why);
  if (!world.isSave || world.saveName.empty()) return Fail(error, "mission world names no map");
  *mapName = world.saveName;
  return true;
}

bool World::WriteSaveWorld(const std::string& path, const std::vector<uint8_t>& prefix, std::string* error) const {
  std::vector<uint8_t> bytes;
  if (!BuildSaveWorld(&bytes, prefix, error)) return false;

  // Written beside the target and renamed over it only once complete, so a failed write
  // never leaves a damaged save in its place.
  WriteFailure failure;
  if (WriteFileAtomicAt(path, bytes.data(), bytes.size(), &failure)) return true;
  switch (failure.stage) {
    case WriteStage::kOpen: return Fail(error, "cannot open " + path + " for writing");
    case WriteStage::kReplace: return Fail(error, "cannot replace " + path + ": " + failure.reason);
    default: return Fail(error, "short write to " + path);
  }
}

}  // namespace qs
