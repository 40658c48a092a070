// Damaged and hostile ".iwk" archives and inflate streams: every mount and every member read
// returns, a refusal carries a message, and nothing is allocated beyond what the file can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resource/inflate.h"
#include "resource/vfs.h"
#include "support/damage.h"
#include "support/files.h"
#include "support/sprite_builder.h"
#include "support/zip_builder.h"

namespace {

using fixture::Bytes;
using fixture::ZipBuilder;
using fixture::ZipLayout;
using fixture::ZipMember;

class DamagedArchive : public ::testing::Test {
 protected:
  void SetUp() override { qs::VfsReset(); }
  void TearDown() override { qs::VfsReset(); }
  fixture::TempDir dir;
};

Bytes Text(size_t size, uint32_t seed) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>('a' + (i * seed + i / 7) % 17);
  return out;
}

// A small archive with every kind of member the mount and the reads handle.
ZipBuilder GoodZip() {
  ZipBuilder zip;
  zip.Stored("tables/races.txt", Text(300, 3)).Deflated("gui/Menu.gui", Text(1500, 5)).Stored("empty.txt", Bytes{});
  ZipMember folder;
  folder.name = "sprites/";
  zip.Add(folder);
  ZipMember extras;
  extras.name = "sprites\\unit.spr";
  extras.data = Text(400, 7);
  extras.method = 8;
  extras.local_extra = Bytes(9, 0x11);
  extras.central_extra = Bytes(6, 0x22);
  extras.comment = "unit";
  return zip.Add(extras);
}

struct MountOutcome {
  bool mounted = false;
  std::string error;
  int read = 0;     // members read whole
  int refused = 0;  // members whose read failed
};

// Mounts the archive alone and reads every member it indexed. Checks the rules every outcome
// keeps: a message for every failure, no output larger than the archive could inflate to.
MountOutcome MountAndReadAll(const std::string& path, uint64_t archive_size) {
  qs::VfsReset();
  MountOutcome o;
  o.mounted = qs::VfsMountArchive(path, &o.error);
  if (!o.mounted) {
    EXPECT_FALSE(o.error.empty());
    EXPECT_FALSE(qs::VfsMounted());
    return o;
  }
  std::vector<std::string> keys;
  qs::VfsEnumerate("", "", [&](const std::string& key) { keys.push_back(key); });
  for (const std::string& key : keys) {
    Bytes bytes;
    std::string error;
    if (qs::VfsRead(key, &bytes, &error)) {
      ++o.read;
      EXPECT_LE(bytes.size(), (archive_size + 1) * qs::kMaxInflateRatio) << key;
    } else {
      ++o.refused;
      EXPECT_FALSE(error.empty()) << key;
      EXPECT_TRUE(bytes.empty()) << key << ": " << error;
    }
  }
  return o;
}

// Every cut of the archive loses its end record: none mounts.
TEST_F(DamagedArchive, TruncationsAreRefused) {
  const Bytes good = GoodZip().Build();
  for (const Bytes& cut : fixture::Truncations(good)) {
    SCOPED_TRACE(cut.size());
    const std::string path = dir / ("cut" + std::to_string(cut.size()) + ".iwk");
    fixture::WriteFile(path, cut);
    MountOutcome o = MountAndReadAll(path, cut.size());
    EXPECT_FALSE(o.mounted);
  }
}

// Damage anywhere gives a refused mount, a refused member or bytes of bounded size; the sweep
// must reach the member reads, not only the mount.
TEST_F(DamagedArchive, MutationsMountAndReadOrRefuse) {
  const Bytes good = GoodZip().Build();
  int mounted = 0, refusedReads = 0, reads = 0;
  int index = 0;
  for (const Bytes& bytes : fixture::Mutations(good, 400, 11)) {
    SCOPED_TRACE(index);
    const std::string path = dir / ("mutated" + std::to_string(index++) + ".iwk");
    fixture::WriteFile(path, bytes);
    MountOutcome o = MountAndReadAll(path, bytes.size());
    mounted += o.mounted ? 1 : 0;
    reads += o.read;
    refusedReads += o.refused;
  }
  EXPECT_GT(mounted, 100);
  EXPECT_GT(reads, 100);
  EXPECT_GT(refusedReads, 10);
}

void PatchU16(Bytes* bytes, size_t at, uint16_t value) {
  (*bytes)[at] = static_cast<uint8_t>(value);
  (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PatchU32(Bytes* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The expected message with "{archive}" standing for the archive's path.
std::string Expand(std::string text, const std::string& archive) {
  const std::string mark = "{archive}";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + archive.size())) {
    text.replace(at, mark.size(), archive);
  }
  return text;
}

// Hostile fields, each in its own copy of a two-member archive ("a.txt" stored, "b.bin"
// deflated). With a mount message the mount must fail with it; otherwise the archive mounts
// with `entries` keys and `member` (when named) reads whole or fails with `message`.
TEST_F(DamagedArchive, HostileFields) {
  ZipBuilder zip;
  zip.Stored("a.txt", Text(200, 3)).Deflated("b.bin", Text(2000, 5));
  ZipLayout layout;
  const Bytes good = zip.Build(&layout);

  struct Case {
    const char* name;
    void (*damage)(Bytes*, const ZipLayout&);
    const char* mountMessage;
    int entries;
    const char* member;
    const char* message;
  };
  const Case cases[] = {
      {"directory offset 0x7FFFFFFF", [](Bytes* b, const ZipLayout& l) { PatchU32(b, l.end_offset + 16, 0x7FFFFFFFu); },
       "{archive}: central directory past the end of the file", 0, "", ""},
      {"directory offset 0xFFFFFFFF", [](Bytes* b, const ZipLayout& l) { PatchU32(b, l.end_offset + 16, 0xFFFFFFFFu); },
       "{archive}: zip64 archives are not supported", 0, "", ""},
      {"directory at the end record",
       [](Bytes* b, const ZipLayout& l) { PatchU32(b, l.end_offset + 16, static_cast<uint32_t>(l.end_offset)); }, "",
       0, "", ""},
      {"directory at a local header", [](Bytes* b, const ZipLayout& l) { PatchU32(b, l.end_offset + 16, 0); }, "", 0,
       "", ""},
      {"count 0 with records present", [](Bytes* b, const ZipLayout& l) { PatchU16(b, l.end_offset + 10, 0); }, "", 0,
       "", ""},
      {"first record extra 0xFFFF",
       [](Bytes* b, const ZipLayout& l) { PatchU16(b, l.central_offsets[0] + 30, 0xFFFF); }, "", 1, "a.txt", ""},
      {"local offset 0xFFFFFFFF",
       [](Bytes* b, const ZipLayout& l) { PatchU32(b, l.central_offsets[0] + 42, 0xFFFFFFFFu); }, "", 2, "a.txt",
       "a.txt: bad local header in {archive}"},
      {"local offset at the central record itself",
       [](Bytes* b, const ZipLayout& l) {
         PatchU32(b, l.central_offsets[1] + 42, static_cast<uint32_t>(l.central_offsets[1]));
       },
       "", 2, "b.bin", "b.bin: bad local header in {archive}"},
      {"local header running past the end",
       [](Bytes* b, const ZipLayout& l) {
         PatchU32(b, l.central_offsets[0] + 42, static_cast<uint32_t>(b->size() - 10));
       },
       "", 2, "a.txt", "a.txt: bad local header in {archive}"},
      {"local name and extra 0xFFFF",
       [](Bytes* b, const ZipLayout& l) {
         PatchU16(b, l.local_offsets[1] + 26, 0xFFFF);
         PatchU16(b, l.local_offsets[1] + 28, 0xFFFF);
       },
       "", 2, "b.bin", "b.bin: short read in {archive}"},
      {"stored size 0x7FFFFFFF",
       [](Bytes* b, const ZipLayout& l) { PatchU32(b, l.central_offsets[0] + 24, 0x7FFFFFFFu); }, "", 2, "a.txt",
       "a.txt: short read in {archive}"},
      {"deflated with no compressed bytes",
       [](Bytes* b, const ZipLayout& l) { PatchU32(b, l.central_offsets[1] + 20, 0); }, "", 2, "b.bin",
       "b.bin in {archive}: stated size 2000 exceeds what 0 compressed bytes can hold"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / ("hostile" + std::to_string(index++) + ".iwk");
    Bytes bytes = good;
    c.damage(&bytes, layout);
    fixture::WriteFile(path, bytes);
    qs::VfsReset();
    std::string error;
    bool mounted = qs::VfsMountArchive(path, &error);
    if (c.mountMessage[0] != '\0') {
      EXPECT_FALSE(mounted);
      EXPECT_EQ(error, Expand(c.mountMessage, path));
      continue;
    }
    ASSERT_TRUE(mounted) << error;
    EXPECT_EQ(qs::VfsSize(), static_cast<uint64_t>(c.entries));
    if (c.member[0] == '\0') continue;
    Bytes out;
    bool read = qs::VfsRead(c.member, &out, &error);
    if (c.message[0] == '\0') {
      EXPECT_TRUE(read) << error;
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(error, Expand(c.message, path));
  }
}

// A host path that is missing on disk but whose tail is a damaged archive member fails with the
// host error, never with the damaged bytes; a sound tail elsewhere still reads.
TEST_F(DamagedArchive, FallbackPastADamagedMemberKeepsTheHostError) {
  ZipMember broken;
  broken.name = "campaigns/missions/test.mis";
  broken.data = Text(500, 3);
  broken.method = 8;
  broken.raw = Bytes{0xFF, 0xFF, 0xFF, 0xFF};
  ZipBuilder zip;
  zip.Add(broken).Stored("tables/races.txt", Text(50, 4));
  const std::string archive = dir / "data.iwk";
  zip.Write(archive);
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(archive, &error)) << error;

  struct Case {
    std::string name;
    bool ok;
    std::string message;
  };
  const Case cases[] = {
      {dir / "campaigns/missions/test.mis", false, "cannot open " + dir / "campaigns/missions/test.mis"},
      {"/elsewhere/core/tables/races.txt", true, ""},
      {dir / "campaigns/missions/other.mis", false, "cannot open " + dir / "campaigns/missions/other.mis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes;
    error.clear();
    EXPECT_EQ(qs::ReadWholeFile(c.name, &bytes, &error), c.ok);
    EXPECT_EQ(error, c.message);
    if (!c.ok) {
      EXPECT_TRUE(bytes.empty());
    }
  }
}

// Cut and damaged zlib and gzip streams: never a success for a cut stream, never output past
// the limit, no output kept on a failure.
TEST(DamagedInflate, TruncationsAndMutations) {
  const Bytes data = Text(6000, 9);
  struct Stream {
    const char* name;
    Bytes packed;
    int windowBits;
  };
  const Stream streams[] = {{"zlib", fixture::ZlibBytes(data), 15}, {"gzip", fixture::GzipBytes(data), 47}};
  for (const Stream& s : streams) {
    SCOPED_TRACE(s.name);
    for (const Bytes& cut : fixture::Truncations(s.packed)) {
      Bytes out;
      qs::InflateResult r = qs::InflateGrowing(cut.data(), cut.size(), s.windowBits, data.size(), data.size(), &out);
      EXPECT_FALSE(r.ok()) << cut.size();
      EXPECT_TRUE(out.empty());
      EXPECT_LE(r.produced, data.size());
    }
    int refused = 0;
    for (const Bytes& bad : fixture::Mutations(s.packed, 300, 5)) {
      Bytes out;
      qs::InflateResult r = qs::InflateGrowing(bad.data(), bad.size(), s.windowBits, 64, data.size(), &out);
      EXPECT_LE(r.produced, data.size() + 1);
      if (r.ok()) {
        EXPECT_EQ(out.size(), r.produced);
      } else {
        EXPECT_TRUE(out.empty());
        ++refused;
      }
    }
    EXPECT_GT(refused, 200);
  }
}

// Sizes a caller may pass straight from a file header, and a limit meaning "no limit".
TEST(DamagedInflate, ExtremeHintsAndLimits) {
  const Bytes data = Text(5000, 4);
  const Bytes packed = fixture::ZlibBytes(data);
  const Bytes bomb = fixture::ZlibBytes(Bytes(1 << 20, 0));
  struct Case {
    const char* name;
    const Bytes* in;
    int windowBits;
    uint64_t hint;
    uint64_t limit;
    qs::InflateStatus status;
    uint64_t produced;
  };
  const Case cases[] = {
      {"hint 0xFFFFFFFF", &packed, 15, 0xFFFFFFFFu, 1 << 20, qs::InflateStatus::kOk, 5000},
      {"hint and limit UINT64_MAX", &packed, 15, UINT64_MAX, UINT64_MAX, qs::InflateStatus::kOk, 5000},
      {"limit UINT64_MAX, tiny hint", &packed, 15, 1, UINT64_MAX, qs::InflateStatus::kOk, 5000},
      {"limit 0", &packed, 15, 0, 0, qs::InflateStatus::kOverLimit, 1},
      {"bomb past its limit", &bomb, 15, 0xFFFFFFFFu, 4096, qs::InflateStatus::kOverLimit, 4097},
      {"bad window bits", &packed, 99, 16, 1 << 20, qs::InflateStatus::kInitFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    qs::InflateResult r = qs::InflateGrowing(c.in->data(), c.in->size(), c.windowBits, c.hint, c.limit, &out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.produced, c.produced);
    if (c.status == qs::InflateStatus::kOk) {
      EXPECT_EQ(out, data);
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
  Bytes out;
  qs::InflateResult empty = qs::InflateGrowing(nullptr, 0, 15, 100, 100, &out);
  EXPECT_FALSE(empty.ok());
  EXPECT_TRUE(out.empty());
}

}  // namespace
