// Files built to make their readers take far more memory than their bytes hold: each reader
// takes no more than the bytes it keeps (or refuses the file with its message), and ordinary
// data beside them reads as before. The gigabyte files are sparse: a hole reads as zeros.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "scene/sprite_cache.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/sprite_builder.h"
#include "support/zar_builder.h"
#include "support/zip_builder.h"
#include "ui/resource_root.h"

namespace {

using fixture::Bytes;

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kHuge = 1200 * kMiB;  // past what one allocation may take in the sanitizer build

// What a reader made of the files: a line with the test folder written as $DIR.
using Reading = std::function<std::string(const fixture::TempDir&)>;

// Gives the mount error or the last line of the mount report. The report is read from its end, so
// the archive just mounted has to be the newest entry.
std::string Mounted(const fixture::TempDir& dir, const std::string& archive) {
  std::string error;
  if (!qs::VfsMountArchive(dir / archive, &error)) return "not mounted: " + error;
  return qs::VfsMountReport().back();
}

// Turns a read into one comparable line with three forms: the byte count and content, "too large:
// " for a file over qs::kMaxReadBytes, or "refused: " for other failures. The flag is needed
// because both failures come back as false with a message.
std::string ReadOutcome(const std::string& name) {
  Bytes bytes;
  std::string error;
  bool tooLarge = false;
  if (qs::ReadWholeFileWithin(name, qs::kMaxReadBytes, &bytes, &error, &tooLarge)) {
    // Visible is applied because the bytes come from a file and the line may end up in a test
    // failure message.
    return "read " + std::to_string(bytes.size()) + " bytes: " + qs::Visible(std::string(bytes.begin(), bytes.end()));
  }
  return std::string(tooLarge ? "too large: " : "refused: ") + error;
}

// A member of one byte, stored or deflated, whose stored bytes run on for kHuge bytes.
std::string LongMember(const fixture::TempDir& dir, const std::string& name, uint16_t method) {
  fixture::ZipMember member;
  member.name = name;
  member.data = {'*'};
  member.method = method;
  fixture::WriteArchiveWithLongMember(dir / "core/long.iwk", member, kHuge);
  // The result of the mount is dropped here; an archive that failed to mount would show up as a
  // different outcome of the read below.
  Mounted(dir, "core/long.iwk");
  // The byte 1 goes in front of the member's name for the lookup, and the messages expected below
  // show the name without it. It is a literal of its own because a hex escape takes in all hex
  // digits after it, so "\x01data" would swallow the d and the a.
  return ReadOutcome("\x01" + name);
}

// The prototype written at core/entities/ranger.ent, through the prototype cache.
std::string Prototype(const fixture::TempDir& dir) {
  // The index is declared before the cache that holds its address, so it is destroyed after it.
  qs::PathIndex index(dir / "core/entities", "entities/", ".ent");
  qs::EntProtoCache cache(&index);
  std::string error;
  // Only whether Get gave a pointer is used, since the cache ends with this function.
  return cache.Get("entities/ranger.ent", &error) ? "loaded" : "refused: " + error;
}

// A sprite padded with zeros keeps its own bytes only, and its images load from them.
std::string PaddedSprite(const fixture::TempDir& dir, fixture::Packing packing) {
  const Bytes sprite = fixture::SpriteBytes(fixture::FigureSprite(2, 2, 4, 8, 12, packing));
  // The padding is 16 MiB of hole, so a reader that kept the whole file would hold over 16 MiB for
  // a small sprite.
  fixture::WriteSparseFile(dir / "sprites/padded.spr", sprite, sprite.size() + 16 * kMiB);
  qs::PathIndex index(dir.path, "sprites/", ".spr");
  qs::SpriteCache cache(&index);
  qs::LoadedSprite* loaded = cache.Get("sprites/padded.spr");
  if (!loaded->ok) return "refused: " + loaded->error;
  // The kept bytes are compared whole with the sprite; on a mismatch only their count is shown,
  // which tells padding kept from bytes lost.
  std::string line = loaded->bytes == sprite ? "kept the sprite's bytes" : "kept " + std::to_string(loaded->bytes.size());
  for (int c = 0; c < 2; ++c) {
    // Loading the images from the kept bytes shows that trimming did not cut anything they need.
    if (!loaded->sprite.LoadCollectionImages(loaded->bytes, c)) line += ", collection " + std::to_string(c) + " failed";
  }
  return line;
}

// An interface picture of transparent runs, 63 pixels a byte.
Bytes RunPicture(int32_t edge) {
  fixture::ZarRuns runs;
  // One run call per row. At 63 pixels a byte, 8192 x 8192 pixels take about 1 MB of file but 256
  // MiB once decoded at four bytes a pixel.
  for (int32_t y = 0; y < edge; ++y) runs.Transparent(edge);
  fixture::ZarSpec zar;
  zar.width = edge;
  zar.height = edge;
  zar.runs = runs.bytes;
  return fixture::ZarBytes(zar);
}

// Pictures asked for one after another, the cache holding at most `budgetMiB`.
std::string Pictures(const fixture::TempDir& dir, int count, int32_t edge, uint64_t budgetMiB) {
  const Bytes picture = RunPicture(edge);
  // The same picture is written under different names, so the cache has to treat the copies as
  // separate entries.
  for (int i = 0; i < count; ++i) fixture::WriteFile(dir / ("gui/back/p" + std::to_string(i) + ".zar"), picture);
  game::ResourceRoot root(dir.path);
  // The budget is set before the first picture is asked for, so it applies to all of them.
  root.imageBudget = budgetMiB * kMiB;
  std::string line;
  std::vector<uint8_t> firstPixels;
  for (int i = 0; i < count; ++i) {
    const game::Art& art = root.Image("gui/back/p" + std::to_string(i) + ".zar");
    line += art.valid ? "+" : "-";
    // The first picture's pixels are copied at once, because a later call may empty its cache
    // entry to make room.
    if (i == 0) firstPixels = art.rgba;
  }
  // The total is taken before the first picture is asked for again. Five pictures of 1024 x 1024
  // take 4 MiB each, so under a budget of 16 MiB four remain.
  line += " holding " + std::to_string(root.imageBytes / kMiB) + " MiB";
  if (count > 1) {
    // The entry is looked at directly in the cache, and before the next call, because Image would
    // decode an emptied picture again and hide that it was gone.
    line += root.imageCache["gui/back/p0.zar"].art.valid ? ", the first kept" : ", the first emptied";
    const game::Art& again = root.Image("gui/back/p0.zar");
    if (again.valid && again.rgba == firstPixels) line += " and decoded again";
  }
  return line;
}

TEST(HostileReaders, EachReaderHoldsNoMoreThanItsFileGives) {
  struct Case {
    const char* name;
    Reading read;
    std::string expected;
  };
  // The picture cases tell two limits apart. 4096 x 4096 at four bytes a pixel is exactly 64 MiB
  // and loads; 4097 x 4097 is refused although it is far below the 256 MiB budget, so that refusal
  // comes from the limit on a single picture.
  const Case cases[] = {
      {"an archive whose directory starts at byte 0",
       [](const fixture::TempDir& dir) {
         fixture::WriteArchiveWithFarDirectory(dir / "core/far.iwk", kHuge);
         return Mounted(dir, "core/far.iwk");
       },
       "$DIR/core/far.iwk (0 entries, 1200 MB)"},
      {"a member of 1 byte deflated in 1.2 GB",
       [](const fixture::TempDir& dir) { return LongMember(dir, "data/one.bin", 8); }, "read 1 bytes: *"},
      {"a stored member of 1.2 GB",
       [](const fixture::TempDir& dir) { return LongMember(dir, "data/big.bin", 0); },
       "too large: data/big.bin in $DIR/core/long.iwk: larger than 536870912 bytes"},
      {"a loose file of 1.2 GB",
       [](const fixture::TempDir& dir) {
         // 1200 MiB is past the 512 MiB (536870912 bytes) that one read may take.
         fixture::WriteSparseFile(dir / "loose/huge.bin", {'*'}, kHuge);
         return ReadOutcome(dir / "loose/huge.bin");
       },
       "too large: file larger than 536870912 bytes: $DIR/loose/huge.bin"},
      {"an entity prototype of 28 properties of 16,000,000 bytes",
       [](const fixture::TempDir& dir) {
         // 28 x 16,000,000 is 448,000,000 bytes, so the file is refused by its size.
         fixture::WritePrototypeOfLongProperties(dir / "core/entities/ranger.ent", 28, 16000000);
         return Prototype(dir);
       },
       "refused: file larger than 16777216 bytes: $DIR/core/entities/ranger.ent"},
      {"an entity prototype of one property of 16,000,000 bytes, within the limit",
       [](const fixture::TempDir& dir) {
         // 16,000,000 bytes and the small overhead stay below 16,777,216, so a single long
         // property is accepted.
         fixture::WritePrototypeOfLongProperties(dir / "core/entities/ranger.ent", 1, 16000000);
         return Prototype(dir);
       },
       "loaded"},
      {"an entity prototype of 100,000 properties of 96 bytes, a 10.8 MB file",
       [](const fixture::TempDir& dir) {
         // At 10.8 MB the file passes the size limit; it is the memory its many records would take
         // that refuses it.
         fixture::WriteFile(dir / "core/entities/ranger.ent", fixture::PrototypeOfRecords(100000, 96));
         return Prototype(dir);
       },
       "refused: <esh> records past the memory a file may take"},
      {"a sprite followed by zeros",
       [](const fixture::TempDir& dir) { return PaddedSprite(dir, fixture::Packing::kPlain); },
       "kept the sprite's bytes"},
      {"a packed sprite followed by zeros",
       [](const fixture::TempDir& dir) { return PaddedSprite(dir, fixture::Packing::kGzip); },
       "kept the sprite's bytes"},
      {"an interface picture of 8192 x 8192 transparent runs",
       [](const fixture::TempDir& dir) { return Pictures(dir, 1, 8192, 256); },
       "- holding 0 MiB"},
      {"an interface picture of 4096 x 4096, the most one may take",
       [](const fixture::TempDir& dir) { return Pictures(dir, 1, 4096, 256); },
       "+ holding 64 MiB"},
      {"an interface picture of 4097 x 4097, just past it",
       [](const fixture::TempDir& dir) { return Pictures(dir, 1, 4097, 256); },
       "- holding 0 MiB"},
      {"five interface pictures of 1024 x 1024 past a budget of four",
       [](const fixture::TempDir& dir) { return Pictures(dir, 5, 1024, 16); },
       "+++++ holding 16 MiB, the first emptied and decoded again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mounts are process-wide, so an archive left by the case before would change how names
    // resolve in this one.
    qs::VfsReset();
    fixture::TempDir dir;
    std::string line = c.read(dir);
    // The folder's name differs from run to run, so it is replaced before comparing. Searching
    // again from the start ends because "$DIR" does not contain the path.
    for (size_t at = line.find(dir.path); at != std::string::npos; at = line.find(dir.path)) {
      line.replace(at, dir.path.size(), "$DIR");
    }
    EXPECT_EQ(line, c.expected);
  }
  // The last case may have left an archive mounted whose folder is already deleted, so later tests
  // start without it.
  qs::VfsReset();
}

}  // namespace
