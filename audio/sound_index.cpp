// The sound index: every sound, music and speech file of the game data by its lower-case key.

#include <filesystem>
#include <system_error>

#include "audio/audio.h"
#include "audio/clip_decode.h"
#include "resource/folder_walk.h"
#include "resource/util.h"
#include "resource/vfs.h"

namespace qs {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMaxVariants = 16;

}  // namespace

void Audio::BuildIndex() {
  if (VfsMounted()) {
    // The mounted game data already knows every file: archives and loose folders alike.
    for (const char* prefix : {"sound/", "music/", "locale/"}) {
      VfsEnumerate(prefix, "", [this](const std::string& key) {
        std::string location;
        if (VfsResolve(key, &location)) soundIndex[key] = location;
      });
    }
    return;
  }
  IndexTree(root + "/sound", "sound");
  IndexTree(root + "/music", "music");
  IndexTree(root + "/locale", "locale");
}

void Audio::IndexTree(const std::string& folder, const std::string& prefix, qs::VisitedFolders* visited) {
  // Links to folders are followed; each folder is walked once, so a link back up the tree
  // cannot make the walk endless.
  qs::VisitedFolders own;
  if (!visited) visited = &own;
  if (!visited->Enter(folder)) return;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    const std::string path = folder + "/" + entry;
    const std::string key = prefix.empty() ? entry : prefix + "/" + entry;
    std::error_code statusError;
    const fs::file_status status = fs::status(path, statusError);
    if (statusError) continue;
    if (fs::is_directory(status)) {
      IndexTree(path, key, visited);
    } else {
      soundIndex[Lower(key)] = path;
    }
  }
}

std::string Audio::Resolve(const std::string& name) const {
  std::string key = Lower(name);
  for (char& c : key) {
    if (c == '\\') c = '/';
  }
  auto found = soundIndex.find(key);
  if (found != soundIndex.end()) return found->second;
  if (EndsWith(key, ".wav") || EndsWith(key, ".mp3")) return "";
  for (const char* extension : {".wav", ".mp3"}) {
    found = soundIndex.find(key + extension);
    if (found != soundIndex.end()) return found->second;
  }
  return "";
}

int32_t Audio::CountVariants(const std::string& stem) const {
  for (int32_t n = 1; n <= kMaxVariants; ++n) {
    if (Resolve(stem + std::to_string(n)).empty()) return n - 1;
  }
  return kMaxVariants;
}

std::string Audio::PickVariant(const std::string& stem) {
  const int32_t count = CountVariants(stem);
  if (count >= 1) return stem + std::to_string(NextRandom() % count + 1);
  return Resolve(stem).empty() ? "" : stem;
}

}  // namespace qs
