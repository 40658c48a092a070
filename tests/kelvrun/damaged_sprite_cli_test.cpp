// The real kelvrun on damaged and hostile sprites: every mode stops with exit code 1 and the
// reader's message, never a crash, and a failed trim leaves no output or temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "kelvrun/unit_sprite.h"
#include "resource/spr.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using fixture::RunResult;

// rfind with position 0 can match only at the very start, so errorStart has to open the error
// text, while message may stand anywhere in it. An empty message matches everything, which leaves
// the exact wording to the caller.
void ExpectCleanRefusal(const RunResult& r, const std::string& errorStart, const std::string& message) {
  EXPECT_FALSE(fixture::Crashed(r)) << r.err;
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err.rfind(errorStart, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

// The change is made to a fresh unit sprite before it is turned into bytes, so no case sees
// another's damage and the builder lays out the file from the changed fields.
Bytes Changed(const std::function<void(fixture::SpriteSpec&)>& change) {
  fixture::SpriteSpec spec = kelvrun_test::UnitSprite();
  change(spec);
  return fixture::SpriteBytes(spec);
}

TEST(KelvrunDamagedSprite, EveryModeRefusesWithTheReadersMessage) {
  const Bytes good = fixture::SpriteBytes(kelvrun_test::UnitSprite());
  qs::Sprite probe;
  std::string error;
  ASSERT_TRUE(probe.Load(good, false, &error)) << error;
  // Where the collection records start. The last case aims an image offset here, so the reader
  // meets the tag <spranim> where it wants <spranim_img>.
  const int32_t table = static_cast<int32_t>(probe.tablePos);
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  // Collection 4 owns the last image bytes, as collection 5 is empty. Cutting the file exactly
  // here makes the block's offset equal to the file size, while cutting 9 bytes from the end
  // leaves a block that starts well but does not decode.
  const size_t lastBlock = static_cast<size_t>(probe.collections[4].imageBlockOffset);
  const std::vector<Case> cases = {
      {"cut inside the last image block", Bytes(good.begin(), good.end() - 9), "images would not decode"},
      {"cut before the last image block", Bytes(good.begin(), good.begin() + static_cast<long>(lastBlock)),
       "collection 4 (death_c): image block out of range"},
      {"rectangle bytes past 64 bits", Changed([](auto& s) {
         // 2^30 frames times 2^30 directions times 4 gives 2^62 rectangles, a count that still
         // fits in 64 bits. At 4 bytes or more each, their size does not.
         s.collections[1].frames = s.collections[1].directions = 1 << 30;
         s.collections[1].rectCount = 4;
       }),
       "implausible <spranim> rect count"},
      {"sequence count 0xFFFFFFFF", Changed([](auto& s) { s.sequenceCount = 0xFFFFFFFFu; }), "bad sequence count"},
      {"packed size 0xFFFFFFFF", Changed([](auto& s) { s.collections[2].statedSize = 0xFFFFFFFFu; }),
       "gzip size mismatch"},
      {"image block at its own record", Changed([&](auto& s) { s.collections[0].offset = table; }),
       "bad <spranim_img> tag '<spranim>'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, because the lists below name every entry and a file left by the
    // case before would break them.
    fixture::TempDir dir;
    const std::string in = dir / "in.spr", out = dir / "out.spr";
    fixture::WriteFile(in, c.file);

    // Trim to a new file, over an old one, and in place.
    ExpectCleanRefusal(fixture::Run(KELVRUN_BIN, {in, out}), "kelvrun: " + in + ": ", c.message);
    // Neither out.spr nor a temporary file may exist after the first refusal.
    EXPECT_EQ(fixture::FolderEntries(dir.path), (std::vector<std::string>{"in.spr"}));
    fixture::WriteFile(out, std::string("old output"));
    ExpectCleanRefusal(fixture::Run(KELVRUN_BIN, {"--drop-unreferenced", in, out}), "kelvrun: " + in + ": ",
                       c.message);
    // Input and output are one path here, so the check on the bytes of in.spr below also proves
    // that a refused trim did not touch its own target.
    ExpectCleanRefusal(fixture::Run(KELVRUN_BIN, {in, in}), "kelvrun: " + in + ": ", c.message);
    EXPECT_EQ(fixture::ReadText(out), "old output");
    EXPECT_EQ(fixture::ReadFile(in), c.file);
    EXPECT_EQ(fixture::FolderEntries(dir.path), (std::vector<std::string>{"in.spr", "out.spr"}));

    // The self-test counts the file as bad and says why.
    RunResult selftest = fixture::Run(KELVRUN_BIN, {"--selftest", in});
    // The text stops after "repack " because the cases fail at two points: some files do not load
    // ("repack failed") and others load but do not decode ("repack does not verify").
    ExpectCleanRefusal(selftest, "  " + in + ": repack ", c.message);
    EXPECT_NE(selftest.out.find("1 files, 1 bad"), std::string::npos) << selftest.out;
  }
}

// What a repack would refuse is refused by the report too: a block that lies past the end of a
// file cut short is missing, not empty.
TEST(KelvrunDamagedSprite, ReportRefusesUnreadableTablesAndMissingBlocks) {
  fixture::TempDir dir;
  const std::string in = dir / "in.spr";
  const Bytes good = fixture::SpriteBytes(kelvrun_test::UnitSprite());
  qs::Sprite probe;
  std::string error;
  ASSERT_TRUE(probe.Load(good, false, &error)) << error;
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  // The last case gives a bad offset to a collection that no sequence uses. It is still refused,
  // since that collection has frames; the same offset on a collection without frames is accepted
  // by the report.
  const std::vector<Case> cases = {
      {"rectangle bytes past 64 bits", Changed([](auto& s) {
         s.collections[0].frames = s.collections[0].directions = 0x7FFFFFFF;
         s.collections[0].rectCount = 2;
       }),
       "implausible <spranim> rect count"},
      {"collection count 0x7FFFFFFF", Changed([](auto& s) { s.collectionCount = 0x7FFFFFFFu; }),
       "bad collection count"},
      {"empty file", {}, "not a <sprite> v4 stream"},
      {"cut before the last image block",
       Bytes(good.begin(), good.begin() + static_cast<long>(probe.collections[4].imageBlockOffset)),
       "collection 4 (death_c): image block out of range"},
      {"an unused collection's block past the end", Changed([](auto& s) { s.collections[3].offset = 0x7FFFFFF0; }),
       "collection 3 (extra): image block out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::WriteFile(in, c.file);
    RunResult r = fixture::Run(KELVRUN_BIN, {"--report", in});
    ExpectCleanRefusal(r, "kelvrun: " + in + ": ", c.message);
    // The refusal has to come before the first line about the file is printed, so no half report
    // is left on standard output.
    EXPECT_EQ(r.out, "");
  }
}

// Bytes taken from the file reach the terminal escaped: a tag in a refusal, and the names of
// collections and sequences in a report.
TEST(KelvrunDamagedSprite, BytesFromTheFileAreEscaped) {
  fixture::TempDir dir;
  const std::string in = dir / "in.spr";
  fixture::WriteFile(in, Changed([](auto& s) { s.tag = "\x1b[2J<sprite>\\"; }));
  RunResult refused = fixture::Run(KELVRUN_BIN, {"--report", in});
  // The message is left empty because the next line compares the whole error text.
  ExpectCleanRefusal(refused, "kelvrun: " + in + ": ", "");
  // The escape byte comes out as the four characters \x1b, while the backslash at the end of the
  // tag stays single.
  EXPECT_EQ(refused.err, "kelvrun: " + in + ": not a <sprite> v4 stream (tag='\\x1b[2J<sprite>\\', version=4)\n");

  fixture::WriteFile(in, Changed([](auto& s) {
    s.collections[1].name = "walk\x1b[31m";
    s.sequences[2].name = "sneak\a";
  }));
  RunResult report = fixture::Run(KELVRUN_BIN, {"--report", in});
  EXPECT_EQ(report.exit_code, 0) << report.err;
  EXPECT_NE(report.out.find("] walk\\x1b[31m "), std::string::npos) << report.out;
  // Sequences 1 and 2 share collection 1, so the changed name of the second shows up at the end of
  // that collection's line.
  EXPECT_NE(report.out.find("<- walk, sneak\\x07\n"), std::string::npos) << report.out;
  EXPECT_EQ(report.out.find_first_of("\x1b\a"), std::string::npos) << report.out;
}

}  // namespace
