#include "resource/vfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "resource/inflate.h"
#include "resource/util.h"

namespace qs {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr int64_t kEndRecordSize = 22;
constexpr int64_t kLongestTail = 22 + 65535;
constexpr size_t kCentralRecordSize = 46;
constexpr uint64_t kLocalHeaderSize = 30;

struct Archive {
  std::string path;
  int fd = -1;
  int64_t size = 0;
  uint64_t entries = 0;

  Archive() = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive() {
    if (fd >= 0) close(fd);
  }
};

struct DirMount {
  std::string root;
  uint64_t files = 0;
};

struct Resolved {
  int32_t archive = -1;
  uint32_t offset = 0;
  uint32_t compressed_size = 0;
  uint32_t size = 0;
  uint16_t method = 0;
  std::string host_path;
};

std::vector<std::unique_ptr<Archive>> g_archives;
std::vector<DirMount> g_dirs;
std::unordered_map<std::string, Resolved> g_index;
bool g_accessLog = false;
std::vector<std::string> g_accessed;

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t U32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Exactly `length` bytes at `offset`, retrying short and interrupted reads.
bool ReadFully(int fd, uint64_t offset, uint8_t* buffer, uint64_t length) {
  while (length > 0) {
    ssize_t got = pread(fd, buffer, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<uint64_t>(got);
  }
  return true;
}

// Opens a host file for reading and takes its size. Only a regular file has a size to read:
// a folder or a device is refused here. Non-blocking so that a named pipe cannot stall the open.
bool OpenRegular(const std::string& path, int* fd, int64_t* size, std::string* error) {
  *fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (*fd < 0) {
    *error = "cannot open " + path;
    return false;
  }
  struct stat st;
  if (fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(*fd);
    *fd = -1;
    *error = "cannot size " + path;
    return false;
  }
  *size = st.st_size;
  return true;
}

bool ArchiveReadAt(const Archive& archive, uint64_t offset, uint8_t* buffer, uint64_t length) {
  if (length == 0) return true;
  if (offset > static_cast<uint64_t>(archive.size) || length > static_cast<uint64_t>(archive.size) - offset) {
    return false;
  }
  return ReadFully(archive.fd, offset, buffer, length);
}

bool HasIwkExtension(const fs::path& path) { return Lower(path.extension().string()) == ".iwk"; }

// Position of the end record in the tail, searching backwards so the last one wins; -1 if none.
int64_t FindEndRecord(const std::vector<uint8_t>& tail) {
  for (int64_t pos = static_cast<int64_t>(tail.size()) - kEndRecordSize; pos >= 0; --pos) {
    if (U32At(&tail[static_cast<size_t>(pos)]) == kEndSignature) return pos;
  }
  return -1;
}

// The central directory read a window at a time: what a walk holds is one window, however far
// the end record places the directory from the end of the file.
constexpr uint64_t kDirectoryWindow = uint64_t{1} << 20;

struct DirectoryWindow {
  explicit DirectoryWindow(const Archive& a) : archive(a) {}

  const Archive& archive;
  uint64_t start = 0;  // file offset of `bytes`
  std::vector<uint8_t> bytes;
  bool readFailed = false;

  // The `length` bytes at file offset `pos`, or null when they pass the end of the file (or
  // cannot be read, which sets `readFailed`).
  const uint8_t* At(uint64_t pos, uint64_t length) {
    const uint64_t size = static_cast<uint64_t>(archive.size);
    if (pos > size || length > size - pos) return nullptr;
    if (pos >= start && pos + length <= start + bytes.size()) return &bytes[pos - start];
    start = pos;
    bytes.resize(std::min(std::max(kDirectoryWindow, length), size - pos));
    if (!ReadFully(archive.fd, pos, bytes.data(), bytes.size())) {
      readFailed = true;
      bytes.clear();
      return nullptr;
    }
    return bytes.data();
  }
};

// Reads up to `count` central directory records from `dir_offset` to the end of the file;
// stops quietly at the first damaged one. False when the file cannot be read.
bool ReadDirectory(const Archive& archive, uint64_t dir_offset, uint32_t count,
                   std::vector<std::pair<std::string, Resolved>>* members) {
  DirectoryWindow window(archive);
  uint64_t pos = dir_offset;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* rec = window.At(pos, kCentralRecordSize);
    if (!rec || U32At(rec) != kCentralSignature) break;
    const size_t name_length = U16At(rec + 28);
    const uint16_t method = U16At(rec + 10);
    const uint32_t offset = U32At(rec + 42);
    const uint32_t compressed_size = U32At(rec + 20);
    const uint32_t size = U32At(rec + 24);
    // Central records may end in the last bytes of the file: the skip is not checked.
    const uint64_t skip = kCentralRecordSize + name_length + U16At(rec + 30) + U16At(rec + 32);
    rec = window.At(pos, kCentralRecordSize + name_length);
    if (!rec) break;
    std::string name(reinterpret_cast<const char*>(rec + kCentralRecordSize), name_length);
    pos += skip;

    bool folder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    if (folder || (method != 0 && method != 8)) continue;
    Resolved r;
    r.offset = offset;
    r.compressed_size = compressed_size;
    r.size = size;
    r.method = method;
    members->emplace_back(std::move(name), std::move(r));
  }
  return !window.readFailed;
}

// Reads the end record and the central directory of an open archive and indexes its members.
bool MountOpenArchive(Archive* archive, std::string* error) {
  const std::string& path = archive->path;
  int64_t size = archive->size;
  if (size <= 21) {
    *error = path + ": too small to be a zip";
    return false;
  }
  int64_t tail_length = std::min(size, kLongestTail);
  std::vector<uint8_t> tail(static_cast<size_t>(tail_length));
  if (!ReadFully(archive->fd, static_cast<uint64_t>(size - tail_length), tail.data(), tail.size())) {
    *error = path + ": cannot read the archive tail";
    return false;
  }
  int64_t end = FindEndRecord(tail);
  if (end < 0) {
    *error = path + ": no end-of-central-directory record";
    return false;
  }
  const uint8_t* rec = &tail[static_cast<size_t>(end)];
  uint16_t count = U16At(rec + 10);
  uint32_t dir_offset = U32At(rec + 16);
  bool locator = end >= 20 && U32At(rec - 20) == kZip64LocatorSignature;
  if (count == 0xFFFF || dir_offset == 0xFFFFFFFFu || locator) {
    *error = path + ": zip64 archives are not supported";
    return false;
  }
  if (static_cast<int64_t>(dir_offset) >= size) {
    *error = path + ": central directory past the end of the file";
    return false;
  }
  // The members go into the index only once the whole directory has been read.
  std::vector<std::pair<std::string, Resolved>> members;
  if (!ReadDirectory(*archive, dir_offset, count, &members)) {
    *error = path + ": cannot read the central directory";
    return false;
  }
  const auto number = static_cast<int32_t>(g_archives.size());
  for (auto& [name, r] : members) {
    r.archive = number;
    g_index[VfsKey(std::move(name))] = std::move(r);
  }
  archive->entries = members.size();
  return true;
}

std::string HandleOf(const std::string& key) { return std::string(1, '\x01') + key; }

bool IsHandle(const std::string& name) { return !name.empty() && name[0] == '\x01'; }

// The compressed bytes of a member are read this many at a time as inflate takes them, so a
// member holds no more than its output and one window, whatever its stated compressed size.
constexpr uint64_t kInflateWindow = uint64_t{256} << 10;

// Raw deflate of the `length` bytes at `offset` into `bytes`, sized to the member's size. Reading
// stops once the output is full or the stream has ended; the rest is never read. A failed read
// sets `shortRead` and leaves `error` alone.
bool InflateAt(const Archive& archive, uint64_t offset, uint64_t length, std::vector<uint8_t>* bytes,
               bool* shortRead, std::string* error) {
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) {
    *error = "inflateInit2 failed";
    return false;
  }
  // zlib refuses a null output pointer even for an empty output.
  uint8_t empty = 0;
  zs.next_out = bytes->empty() ? &empty : bytes->data();
  zs.avail_out = static_cast<uInt>(bytes->size());
  std::vector<uint8_t> window(std::min(length, kInflateWindow));
  uint64_t left = length;
  int rc = Z_OK;
  *shortRead = false;
  while (true) {
    if (zs.avail_in == 0 && left > 0) {
      const uint64_t take = std::min(left, kInflateWindow);
      if (!ArchiveReadAt(archive, offset, window.data(), take)) {
        *shortRead = true;
        break;
      }
      offset += take;
      left -= take;
      zs.next_in = window.data();
      zs.avail_in = static_cast<uInt>(take);
    }
    rc = inflate(&zs, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (rc != Z_OK || zs.avail_out == 0 || (zs.avail_in == 0 && left == 0)) break;
  }
  const uint64_t produced = zs.total_out;
  inflateEnd(&zs);
  if (*shortRead) return false;
  if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) {
    *error = "inflate failed (" + std::to_string(rc) + ")";
    return false;
  }
  if (produced != bytes->size()) {
    *error = "short inflate: " + std::to_string(produced) + " of " + std::to_string(bytes->size());
    return false;
  }
  return true;
}

// The most a read may take, and whether a size over it refused one.
struct ReadBound {
  uint64_t limit = kMaxReadBytes;
  bool tooLarge = false;
};

std::string LargerThan(uint64_t limit) { return "larger than " + std::to_string(limit) + " bytes"; }

bool ReadMember(const std::string& key, const Resolved& r, ReadBound* bound, std::vector<uint8_t>* bytes,
                std::string* error) {
  const Archive& archive = *g_archives[static_cast<size_t>(r.archive)];
  // The directory states the size: a member larger than its reader takes is never read or
  // inflated, once the checks of a damaged directory have had their say.
  const auto tooLarge = [&] {
    if (r.size <= bound->limit) return false;
    bound->tooLarge = true;
    *error = key + " in " + archive.path + ": " + LargerThan(bound->limit);
    return true;
  };
  uint8_t local[kLocalHeaderSize];
  if (!ArchiveReadAt(archive, r.offset, local, kLocalHeaderSize) || U32At(local) != kLocalSignature) {
    *error = key + ": bad local header in " + archive.path;
    return false;
  }
  uint64_t data = r.offset + kLocalHeaderSize + U16At(local + 26) + U16At(local + 28);
  uint64_t stored_length = r.method == 0 ? r.size : r.compressed_size;
  // The directory's sizes are checked against the archive before anything is allocated. An
  // empty member reads nothing, so where its data would start does not matter.
  if (stored_length > 0 && data + stored_length > static_cast<uint64_t>(archive.size)) {
    *error = key + ": short read in " + archive.path;
    return false;
  }
  if (r.method == 0) {
    if (tooLarge()) return false;
    bytes->resize(r.size);
    if (!ArchiveReadAt(archive, data, bytes->data(), r.size)) {
      bytes->clear();
      *error = key + ": short read in " + archive.path;
      return false;
    }
    return true;
  }
  // A stated size beyond what deflate can expand to is a damaged directory, refused before the
  // output is allocated.
  if (r.size > (static_cast<uint64_t>(r.compressed_size) + 1) * kMaxInflateRatio) {
    *error = key + " in " + archive.path + ": stated size " + std::to_string(r.size) +
             " exceeds what " + std::to_string(r.compressed_size) + " compressed bytes can hold";
    return false;
  }
  if (tooLarge()) return false;
  bytes->resize(r.size);
  std::string message;
  bool shortRead = false;
  if (!InflateAt(archive, data, r.compressed_size, bytes, &shortRead, &message)) {
    bytes->clear();
    *error = shortRead ? key + ": short read in " + archive.path : key + " in " + archive.path + ": " + message;
    return false;
  }
  return true;
}

// A host file read in one go, with no fallback on the resource layer.
bool ReadHostFile(const std::string& name, ReadBound* bound, std::vector<uint8_t>* bytes, std::string* error) {
  bool tooLarge = false;
  if (ReadHostFileWithin(name, bound->limit, bytes, error, &tooLarge)) return true;
  if (tooLarge) {
    bound->tooLarge = true;
    *error = "file " + LargerThan(bound->limit) + ": " + name;
  }
  return false;
}

bool ReadHandle(const std::string& handle, ReadBound* bound, std::vector<uint8_t>* bytes, std::string* error);
bool ReadWhole(const std::string& name, ReadBound* bound, std::vector<uint8_t>* bytes, std::string* error);

// Reads a resolved location. A loose file that has gone missing is not looked up again here:
// the fallback of ReadWholeFile would otherwise chase host paths round in circles.
bool ReadLocation(const std::string& location, ReadBound* bound, std::vector<uint8_t>* bytes, std::string* error) {
  if (IsHandle(location)) return ReadHandle(location, bound, bytes, error);
  return ReadHostFile(location, bound, bytes, error);
}

// Resolves `candidate` and reads it unless it resolves to `name` itself.
bool TryFallback(const std::string& name, const std::string& candidate, ReadBound* bound,
                 std::vector<uint8_t>* bytes) {
  std::string location;
  if (!VfsResolve(candidate, &location) || location == name) return false;
  std::string ignored;
  return ReadLocation(location, bound, bytes, &ignored);
}

// The resource layer's copy of a host path that could not be read: the whole name, then its
// tails after each "/", leftmost first.
bool Fallback(const std::string& name, ReadBound* bound, std::vector<uint8_t>* bytes) {
  if (!VfsMounted()) return false;
  if (TryFallback(name, name, bound, bytes)) return true;
  for (size_t cut = name.find('/'); cut != std::string::npos; cut = name.find('/', cut + 1)) {
    if (TryFallback(name, name.substr(cut + 1), bound, bytes)) return true;
  }
  return false;
}

bool ReadHandle(const std::string& handle, ReadBound* bound, std::vector<uint8_t>* bytes, std::string* error) {
  if (!IsHandle(handle)) {
    *error = "not a resource handle";
    return false;
  }
  std::string key = handle.substr(1);
  auto it = g_index.find(key);
  if (it == g_index.end()) {
    *error = "no such resource: " + key;
    return false;
  }
  if (g_accessLog) g_accessed.push_back(key);
  if (it->second.archive < 0) return ReadWhole(it->second.host_path, bound, bytes, error);
  return ReadMember(key, it->second, bound, bytes, error);
}

bool ReadWhole(const std::string& name, ReadBound* bound, std::vector<uint8_t>* bytes, std::string* error) {
  if (IsHandle(name)) return ReadHandle(name, bound, bytes, error);
  std::string host_error;
  if (ReadHostFile(name, bound, bytes, &host_error)) return true;
  // A copy found in the resource layer is read whatever refused the host file.
  const bool hostTooLarge = bound->tooLarge;
  bound->tooLarge = false;
  if (Fallback(name, bound, bytes)) return true;
  bound->tooLarge = hostTooLarge || bound->tooLarge;
  *error = host_error;
  return false;
}

}  // namespace

std::string VfsKey(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  name = Lower(std::move(name));
  size_t core = name.find("/core/");
  if (core != std::string::npos) {
    size_t colon = name.find(':');
    if (colon < core) name.erase(0, core + 6);
  }
  size_t first = name.find_first_not_of('/');
  name.erase(0, first == std::string::npos ? name.size() : first);
  return name;
}

bool VfsMountArchive(const std::string& path, std::string* error) {
  auto archive = std::make_unique<Archive>();
  archive->path = path;
  int64_t size = 0;
  if (!OpenRegular(path, &archive->fd, &size, error)) return false;
  if (size <= 0) {
    *error = "cannot size " + path;
    return false;
  }
  archive->size = size;
  if (!MountOpenArchive(archive.get(), error)) return false;
  g_archives.push_back(std::move(archive));
  return true;
}

uint64_t VfsMountDir(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return 0;
  uint64_t files = 0;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || HasIwkExtension(it->path())) continue;
    std::string full = it->path().string();
    std::string relative = full.substr(std::min(folder.size(), full.size()));
    relative.erase(0, std::min(relative.find_first_not_of("/\\"), relative.size()));
    Resolved r;
    r.host_path = full;
    g_index[VfsKey(relative)] = std::move(r);
    ++files;
  }
  g_dirs.push_back(DirMount{folder, files});
  return files;
}

int VfsMountAssetRoot(const std::string& root, std::string* error) {
  std::error_code ec;
  if (root.empty() || !fs::is_directory(root, ec)) return 0;
  std::vector<std::string> archives;
  fs::directory_iterator it(root, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec) && HasIwkExtension(it->path())) archives.push_back(it->path().string());
  }
  std::sort(archives.begin(), archives.end());
  int mounted = 0;
  for (const std::string& path : archives) {
    std::string message;
    if (VfsMountArchive(path, &message)) {
      ++mounted;
    } else if (error) {
      if (!error->empty()) *error += "; ";
      *error += message;
    }
  }
  VfsMountDir(root);
  return mounted;
}

bool VfsMounted() { return !g_index.empty(); }

uint64_t VfsSize() { return g_index.size(); }

std::vector<std::string> VfsMountReport() {
  std::vector<std::string> lines;
  for (const auto& a : g_archives) {
    lines.push_back(a->path + " (" + std::to_string(a->entries) + " entries, " + std::to_string(a->size >> 20) +
                    " MB)");
  }
  for (const DirMount& d : g_dirs) lines.push_back(d.root + "/ (" + std::to_string(d.files) + " loose files)");
  return lines;
}

void VfsReset() {
  g_index.clear();
  g_archives.clear();
  g_dirs.clear();
}

bool VfsResolve(const std::string& name, std::string* location) {
  std::string key = VfsKey(name);
  auto it = g_index.find(key);
  if (it == g_index.end()) return false;
  *location = it->second.archive < 0 ? it->second.host_path : HandleOf(key);
  return true;
}

bool VfsReadHandle(const std::string& handle, std::vector<uint8_t>* bytes, std::string* error) {
  ReadBound bound;
  return ReadHandle(handle, &bound, bytes, error);
}

bool VfsRead(const std::string& name, std::vector<uint8_t>* bytes, std::string* error) {
  std::string location;
  if (!VfsResolve(name, &location)) {
    *error = "not in the resource layer: " + name;
    return false;
  }
  return ReadWholeFile(location, bytes, error);
}

namespace {

// Reads `count` bytes from the start of an open host file and closes it.
bool ReadOpenedHead(int fd, const std::string& name, uint64_t count, std::vector<uint8_t>* bytes, std::string* error) {
  bytes->resize(static_cast<size_t>(count));
  bool ok = ReadFully(fd, 0, bytes->data(), bytes->size());
  close(fd);
  if (!ok) {
    bytes->clear();
    *error = "short read on " + name;
    return false;
  }
  return true;
}

}  // namespace

bool ReadFileHead(const std::string& name, uint64_t limit, std::vector<uint8_t>* bytes, std::string* error) {
  int fd = -1;
  int64_t size = 0;
  if (!OpenRegular(name, &fd, &size, error)) return false;
  return ReadOpenedHead(fd, name, std::min(static_cast<uint64_t>(size), limit), bytes, error);
}

bool ReadHostFileWithin(const std::string& name, uint64_t limit, std::vector<uint8_t>* bytes, std::string* error,
                        bool* tooLarge) {
  *tooLarge = false;
  int fd = -1;
  int64_t size = 0;
  if (!OpenRegular(name, &fd, &size, error)) return false;
  if (static_cast<uint64_t>(size) > limit) {
    close(fd);
    *tooLarge = true;
    return false;
  }
  return ReadOpenedHead(fd, name, static_cast<uint64_t>(size), bytes, error);
}

bool ReadFromResourceLayer(const std::string& name, std::vector<uint8_t>* bytes, uint64_t limit, bool* tooLarge) {
  ReadBound bound{limit};
  const bool read = Fallback(name, &bound, bytes);
  if (tooLarge) *tooLarge = !read && bound.tooLarge;
  return read;
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>* bytes, std::string* error) {
  return ReadWholeFileWithin(name, kMaxReadBytes, bytes, error, nullptr);
}

bool ReadWholeFileWithin(const std::string& name, uint64_t limit, std::vector<uint8_t>* bytes, std::string* error,
                         bool* tooLarge) {
  ReadBound bound{limit};
  const bool read = ReadWhole(name, &bound, bytes, error);
  if (tooLarge) *tooLarge = !read && bound.tooLarge;
  return read;
}

void VfsEnumerate(const std::string& prefix, const std::string& suffix,
                  const std::function<void(const std::string&)>& callback) {
  for (const auto& [key, resolved] : g_index) {
    if (key.size() < prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    if (key.size() < suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    callback(key);
  }
}

void VfsSetAccessLog(bool on) { g_accessLog = on; }

std::vector<std::string> VfsTakeAccessLog() { return TakeSortedUnique(&g_accessed); }

}  // namespace qs
