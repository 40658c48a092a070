#include "resource/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qs {

namespace {

// Links followed before a chain is taken for a loop, as the system does.
constexpr int kMaxLinkHops = 40;

bool StageFailed(WriteFailure* failure, WriteStage stage, int code) {
  if (failure) *failure = {stage, std::strerror(code)};
  return false;
}

// The file a write to `path` lands on: symbolic links followed to their last target, which
// need not exist yet. A relative target is taken from the link's own folder. False with errno
// set when a link cannot be read or the chain does not end.
bool FinalTarget(const std::string& path, std::string* target) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat own;
    if (lstat(current.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) {
      *target = current;
      return true;
    }
    std::vector<char> text(static_cast<size_t>(own.st_size > 0 ? own.st_size : 255) + 1);
    ssize_t length = readlink(current.c_str(), text.data(), text.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) >= text.size()) {
      errno = ENAMETOOLONG;  // the link grew while it was read
      return false;
    }
    std::string next(text.data(), static_cast<size_t>(length));
    size_t slash = current.rfind('/');
    if (next.empty() || next[0] != '/') next = (slash == std::string::npos ? "" : current.substr(0, slash + 1)) + next;
    current = std::move(next);
  }
  errno = ELOOP;
  return false;
}

// Creates a temporary file beside `path` that no other writer, in this process or another,
// is using. The mode lets the umask decide the permissions, as for any new file.
int CreateTemporary(const std::string& path, std::string* temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = path + ".tmp-" + std::to_string(static_cast<long>(getpid())) + "-" +
                 std::to_string(counter.fetch_add(1));
    int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Runs `write` on the open descriptor and closes it; false with `code` set on failure.
bool WriteAndClose(int fd, const std::function<bool(std::FILE*)>& write, WriteStage* stage, int* code) {
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    *code = errno;
    *stage = WriteStage::kOpen;
    close(fd);
    return false;
  }
  errno = 0;
  bool written = write(file) && std::fflush(file) == 0;
  *code = errno;
  bool closed = std::fclose(file) == 0;
  if (written && !closed) *code = errno;
  if (written && closed) return true;
  if (*code == 0) *code = EIO;
  *stage = WriteStage::kWrite;
  return false;
}

// A device or a pipe is written in place: there is no file to replace, and renaming a regular
// file over it would destroy it.
bool WriteInPlace(const std::string& target, const std::function<bool(std::FILE*)>& write,
                  WriteFailure* failure) {
  int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return StageFailed(failure, WriteStage::kOpen, errno);
  WriteStage stage = WriteStage::kNone;
  int code = 0;
  if (!WriteAndClose(fd, write, &stage, &code)) return StageFailed(failure, stage, code);
  return true;
}

}  // namespace

bool WriteFileAtomicWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                         WriteFailure* failure) {
  // A link stays a link: the new content replaces the file it points to.
  std::string target;
  if (!FinalTarget(path, &target)) return StageFailed(failure, WriteStage::kOpen, errno);
  struct stat status;
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return WriteInPlace(target, write, failure);
  }
  std::string temporary;
  int fd = CreateTemporary(target, &temporary);
  if (fd < 0) return StageFailed(failure, WriteStage::kOpen, errno);
  WriteStage stage = WriteStage::kNone;
  int code = 0;
  if (!WriteAndClose(fd, write, &stage, &code)) {
    unlink(temporary.c_str());
    return StageFailed(failure, stage, code);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    code = errno;
    unlink(temporary.c_str());
    return StageFailed(failure, WriteStage::kReplace, code);
  }
  return true;
}

bool WriteFileAtomicAt(const std::string& path, const uint8_t* bytes, size_t size, WriteFailure* failure) {
  return WriteFileAtomicWith(
      path, [&](std::FILE* file) { return std::fwrite(bytes, 1, size, file) == size; }, failure);
}

bool WriteFileAtomic(const std::string& path, const uint8_t* bytes, size_t size, std::string* error) {
  WriteFailure failure;
  if (WriteFileAtomicAt(path, bytes, size, &failure)) return true;
  if (error) *error = "cannot write " + path + ": " + failure.reason;
  return false;
}

}  // namespace qs
