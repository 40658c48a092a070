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

// compress2 at `level` into `packed`; zlib's code.
int Pack(const std::vector<uint8_t>& stream, int level, std::vector<uint8_t>* packed) {
  uLongf packed_size = compressBound(static_cast<uLong>(stream.size()));
  packed->resize(packed_size);
  int rc = compress2(packed->data(), &packed_size, stream.data(), static_cast<uLong>(stream.size()), level);
  packed->resize(rc == Z_OK ? packed_size : 0);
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
  if (entityFileEnd == 0) return Fail(error, "no <entity_file> section was parsed; nothing to write");
  // A save the loader would not recognise as one cannot be restored: refuse it here.
  if (!prefix.empty() && !ReadSaveName(prefix.data(), prefix.size(), nullptr, nullptr)) {
    return Fail(error, "save prefix does not begin with a name of 1 to 1023 characters and <sgd>");
  }

  std::vector<uint8_t> stream = prefix.empty() ? bytesBefore : prefix;
  entities.Write(&stream);
  stream.insert(stream.end(), bytesAfter.begin(), bytesAfter.end());
  // The container stores the size in 32 bits, and the loader refuses streams beyond the limit.
  if (stream.size() > UINT32_MAX || stream.size() > streamLimit || stream.size() > kSaveStreamCeiling) {
    return Fail(error, "save stream of " + std::to_string(stream.size()) + " bytes is too large to write");
  }

  std::vector<uint8_t> packed;
  int rc = Pack(stream, 9, &packed);
  // A stream that packs tighter than a loaded save may expand is stored instead, so that every
  // save written here loads again.
  if (rc == Z_OK && stream.size() > SaveStreamLimit(packed.size())) rc = Pack(stream, 0, &packed);
  if (rc != Z_OK) return Fail(error, "zlib compress error " + std::to_string(rc));

  std::vector<uint8_t> file;
  file.reserve(packed.size() + 256 + saveHeaderName.size() * 2);
  PutToken(&file, "<saveh>", 2);
  AppendU8(&file, 0);
  WriteTaggedString(&file, saveHeaderName, true);
  for (int i = 0; i < 4; ++i) WriteTaggedString(&file, "", true);
  for (int i = 0; i < 8; ++i) {
    PutToken(&file, "<zar>", 4);
    PutZeros(&file, 13);  // width, height, no palette, data size 0
  }
  PutZeros(&file, 24);
  PutToken(&file, "<world>", 70);
  AppendU32(&file, static_cast<uint32_t>(stream.size()));
  AppendU32(&file, static_cast<uint32_t>(stream.size()));
  file.insert(file.end(), packed.begin(), packed.end());
  *out = std::move(file);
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
