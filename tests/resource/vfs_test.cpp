// Mounting archives and loose folders, keys and precedence.
#include "resource/vfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/files.h"
#include "support/process.h"
#include "support/zip_builder.h"

namespace {

using fixture::Bytes;
using fixture::ToBytes;
using fixture::ZipBuilder;

// Checks how archives and loose folders become one index of normalised keys, which source wins
// when two supply the same key, and how bad archives are refused or partly kept. Each test writes
// its files into a temporary folder, mounts them, then looks at the index through its keys, its
// reads and the mount report. The index is shared by the whole process, so the fixture resets it
// around each test, and tests that loop over cases reset it again where an earlier mount would
// spoil the next result. The order of the mount calls matters, because a later mount takes over
// keys from an earlier one.
class Vfs : public ::testing::Test {
 protected:
  void SetUp() override { qs::VfsReset(); }
  void TearDown() override { qs::VfsReset(); }
  fixture::TempDir dir;
};

// Turns a failure into text, so a single comparison against the expected content also prints the
// reason when a read fails.
std::string ReadText(const std::string& name) {
  Bytes bytes;
  std::string error;
  if (!qs::VfsRead(name, &bytes, &error)) return "error: " + error;
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  // An empty prefix and suffix match every key. The result is sorted so that the tests don't
  // depend on the order of enumeration.
  qs::VfsEnumerate("", "", [&](const std::string& key) { keys.push_back(key); });
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Needs no fixture, since a key is worked out from the name alone, with nothing mounted.
TEST(VfsKey, Normalises) {
  struct Case {
    const char* name;
    const char* key;
  };
  // The fourth name shows all the steps: lower case and forward slashes give
  // c:/games/data/core/art/x.spr, and as a colon stands before "/core/", everything up to and
  // including it goes, leaving art/x.spr. Without a colon, only leading separators are dropped.
  const Case cases[] = {
      {"ART\\Items\\Gun.SPR", "art/items/gun.spr"},
      {"art/items/gun.spr", "art/items/gun.spr"},
      {"/art/items/gun.spr", "art/items/gun.spr"},
      {"C:\\Games\\Data\\Core\\Art\\X.SPR", "art/x.spr"},
      {"D:/x/CORE/gui/a.png", "gui/a.png"},
      {"/x/core/gui/a.png", "x/core/gui/a.png"},
      {"core/gui/a.png", "core/gui/a.png"},
      {"d:/a/core/b/core/c", "b/core/c"},  // the first "/core/" only
      {"/core/x:y", "core/x:y"},           // the ":" comes after "/core/"
      {"//\\\\A\xC4", "a\xC4"},            // every leading separator goes; non-ASCII bytes stay
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(qs::VfsKey(c.name), c.key) << c.name;
}

TEST_F(Vfs, EmptyBeforeAnyMountAndAfterReset) {
  EXPECT_FALSE(qs::VfsMounted());
  EXPECT_EQ(qs::VfsSize(), 0u);
  ZipBuilder().Stored("a.txt", "a").Write(dir / "a.iwk");
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "a.iwk", &error)) << error;
  EXPECT_TRUE(qs::VfsMounted());
  qs::VfsReset();
  EXPECT_FALSE(qs::VfsMounted());
  EXPECT_EQ(qs::VfsSize(), 0u);
  // A reset drops the report lines along with the keys.
  EXPECT_TRUE(qs::VfsMountReport().empty());
}

TEST_F(Vfs, ArchiveMembersAreIndexedByKey) {
  ZipBuilder zip;
  zip.Stored("Art\\Items\\Gun.SPR", "gun").Deflated("gui/def_style.cfg", "style");
  // A name ending in either kind of separator is a folder entry and gets no key.
  zip.Stored("dir/", "").Stored("other\\", "");  // folder entries
  fixture::ZipMember shrunk;
  shrunk.name = "shrunk.bin";
  // Neither stored (0) nor deflated (8): the member is left out of the index and the count, and
  // the mount still succeeds.
  shrunk.method = 12;
  shrunk.data = ToBytes("BZh");
  zip.Add(shrunk);
  fixture::ZipMember commented;
  commented.name = "after.txt";
  commented.data = ToBytes("after");
  // This record is 46 fixed bytes, 9 of name, 7 of extra field and 16 of comment, 78 in all. A
  // walk that missed one of these parts would not find last.txt behind it.
  commented.central_extra = Bytes(7, 0xAB);
  commented.comment = "a member comment";
  zip.Add(commented);
  zip.Stored("last.txt", "last");
  zip.Write(dir / "a.iwk");

  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "a.iwk", &error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"after.txt", "art/items/gun.spr", "gui/def_style.cfg", "last.txt"}));
  EXPECT_EQ(ReadText("ART/ITEMS/gun.spr"), "gun");
  EXPECT_EQ(ReadText("last.txt"), "last");
  // Seven records are written; two folders and the member with method 12 are left out, which gives
  // 4.
  EXPECT_EQ(qs::VfsMountReport(), std::vector<std::string>{dir / "a.iwk (4 entries, 0 MB)"});
}

TEST_F(Vfs, DuplicateNamesLaterRecordWinsAndBothCount) {
  ZipBuilder().Stored("x.txt", "first").Stored("X.TXT", "second").Write(dir / "a.iwk");
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "a.iwk", &error)) << error;
  EXPECT_EQ(qs::VfsSize(), 1u);
  EXPECT_EQ(ReadText("x.txt"), "second");
  // The report counts usable records, here 2, while VfsSize counts distinct keys, here 1.
  EXPECT_EQ(qs::VfsMountReport()[0], dir / "a.iwk (2 entries, 0 MB)");
}

TEST_F(Vfs, EmptyArchiveOf22BytesMounts) {
  Bytes empty = ZipBuilder().Build();
  // 22 bytes is the end record alone, the smallest possible zip file.
  ASSERT_EQ(empty.size(), 22u);
  fixture::WriteFile(dir / "e.iwk", empty);
  std::string error;
  EXPECT_TRUE(qs::VfsMountArchive(dir / "e.iwk", &error)) << error;
  // Mounted means that at least one key exists, so an archive without members is listed in the
  // report but doesn't count.
  EXPECT_FALSE(qs::VfsMounted());
  EXPECT_EQ(qs::VfsMountReport(), std::vector<std::string>{dir / "e.iwk (0 entries, 0 MB)"});
}

TEST_F(Vfs, EndSignatureInsideTheCommentIsTakenAsTheEndRecord) {
  ZipBuilder zip;
  zip.Stored("a.txt", "a");
  // A complete, empty end record inside the comment: the last occurrence in the file wins.
  zip.comment = std::string("note PK\x05\x06", 9) + std::string(18, '\0') + "tail";
  // The planted record is 4 signature bytes and 18 zeros, so it states no members and no comment.
  // The four bytes of "tail" after it don't disqualify it: its comment length isn't held against
  // the end of the file.
  zip.Write(dir / "c.iwk");
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "c.iwk", &error)) << error;
  EXPECT_EQ(qs::VfsSize(), 0u);

  // A comment without the signature leaves the real record in charge.
  ZipBuilder plain;
  plain.Stored("b.txt", "b");
  // Moves the end record 300 bytes away from the end of the file, so it has to be searched for.
  plain.comment = std::string(300, 'z');
  plain.Write(dir / "p.iwk");
  ASSERT_TRUE(qs::VfsMountArchive(dir / "p.iwk", &error)) << error;
  EXPECT_EQ(ReadText("b.txt"), "b");
}

TEST_F(Vfs, Zip64MarkersAreRefused) {
  ZipBuilder count_marker;
  // Stored returns the builder itself, so the assignment lands in count_marker. 0xFFFF here, and
  // 0xFFFFFFFF for the directory offset, are the zip format's signs that the real value is in a
  // zip64 record.
  count_marker.Stored("a.txt", "a").stated_count = 0xFFFF;
  ZipBuilder offset_marker;
  offset_marker.Stored("a.txt", "a").stated_directory = 0xFFFFFFFFu;
  ZipBuilder locator;
  locator.Stored("a.txt", "a").zip64_locator = true;
  // With a comment the locator no longer sits at a fixed distance from the end of the file; it has
  // to be found from the end record.
  ZipBuilder locator_and_comment = locator;
  locator_and_comment.comment = "c";
  const ZipBuilder* zips[] = {&count_marker, &offset_marker, &locator, &locator_and_comment};
  int n = 0;
  for (const ZipBuilder* zip : zips) {
    std::string path = dir / (std::to_string(n++) + ".iwk");
    zip->Write(path);
    std::string error;
    EXPECT_FALSE(qs::VfsMountArchive(path, &error));
    EXPECT_EQ(error, path + ": zip64 archives are not supported");
  }
  EXPECT_FALSE(qs::VfsMounted());
  // A refused archive leaves no trace: no keys and no report line.
  EXPECT_TRUE(qs::VfsMountReport().empty());
}

TEST_F(Vfs, BadArchivesGiveOneMessageEach) {
  std::string missing = dir / "missing.iwk";
  std::string empty = dir / "empty.iwk";
  fixture::WriteFile(empty, Bytes{});
  std::string folder = dir / "folder.iwk";
  std::filesystem::create_directories(folder);
  std::string tiny = dir / "tiny.iwk";
  // One byte less than the smallest end record.
  fixture::WriteFile(tiny, Bytes(21, 0));
  std::string noend = dir / "noend.iwk";
  // Long enough to be searched, but without an end signature.
  fixture::WriteFile(noend, Bytes(100, 'x'));
  std::string past = dir / "past.iwk";
  ZipBuilder far;
  // The offset lies far beyond this small file, so the directory can't be there.
  far.Stored("a.txt", "a").stated_directory = 5000;
  far.Write(past);

  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {missing, "cannot open " + missing},
      {empty, "cannot size " + empty},
      {folder, "cannot size " + folder},
      {tiny, tiny + ": too small to be a zip"},
      {noend, noend + ": no end-of-central-directory record"},
      {past, past + ": central directory past the end of the file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(qs::VfsMountArchive(c.path, &error));
    EXPECT_EQ(error, c.message);
  }
  EXPECT_FALSE(qs::VfsMounted());
  EXPECT_TRUE(qs::VfsMountReport().empty());
}

TEST_F(Vfs, DamagedDirectoryKeepsTheMembersBeforeTheDamage) {
  ZipBuilder base;
  base.Stored("a.txt", "a").Stored("b.txt", "b").Stored("c.txt", "c");

  // The count promises more records than there are: the walk meets the end record and stops.
  ZipBuilder overcount = base;
  // The stated count is only an upper limit; the three real records are kept.
  overcount.stated_count = 9;
  // The second record's signature is broken.
  fixture::ZipLayout layout;
  Bytes bad_signature = base.Build(&layout);
  // The walk stops at the first bad signature, so c.txt is lost as well, although its own record
  // is whole.
  bad_signature[layout.central_offsets[1]] = 'X';
  // The last record's name runs past the end of the file.
  Bytes long_name = base.Build(&layout);
  // Offset 28 of a central record is the name length; 65535 can't fit in what is left of the file.
  size_t name_length_at = layout.central_offsets[2] + 28;
  long_name[name_length_at] = 0xFF;
  long_name[name_length_at + 1] = 0xFF;
  // The directory is cut inside the third record's fixed part; the end record follows it.
  Bytes cut = base.Build(&layout);
  // Leaves 20 bytes of the third record, followed by the 22-byte end record: 42 in all, fewer than
  // the 46 a record's fixed part needs.
  cut.erase(cut.begin() + static_cast<long>(layout.central_offsets[2]) + 20,
            cut.begin() + static_cast<long>(layout.end_offset));

  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::string> keys;
    int entries;
  };
  const Case cases[] = {
      {"overcount", overcount.Build(), {"a.txt", "b.txt", "c.txt"}, 3},
      {"bad-signature", bad_signature, {"a.txt"}, 1},
      {"long-name", long_name, {"a.txt", "b.txt"}, 2},
      {"cut", cut, {"a.txt", "b.txt"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, keys from the previous case would still be in the index and hide a missing
    // one.
    qs::VfsReset();
    std::string path = dir / (std::string(c.name) + ".iwk");
    fixture::WriteFile(path, c.bytes);
    std::string error;
    ASSERT_TRUE(qs::VfsMountArchive(path, &error)) << error;
    EXPECT_EQ(Keys(), c.keys);
    EXPECT_EQ(qs::VfsMountReport()[0], path + " (" + std::to_string(c.entries) + " entries, 0 MB)");
    EXPECT_EQ(ReadText("a.txt"), "a");
  }
}

TEST_F(Vfs, AssetRootPrecedence) {
  std::string root = dir / "core";
  ZipBuilder().Stored("art/x.spr", "from a").Stored("only/a.txt", "a").Write(root + "/a.iwk");
  ZipBuilder().Stored("art/x.spr", "from b").Stored("shared.txt", "b").Write(root + "/b.iwk");
  // The extension is matched whatever its case.
  ZipBuilder().Stored("gui/g.png", "gui").Write(root + "/Gui_0.IWK");
  // Only archives directly in the root are mounted: this one is not among the 3, and its member is
  // missing from the keys below.
  ZipBuilder().Stored("nested.txt", "nested").Write(root + "/sub/inner.iwk");
  std::string error;
  EXPECT_EQ(qs::VfsMountAssetRoot(root, &error), 3);
  EXPECT_EQ(error, "");
  // Archives are mounted in name order, so b.iwk takes the key over from a.iwk.
  EXPECT_EQ(ReadText("art/x.spr"), "from b");
  EXPECT_EQ(ReadText("gui/g.png"), "gui");
  EXPECT_EQ(ReadText("only/a.txt"), "a");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"art/x.spr", "gui/g.png", "only/a.txt", "shared.txt"}));

  // A loose file beside the archives wins over them.
  qs::VfsReset();
  fixture::WriteFile(root + "/Art/X.spr", "loose");
  // A null error pointer is accepted by callers that don't want the messages.
  EXPECT_EQ(qs::VfsMountAssetRoot(root, nullptr), 3);
  EXPECT_EQ(ReadText("art/x.spr"), "loose");
  std::string location;
  ASSERT_TRUE(qs::VfsResolve("ART\\X.SPR", &location));
  // A loose file resolves to its host path, spelled as on the disk; an archive member resolves to
  // a handle, the byte 1 and its key.
  EXPECT_EQ(location, root + "/Art/X.spr");
  ASSERT_TRUE(qs::VfsResolve("shared.txt", &location));
  EXPECT_EQ(location, "\x01shared.txt");
  // The report follows the mount order, loose files last. Capitals sort before small letters, so
  // Gui_0.IWK comes first, and sub/inner.iwk isn't counted as a loose file.
  EXPECT_EQ(qs::VfsMountReport(), (std::vector<std::string>{
                                      root + "/Gui_0.IWK (1 entries, 0 MB)",
                                      root + "/a.iwk (2 entries, 0 MB)",
                                      root + "/b.iwk (2 entries, 0 MB)",
                                      root + "/ (1 loose files)",
                                  }));

  // An archive mounted afterwards, as the command line's extra archives are, wins over all.
  ZipBuilder().Stored("ART/X.SPR", "extra").Write(dir / "extra.iwk");
  ASSERT_TRUE(qs::VfsMountArchive(dir / "extra.iwk", &error)) << error;
  EXPECT_EQ(ReadText("art/x.spr"), "extra");
}

TEST_F(Vfs, AssetRootCollectsEveryArchiveFailure) {
  std::string root = dir / "core";
  fixture::WriteFile(root + "/a.iwk", Bytes(5, 0));
  fixture::WriteFile(root + "/b.iwk", Bytes(64, 'q'));
  ZipBuilder().Stored("ok.txt", "ok").Write(root + "/c.iwk");
  std::string error;
  // The return value counts the archives that did mount; the two bad ones don't stop the third.
  EXPECT_EQ(qs::VfsMountAssetRoot(root, &error), 1);
  EXPECT_EQ(error, root + "/a.iwk: too small to be a zip; " + root + "/b.iwk: no end-of-central-directory record");

  // The caller's text is appended to, never cleared.
  qs::VfsReset();
  std::string earlier = "earlier";
  qs::VfsMountAssetRoot(root, &earlier);
  // The old text stays in front, and the same "; " that separates two failures joins it to the
  // first.
  EXPECT_EQ(earlier.rfind("earlier; " + root + "/a.iwk", 0), 0u) << earlier;
}

TEST_F(Vfs, AssetRootThatIsNotAFolderMountsNothing) {
  fixture::WriteFile(dir / "file.iwk", ZipBuilder().Stored("a", "a").Build());
  std::string error;
  EXPECT_EQ(qs::VfsMountAssetRoot("", &error), 0);
  // A sound archive, but not a folder, so it isn't mounted by this call.
  EXPECT_EQ(qs::VfsMountAssetRoot(dir / "file.iwk", &error), 0);
  EXPECT_EQ(qs::VfsMountAssetRoot(dir / "missing", &error), 0);
  // None of these is reported as an error; a caller can tell only from the count of 0.
  EXPECT_EQ(error, "");
  EXPECT_TRUE(qs::VfsMountReport().empty());
}

TEST_F(Vfs, LooseFolderMount) {
  std::string root = dir / "data";
  fixture::WriteFile(root + "/Tables/Races.TXT", "races");
  fixture::WriteFile(root + "/deep/a/b/c.bin", "c");
  // Archives are left out of a loose mount, again whatever the case of the extension.
  fixture::WriteFile(root + "/skipped.IWK", "not loose");
  std::filesystem::create_directories(root + "/empty");
  // A link to a folder isn't followed, or c.bin would appear a second time under link-to-folder/.
  // A link to a file, made next, counts as a file.
  std::filesystem::create_symlink(root + "/deep", root + "/link-to-folder");
  std::filesystem::create_symlink(root + "/deep/a/b/c.bin", root + "/link.bin");

  EXPECT_EQ(qs::VfsMountDir(""), 0u);
  EXPECT_EQ(qs::VfsMountDir(root + "/deep/a/b/c.bin"), 0u);
  EXPECT_EQ(qs::VfsMountDir(root + "/missing"), 0u);
  EXPECT_TRUE(qs::VfsMountReport().empty());

  EXPECT_EQ(qs::VfsMountDir(root), 3u);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"deep/a/b/c.bin", "link.bin", "tables/races.txt"}));
  EXPECT_EQ(ReadText("tables/races.txt"), "races");
  EXPECT_EQ(ReadText("link.bin"), "c");

  // A trailing separator on the root gives the same keys, and the report repeats the slash.
  EXPECT_EQ(qs::VfsMountDir(root + "/deep/"), 1u);
  std::string location;
  ASSERT_TRUE(qs::VfsResolve("a/b/c.bin", &location));
  EXPECT_EQ(location, root + "/deep/a/b/c.bin");
  EXPECT_EQ(qs::VfsMountReport(), (std::vector<std::string>{root + "/ (3 loose files)",
                                                            root + "/deep// (1 loose files)"}));
}

// The size figure is the archive's whole size in MiB rounded down: the sizes are picked where a
// decimal megabyte (1,000,000 bytes) or rounding to the nearest MiB would give another figure.
TEST_F(Vfs, MountReportGivesWholeMebibytes) {
  struct Case {
    uint64_t size;  // of the whole archive file
    const char* report;
  };
  const Case cases[] = {
      {2098252, "(1 entries, 2 MB)"},    // 2.001 MiB
      {1040000, "(1 entries, 0 MB)"},    // 0.992 MiB: 1 decimal, 1 rounded
      {3145727, "(1 entries, 2 MB)"},    // a byte short of 3 MiB: 3 decimal, 3 rounded
      {3145728, "(1 entries, 3 MB)"},    // 3 MiB exactly
      {18769510, "(1 entries, 17 MB)"},  // 17.9 MiB: 18 decimal, 18 rounded
  };
  // What a stored archive weighs beyond its data. Headers don't grow with the content, so size
  // minus overhead gives the payload for an exact file size.
  const size_t overhead = ZipBuilder().Stored("big.bin", Bytes()).Build().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    qs::VfsReset();
    const std::string path = dir / "big.iwk";
    // Stored, because deflate would shrink the repeated byte and miss the wanted size.
    ZipBuilder().Stored("big.bin", Bytes(c.size - overhead, 7)).Write(path);
    ASSERT_EQ(std::filesystem::file_size(path), c.size);
    std::string error;
    ASSERT_TRUE(qs::VfsMountArchive(path, &error)) << error;
    EXPECT_EQ(qs::VfsMountReport(), std::vector<std::string>{path + " " + c.report});
  }
}

// Archives written by standard tools, stored and deflated members alike.
TEST_F(Vfs, MountsArchivesWrittenByStandardTools) {
  std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    z.writestr(zipfile.ZipInfo('Art/Stored.txt'), 'stored text')\n"
      "    z.writestr('Art/Deflated.txt', 'deflated ' * 1000, compress_type=zipfile.ZIP_DEFLATED)\n"
      "    z.writestr('Empty.txt', '', compress_type=zipfile.ZIP_DEFLATED)\n"
      "    z.writestr('Folder/', '')\n"
      "    z.comment = b'made by python'\n";
  std::string py_zip = dir / "python.iwk";
  // With -c, the argument after the script becomes sys.argv[1], the archive to write.
  fixture::RunResult py = fixture::Run("/usr/bin/python3", {"-c", script, py_zip});
  ASSERT_EQ(py.exit_code, 0) << py.err;

  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(py_zip, &error)) << error;
  EXPECT_EQ(ReadText("art/stored.txt"), "stored text");
  std::string deflated;
  for (int i = 0; i < 1000; ++i) deflated += "deflated ";
  EXPECT_EQ(ReadText("ART\\DEFLATED.TXT"), deflated);
  EXPECT_EQ(ReadText("empty.txt"), "");
  // Folder/ is dropped here as well, though another tool wrote it.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"art/deflated.txt", "art/stored.txt", "empty.txt"}));

  // The skip ends the test at this point; the checks on the first archive have already run.
  if (!std::filesystem::exists("/usr/bin/zip")) GTEST_SKIP() << "no /usr/bin/zip";
  std::string src = dir / "src";
  std::string text;
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
  fixture::WriteFile(src + "/Sound/A.wav", text);
  fixture::WriteFile(src + "/Sound/b.raw", Bytes{1, 2, 3});
  // -n .raw keeps that member stored; everything else is deflated.
  fixture::RunResult zip = fixture::Run("/usr/bin/zip", {"-q", "-r", "-n", ".raw", dir / "zip.iwk", "Sound"}, {}, src);
  ASSERT_EQ(zip.exit_code, 0) << zip.err;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "zip.iwk", &error)) << error;
  // The tool ran inside src, so member names start at Sound/ and the keys at sound/.
  EXPECT_EQ(ReadText("sound/a.wav"), text);
  EXPECT_EQ(ReadText("sound/b.raw"), "\x01\x02\x03");
}

TEST_F(Vfs, EnumerateMatchesPrefixAndSuffix) {
  ZipBuilder()
      .Stored("sound/a.wav", "")
      .Stored("sound/a.wav.bak", "")
      .Stored("music/sound/a.wav", "")
      .Stored("sound/deep/b.wav", "")
      .Write(dir / "a.iwk");
  std::string error;
  ASSERT_TRUE(qs::VfsMountArchive(dir / "a.iwk", &error)) << error;
  auto match = [](const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> keys;
    qs::VfsEnumerate(prefix, suffix, [&](const std::string& key) { keys.push_back(key); });
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  // sound/a.wav.bak fails on the suffix and music/sound/a.wav on the prefix; subfolders are
  // included.
  EXPECT_EQ(match("sound/", ".wav"), (std::vector<std::string>{"sound/a.wav", "sound/deep/b.wav"}));
  EXPECT_EQ(match("", ".bak"), std::vector<std::string>{"sound/a.wav.bak"});
  EXPECT_EQ(match("music/", ""), std::vector<std::string>{"music/sound/a.wav"});
  EXPECT_EQ(match("", "").size(), 4u);
  // Keys are lower case, so a prefix with a capital can't match: callers have to pass it already
  // normalised.
  EXPECT_TRUE(match("Sound/", "").empty());  // compared byte for byte
  // A prefix longer than any key matches nothing.
  EXPECT_TRUE(match("sound/a.wav.bak.longer", "").empty());
}

}  // namespace
