#include "resource/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qs {

namespace {

bool Fail(std::string* error, const std::string& path, int code) {
  if (error) *error = "cannot write " + path + ": " + std::strerror(code);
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

// write() may take less than asked; a short count with no error is retried, as is EINTR.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const uint8_t* bytes, size_t size,
                     std::string* error) {
  std::string temporary;
  int fd = CreateTemporary(path, &temporary);
  if (fd < 0) return Fail(error, path, errno);
  bool written = WriteAll(fd, bytes, size);
  int code = written ? 0 : errno;
  bool closed = close(fd) == 0;
  if (written && !closed) code = errno;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (code == 0) code = errno;
    unlink(temporary.c_str());
    return Fail(error, path, code);
  }
  return true;
}

}  // namespace qs
