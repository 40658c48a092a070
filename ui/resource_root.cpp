/*
 * Finds the interface's files by name, whatever the letter case, and keeps their decoded pictures
 * in a cache with a byte budget. The constructor fills an index from lower-case key to location,
 * either from the mounted file system or by walking folders, and Resolve and List answer from that
 * index without touching the disk. Image leads from a name to a picture: cache, Resolve, file
 * read, DecodeInto, then MakeRoom. Image, MakeRoom and DropImages share imageBytes, which has to
 * match the pixel bytes held in imageCache for the budget to work.
 */
#include "ui/resource_root.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "resource/folder_walk.h"
#include "resource/image_codec.h"
#include "resource/reader.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "resource/zar.h"
#include "ui/png_reader.h"

namespace game {

namespace {

// Gives a name the form used for lookups: "GUI\Btn\Med_Up.zar" becomes "gui/btn/med_up.zar".
std::string IndexKey(const std::string& name) {
  std::string key = qs::Lower(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

void IndexMounted(std::unordered_map<std::string, std::string>* index) {
  for (const char* prefix : {"gui/", "locale/", "tables/"}) {
    std::vector<std::string> keys;
    qs::VfsEnumerate(prefix, "", [&keys](const std::string& key) { keys.push_back(key); });
    // Keys go in as enumerated, while Resolve looks up the IndexKey form, so a key can be found
    // only if it is lower case with forward slashes. Keys that do not resolve are left out.
    for (const std::string& key : keys) {
      std::string location;
      if (qs::VfsResolve(key, &location)) (*index)[key] = location;
    }
  }
}

// Walks one folder below the data root, following links to folders; each folder is walked
// once, so a link that points back up the tree cannot make the walk endless.
void Walk(const std::string& dataRoot, const std::string& relative, qs::VisitedFolders* visited,
          std::unordered_map<std::string, std::string>* index) {
  const std::string folder = dataRoot + "/" + relative;
  if (!visited->Enter(folder)) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  // The names are collected and the folder closed before any recursion, so a deep tree does not
  // hold one open handle per level.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    std::string child = relative + "/" + name;
    std::string path = dataRoot + "/" + child;
    struct stat target;
    // stat follows links, so a link to a folder counts as a folder here. A link whose target is
    // missing fails and is skipped.
    if (stat(path.c_str(), &target) != 0) continue;
    if (S_ISDIR(target.st_mode)) {
      Walk(dataRoot, child, visited, index);
      continue;
    }
    (*index)[qs::Lower(child)] = path;
  }
}

// A palette for ZAR images that carry none of their own: they decode to black.
const std::vector<uint32_t>& EmptyPalette() {
  static const std::vector<uint32_t> palette;
  return palette;
}

// Fills `art` according to the format found in the bytes, not the file's extension. A failure is
// not reported: the picture simply stays invalid, and the error text is dropped.
void DecodeInto(const std::vector<uint8_t>& bytes, Art* art) {
  std::string error;
  // A picture that declares more than one may take is refused before it is decoded.
  int64_t declaredWidth = 0, declaredHeight = 0;
  if (qs::DeclaredSize(bytes.data(), bytes.size(), &declaredWidth, &declaredHeight) &&
      uint64_t(declaredWidth) * uint64_t(declaredHeight) * 4 > kPictureBytes) {
    return;
  }
  switch (qs::DetectImageFormat(bytes.data(), bytes.size())) {
    case qs::ImageFormat::zar: {
      qs::Reader reader(bytes.data(), bytes.size());
      qs::ZarImage zar;
      if (!zar.Read(reader, &error)) return;
      // The size is tested again with the values the ZAR reader itself delivered, before the
      // pixels are decoded.
      if (uint64_t(zar.width) * uint64_t(zar.height) * 4 > kPictureBytes) return;
      std::vector<uint8_t> rgba;
      if (!zar.DecodeToRGBA(EmptyPalette(), &rgba, &error)) return;
      art->width = static_cast<int32_t>(zar.width);
      art->height = static_cast<int32_t>(zar.height);
      art->rgba = std::move(rgba);
      art->valid = art->width > 0 && art->height > 0;
      return;
    }
    case qs::ImageFormat::png:
      ReadPng(bytes, art, &error);
      return;
    case qs::ImageFormat::jpeg: {
      int width = 0, height = 0;
      if (!qs::DecodeJpegToRGBA(bytes.data(), bytes.size(), &width, &height, &art->rgba, &error)) {
        art->width = art->height = 0;
        return;
      }
      art->width = width;
      art->height = height;
      art->valid = width > 0 && height > 0;
      return;
    }
    default:
      return;
  }
}

}  // namespace

ResourceRoot::ResourceRoot(const std::string& root) : dataRoot(root) {
  // A mounted file system replaces the folders entirely; the two are not merged.
  if (qs::VfsMounted()) {
    IndexMounted(&index);
    return;
  }
  qs::VisitedFolders visited;
  Walk(dataRoot, "gui", &visited, &index);
  Walk(dataRoot, "locale", &visited, &index);
}

std::string ResourceRoot::Resolve(const std::string& name) const {
  auto it = index.find(IndexKey(name));
  return it == index.end() ? std::string() : it->second;
}

std::vector<std::string> ResourceRoot::List(const std::string& prefix, const std::string& suffix) const {
  // Only the case of the prefix is adjusted, so it must already use forward slashes to match the
  // keys.
  std::string head = qs::Lower(prefix), tail = qs::Lower(suffix);
  std::vector<std::string> found;
  for (const auto& [key, location] : index)
    if (key.compare(0, head.size(), head) == 0 && qs::EndsWith(key, tail)) found.push_back(location);
  // The index is a hash map with no fixed order; sorting gives callers the same sequence each
  // time.
  std::sort(found.begin(), found.end());
  return found;
}

namespace {

// Empties the least recently asked for pictures, other than `keep`, until `incoming` more bytes
// fit in the budget.
void MakeRoom(ResourceRoot* root, uint64_t incoming, const ResourceRoot::CachedArt* keep) {
  // With a budget of 100, 90 held and 30 incoming, pictures are emptied until at most 70 remain.
  while (root->imageBytes + incoming > root->imageBudget) {
    ResourceRoot::CachedArt* oldest = nullptr;
    for (auto& [name, cached] : root->imageCache) {
      // Entries without pixels must be skipped: emptying one frees nothing, so it would be chosen
      // again and again and the loop would not end.
      if (&cached == keep || cached.art.rgba.empty()) continue;
      if (!oldest || cached.lastUse < oldest->lastUse) oldest = &cached;
    }
    // With nothing left to empty, the new picture is accepted even though it exceeds the budget.
    if (!oldest) return;
    root->imageBytes -= oldest->art.rgba.size();
    // The entry stays in the cache and only its pixels go, so a reference handed out earlier now
    // shows an empty picture. Clearing `loaded` makes the next request decode it again.
    oldest->art = Art();
    oldest->loaded = false;
  }
}

}  // namespace

const Art& ResourceRoot::Image(const std::string& name) {
  CachedArt& cached = imageCache[name];
  // The counter also advances on cache hits, so lastUse orders the pictures by their latest
  // request, not by when they were loaded.
  cached.lastUse = ++imageRequests;
  if (cached.loaded) return cached.art;
  // Set before the work starts, so a missing or unreadable file is tried once and not again on
  // every frame that asks for it.
  cached.loaded = true;
  Art& art = cached.art;
  std::string location = Resolve(name);
  // A name without either extension gets a second chance as a ZAR: "gui/btn/med_up" is then looked
  // up as "gui/btn/med_up.zar".
  if (location.empty() && name.size() >= 5 && !qs::EndsWith(name, ".zar") && !qs::EndsWith(name, ".png"))
    location = Resolve(name + ".zar");
  if (location.empty()) return art;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!qs::ReadWholeFile(location, &bytes, &error)) return art;
  DecodeInto(bytes, &art);
  if (art.rgba.size() > kPictureBytes) art = Art();
  // Room is made before the new bytes are added to the total, since MakeRoom counts them
  // separately as `incoming`; the other order would count them twice. Passing the entry keeps it
  // from being emptied by its own arrival.
  MakeRoom(this, art.rgba.size(), &cached);
  imageBytes += art.rgba.size();
  return art;
}

// The total is reset together with the cache. References returned by Image are dead after this
// call.
void ResourceRoot::DropImages() {
  imageCache.clear();
  imageBytes = 0;
}

}  // namespace game
