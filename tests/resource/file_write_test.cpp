#include "resource/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

bool Write(const std::string& path, const std::string& text, std::string* error) {
  return qs::WriteFileAtomic(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

// Names in the folder, to see that no temporary file was left behind.
size_t EntryCount(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(WriteFileAtomic, ReplacesARegularFileWhole) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "a.txt", std::string("old content"));
  std::string error;
  ASSERT_TRUE(Write(dir / "a.txt", "new", &error)) << error;
  EXPECT_EQ(fixture::ReadText(dir / "a.txt"), "new");
  EXPECT_EQ(EntryCount(dir.path), 1u);

  EXPECT_FALSE(Write(dir / "missing/a.txt", "x", &error));
  EXPECT_EQ(error.rfind("cannot write " + (dir / "missing/a.txt") + ": ", 0), 0u) << error;
}

// A screenshot or trimmed sprite written to a link lands in the linked file; the link stays.
TEST(WriteFileAtomic, WritesThroughSymbolicLinks) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "real/target.txt", std::string("old"));
  fs::create_directory(dir / "links");
  fs::create_symlink("../real/target.txt", dir / "links/relative");
  fs::create_symlink(dir / "links/relative", dir / "links/chain");
  fs::create_symlink(dir / "real/new.txt", dir / "links/dangling");
  std::string error;

  ASSERT_TRUE(Write(dir / "links/relative", "one", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "links/relative"));
  EXPECT_EQ(fixture::ReadText(dir / "real/target.txt"), "one");

  ASSERT_TRUE(Write(dir / "links/chain", "two", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "links/chain"));
  EXPECT_TRUE(fs::is_symlink(dir / "links/relative"));
  EXPECT_EQ(fixture::ReadText(dir / "real/target.txt"), "two");

  // A link to a file not made yet creates that file.
  ASSERT_TRUE(Write(dir / "links/dangling", "three", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "links/dangling"));
  EXPECT_EQ(fixture::ReadText(dir / "real/new.txt"), "three");

  // The temporary file lives beside the target, and is gone afterwards.
  EXPECT_EQ(EntryCount(dir / "real"), 2u);
  EXPECT_EQ(EntryCount(dir / "links"), 3u);
}

TEST(WriteFileAtomic, ALinkLoopIsRefusedAndLeftAlone) {
  fixture::TempDir dir;
  fs::create_symlink(dir / "b", dir / "a");
  fs::create_symlink(dir / "a", dir / "b");
  std::string error;
  EXPECT_FALSE(Write(dir / "a", "x", &error));
  EXPECT_EQ(error.rfind("cannot write " + (dir / "a") + ": ", 0), 0u) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "a"));
  EXPECT_TRUE(fs::is_symlink(dir / "b"));
  EXPECT_EQ(EntryCount(dir.path), 2u);
}

// A pipe (like a device) has no content to replace: it is written in place and stays a pipe.
TEST(WriteFileAtomic, WritesAPipeInPlace) {
  fixture::TempDir dir;
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(pipe, dir / "to-pipe");
  // Held open for reading and writing, so the writer's open does not wait for a reader.
  int reader = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_TRUE(Write(pipe, "through the pipe", &error)) << error;
  EXPECT_TRUE(Write(dir / "to-pipe", "!", &error)) << error;
  char buffer[64] = {};
  ssize_t got = read(reader, buffer, sizeof buffer);
  close(reader);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0), "through the pipe!");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(dir / "to-pipe"));
  EXPECT_EQ(EntryCount(dir.path), 2u);

  // With nothing reading it the write fails at once instead of waiting for a reader.
  EXPECT_FALSE(Write(dir / "to-pipe", "nobody listens", &error));
  EXPECT_EQ(error, "cannot write " + (dir / "to-pipe") + ": it is a pipe that nothing reads");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(EntryCount(dir.path), 2u);
}

// A pipe whose reader holds it open and never reads fails the write once the reader has taken
// nothing for the wait given, rather than holding the game for ever.
TEST(WriteFileAtomic, APipeThatIsNeverReadFailsAfterTheWait) {
  fixture::TempDir dir;
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::vector<uint8_t> bytes(size_t{1} << 20, 7);  // more than the pipe holds
  qs::WriteFailure failure;
  EXPECT_FALSE(qs::WriteFileAtomicAt(pipe, bytes.data(), bytes.size(), &failure, 50));
  EXPECT_EQ(failure.stage, qs::WriteStage::kWrite);
  EXPECT_EQ(failure.reason, "the pipe's reader took nothing for 50 ms");
  close(reader);
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(WriteFileAtomic, AFolderIsNotReplaced) {
  fixture::TempDir dir;
  fixture::WriteFile(dir / "folder/inside.txt", std::string("kept"));
  std::string error;
  EXPECT_FALSE(Write(dir / "folder", "x", &error));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(fixture::ReadText(dir / "folder/inside.txt"), "kept");
  EXPECT_EQ(EntryCount(dir.path), 1u);
}

// The temporary file of a target is "<target>.korvane-tmp". One left by a write that was killed
// is taken over by the next write of that target; anything else under that name (a link, a file
// with a second name, a folder) is left alone and the write fails, the target untouched.
TEST(WriteFileAtomic, TheTemporaryFileOfATarget) {
  struct Case {
    const char* what;
    std::function<void(const fixture::TempDir&)> plant;
    bool written;
    const char* holder;  // what the message says holds the temporary name
  };
  const std::vector<Case> cases = {
      {"a leftover", [](const fixture::TempDir& d) { fixture::WriteFile(d / "a.txt.korvane-tmp", std::string("half")); },
       true, ""},
      {"an empty leftover", [](const fixture::TempDir& d) { fixture::WriteFile(d / "a.txt.korvane-tmp", std::string()); },
       true, ""},
      {"a link", [](const fixture::TempDir& d) { fs::create_symlink(d / "other.txt", d / "a.txt.korvane-tmp"); }, false,
       "a symbolic link"},
      {"a dangling link", [](const fixture::TempDir& d) { fs::create_symlink(d / "none.txt", d / "a.txt.korvane-tmp"); },
       false, "a symbolic link"},
      {"a second name", [](const fixture::TempDir& d) { fs::create_hard_link(d / "other.txt", d / "a.txt.korvane-tmp"); },
       false, "a file that has another name too"},
      {"a folder", [](const fixture::TempDir& d) { fs::create_directory(d / "a.txt.korvane-tmp"); }, false, "a folder"},
      {"a pipe", [](const fixture::TempDir& d) { mkfifo((d / "a.txt.korvane-tmp").c_str(), 0600); }, false,
       "a pipe, device or socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    fixture::WriteFile(dir / "a.txt", std::string("old"));
    fixture::WriteFile(dir / "other.txt", std::string("other"));
    fixture::WriteFile(dir / "b.txt.korvane-tmp", std::string("another target's"));
    c.plant(dir);
    std::string error;
    EXPECT_EQ(Write(dir / "a.txt", "new", &error), c.written) << error;
    if (!c.written) {
      EXPECT_EQ(error, "cannot write " + (dir / "a.txt") + ": the temporary name " + (dir / "a.txt.korvane-tmp") +
                           " is taken by " + c.holder);
    }
    EXPECT_EQ(fixture::ReadText(dir / "a.txt"), c.written ? "new" : "old");
    EXPECT_EQ(fixture::ReadText(dir / "other.txt"), "other");
    EXPECT_EQ(fixture::ReadText(dir / "b.txt.korvane-tmp"), "another target's");
    EXPECT_EQ(fs::exists(fs::symlink_status(dir / "a.txt.korvane-tmp")), !c.written);
    EXPECT_EQ(EntryCount(dir.path), c.written ? 3u : 4u);
  }
}

// Names of up to 255 bytes are written, however little room they leave for the temporary
// file's suffix: a long one gets a temporary name of its own beside it that fits, cut between
// characters, the same at every write, so that a leftover of it is taken over.
TEST(WriteFileAtomic, LongNames) {
  const std::string accent = "\xc3\xa9";  // two bytes in UTF-8
  std::string accented = "a";
  while (accented.size() < 255) accented += accent;
  struct Case {
    const char* what;
    std::string name;
    bool written;
  };
  const std::vector<Case> cases = {
      {"243 bytes", std::string(243, 'n'), true},  {"244 bytes", std::string(244, 'n'), true},
      {"250 bytes", std::string(250, 'n'), true},  {"255 bytes", std::string(255, 'n'), true},
      {"255 bytes, accented", accented, true},     {"256 bytes", std::string(256, 'n'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempDir dir;
    const std::string target = dir / c.name;
    // The temporary file as the write sees it, then a failed write: it is removed.
    std::string temporary;
    qs::WriteFailure failure;
    const auto peek = [&](std::FILE*) {
      for (const auto& entry : fs::directory_iterator(dir.path)) temporary = entry.path().filename().string();
      return false;
    };
    EXPECT_FALSE(qs::WriteFileAtomicWith(target, peek, &failure));
    EXPECT_EQ(EntryCount(dir.path), 0u);
    std::string error;
    if (!c.written) {
      EXPECT_FALSE(Write(target, "text", &error));
      EXPECT_EQ(error.rfind("cannot write " + target + ": ", 0), 0u) << error;
      EXPECT_EQ(EntryCount(dir.path), 0u);
      continue;
    }
    ASSERT_FALSE(temporary.empty());
    EXPECT_LE(temporary.size(), 255u);
    const std::string suffix = ".korvane-tmp";
    ASSERT_GT(temporary.size(), suffix.size());
    EXPECT_EQ(temporary.substr(temporary.size() - suffix.size()), suffix);
    if (c.name.size() + suffix.size() <= 255) {
      EXPECT_EQ(temporary, c.name + suffix);
    } else {
      // The name's head, whole characters only (the accented name is "a" and two-byte ones).
      const std::string head = temporary.substr(0, temporary.find('~'));
      EXPECT_GE(head.size(), 200u);
      EXPECT_EQ(c.name.rfind(head, 0), 0u);
      if (c.name == accented) {
        EXPECT_EQ(head.size() % 2, 1u);
      }
    }
    fixture::WriteFile(dir / temporary, std::string("a leftover"));
    ASSERT_TRUE(Write(target, "text", &error)) << error;
    EXPECT_EQ(fixture::ReadText(target), "text");
    EXPECT_EQ(EntryCount(dir.path), 1u);
    ASSERT_TRUE(Write(target, "again", &error)) << error;
    EXPECT_EQ(fixture::ReadText(target), "again");
    EXPECT_EQ(EntryCount(dir.path), 1u);
  }
}

}  // namespace
