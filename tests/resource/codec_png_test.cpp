/*
 * Sends pictures through qs::WritePng into a temporary folder made for each test, then judges the
 * outcome from outside. Successful writes are read back, parsed and compared with the pixels that
 * went in. The failure tests look at the returned flag, the error text and what remains on disk.
 * Listing the folder shows whether an extra file stayed behind next to the target.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resource/png_writer.h"
#include "support/files.h"
#include "support/png_check.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Lists one level only, so a file inside a subfolder does not appear. The iterator gives no fixed
// order, which is harmless while callers expect exactly one name; a longer expected list would
// need sorting first.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The same seed gives the same bytes, so a test may call this again instead of keeping a copy.
Bytes Noise(int count, uint32_t seed) {
  Bytes bytes(static_cast<size_t>(count));
  for (uint8_t& b : bytes) {
    // Unsigned arithmetic wraps at 32 bits. The byte comes from bits 16 to 23 because the low bits
    // of such a generator repeat quickly. Seed 7 becomes 4029102, whose first byte is 61.
    seed = seed * 214013u + 2531011u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

TEST(PngWriter, OnePixelFile) {
  fixture::TempDir dir;
  std::string path = dir / "one.png";
  std::string error;
  ASSERT_TRUE(qs::WritePng(path, 1, 1, {0xFF, 0x00, 0x00, 0xFF}, &error)) << error;
  fixture::PngFile png;
  ASSERT_TRUE(fixture::ParsePng(fixture::ReadFile(path), &png, &error)) << error;
  EXPECT_EQ(png.chunkTypes, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Width and height are big-endian, followed by bit depth 8, colour type 6 (RGBA) and zero for
  // compression, filter and interlace.
  EXPECT_EQ(png.headerData, (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0}));
  // The inflated data has a filter byte of 0 before the row's four pixel bytes.
  EXPECT_EQ(png.raw, (Bytes{0x00, 0xFF, 0x00, 0x00, 0xFF}));
  EXPECT_EQ(png.rgba, (Bytes{0xFF, 0x00, 0x00, 0xFF}));
  // Nothing but the picture is left in the folder.
  EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"one.png"});
}

TEST(PngWriter, HeaderBytesAndRoundTrip) {
  fixture::TempDir dir;
  std::string error;
  Bytes big(640 * 480 * 4, 0x40);
  ASSERT_TRUE(qs::WritePng(dir / "big.png", 640, 480, big, &error)) << error;
  Bytes file = fixture::ReadFile(dir / "big.png");
  // 8 signature bytes, 4 length, 4 type, 13 data and 4 CRC make 33; stopping here keeps the
  // iterator ranges below inside the file.
  ASSERT_GE(file.size(), 33u);
  // Signature, IHDR length and type, then the 13 data bytes.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
            (Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}));
  // 640 is 0x0280 and 480 is 0x01E0, high byte first.
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 29),
            (Bytes{0x00, 0x00, 0x02, 0x80, 0x00, 0x00, 0x01, 0xE0, 0x08, 0x06, 0x00, 0x00, 0x00}));
  fixture::PngFile png;
  ASSERT_TRUE(fixture::ParsePng(file, &png, &error)) << error;
  EXPECT_EQ(png.rgba, big);

  // A picture that does not compress, odd sides, every byte value: rows stay in order.
  Bytes noise = Noise(37 * 11 * 4, 7);
  ASSERT_TRUE(qs::WritePng(dir / "noise.png", 37, 11, noise, &error)) << error;
  ASSERT_TRUE(fixture::ParsePng(fixture::ReadFile(dir / "noise.png"), &png, &error)) << error;
  EXPECT_EQ(png.width, 37);
  EXPECT_EQ(png.height, 11);
  EXPECT_EQ(png.rgba, noise);
  // A row takes 37 * 4 + 1 = 149 bytes, so the filter byte of row 10 sits at 1490.
  for (int y = 0; y < 11; ++y) EXPECT_EQ(png.raw[y * (37 * 4 + 1)], 0) << "row " << y;
}

TEST(PngWriter, BadArguments) {
  fixture::TempDir dir;
  struct Case {
    int width, height;
    size_t bytes;
    const char* message;
  };
  // A 2x3 picture needs 24 bytes. The -2x-3 case also multiplies out to 24, so a size comparison
  // alone would let it through. A null message marks the case that must succeed.
  const std::vector<Case> cases = {
      {0, 1, 0, "zero-sized image"},
      {1, 0, 0, "zero-sized image"},
      {-2, -3, 24, "zero-sized image"},
      {2, 3, 23, "pixel buffer size mismatch"},
      {2, 3, 25, "pixel buffer size mismatch"},
      {2, 3, 24, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.bytes));
    std::string path = dir / "out.png";
    // Clears the previous case's output, so the existence check below speaks for this case alone.
    std::filesystem::remove(path);
    std::string error;
    bool ok = qs::WritePng(path, c.width, c.height, Bytes(c.bytes, 0x7F), &error);
    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(std::filesystem::exists(path), ok);
    if (c.message) {
      EXPECT_EQ(error, c.message);
    }
  }
}

TEST(PngWriter, MissingFolder) {
  fixture::TempDir dir;
  std::string path = dir / "absent/shot.png";
  std::string error;
  EXPECT_FALSE(qs::WritePng(path, 1, 1, {1, 2, 3, 4}, &error));
  EXPECT_EQ(error, "cannot open " + path + " for writing");
  EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
  // Without an error out it fails quietly.
  EXPECT_FALSE(qs::WritePng(path, 1, 1, {1, 2, 3, 4}, nullptr));
}

TEST(PngWriter, ReplacesAnOlderFileWhole) {
  fixture::TempDir dir;
  std::string path = dir / "shot.png";
  fixture::WriteFile(path, std::string("older picture"));
  std::string error;
  ASSERT_TRUE(qs::WritePng(path, 3, 2, Noise(24, 3), &error)) << error;
  fixture::PngFile png;
  ASSERT_TRUE(fixture::ParsePng(fixture::ReadFile(path), &png, &error)) << error;
  EXPECT_EQ(png.rgba, Noise(24, 3));
  EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"shot.png"});
}

// A write that fails half way (here: the file size limit) must keep the older picture
// and leave no partial file behind. The limit is set in a child so it cannot touch the
// rest of the test program.
TEST(PngWriter, FailedWriteKeepsTheOlderFile) {
  fixture::TempDir dir;
  std::string path = dir / "shot.png";
  fixture::WriteFile(path, std::string("older picture"));
  Bytes noise = Noise(64 * 64 * 4, 11);  // compresses to far more than the limit
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process; when ignored, the oversized write returns an error
    // that WritePng can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool ok = qs::WritePng(path, 64, 64, noise, &error);
    // The exit status carries the verdict to the parent, which would not see a failed expectation
    // in the child. _exit also skips destructors, leaving the shared folder for the parent to
    // inspect.
    _exit(!ok && error == "short write on " + path ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit; a child killed by a signal stops here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected a failure with \"short write on <path>\"";
  EXPECT_EQ(fixture::ReadText(path), "older picture");
  EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"shot.png"});
}

// A target that cannot be replaced (here a folder in its place) fails and leaves no
// temporary file behind.
TEST(PngWriter, UnreplaceableTarget) {
  fixture::TempDir dir;
  std::string path = dir / "shot.png";
  // The file inside makes the target a folder that is not empty, which a rename cannot replace.
  fixture::WriteFile(path + "/inside.txt", std::string("x"));
  std::string error;
  EXPECT_FALSE(qs::WritePng(path, 1, 1, {1, 2, 3, 4}, &error));
  EXPECT_TRUE(error.starts_with("cannot replace " + path)) << error;
  EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"shot.png"});
  EXPECT_EQ(fixture::ReadText(path + "/inside.txt"), "x");
}

}  // namespace
