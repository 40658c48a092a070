/*
 * Checks game::ResourceRoot, which maps game paths to real files regardless of letter case and
 * decodes images on demand. Its index comes from walking gui and locale under the given folder or,
 * while the resource layer has something mounted, from that layer. Resolve and List query the
 * index; Image resolves a name, picks a decoder by content and caches the outcome, failures
 * included. Because mounts are process-wide, the tests that use them reset the layer when they
 * end.
 */
#include "ui/resource_root.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/files.h"
#include "support/gui_tree.h"
#include "support/png_builder.h"
#include "support/zip_builder.h"
#include "resource/vfs.h"
#include "ui/ui.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using fixture::Bytes;

void AppendBytes(void* context, void* data, int size) {
  // stb_image_write hands over the file in pieces through this callback, so each call must append
  // and not replace.
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

Bytes Jpeg(int w, int h) {
  // One flat grey. JPEG is lossy, so the test that uses this picture checks its size and not its
  // pixel values.
  Bytes rgb(static_cast<size_t>(w) * h * 3, 90);
  Bytes out;
  stbi_write_jpg_to_func(AppendBytes, &out, w, h, 3, rgb.data(), 90);
  return out;
}

TEST(ResourceRoot, ResolveIgnoresCaseAndBackslashes) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "gui/back/MENU.zar", fixture::ZarSolid(2, 2, 0x112233));
  fixture::WriteFile(dir / "locale/Game/Stat.txt", std::string("x = {y}\n"));
  fixture::WriteFile(dir / "tables/races.txt", std::string("table\n"));
  fixture::WriteFile(dir / "other/file.txt", std::string("no\n"));
  game::ResourceRoot root(dir.path);
  // The lookup ignores case, but the answer keeps the spelling on disk, which is needed to open
  // the file on a case-sensitive file system.
  EXPECT_EQ(root.Resolve("gui/back/Menu.zar"), dir / "gui/back/MENU.zar");
  EXPECT_EQ(root.Resolve("GUI\\BACK\\menu.ZAR"), dir / "gui/back/MENU.zar");
  EXPECT_EQ(root.Resolve("locale/game/stat.txt"), dir / "locale/Game/Stat.txt");
  EXPECT_EQ(root.Resolve("tables/races.txt"), "");  // only gui and locale are walked
  EXPECT_EQ(root.Resolve("other/file.txt"), "");
  EXPECT_EQ(root.Resolve("./gui/back/menu.zar"), "");  // nothing else is normalised
  EXPECT_EQ(root.index.size(), 2u);
}

TEST(ResourceRoot, ListFiltersAndSorts) {
  fixture::TempDir dir;
  for (const char* name : {"c.txt", "a.txt", "B.TXT", "d.dat", "sub/e.txt"})
    fixture::WriteFile(dir / (std::string("locale/missions/m1/") + name), std::string("k = {v}\n"));
  // The trailing slash in the prefix is what keeps this folder out of a listing of m1.
  fixture::WriteFile(dir / "locale/missions/m10/f.txt", std::string("k = {v}\n"));
  game::ResourceRoot root(dir.path);
  std::string base = dir / "locale/missions/m1/";
  // The order is by bytes of the location on disk, where "B" (0x42) comes before "a" (0x61).
  // Sorting by the case-folded key would put a.txt first.
  EXPECT_EQ(root.List("LOCALE/missions/m1/", ".TXT"),
            (std::vector<std::string>{base + "B.TXT", base + "a.txt", base + "c.txt", base + "sub/e.txt"}));
  EXPECT_TRUE(root.List("locale/missions/m2/", ".txt").empty());
  // An empty prefix and ending match the whole index: five files under m1 and one under m10.
  EXPECT_EQ(root.List("", "").size(), 6u);
}

// A sub-folder kept elsewhere and linked in is walked; a link back up the tree is walked once.
TEST(ResourceRoot, LinksToFoldersAreFollowedOnce) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "gui/a.png", fixture::PngRgba(1, 1, {1, 2, 3, 255}));
  fixture::WriteFile(dir / "elsewhere/b.png", fixture::PngRgba(1, 1, {1, 2, 3, 255}));
  fixture::WriteFile(dir / "locale/l.txt", std::string("k = {v}\n"));
  // Followed without a check, this link would make the walk descend through gui/loop/loop without
  // end.
  ASSERT_EQ(symlink((dir / "gui").c_str(), (dir / "gui/loop").c_str()), 0);
  ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "gui/linked").c_str()), 0);
  ASSERT_EQ(symlink((dir / "elsewhere/b.png").c_str(), (dir / "gui/b_link.png").c_str()), 0);
  // A link without a target must neither stop the walk nor leave an entry.
  ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "gui/dangling").c_str()), 0);
  ASSERT_EQ(symlink((dir / "locale").c_str(), (dir / "locale/up").c_str()), 0);
  game::ResourceRoot root(dir.path);
  EXPECT_NE(root.Resolve("gui/a.png"), "");
  EXPECT_EQ(root.Resolve("gui/b_link.png"), dir / "gui/b_link.png");  // a link to a file is a file
  EXPECT_EQ(root.Resolve("gui/linked/b.png"), dir / "gui/linked/b.png");
  EXPECT_TRUE(root.Image("gui/linked/b.png").valid);
  EXPECT_EQ(root.Resolve("gui/loop/a.png"), "");
  EXPECT_EQ(root.Resolve("locale/up/l.txt"), "");
  // The four are gui/a.png, gui/b_link.png, gui/linked/b.png and locale/l.txt.
  EXPECT_EQ(root.index.size(), 4u);
}

TEST(ResourceRoot, ImagesDecodeByTheirContent) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "gui/solid.zar", fixture::ZarSolid(3, 2, 0x102030));
  // The last argument leaves out the palette; such a picture still loads, with opaque black for
  // its pixels.
  fixture::WriteFile(dir / "gui/nopal.zar", fixture::ZarSolid(2, 1, 0x102030, false));
  fixture::WriteFile(dir / "gui/pic.png", fixture::PngRgba(1, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
  fixture::WriteFile(dir / "gui/photo.jpg", Jpeg(5, 4));
  fixture::WriteFile(dir / "gui/old.bmp", std::string("BM and the rest of a bitmap"));
  // This file and bad.jpg open with the right marker bytes, so they are recognised and then fail
  // in their decoder, while old.bmp has a format that is not accepted at all.
  fixture::WriteFile(dir / "gui/broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 16));
  fixture::WriteFile(dir / "gui/bad.jpg", std::string("\xFF\xD8\xFF junk"));
  game::ResourceRoot root(dir.path);

  const game::Art& zar = root.Image("gui/solid.zar");
  ASSERT_TRUE(zar.valid);
  EXPECT_EQ(zar.width, 3);
  EXPECT_EQ(zar.height, 2);
  EXPECT_EQ(Bytes(zar.rgba.begin(), zar.rgba.begin() + 4), (Bytes{0x10, 0x20, 0x30, 255}));
  const game::Art& black = root.Image("gui/nopal.zar");
  ASSERT_TRUE(black.valid);
  EXPECT_EQ(black.rgba, (Bytes{0, 0, 0, 255, 0, 0, 0, 255}));
  const game::Art& png = root.Image("gui/pic.png");
  ASSERT_TRUE(png.valid);
  EXPECT_EQ(png.rgba, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  const game::Art& jpeg = root.Image("gui/photo.jpg");
  ASSERT_TRUE(jpeg.valid);
  EXPECT_EQ(jpeg.width, 5);
  EXPECT_EQ(jpeg.height, 4);
  EXPECT_EQ(jpeg.rgba.size(), 5u * 4 * 4);
  // A failed image is still a usable reference: an invalid Art of zero size, the same for a
  // missing file as for a broken one.
  for (const char* name : {"gui/old.bmp", "gui/broken.png", "gui/bad.jpg", "gui/missing.png"}) {
    const game::Art& art = root.Image(name);
    EXPECT_FALSE(art.valid) << name;
    EXPECT_EQ(art.width, 0) << name;
  }
}

TEST(ResourceRoot, NamesWithoutExtensionFindTheirZar) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "gui/icon.zar", fixture::ZarSolid(1, 1, 0xFFFFFF));
  // This file and ".zar" exist so that the two refusals below come from the rule for adding ".zar"
  // and not from a missing file.
  fixture::WriteFile(dir / "gui/pic.png.zar", fixture::ZarSolid(1, 1, 0xFFFFFF));
  fixture::WriteFile(dir / "gui/.zar", fixture::ZarSolid(1, 1, 0xFFFFFF));
  fixture::WriteFile(dir / "gui/a.zar", fixture::ZarSolid(1, 1, 0xFFFFFF));
  game::ResourceRoot root(dir.path);
  EXPECT_TRUE(root.Image("gui/icon").valid);
  EXPECT_TRUE(root.Image("GUI/ICON").valid);
  EXPECT_FALSE(root.Image("gui/pic.png").valid);  // a missing ".png" is not extended
  EXPECT_FALSE(root.Image("gui/").valid);         // four characters: never extended
  EXPECT_TRUE(root.Image("gui/a").valid);          // five characters are
}

TEST(ResourceRoot, EveryImageIsReadOnceWhateverTheOutcome) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "gui/good.png", fixture::PngRgba(1, 1, {1, 2, 3, 255}));
  fixture::WriteFile(dir / "gui/bad.png", std::string("junk"));
  game::ResourceRoot root(dir.path);
  // Addresses are kept, not copies, because the test also demands that a returned reference stays
  // good for as long as the root lives on and loads more.
  const game::Art* good = &root.Image("gui/good.png");
  const game::Art* bad = &root.Image("gui/bad.png");
  const game::Art* missing = &root.Image("gui/none.png");
  ASSERT_TRUE(good->valid);
  ASSERT_FALSE(bad->valid);
  // Swap the contents: the cache answers without reading again.
  fixture::WriteFile(dir / "gui/good.png", std::string("junk"));
  fixture::WriteFile(dir / "gui/bad.png", fixture::PngRgba(1, 1, {1, 2, 3, 255}));
  // Fifty more entries would make a container that moves its elements on growth break the three
  // addresses held above.
  for (int i = 0; i < 50; ++i) root.Image("gui/x" + std::to_string(i));  // the cache grows
  EXPECT_EQ(&root.Image("gui/good.png"), good);
  EXPECT_EQ(&root.Image("gui/bad.png"), bad);
  EXPECT_EQ(&root.Image("gui/none.png"), missing);
  EXPECT_TRUE(good->valid);
  EXPECT_FALSE(bad->valid);
  // Two spellings of one file are two cache entries.
  const game::Art& upper = root.Image("GUI/BAD.PNG");
  EXPECT_NE(&upper, bad);
  EXPECT_TRUE(upper.valid);
}

// Forgets every mount when a test ends: the resource layer's state is process-wide.
struct MountGuard {
  ~MountGuard() { qs::VfsReset(); }
};

TEST(ResourceRoot, WithArchivesMountedTheIndexComesFromTheResourceLayer) {
  // Set up before anything is mounted, so the reset also runs when a failing ASSERT leaves the
  // test early.
  MountGuard guard;
  fixture::TempDir dir;
  fixture::ZipBuilder zip;
  zip.Stored("gui/pic.png", fixture::PngRgba(1, 1, {4, 5, 6, 255}))
      .Deflated("tables/races.txt", std::string("races\n"))
      .Stored("locale/gui/gui_text.txt", std::string("k = {v}\n"))
      .Stored("entities/unit.ent", std::string("no"));
  zip.Write(dir / "core/gui_0.iwk");
  fixture::WriteFile(dir / "core/gui/loose.png", fixture::PngRgba(1, 1, {7, 8, 9, 255}));
  fixture::WriteFile(dir / "elsewhere/gui/skipped.png", fixture::PngRgba(1, 1, {7, 8, 9, 255}));
  std::string error;
  ASSERT_EQ(qs::VfsMountAssetRoot(dir / "core", &error), 1) << error;

  game::ResourceRoot root(dir / "elsewhere");  // the walk is not used while archives are mounted
  // A location inside an archive is the byte 0x01 followed by the entry's path, while a loose file
  // keeps its plain disk path. The tables folder is indexed here, although the folder walk leaves
  // it out; entities is not.
  EXPECT_EQ(root.Resolve("TABLES/races.txt"), std::string("\x01") + "tables/races.txt");
  EXPECT_EQ(root.Resolve("gui/loose.png"), dir / "core/gui/loose.png");
  EXPECT_EQ(root.Resolve("entities/unit.ent"), "");
  EXPECT_EQ(root.Resolve("gui/skipped.png"), "");
  EXPECT_EQ(root.List("locale/", ".txt"), (std::vector<std::string>{std::string("\x01") + "locale/gui/gui_text.txt"}));
  const game::Art& pic = root.Image("gui/pic.png");
  ASSERT_TRUE(pic.valid);
  EXPECT_EQ(pic.rgba, (Bytes{4, 5, 6, 255}));
}

TEST(ResourceRoot, TheInterfaceStartsFromMountedData) {
  MountGuard guard;
  fixture::TempDir dir;
  fixture::WriteGuiTree(dir / "core");
  ASSERT_GT(qs::VfsMountDir(dir / "core"), 0u);
  game::Ui ui;
  std::string error;
  // The folder passed here is never created by the test, so fonts, texts and cursors can only come
  // from the mounted directory.
  ASSERT_TRUE(ui.Init(dir / "unused", &error)) << error;
  EXPECT_EQ(ui.statusLine, "ui: fonts 10/8/12/16 px");
  EXPECT_EQ(ui.locale.Get("btn_done"), "Done");
  EXPECT_EQ(ui.cursors.count("normal"), 1u);
}

}  // namespace
