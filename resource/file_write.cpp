#include "resource/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qs {

namespace {

bool Fail(WriteFailure* failure, WriteStage stage, int code) {
  if (failure) *failure = {stage, std::strerror(code)};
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

}  // namespace

bool WriteFileAtomicWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                         WriteFailure* failure) {
  std::string temporary;
  int fd = CreateTemporary(path, &temporary);
  if (fd < 0) return Fail(failure, WriteStage::kOpen, errno);
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    int code = errno;
    close(fd);
    unlink(temporary.c_str());
    return Fail(failure, WriteStage::kOpen, code);
  }
  errno = 0;
  bool written = write(file) && std::fflush(file) == 0;
  int code = errno;
  bool closed = std::fclose(file) == 0;
  if (written && !closed) code = errno;
  if (!written || !closed) {
    unlink(temporary.c_str());
    return Fail(failure, WriteStage::kWrite, code != 0 ? code : EIO);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    code = errno;
    unlink(temporary.c_str());
    return Fail(failure, WriteStage::kReplace, code);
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
