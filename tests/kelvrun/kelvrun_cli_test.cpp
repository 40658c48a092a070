// Runs the real kelvrun program over sprites written by the fixture builders.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "kelvrun/unit_sprite.h"
#include "resource/spr.h"
#include "resource/sprite_trim.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using fixture::RunResult;
using kelvrun_test::UnitSprite;

// Compared whole with the help output, so a new option or another wording in the program has to be
// copied here.
const char kUsage[] =
    "usage:\n"
    "  kelvrun --keep <manifest> [--drop-unreferenced] <in.spr> <out.spr>\n"
    "  kelvrun --report <file.spr>...\n"
    "  kelvrun --selftest <file.spr>...\n";
const char kNeed[] = "kelvrun: need <in.spr> <out.spr> (see --help)\n";

// Only the tests that use bare file names pass cwd; the others give full paths.
RunResult Kelvrun(const std::vector<std::string>& args, const std::string& cwd = "") {
  return fixture::Run(KELVRUN_BIN, args, {}, cwd);
}

// Runs kelvrun with a file-size limit, so that writing its output fails part way.
RunResult KelvrunWithSizeLimit(const std::vector<std::string>& args) {
  // Going past the limit normally kills a process with SIGXFSZ. The signal is ignored first, and
  // that survives exec, so kelvrun sees a failed write instead. The limit of 2 counts blocks of
  // 512 or 1024 bytes, depending on the shell. With -c the first argument after the script becomes
  // $0, here the program, and the rest become $@.
  std::vector<std::string> shellArgs = {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"",
                                        KELVRUN_BIN};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return fixture::Run("/bin/sh", shellArgs);
}

// Values go through C varargs: strings need c_str() and sizes need a real size_t for %zu. Text
// beyond 1023 characters is cut without notice, so longer output is joined from several calls.
std::string Format(const char* format, auto... values) {
  char line[1024];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// A trim leaves a dropped collection in the table with a frame count of 0, so the indices stay
// those of the input. The unit sprite's collection 5 has no frames to begin with, so a plain
// repack gives 0 to 4. A negative count would be listed as kept.
std::vector<size_t> KeptCollections(const Bytes& bytes) {
  qs::Sprite sprite;
  std::string error;
  EXPECT_TRUE(sprite.Load(bytes, false, &error)) << error;
  std::vector<size_t> kept;
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    if (sprite.collections[k].frames != 0) kept.push_back(k);
  }
  return kept;
}

// The unit sprite with the image block of its unreferenced collection damaged.
Bytes DamagedSprite() {
  fixture::SpriteSpec spec = UnitSprite();
  // Two strings with their closing zeros, "<x>" and "1". The tables around the block stay good, so
  // the sprite loads and the wrong tag comes out only when the images are decoded.
  spec.collections[3].imageBlock = Bytes{'<', 'x', '>', 0, '1', 0};
  return fixture::SpriteBytes(spec);
}

// The lines put the help option first, last, after a mode and after an unknown option, to show
// that no other complaint gets in before it. The files named need not exist.
TEST(KelvrunCli, HelpWinsWhateverElseIsOnTheLine) {
  const std::vector<std::string> lines[] = {
      {"-h", "a.spr", "--report"}, {"a.spr", "b.spr", "--help"}, {"--selftest", "-h"}, {"--help"}, {"--bogus", "-h"}};
  for (const auto& args : lines) {
    RunResult r = Kelvrun(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.err, "");
  }
}

// A --keep without a value gets the same message, even with two files on the line. Exit code 2
// stands for a wrong command line; work that fails on a file gives 1.
TEST(KelvrunCli, TrimNeedsExactlyTwoFiles) {
  fixture::TempDir dir;
  std::string a = dir / "a.spr", b = dir / "b.spr";
  fixture::WriteFile(a, fixture::SpriteBytes(UnitSprite()));
  const std::vector<std::string> lines[] = {
      {}, {a}, {a, b, "--keep"}, {a, b, dir / "c.spr"}, {"--drop-unreferenced", a}};
  for (const auto& args : lines) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult r = Kelvrun(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, kNeed);
    EXPECT_EQ(r.out, "");
  }
  // Two of the lines name b along with a readable input, so a trim started too early would have
  // left it behind.
  EXPECT_FALSE(fs::exists(b));
}

// A mistyped option is named, whatever the mode, rather than taken for a file; a file whose
// name begins with '-' is a file.
TEST(KelvrunCli, UnknownOptionsAreNamed) {
  fixture::TempDir dir;
  std::string a = dir / "a.spr", b = dir / "b.spr";
  fixture::WriteFile(a, fixture::SpriteBytes(UnitSprite()));
  // This file exists and -window.spr does not, which is what decides whether a name with a leading
  // '-' is a file or an unknown option.
  fixture::WriteFile(dir / "-door.spr", fixture::SpriteBytes(UnitSprite()));
  struct Case {
    std::vector<std::string> args;  // run in `dir`
    const char* option;             // the option named; none: the line runs
  };
  // Of several unknown options the first is named, and letter case counts: --Report is not
  // --report.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{a, b, "-x"}, "-x"},
      {{"--report", "--Report", a}, "--Report"},
      {{"--selftest", a, "--keep-all", "--other"}, "--keep-all"},
      {{"--report", "-door.spr", "-window.spr"}, "-window.spr"},
      {{"--report", "-door.spr"}, nullptr},
      {{"-door.spr", "c.spr"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunResult r = Kelvrun(c.args, dir.path);
    if (c.option == nullptr) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(r.err, "");
      // A report and a trim both begin their output with the input path, so one check serves the
      // last two cases.
      EXPECT_EQ(r.out.rfind("-door.spr ", 0), 0u) << r.out;
      continue;
    }
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "kelvrun: unknown option " + std::string(c.option) + " (see --help)\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(dir / "c.spr"));
}

TEST(KelvrunCli, TrimsToTheManifest) {
  fixture::TempDir dir;
  std::string in = dir / "unit.spr", out = dir / "out.spr", manifest = dir / "keep.txt";
  Bytes input = fixture::SpriteBytes(UnitSprite());
  fixture::WriteFile(in, input);
  // Comments, padding, letter case and every kind of line end.
  fixture::WriteFile(manifest, "  Walk   # legs\r\n# only a comment\rRUN\n\tstand\t\n\ndeath2#x");
  struct Case {
    std::vector<std::string> args;
    std::vector<size_t> kept;
  };
  // The manifest names Walk, RUN, stand and death2, which cover collections 1, 0, 2 and 4 whatever
  // their letter case. Collection 3 has no sequence, so --drop-unreferenced alone decides whether
  // it stays, and collection 5 holds no frames and never counts. An empty --keep value acts as no
  // manifest.
  const Case cases[] = {
      {{"--keep", manifest, "--drop-unreferenced", in, out}, {0, 1, 2, 4}},
      {{in, "--keep", manifest, out}, {0, 1, 2, 3, 4}},  // the unreferenced one stays
      {{in, out}, {0, 1, 2, 3, 4}},                      // no manifest: repack
      {{"--keep", "", in, out}, {0, 1, 2, 3, 4}},
      {{"--drop-unreferenced", in, out}, {0, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Without this, a run that wrote nothing would be judged by the output of the case before.
    fs::remove(out);
    RunResult r = Kelvrun(c.args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Bytes output = fixture::ReadFile(out);
    EXPECT_EQ(KeptCollections(output), c.kept);
    EXPECT_EQ(r.out, Format("%s -> %s  %zu/6 collections  %zu -> %zu bytes\n", in.c_str(),
                            out.c_str(), c.kept.size(), input.size(), output.size()));
    std::string error;
    EXPECT_TRUE(qs::VerifyTrim(input, output, &error)) << error;
  }
  EXPECT_EQ(fixture::FolderEntries(dir.path), (std::vector<std::string>{"keep.txt", "out.spr", "unit.spr"}));
}

TEST(KelvrunCli, TrimFailuresWriteNothing) {
  fixture::TempDir dir;
  std::string in = dir / "in.spr", out = dir / "out.spr", junk = dir / "junk.spr";
  std::string missing = dir / "missing.txt";
  fixture::WriteFile(in, DamagedSprite());
  fixture::WriteFile(junk, std::string("junk"));
  fixture::WriteFile(out, std::string("old output"));

  // The input is damaged as well, yet the error names the manifest, so a missing manifest has to
  // be reported ahead of any fault in the sprite.
  RunResult noManifest = Kelvrun({"--keep", missing, in, out});
  EXPECT_EQ(noManifest.exit_code, 1);
  EXPECT_EQ(noManifest.err.rfind("kelvrun: " + missing + ": cannot open " + missing, 0), 0u)
      << noManifest.err;

  RunResult noInput = Kelvrun({dir / "none.spr", out});
  EXPECT_EQ(noInput.exit_code, 1);
  // The / binds tighter than +, so the path is joined first and then set between the two texts.
  EXPECT_EQ(noInput.err.rfind("kelvrun: " + dir / "none.spr" + ": cannot open ", 0), 0u)
      << noInput.err;

  RunResult notSprite = Kelvrun({junk, out});
  EXPECT_EQ(notSprite.exit_code, 1);
  EXPECT_EQ(notSprite.err.rfind("kelvrun: " + junk + ": not a <sprite> v4 stream", 0), 0u)
      << notSprite.err;

  // The damaged collection has no sequence but is kept, as --drop-unreferenced is not given. Its
  // images are decoded when the output is checked, which has to happen before out.spr is replaced.
  RunResult noVerify = Kelvrun({in, out});
  EXPECT_EQ(noVerify.exit_code, 1);
  EXPECT_EQ(noVerify.err, "kelvrun: " + in +
                              ": output does not verify: collection extra: images would not "
                              "decode (bad <spranim_img> tag '<x>')\n");

  // A manifest for another sprite would leave this one without a picture.
  const std::string good = dir / "good.spr", other = dir / "other.txt";
  fixture::WriteFile(good, fixture::SpriteBytes(UnitSprite()));
  fixture::WriteFile(other, "crawl\nswim # legs\n");
  RunResult namesNone = Kelvrun({"--keep", other, good, out});
  EXPECT_EQ(namesNone.exit_code, 1);
  EXPECT_EQ(namesNone.err, "kelvrun: " + good + ": " + other + " names none of its sequences (nothing to keep)\n");

  // Checked once for all five runs, as are the old output and the folder list below: no failure
  // prints a result line, and none leaves a file behind.
  for (const RunResult* r : {&noManifest, &noInput, &notSprite, &noVerify, &namesNone}) EXPECT_EQ(r->out, "");
  EXPECT_EQ(fixture::ReadText(out), "old output");
  EXPECT_EQ(fixture::FolderEntries(dir.path),
            (std::vector<std::string>{"good.spr", "in.spr", "junk.spr", "other.txt", "out.spr"}));
}

TEST(KelvrunCli, FailedWriteLeavesFilesUntouched) {
  fixture::TempDir dir;
  std::string in = dir / "in.spr", out = dir / "out.spr", folder = dir / "folder";
  Bytes input = fixture::SpriteBytes(fixture::FigureSprite(4, 4, 8, 24, 32));
  ASSERT_GT(input.size(), 16u * 1024);  // well past the size limit below
  fixture::WriteFile(in, input);
  fixture::WriteFile(out, std::string("old output"));
  fs::create_directory(folder);

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string target;
    bool limited;
  };
  const Case cases[] = {
      {"write cut short", {in, out}, out, true},
      {"in place, write cut short", {in, in}, in, true},
      {"target is a folder", {in, folder}, folder, false},
      {"folder missing", {in, dir / "none/out.spr"}, dir / "none/out.spr", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = c.limited ? KelvrunWithSizeLimit(c.args) : Kelvrun(c.args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "kelvrun: cannot write " + c.target + "\n");
    EXPECT_EQ(r.out, "");
    // In the in-place case this holds only if the new bytes are not written straight over the old
    // ones: a cut write would already have shortened the input.
    EXPECT_EQ(fixture::ReadFile(in), input);
    EXPECT_EQ(fixture::ReadText(out), "old output");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    // No temporary file stays beside the target, and the missing folder "none" is not created for
    // it.
    EXPECT_EQ(fixture::FolderEntries(dir.path), (std::vector<std::string>{"folder", "in.spr", "out.spr"}));
  }
  // The same trim without the limit goes through, in place too.
  RunResult inPlace = Kelvrun({in, in});
  EXPECT_EQ(inPlace.exit_code, 0) << inPlace.err;
  EXPECT_EQ(KeptCollections(fixture::ReadFile(in)), (std::vector<size_t>{0, 1, 2, 3}));
}

// The expected report of one file, block sizes taken from the offsets the builder wrote.
std::string ExpectedReport(const std::string& path, const Bytes& bytes,
                           const std::vector<std::string>& users) {
  qs::Sprite sprite;
  std::string error;
  EXPECT_TRUE(sprite.Load(bytes, false, &error)) << error;
  std::string text = Format("%s  %zu bytes, %zu sequences, %zu collections\n", path.c_str(),
                            bytes.size(), sprite.sequences.size(), sprite.collections.size());
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    size_t start = sprite.collections[k].imageBlockOffset;
    // A block runs to the start of the next one, or to the end of the file for the last. This
    // needs blocks that lie in collection order with nothing between them, as the builder writes
    // them; a test that moves an offset has to work out its sizes itself.
    size_t end = k + 1 < sprite.collections.size() ? sprite.collections[k + 1].imageBlockOffset
                                                   : bytes.size();
    text += Format("  [%3zu] %-32s %9zu bytes  <- %s\n", k, sprite.collections[k].name.c_str(),
                   end - start, users[k].c_str());
  }
  return text;
}

TEST(KelvrunCli, ReportsEachFileAndStopsAtABrokenOne) {
  fixture::TempDir dir;
  std::string unit = dir / "unit.spr", figures = dir / "figures.spr", junk = dir / "junk.spr";
  Bytes unitBytes = fixture::SpriteBytes(UnitSprite());
  Bytes figureBytes = fixture::SpriteBytes(fixture::FigureSprite(2, 2, 2, 8, 12));
  fixture::WriteFile(unit, unitBytes);
  fixture::WriteFile(figures, figureBytes);
  fixture::WriteFile(junk, std::string("junk"));
  // One entry per collection, in table order: the names of the sequences that use it. Two
  // sequences share the second collection and none uses the fourth.
  std::string expected =
      ExpectedReport(unit, unitBytes,
                     {"Stand", "walk, sneak", "RUN", "(no sequence)", "death2", "idle"}) +
      ExpectedReport(figures, figureBytes, {"anim0", "anim1"});
  // The empty collection points at the end of the file and owns no bytes.
  EXPECT_NE(expected.find("  [  5] empty                                    0 bytes  <- idle\n"),
            std::string::npos);

  RunResult both = Kelvrun({"--report", unit, figures});
  EXPECT_EQ(both.exit_code, 0);
  EXPECT_EQ(both.out, expected);
  EXPECT_EQ(both.err, "");

  // With both modes on the line, the files given to either are reported and no self-test runs.
  RunResult withSelftest = Kelvrun({"--selftest", unit, "--report", figures});
  EXPECT_EQ(withSelftest.exit_code, 0);
  EXPECT_EQ(withSelftest.out, expected);

  // Files ahead of the broken one are already printed and stay so; the unit sprite after it is not
  // reached, so the output equals that of the two good files.
  RunResult broken = Kelvrun({"--report", unit, figures, junk, unit});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_EQ(broken.out, expected);
  EXPECT_EQ(broken.err.rfind("kelvrun: " + junk + ": not a <sprite> v4 stream", 0), 0u) << broken.err;

  RunResult none = Kelvrun({"--report"});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.out, "");
}

// A collection with a negative frame count stores no frame: the file is reported, and a trim
// drops that collection's block as it drops one of 0 frames.
TEST(KelvrunCli, NegativeFrameCountsAreReportedAndTrimmed) {
  fixture::SpriteSpec spec = UnitSprite();
  // Multiplied as they stand, -4 frames and 3 directions give -12 pictures, which would turn into
  // a huge number if taken as unsigned.
  spec.collections[5].frames = -4;
  spec.collections[5].directions = 3;
  fixture::TempDir dir;
  std::string path = dir / "odd.spr", out = dir / "out.spr";
  Bytes bytes = fixture::SpriteBytes(spec);
  fixture::WriteFile(path, bytes);
  RunResult r = Kelvrun({"--report", path});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, ExpectedReport(path, bytes, {"Stand", "walk, sneak", "RUN", "(no sequence)", "death2", "idle"}));

  RunResult trim = Kelvrun({path, out});
  EXPECT_EQ(trim.exit_code, 0) << trim.err;
  Bytes output = fixture::ReadFile(out);
  // Collection 5 is missing from the list only if the trim wrote its count as 0, since -4 would be
  // listed as kept.
  EXPECT_EQ(KeptCollections(output), (std::vector<size_t>{0, 1, 2, 3, 4}));
  std::string error;
  EXPECT_TRUE(qs::VerifyTrim(bytes, output, &error)) << error;
}

TEST(KelvrunCli, ReportedBlocksStayInsideTheFile) {
  // A stray offset past the end, on a collection without pictures, must not make the block
  // before it look larger than the file.
  fixture::SpriteSpec spec = UnitSprite();
  // The reader lets this pass only because collection 5 has no frames. Taken as the end of block
  // 4, it would give that block a size of nearly 2 GiB.
  spec.collections[5].offset = 0x7FFFFFF0;
  fixture::TempDir dir;
  std::string path = dir / "stray.spr";
  Bytes bytes = fixture::SpriteBytes(spec);
  fixture::WriteFile(path, bytes);
  qs::Sprite sprite;
  std::string error;
  ASSERT_TRUE(sprite.Load(bytes, false, &error)) << error;
  // Collection 5 owns no bytes, so block 4 really runs to the end of the file.
  size_t lastBlock = bytes.size() - sprite.collections[4].imageBlockOffset;
  RunResult r = Kelvrun({"--report", path});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // A plain 0 would be passed as an int, which does not match %zu.
  EXPECT_NE(r.out.find(Format("  [  5] %-32s %9zu bytes  <- idle\n", "empty", size_t{0})), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(Format("  [  4] %-32s %9zu bytes  <- death2\n", "death_c", lastBlock)),
            std::string::npos)
      << r.out;
}

TEST(KelvrunCli, SelftestCountsBadFiles) {
  fixture::TempDir dir;
  std::string unit = dir / "unit.spr", figures = dir / "figures.spr", junk = dir / "junk.spr";
  std::string damaged = dir / "damaged.spr", missing = dir / "missing.spr";
  Bytes unitBytes = fixture::SpriteBytes(UnitSprite());
  fixture::SpriteSpec figureSpec = fixture::FigureSprite(3, 2, 2, 8, 12, fixture::Packing::kGzip);
  // The figure sprite's own names, such as anim0, are not in the sample list. This one makes
  // exactly one of its three collections survive.
  figureSpec.sequences[1].name = "Idle";
  Bytes figureBytes = fixture::SpriteBytes(figureSpec);
  fixture::WriteFile(unit, unitBytes);
  fixture::WriteFile(figures, figureBytes);
  fixture::WriteFile(junk, std::string("junk"));
  fixture::WriteFile(damaged, DamagedSprite());

  // Bad files stand between good ones, so the run has to go on after each failure to reach the
  // last file.
  RunResult r = Kelvrun({"--selftest", unit, junk, figures, missing, damaged});
  EXPECT_EQ(r.exit_code, 1);
  qs::TrimOptions sample;
  // Has to match the list built into the self-test. In the unit sprite, stand, walk and run keep
  // collections 0 to 2. Death2 is not listed, so 4 goes; 3 goes as unreferenced; idle matches only
  // the empty 5. That gives the 3/6 expected below.
  sample.keep = {"stand", "walk", "run", "crouch", "prone", "death1", "idle"};
  sample.keepUnreferenced = false;
  Bytes unitTrim, figureTrim;
  ASSERT_TRUE(qs::TrimSprite(unitBytes, sample, &unitTrim, nullptr, nullptr));
  ASSERT_TRUE(qs::TrimSprite(figureBytes, sample, &figureTrim, nullptr, nullptr));
  // Only the two files that pass count towards the totals.
  size_t in = unitBytes.size() + figureBytes.size(), out = unitTrim.size() + figureTrim.size();
  EXPECT_EQ(r.out,
            Format("  ok %-56s %2zu/%2zu collections  %9zu -> %9zu\n", unit.c_str(), size_t{3},
                   size_t{6}, unitBytes.size(), unitTrim.size()) +
                Format("  ok %-56s %2zu/%2zu collections  %9zu -> %9zu\n", figures.c_str(),
                       size_t{1}, size_t{3}, figureBytes.size(), figureTrim.size()) +
                Format("kelvrun selftest: 5 files, 3 bad; sample trim %zu -> %zu bytes (%.1f%%)\n",
                       in, out, 100.0 * out / in));
  // One line for each bad file, in the order of the command line. The junk file fails to load, the
  // missing one cannot be opened, and the damaged one is repacked but does not verify.
  std::vector<std::string> err = fixture::Lines(r.err);
  ASSERT_EQ(err.size(), 3u) << r.err;
  EXPECT_EQ(err[0].rfind("  " + junk + ": repack failed: not a <sprite> v4 stream", 0), 0u);
  EXPECT_EQ(err[1].rfind("  " + missing + ": cannot open " + missing, 0), 0u);
  EXPECT_EQ(err[2], "  " + damaged +
                        ": repack does not verify: collection extra: images would not decode "
                        "(bad <spranim_img> tag '<x>')");

  RunResult good = Kelvrun({"--selftest", figures});
  EXPECT_EQ(good.exit_code, 0);
  EXPECT_EQ(good.err, "");
  EXPECT_NE(good.out.find("kelvrun selftest: 1 files, 0 bad; "), std::string::npos);

  RunResult none = Kelvrun({"--selftest"});
  EXPECT_EQ(none.exit_code, 0);
  // With no input bytes the share is printed as 0.0% rather than as the result of 0 divided by 0.
  EXPECT_EQ(none.out, "kelvrun selftest: 0 files, 0 bad; sample trim 0 -> 0 bytes (0.0%)\n");
}

}  // namespace
