#include "resource/file_write.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

constexpr std::string_view kTemporarySuffix = ".korvane-tmp";
// The longest name a folder entry takes where the system cannot say.
constexpr long kDefaultNameMax = 255;

// 64-bit FNV-1a: a fixed hash, so a target's temporary name is the same at every write.
uint64_t NameHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The one temporary file of a target: a write killed half-way leaves it under this name, and
// the next write of the same target takes it over, so none lingers. It lies in the target's
// folder, so the rename stays on one file system. A name too long to take the suffix keeps its
// head, cut between characters, and gains a hash of the whole name so that it still fits.
std::string TemporaryOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = kDefaultNameMax;
  const std::string_view name = std::string_view(target).substr(nameStart);
  const size_t limit = static_cast<size_t>(nameMax);
  if (name.size() + kTemporarySuffix.size() <= limit) return target + std::string(kTemporarySuffix);
  char hash[24];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(NameHash(name)));
  const size_t tail = std::strlen(hash) + kTemporarySuffix.size();
  size_t keep = limit > tail ? std::min(limit - tail, name.size()) : 0;
  while (keep > 0 && (static_cast<uint8_t>(name[keep]) & 0xC0) == 0x80) --keep;
  return target.substr(0, nameStart + keep) + hash + std::string(kTemporarySuffix);
}

// Why the temporary name cannot be taken over, naming what holds it; empty when nothing there
// explains the failure.
std::string TemporaryInTheWay(const std::string& temporary) {
  struct stat own;
  if (lstat(temporary.c_str(), &own) != 0) return {};
  const char* what = S_ISLNK(own.st_mode)   ? "a symbolic link"
                     : S_ISDIR(own.st_mode) ? "a folder"
                     : !S_ISREG(own.st_mode) ? "a pipe, device or socket"
                     : own.st_nlink != 1     ? "a file that has another name too"
                                             : nullptr;
  if (!what) return {};
  return "the temporary name " + temporary + " is taken by " + what;
}

// Opens the target's temporary file, emptied, with an exclusive lock held on the descriptor
// until the write has renamed it: a second writer of the same target waits for the first, and a
// lock left by a killed writer dies with it. Only a plain file that no other name links to is
// taken over; a link or anything else under the temporary name is left alone and fails the write.
// The mode lets the umask decide the permissions, as for any new file.
int OpenTemporary(const std::string& target, std::string* temporary) {
  *temporary = TemporaryOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return -1;
    struct stat own, named;
    if (flock(fd, LOCK_EX) != 0 || fstat(fd, &own) != 0) {
      const int code = errno;
      close(fd);
      errno = code;
      return -1;
    }
    // The writer before us may have renamed the file we opened over the target: start again.
    if (lstat(temporary->c_str(), &named) != 0 || named.st_dev != own.st_dev || named.st_ino != own.st_ino) {
      close(fd);
      continue;
    }
    if (!S_ISREG(own.st_mode) || own.st_nlink != 1) {
      close(fd);
      errno = EEXIST;
      return -1;
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
      const int code = errno;
      close(fd);
      errno = code;
      return -1;
    }
    return fd;
  }
  errno = EAGAIN;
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

// The content `write` makes, in memory.
bool PipeContentOf(const std::function<bool(std::FILE*)>& write, std::vector<uint8_t>* bytes, int* code) {
  char* buffer = nullptr;
  size_t length = 0;
  std::FILE* memory = open_memstream(&buffer, &length);
  if (!memory) {
    *code = errno;
    return false;
  }
  errno = 0;
  const bool written = write(memory) && std::fflush(memory) == 0;
  *code = errno != 0 ? errno : EIO;
  const bool closed = std::fclose(memory) == 0;
  if (written && closed && buffer) bytes->assign(buffer, buffer + length);
  std::free(buffer);
  return written && closed;
}

// SIGPIPE held back on this thread while a pipe is written: a reader that leaves fails the write
// instead of ending the game. The signal a write raised is taken back before it is let through.
struct PipeSignalHold {
  sigset_t pipeOnly;
  sigset_t before;
  bool pendingBefore = false;

  PipeSignalHold() {
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    sigset_t pending;
    pendingBefore = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }
  ~PipeSignalHold() {
    sigset_t pending;
    if (!pendingBefore && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      int taken = 0;
      sigwait(&pipeOnly, &taken);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  PipeSignalHold(const PipeSignalHold&) = delete;
  PipeSignalHold& operator=(const PipeSignalHold&) = delete;
};

// Writes the bytes into a pipe opened without blocking, waiting for room while its reader takes
// them; false with the reason when the reader leaves or takes nothing for `stallMs`.
bool WriteToPipe(int fd, const std::vector<uint8_t>& bytes, int stallMs, std::string* reason) {
  PipeSignalHold hold;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd room{fd, POLLOUT, 0};
      const int ready = poll(&room, 1, stallMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        *reason = "the pipe's reader took nothing for " + std::to_string(stallMs) + " ms";
        return false;
      }
      if (ready < 0) {
        *reason = std::strerror(errno);
        return false;
      }
      continue;  // room, or the reader gone: the next write says which
    }
    *reason = n < 0 && errno == EPIPE ? "the pipe's reader left before the end" : std::strerror(n < 0 ? errno : EIO);
    return false;
  }
  return true;
}

// A device or a pipe is written in place: there is no file to replace, and renaming a regular
// file over it would destroy it. The open does not wait: a pipe that nothing reads fails at once
// instead of holding the game until a reader comes. A pipe stays non-blocking: its reader may
// leave or stop reading at any time, and the write then fails rather than waits.
bool WriteInPlace(const std::string& target, bool pipe, const std::function<bool(std::FILE*)>& write,
                  WriteFailure* failure, int pipeStallMs) {
  int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO && pipe) {
    if (failure) *failure = {WriteStage::kOpen, "it is a pipe that nothing reads"};
    return false;
  }
  if (fd < 0) return StageFailed(failure, WriteStage::kOpen, errno);
  if (pipe) {
    std::vector<uint8_t> bytes;
    int code = 0;
    if (!PipeContentOf(write, &bytes, &code)) {
      close(fd);
      return StageFailed(failure, WriteStage::kWrite, code);
    }
    std::string reason;
    const bool written = WriteToPipe(fd, bytes, pipeStallMs, &reason);
    close(fd);
    if (!written && failure) *failure = {WriteStage::kWrite, reason};
    return written;
  }
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int code = errno;
    close(fd);
    return StageFailed(failure, WriteStage::kOpen, code);
  }
  WriteStage stage = WriteStage::kNone;
  int code = 0;
  if (!WriteAndClose(fd, write, &stage, &code)) return StageFailed(failure, stage, code);
  return true;
}

}  // namespace

bool WriteFileAtomicWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                         WriteFailure* failure, int pipeStallMs) {
  // A link stays a link: the new content replaces the file it points to.
  std::string target;
  if (!FinalTarget(path, &target)) return StageFailed(failure, WriteStage::kOpen, errno);
  struct stat status;
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return WriteInPlace(target, S_ISFIFO(status.st_mode), write, failure, pipeStallMs);
  }
  std::string temporary;
  int fd = OpenTemporary(target, &temporary);
  if (fd < 0) {
    const int code = errno;
    const std::string inTheWay = TemporaryInTheWay(temporary);
    if (inTheWay.empty()) return StageFailed(failure, WriteStage::kOpen, code);
    if (failure) *failure = {WriteStage::kOpen, inTheWay};
    return false;
  }
  // The lock lives with this copy of the descriptor until the rename is done.
  int lock = dup(fd);
  if (lock < 0) {
    const int code = errno;
    unlink(temporary.c_str());
    close(fd);
    return StageFailed(failure, WriteStage::kOpen, code);
  }
  WriteStage stage = WriteStage::kNone;
  int code = 0;
  bool done = WriteAndClose(fd, write, &stage, &code);
  if (done && std::rename(temporary.c_str(), target.c_str()) != 0) {
    code = errno;
    stage = WriteStage::kReplace;
    done = false;
  }
  if (!done) unlink(temporary.c_str());
  close(lock);
  return done || StageFailed(failure, stage, code);
}

bool WriteFileAtomicAt(const std::string& path, const uint8_t* bytes, size_t size, WriteFailure* failure,
                       int pipeStallMs) {
  return WriteFileAtomicWith(
      path, [&](std::FILE* file) { return std::fwrite(bytes, 1, size, file) == size; }, failure, pipeStallMs);
}

bool WriteFileAtomic(const std::string& path, const uint8_t* bytes, size_t size, std::string* error) {
  WriteFailure failure;
  if (WriteFileAtomicAt(path, bytes, size, &failure)) return true;
  if (error) *error = "cannot write " + path + ": " + failure.reason;
  return false;
}

}  // namespace qs
