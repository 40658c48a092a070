#include "resource/path_index.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "resource/folder_walk.h"
#include "resource/util.h"
#include "resource/vfs.h"

namespace qs {

namespace {

namespace fs = std::filesystem;

// "\" to "/" and ASCII lower case; a host prefix up to the first "/core/" is dropped when a
// ":" comes before it. Leading "/" stay: such a name matches no key.
std::string LookupKey(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  name = Lower(std::move(name));
  size_t core = name.find("/core/");
  if (core != std::string::npos && name.find(':') < core) name.erase(0, core + 6);
  return name;
}

bool HasExtension(const fs::path& file, const std::string& extension) {
  if (extension.empty()) return true;
  std::string name = file.filename().string();
  size_t dot = name.rfind('.');
  return dot != std::string::npos && Lower(name.substr(dot)) == extension;
}

// The file's path relative to the root, "/" separated and lower case.
std::string HostKey(const std::string& full, size_t root_length) {
  std::string key = full.substr(std::min(root_length, full.size()));
  size_t first = key.find_first_not_of("/\\");
  key.erase(0, first == std::string::npos ? key.size() : first);
  std::replace(key.begin(), key.end(), '\\', '/');
  return Lower(std::move(key));
}

// Walks the folder once, following links to folders; each folder is entered once, so a link
// cycle cannot recurse without end. Links to files count as the files.
void WalkHost(const std::string& root, const std::string& extension,
              std::unordered_map<std::string, std::string>* entries) {
  std::error_code ec;
  fs::recursive_directory_iterator it(
      root, fs::directory_options::skip_permission_denied | fs::directory_options::follow_directory_symlink, ec);
  if (ec) return;
  VisitedFolders visited;
  visited.Enter(root);
  for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    std::error_code type_ec;
    if (it->is_directory(type_ec)) {
      if (!visited.Enter(it->path().string())) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(type_ec) || !HasExtension(it->path(), extension)) continue;
    std::string full = it->path().string();
    entries->try_emplace(HostKey(full, root.size()), full);
  }
}

}  // namespace

PathIndex::PathIndex(const std::string& root_in, const std::string& prefix_in, const std::string& extension_in)
    : root(root_in), prefix(Lower(prefix_in)) {
  entries.max_load_factor(1.0f);
  std::string extension = Lower(extension_in);
  if (VfsMounted()) {
    if (root.empty()) root = "<resources>";
    VfsEnumerate(prefix, extension, [this](const std::string& key) {
      if (entries.count(key)) return;
      std::string location;
      if (VfsResolve(key, &location)) entries.emplace(key, std::move(location));
    });
    return;
  }
  if (!root.empty()) WalkHost(root, extension, &entries);
}

bool PathIndex::Find(const std::string& name, std::string* location) const {
  std::string key = LookupKey(name);
  auto it = entries.find(key);
  if (it == entries.end() && !prefix.empty() && key.compare(0, prefix.size(), prefix) == 0) {
    it = entries.find(key.substr(prefix.size()));
  }
  if (it == entries.end()) return false;
  *location = it->second;
  return true;
}

}  // namespace qs
