// The virtual file system: the game's ".iwk" zip archives and loose folders mounted into one
// flat namespace of resource keys, and the reads through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qs {

// Normalises a resource name: "\" becomes "/", lower case, a host prefix up to the first
// "/core/" dropped when a ":" comes before it, leading "/" dropped.
std::string VfsKey(std::string name);

// Mounts one zip archive; its members replace earlier entries of the same key.
bool VfsMountArchive(const std::string& path, std::string* error);
// Mounts a loose folder recursively; returns the number of files indexed.
uint64_t VfsMountDir(const std::string& folder);
// Mounts the ".iwk" archives lying directly in `root` (sorted by name), then `root` as a loose
// folder. Returns the number of archives mounted; failures are appended to `error` (may be null).
int VfsMountAssetRoot(const std::string& root, std::string* error);

bool VfsMounted();
uint64_t VfsSize();
// One line per archive, then one per loose folder.
std::vector<std::string> VfsMountReport();
// Forgets every archive, folder and key (the access log is kept).
void VfsReset();

// The most any whole-file read takes. A larger host file, or an archive member whose directory
// states a larger size, is refused before anything is read or inflated: "file larger than N
// bytes: " + name, or key + " in " + archive + ": larger than N bytes".
constexpr uint64_t kMaxReadBytes = uint64_t{512} << 20;

// A resolved name is a host path (loose file) or a handle: the byte 0x01 followed by the key.
bool VfsResolve(const std::string& name, std::string* location);
bool VfsReadHandle(const std::string& handle, std::vector<uint8_t>* bytes, std::string* error);
bool VfsRead(const std::string& name, std::vector<uint8_t>* bytes, std::string* error);
// Reads a handle or a host path; a host path that fails is looked for in the resource layer,
// whole and then by its tails after each "/".
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>* bytes, std::string* error);
// The same for a reader that takes at most `limit` bytes (no more than kMaxReadBytes): a larger
// file or member is refused unread, with `*tooLarge` set when given.
bool ReadWholeFileWithin(const std::string& name, uint64_t limit, std::vector<uint8_t>* bytes, std::string* error,
                         bool* tooLarge);
// The resource layer's copy of a host path that could not be read, as ReadWholeFile looks for it;
// a copy larger than `limit` is refused unread, with `*tooLarge` set when given and no other
// copy was read.
bool ReadFromResourceLayer(const std::string& name, std::vector<uint8_t>* bytes, uint64_t limit = kMaxReadBytes,
                           bool* tooLarge = nullptr);
// Reads at most `limit` bytes from the start of a host file (all of a shorter one), for readers
// that need only a file's head however large the file is.
bool ReadFileHead(const std::string& name, uint64_t limit, std::vector<uint8_t>* bytes, std::string* error);
// Reads a whole host file unless it is larger than `limit`: the size is taken from the open file
// the bytes are then read from, so a larger file put in its place meanwhile is not read. A larger
// file is refused unread: false with `*tooLarge` set and `error` untouched.
bool ReadHostFileWithin(const std::string& name, uint64_t limit, std::vector<uint8_t>* bytes, std::string* error,
                        bool* tooLarge);

// Calls `callback` for every key that begins with `prefix` and ends with `suffix` (an empty
// one matches all), in no particular order.
void VfsEnumerate(const std::string& prefix, const std::string& suffix,
                  const std::function<void(const std::string&)>& callback);

// While on, every handle read records its key.
void VfsSetAccessLog(bool on);
// The recorded keys, sorted and without duplicates; the record is emptied.
std::vector<std::string> VfsTakeAccessLog();

}  // namespace qs
