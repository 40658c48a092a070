// Reading members, loose files and host paths through the resource layer.
#include <gtest/gtest.h>

#include <filesystem>

#include "resource/util.h"
#include "resource/vfs.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/zip_builder.h"

namespace {

using fixture::Bytes;
using fixture::ToBytes;
using fixture::ZipBuilder;
using fixture::ZipMember;

// Builds archives and loose files in a temporary folder, mounts them, and checks what reads by
// name, by handle and by host path give back: the bytes on success, the exact message on failure.
// Mounts and the access log are state of the process, not of an object, so the fixture clears both
// around each test. Some archives are patched before they are written, at offsets the builder
// reports, to plant damage in a chosen header. Mounting has to come before the patched member is
// read, because this damage shows up only at the read.
class VfsRead : public ::testing::Test {
 protected:
  void SetUp() override {
    qs::VfsReset();
    // A reset leaves the access log's switch and its records alone (AccessLog below relies on
    // that), so both are put back by hand.
    qs::VfsSetAccessLog(false);
    qs::VfsTakeAccessLog();
  }
  // Runs before the fixture's members are destroyed, so no mount outlives the folder it points
  // into.
  void TearDown() override { SetUp(); }

  // The ASSERT leaves only this helper: after a failed mount the test is marked as failed, but its
  // body still runs on.
  void Mount(const ZipBuilder& zip, const std::string& name = "a.iwk") {
    zip.Write(dir / name);
    std::string error;
    ASSERT_TRUE(qs::VfsMountArchive(dir / name, &error)) << error;
  }

  fixture::TempDir dir;
};

// Keeps the result, bytes and message of one read together, so a test can also check that a failed
// read hands out no partial bytes.
struct ReadOutcome {
  bool ok = false;
  Bytes bytes;
  std::string error;
};

// Looks only in the mounted layer; a host path gets no special handling here, unlike in ReadWhole.
ReadOutcome Read(const std::string& name) {
  ReadOutcome o;
  o.ok = qs::VfsRead(name, &o.bytes, &o.error);
  return o;
}

// Takes a handle, a host path or a plain name, and falls back to the mounted layer when the host
// file can't be read.
ReadOutcome ReadWhole(const std::string& name) {
  ReadOutcome o;
  o.ok = qs::ReadWholeFile(name, &o.bytes, &o.error);
  return o;
}

// Text that compresses but not trivially.
Bytes VfsReadSample(size_t size, uint32_t seed) {
  qs::Lcg rng;
  rng.state = seed;
  Bytes out(size);
  // Twelve letters, 'a' to 'l', carry about 3.6 bits each, so deflate shrinks the text without
  // collapsing it; the fixed seed gives the same bytes on every run.
  for (uint8_t& b : out) b = static_cast<uint8_t>('a' + rng.Next() % 12);
  return out;
}

// Method 0 is stored and 8 is deflate. Sizes, extra fields and raw bytes are left for the caller
// to override.
ZipMember Member(const std::string& name, const Bytes& data, uint16_t method) {
  ZipMember m;
  m.name = name;
  m.data = data;
  m.method = method;
  return m;
}

TEST_F(VfsRead, StoredAndDeflatedMembers) {
  Bytes big = VfsReadSample(300000, 7);
  ZipMember extra = Member("extra.bin", VfsReadSample(1000, 9), 8);
  extra.local_extra = Bytes(13, 0x55);  // the local header's own lengths place the data
  // The two extra fields differ in length on purpose: placing the data by this one (4) instead of
  // the local one (13) would start the read 9 bytes early.
  extra.central_extra = Bytes(4, 0x66);
  ZipBuilder zip;
  zip.Stored("stored.bin", big).Deflated("deflated.bin", big).Add(extra).Stored("empty.bin", Bytes{});
  Mount(zip);

  EXPECT_EQ(Read("stored.bin").bytes, big);
  ReadOutcome deflated = Read("deflated.bin");
  EXPECT_TRUE(deflated.ok) << deflated.error;
  EXPECT_EQ(deflated.bytes, big);
  EXPECT_EQ(Read("EXTRA.BIN").bytes, extra.data);
  // An empty result looks the same after a failure, so ok is checked as well.
  ReadOutcome empty = Read("empty.bin");
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.bytes.empty());

  std::string handle;
  ASSERT_TRUE(qs::VfsResolve("Deflated.bin", &handle));
  // A handle is the byte 1 followed by the normalised key. The literal is split because "d", "e"
  // and "f" are hex digits and would be taken into the \x escape.
  EXPECT_EQ(handle, "\x01"
                    "deflated.bin");
  EXPECT_EQ(ReadWhole(handle).bytes, big);
}

TEST_F(VfsRead, InflateOutcomes) {
  Bytes text = VfsReadSample(5000, 3);
  Bytes stream = fixture::RawDeflate(text);

  ZipMember short_stream = Member("short.bin", text, 8);
  // The stream yields 5000 bytes, fewer than stated, which is an error; with 4000 stated below,
  // inflating stops at the stated size and succeeds.
  short_stream.stated_size = 6000;
  ZipMember longer_stream = Member("longer.bin", text, 8);
  longer_stream.stated_size = 4000;
  ZipMember corrupt = Member("corrupt.bin", text, 8);
  corrupt.raw = Bytes{0xFF, 0xFF, 0xFF, 0xFF};  // block type 3 does not exist
  ZipMember nothing = Member("nothing.bin", {}, 8);
  // No compressed bytes at all, not even the closing block of a normal deflate stream; with a
  // stated size of zero this still reads as an empty member.
  nothing.raw = Bytes{};
  ZipMember truncated_stream = Member("truncated.bin", text, 8);
  truncated_stream.raw = Bytes(stream.begin(), stream.begin() + 100);
  Mount(ZipBuilder().Add(short_stream).Add(longer_stream).Add(corrupt).Add(nothing).Add(truncated_stream));
  std::string archive = dir / "a.iwk";

  ReadOutcome s = Read("short.bin");
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error, "short.bin in " + archive + ": short inflate: 5000 of 6000");
  EXPECT_TRUE(s.bytes.empty());

  ReadOutcome l = Read("longer.bin");
  EXPECT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.bytes, Bytes(text.begin(), text.begin() + 4000));

  ReadOutcome c = Read("corrupt.bin");
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.error, "corrupt.bin in " + archive + ": inflate failed (-3)");
  EXPECT_TRUE(c.bytes.empty());

  ReadOutcome n = Read("nothing.bin");
  EXPECT_TRUE(n.ok) << n.error;
  EXPECT_TRUE(n.bytes.empty());

  ReadOutcome t = Read("truncated.bin");
  EXPECT_FALSE(t.ok);
  // How many bytes come out of the first 100 depends on the compressor, so only the start of the
  // message is compared.
  EXPECT_EQ(t.error.rfind("truncated.bin in " + archive + ": short inflate: ", 0), 0u) << t.error;
}

// A damaged archive gives its message; nothing it states is trusted for an allocation.
TEST_F(VfsRead, DamagedMembers) {
  Bytes text = VfsReadSample(2000, 5);
  ZipMember huge_stored = Member("huge_stored.bin", text, 0);
  // 4294967280 is just below 0xFFFFFFFF, the value the zip format reserves as a zip64 marker, so
  // it counts as a plain size.
  huge_stored.stated_size = 0xFFFFFFF0u;
  ZipMember huge_deflated = Member("huge_deflated.bin", text, 8);
  huge_deflated.stated_size = 0xFFFFFFF0u;
  ZipMember long_compressed = Member("long_compressed.bin", text, 8);
  long_compressed.stated_compressed_size = 0xFFFFFFF0u;
  ZipMember ratio = Member("ratio.bin", text, 8);
  ZipMember wrong_header = Member("wrong_header.bin", text, 0);
  ZipMember bad_offset = Member("bad_offset.bin", text, 0);
  ZipMember sound = Member("sound.bin", text, 8);  // after the damaged ones, still readable

  ZipBuilder zip;
  // The order of these calls fixes the layout indices used below: 3 is ratio.bin, 4
  // wrong_header.bin, 5 bad_offset.bin.
  zip.Add(huge_stored).Add(huge_deflated).Add(long_compressed).Add(ratio).Add(wrong_header).Add(bad_offset).Add(sound);
  fixture::ZipLayout layout;
  Bytes bytes = zip.Build(&layout);
  // ratio.bin claims more than its compressed bytes could ever inflate to.
  uint32_t ratio_compressed = static_cast<uint32_t>(fixture::RawDeflate(text).size());
  // Deflate's best case is a 258-byte match in 2 bits, or 1032 bytes per compressed byte; the
  // claim goes two compressed bytes beyond that.
  uint32_t ratio_size = (ratio_compressed + 2) * 1032;
  // Offset 24 of a central record is the uncompressed size, low byte first. The local header keeps
  // the true size, so the expected message also shows that the directory's figure is the one used.
  for (int i = 0; i < 4; ++i) bytes[layout.central_offsets[3] + 24 + i] = static_cast<uint8_t>(ratio_size >> (8 * i));
  // Breaks the "PK" signature of the local header only; the directory stays whole, so the mount
  // succeeds and the read fails.
  bytes[layout.local_offsets[4]] = 'Q';
  // Offset 42 holds the position of the local header; 0xEEEEEEEE lies far past the end of this
  // archive.
  for (int i = 0; i < 4; ++i) bytes[layout.central_offsets[5] + 42 + i] = 0xEE;
  fixture::WriteFile(dir / "d.iwk", bytes);
  std::string archive = dir / "d.iwk";
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(archive, &error)) << error;

  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"huge_stored.bin", "huge_stored.bin: short read in " + archive},
      {"huge_deflated.bin", "huge_deflated.bin in " + archive + ": stated size 4294967280 exceeds what " +
                                std::to_string(ratio_compressed) + " compressed bytes can hold"},
      {"long_compressed.bin", "long_compressed.bin: short read in " + archive},
      {"ratio.bin", "ratio.bin in " + archive + ": stated size " + std::to_string(ratio_size) + " exceeds what " +
                        std::to_string(ratio_compressed) + " compressed bytes can hold"},
      {"wrong_header.bin", "wrong_header.bin: bad local header in " + archive},
      {"bad_offset.bin", "bad_offset.bin: bad local header in " + archive},
  };
  for (const Case& c : cases) {
    ReadOutcome o = Read(c.name);
    EXPECT_FALSE(o.ok) << c.name;
    EXPECT_EQ(o.error, c.message);
    EXPECT_TRUE(o.bytes.empty()) << c.name;
  }
  // Damage stays with its own member: six failed reads leave the next one unaffected.
  EXPECT_EQ(Read("sound.bin").bytes, text);
}

// A read takes at most what its reader does, and a larger member is refused by the size its
// directory states before a byte is inflated: 600 MiB of zeros (a 600 KB archive) past every
// read's limit, 2 MiB past a reader's of 1 MiB. A host file is refused by its size the same way
// (the test file is sparse: it takes no room on the disk).
TEST_F(VfsRead, ReadsLargerThanTheirReaderTakesAreRefusedUnread) {
  const std::string archive = dir / "big.iwk";
  fixture::WriteFile(archive, fixture::ArchiveWithPaddedMember("big.bin", {}, 600));
  fixture::WriteFile(dir / "small.iwk", fixture::ArchiveWithPaddedMember("small.bin", {}, 2));
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(archive, &error)) << error;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "small.iwk", &error)) << error;

  ReadOutcome big = Read("big.bin");
  EXPECT_FALSE(big.ok);
  // 600 MiB is 629145600 bytes, over the limit of 536870912. The ratio check lets it through,
  // since zeros really do compress that far.
  EXPECT_EQ(big.error, "big.bin in " + archive + ": larger than 536870912 bytes");
  EXPECT_TRUE(big.bytes.empty());

  std::string handle;
  ASSERT_TRUE(qs::VfsResolve("small.bin", &handle));
  Bytes bytes;
  bool tooLarge = false;
  EXPECT_FALSE(qs::ReadWholeFileWithin(handle, (1 << 20), &bytes, &error, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(error, "small.bin in " + (dir / "small.iwk") + ": larger than 1048576 bytes");
  // The limit is inclusive: the member is exactly 2 MiB, 2097152 bytes, and passes.
  EXPECT_TRUE(qs::ReadWholeFileWithin(handle, (2 << 20), &bytes, &error, &tooLarge)) << error;
  // The flag was true after the call before, so this shows that a successful read clears it.
  EXPECT_FALSE(tooLarge);
  EXPECT_EQ(bytes, Bytes(2 << 20, 0));

  const std::string host = dir / "huge.bin";
  fixture::WriteFile(host, std::string("x"));
  // One byte over the limit, the smallest size that must be refused. The file has to exist before
  // it can be resized.
  std::filesystem::resize_file(host, qs::kMaxReadBytes + 1);
  ReadOutcome huge = ReadWhole(host);
  EXPECT_FALSE(huge.ok);
  EXPECT_EQ(huge.error, "file larger than 536870912 bytes: " + host);
}

// An empty member reads nothing: its data start may lie past the end of the archive.
TEST_F(VfsRead, EmptyMembersReadWhereverTheirDataWouldStart) {
  ZipMember stored = Member("stored.bin", {}, 0);
  ZipMember deflated = Member("deflated.bin", {}, 8);
  deflated.raw = Bytes{};
  ZipBuilder zip;
  zip.Add(stored).Add(deflated);
  fixture::ZipLayout layout;
  Bytes bytes = zip.Build(&layout);
  // Bytes 28 and 29 of a local header are its extra length; 65535 puts the data start well past
  // the end of this tiny archive. The directory is untouched, so the mount doesn't notice.
  for (size_t offset : layout.local_offsets) bytes[offset + 28] = bytes[offset + 29] = 0xFF;  // extra length
  fixture::WriteFile(dir / "e.iwk", bytes);
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "e.iwk", &error)) << error;
  for (const char* name : {"stored.bin", "deflated.bin"}) {
    ReadOutcome o = Read(name);
    EXPECT_TRUE(o.ok) << name << ": " << o.error;
    EXPECT_TRUE(o.bytes.empty()) << name;
  }
}

// The archive shrinks after the mount: reads past its new end fail cleanly.
TEST_F(VfsRead, ArchiveCutAfterMount) {
  Bytes text = VfsReadSample(4000, 11);
  ZipBuilder zip;
  zip.Deflated("cut.bin", text).Stored("gone.bin", text);
  fixture::ZipLayout layout;
  zip.Write(dir / "a.iwk", &layout);
  std::string archive = dir / "a.iwk";
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(archive, &error)) << error;
  // The cut falls ten bytes into the first member's data. Its header survives, so its data comes
  // up short, while the second member's header is gone altogether. The directory is gone too, so
  // lookups have to come from what the mount kept.
  std::filesystem::resize_file(archive, layout.data_offsets[0] + 10);

  ReadOutcome cut = Read("cut.bin");
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.error, "cut.bin: short read in " + archive);
  ReadOutcome gone = Read("gone.bin");
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.error, "gone.bin: bad local header in " + archive);
}

TEST_F(VfsRead, HandleErrors) {
  Mount(ZipBuilder().Stored("a.txt", "a"));
  Bytes bytes;
  std::string error;
  EXPECT_FALSE(qs::VfsReadHandle("", &bytes, &error));
  EXPECT_EQ(error, "not a resource handle");
  EXPECT_FALSE(qs::VfsReadHandle("a.txt", &bytes, &error));
  EXPECT_EQ(error, "not a resource handle");
  // A well-formed handle for an unknown key; the message shows the key without its leading byte.
  EXPECT_FALSE(qs::VfsReadHandle("\x01"
                                 "b.txt",
                                 &bytes, &error));
  EXPECT_EQ(error, "no such resource: b.txt");
  EXPECT_TRUE(qs::VfsReadHandle("\x01"
                                "a.txt",
                                &bytes, &error));
  ReadOutcome missing = Read("Missing\\Thing.TXT");
  EXPECT_FALSE(missing.ok);
  // The message repeats the name as the caller spelled it, not its normalised key.
  EXPECT_EQ(missing.error, "not in the resource layer: Missing\\Thing.TXT");

  std::string location = "unchanged";
  EXPECT_FALSE(qs::VfsResolve("nothing", &location));
  // A failed lookup leaves the output string as it was.
  EXPECT_EQ(location, "unchanged");
}

TEST_F(VfsRead, HandleFollowsALaterLooseMount) {
  Mount(ZipBuilder().Stored("art/x.spr", "archive"));
  std::string handle;
  ASSERT_TRUE(qs::VfsResolve("art/x.spr", &handle));
  fixture::WriteFile(dir / "loose/art/x.spr", "loose");
  EXPECT_EQ(qs::VfsMountDir(dir / "loose"), 1u);
  // The handle holds a key, not an archive, so it is looked up again at the read and finds the
  // file mounted since.
  ReadOutcome o = ReadWhole(handle);
  EXPECT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.bytes, ToBytes("loose"));
}

TEST_F(VfsRead, HostFilesAndTheFallback) {
  fixture::WriteFile(dir / "host.txt", "host");
  fixture::WriteFile(dir / "empty.txt", "");
  EXPECT_EQ(ReadWhole(dir / "host.txt").bytes, ToBytes("host"));
  ReadOutcome empty = ReadWhole(dir / "empty.txt");
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.bytes.empty());

  // Nothing mounted: no fallback.
  std::string missing = "/Users/me/Game/core/art/x.spr";
  EXPECT_EQ(ReadWhole(missing).error, "cannot open " + missing);

  Mount(ZipBuilder().Stored("art/x.spr", "mounted").Stored("x.txt", "short tail").Stored("z/whole", "whole"));
  // The path has no drive colon, so its "/core/" isn't cut away; the match comes from dropping
  // leading folders until the tail art/x.spr is a known key.
  ReadOutcome tail = ReadWhole(missing);
  EXPECT_TRUE(tail.ok) << tail.error;
  EXPECT_EQ(tail.bytes, ToBytes("mounted"));
  EXPECT_EQ(ReadWhole("Z\\WHOLE").bytes, ToBytes("whole"));  // the whole name resolves first
  // The tail can shrink to the bare file name.
  EXPECT_EQ(ReadWhole("no/such/dir/x.txt").bytes, ToBytes("short tail"));

  std::string nowhere = "/nowhere/art/y.spr";
  ReadOutcome none = ReadWhole(nowhere);
  EXPECT_FALSE(none.ok);
  // When no tail matches, the message names the path that was asked for.
  EXPECT_EQ(none.error, "cannot open " + nowhere);

  // A folder is not a file: it is refused before it is sized, then the fallback runs.
  std::filesystem::create_directories(dir / "folder");
  EXPECT_EQ(ReadWhole(dir / "folder").error, "cannot size " + dir / "folder");
  std::filesystem::create_directories(dir / "art/x.spr");
  // The folder on the disk has a tail that is also a mounted key, so the read ends in the
  // archive's bytes.
  EXPECT_EQ(ReadWhole(dir / "art/x.spr").bytes, ToBytes("mounted"));
}

// Two loose files that vanish after the mount, each named by a tail of the other's host path:
// the fallback reads the resolved location once and gives up, rather than chasing them forever.
TEST_F(VfsRead, FallbackDoesNotChaseVanishedLooseFiles) {
  std::string one = dir / "one";
  std::string two = dir / "two";
  fixture::WriteFile(one + "/x", "one");
  fixture::WriteFile(two + "/one/x", "two");
  EXPECT_EQ(qs::VfsMountDir(one), 1u);  // key x
  EXPECT_EQ(qs::VfsMountDir(two), 1u);  // key one/x
  std::filesystem::remove(one + "/x");
  std::filesystem::remove(two + "/one/x");

  // The tail one/x leads to two/one/x, which is gone; its own tail x would lead back to one/x, and
  // so on without end. The message keeps the path first asked for.
  ReadOutcome first = ReadWhole(one + "/x");
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.error, "cannot open " + one + "/x");
  ReadOutcome handle = Read("x");
  EXPECT_FALSE(handle.ok);
  ReadOutcome second = ReadWhole(two + "/one/x");
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.error, "cannot open " + two + "/one/x");
}

TEST_F(VfsRead, AccessLog) {
  ZipMember broken = Member("broken.bin", {}, 8);
  // Ten stated bytes are well within what two compressed bytes could hold, so the read gets as far
  // as inflating before it fails.
  broken.raw = Bytes{0xFF, 0xFF};
  broken.stated_size = 10;
  Mount(ZipBuilder().Stored("b.txt", "b").Stored("a.txt", "a").Add(broken));
  Bytes bytes;
  std::string error;

  qs::VfsRead("a.txt", &bytes, &error);
  EXPECT_TRUE(qs::VfsTakeAccessLog().empty());  // off at first

  qs::VfsSetAccessLog(true);
  qs::VfsRead("b.txt", &bytes, &error);
  qs::VfsRead("A.TXT", &bytes, &error);
  qs::VfsRead("b.txt", &bytes, &error);
  EXPECT_FALSE(qs::VfsRead("broken.bin", &bytes, &error));  // recorded before the read fails
  qs::VfsRead("missing.txt", &bytes, &error);
  // Keys come back normalised, sorted and once each: b.txt was read first and twice. The missing
  // name left no record.
  EXPECT_EQ(qs::VfsTakeAccessLog(), (std::vector<std::string>{"a.txt", "b.txt", "broken.bin"}));
  EXPECT_TRUE(qs::VfsTakeAccessLog().empty());

  qs::VfsReset();  // the record survives a reset
  Mount(ZipBuilder().Stored("c.txt", "c"));
  // The switch was set before the reset and this read is still recorded, so a reset keeps logging
  // on.
  qs::VfsRead("c.txt", &bytes, &error);
  qs::VfsReset();
  EXPECT_EQ(qs::VfsTakeAccessLog(), std::vector<std::string>{"c.txt"});
}

}  // namespace
