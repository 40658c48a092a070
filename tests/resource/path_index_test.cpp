/*
 * Checks how an index turns resource names, in whatever case or slash style, into the location of
 * a file. With nothing mounted the index walks a folder on disk and its keys are relative to that
 * root; with resources mounted it lists those instead and its keys are full resource names. The
 * tests build a small tree in a temporary folder, make an index with a prefix and an extension,
 * and look names up through one helper. Mounting has to come before the index is made, since that
 * decides which source it lists.
 */
#include "resource/path_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "resource/vfs.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// Every test starts and ends with nothing mounted: the resource layer is process-wide.
class PathIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { qs::VfsReset(); }
  void TearDown() override { qs::VfsReset(); }

  // A loose tree: core/tiles/Desert/Rock01.TIL and friends.
  void MakeTree() {
    // The mixed case in folder, name and extension is deliberate: lookups below use lower case,
    // upper case and both kinds of slash.
    fixture::WriteFile(dir / "core/tiles/Desert/Rock01.TIL", std::string("rock"));
    fixture::WriteFile(dir / "core/tiles/Desert/rock01.til.bak", std::string("old"));
    fixture::WriteFile(dir / "core/tiles/Floor.til", std::string("floor"));
    fixture::WriteFile(dir / "core/sprites/guard.spr", std::string("spr"));
  }

  // Made anew for each test and destroyed after TearDown, so nothing is still mounted from the
  // folder when it goes.
  fixture::TempDir dir;
};

std::string Found(const qs::PathIndex& index, const std::string& name) {
  std::string location = "(none)";
  // The return value is not needed: a lookup that finds nothing must leave the location as it was,
  // which keeps "(none)".
  index.Find(name, &location);
  return location;
}

TEST_F(PathIndexTest, HostIndexRootedAtTheKindsFolder) {
  MakeTree();
  std::string root = dir / "core/tiles";
  // Prefix and extension are given in mixed case on purpose; the index lowers the prefix and
  // matches the extension without regard to case.
  qs::PathIndex index(root, "Tiles/", ".TIL");
  EXPECT_EQ(index.root, root);
  EXPECT_EQ(index.prefix, "tiles/");
  EXPECT_EQ(index.entries.size(), 2u);  // the .bak is not a tile
  // The location keeps the spelling on disk, whatever the spelling of the name looked up.
  std::string rock = root + "/Desert/Rock01.TIL";
  EXPECT_EQ(Found(index, "desert/rock01.til"), rock);
  EXPECT_EQ(Found(index, "tiles/desert/rock01.til"), rock);  // through the prefix
  EXPECT_EQ(Found(index, "TILES\\Desert\\Rock01.TIL"), rock);
  // For a path with a drive, what stands up to and including "/core/" is dropped, which leaves
  // tiles/desert/rock01.til, and then the prefix is taken off.
  EXPECT_EQ(Found(index, "C:\\Games\\Data\\Core\\Tiles\\Desert\\Rock01.til"), rock);
  EXPECT_EQ(Found(index, "/tiles/desert/rock01.til"), "(none)");  // no leading-separator removal
  EXPECT_EQ(Found(index, "games/core/tiles/floor.til"), "(none)");  // no ":" before "/core/"
  EXPECT_EQ(Found(index, "floor"), "(none)");
}

TEST_F(PathIndexTest, HostIndexAboveTheKindsFolderKeepsThePrefix) {
  MakeTree();
  // The root ends in a slash here, and the location found must not gain a second one.
  qs::PathIndex index(dir / "core/", "tiles/", ".til");
  EXPECT_EQ(Found(index, "tiles/floor.til"), dir / "core/tiles/Floor.til");
  // Keys under this root begin with tiles/, so a bare file name matches nothing.
  EXPECT_EQ(Found(index, "floor.til"), "(none)");

  qs::PathIndex all(dir / "core", "", "");
  EXPECT_EQ(all.entries.size(), 4u);  // an empty extension keeps every file
  // The extension is compared with its dot, so "til" matches no file.
  qs::PathIndex no_dot(dir / "core", "tiles/", "til");
  EXPECT_TRUE(no_dot.entries.empty());
}

TEST_F(PathIndexTest, HostWalkEdges) {
  fixture::WriteFile(dir / "t/Rock.til", std::string("a"));
  // Two names that differ only in case share one key. Which file wins is not fixed, so the check
  // below asks only that one is found.
  fixture::WriteFile(dir / "t/rock.til", std::string("b"));
  fixture::WriteFile(dir / "elsewhere/linked.til", std::string("c"));
  fs::create_directory_symlink(dir.path + "/t", dir / "t/loop");  // a cycle
  fs::create_symlink(dir / "elsewhere/linked.til", dir / "t/Link.til");
  // A folder kept elsewhere and linked in is walked, as are links among its own folders.
  fixture::WriteFile(dir / "kept/desert/far.til", std::string("d"));
  // Through this link far.til gets the key linked/desert/far.til, and its location goes through
  // the link too.
  fs::create_directory_symlink(dir / "kept", dir / "t/linked");
  // Leads from inside the linked folder back to the root being walked; without cycle detection the
  // walk would go round t, linked, desert and up.
  fs::create_directory_symlink(dir / "t", dir / "kept/desert/up");  // a longer cycle
  qs::PathIndex index(dir / "t", "tiles/", ".til");
  EXPECT_EQ(index.entries.size(), 3u);  // rock.til once, the linked file and the linked folder's
  EXPECT_NE(Found(index, "rock.til"), "(none)");
  EXPECT_EQ(Found(index, "link.til"), dir / "t/Link.til");
  EXPECT_EQ(Found(index, "tiles/linked/desert/far.til"), dir / "t/linked/desert/far.til");
  EXPECT_EQ(Found(index, "loop/rock.til"), "(none)");
  EXPECT_EQ(Found(index, "linked/desert/up/rock.til"), "(none)");

  qs::PathIndex missing(dir / "no-such-folder", "tiles/", ".til");
  EXPECT_TRUE(missing.entries.empty());
  // An empty root with nothing mounted gives an empty index, where the same arguments list the
  // mounted resources in the next test.
  qs::PathIndex no_root("", "tiles/", ".til");
  EXPECT_TRUE(no_root.entries.empty());
  EXPECT_EQ(no_root.root, "");
}

TEST_F(PathIndexTest, MountedIndexListsFullResourceKeys) {
  MakeTree();
  qs::VfsMountDir(dir / "core");
  ASSERT_TRUE(qs::VfsMounted());
  qs::PathIndex index("", "tiles/", ".til");
  EXPECT_EQ(index.root, "<resources>");
  EXPECT_EQ(index.entries.size(), 2u);
  EXPECT_TRUE(index.entries.count("tiles/desert/rock01.til"));
  // The location's form is not checked, only that both spellings give the same one and that
  // ReadWholeFile accepts it.
  std::string location = Found(index, "TILES\\Desert\\Rock01.TIL");
  EXPECT_EQ(location, Found(index, "tiles/desert/rock01.til"));
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(qs::ReadWholeFile(location, &bytes, &error)) << error;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "rock");
  EXPECT_EQ(Found(index, "desert/rock01.til"), "(none)");  // only full keys when mounted

  // With resources mounted the root is not walked.
  qs::PathIndex rooted(dir / "core/sprites", "sprites/", ".spr");
  // The root given is still reported, though the entries come from the mounted resources; the next
  // line compares with an index that has no root at all.
  EXPECT_EQ(rooted.root, dir / "core/sprites");
  EXPECT_EQ(Found(rooted, "sprites/guard.spr"), Found(qs::PathIndex("", "sprites/", ".spr"), "sprites/guard.spr"));
  EXPECT_EQ(rooted.entries.size(), 1u);
}

}  // namespace
