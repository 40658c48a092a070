#include <cstdio>

#include "resource/spr.h"
#include "resource/sprite_trim.h"
#include "resource/util.h"
#include "resource/vfs.h"
#include "tools/kelvrun/kelvrun.h"

namespace qs {

namespace {

// The names of the sequences that use each collection, joined by ", ", in sequence order, fit
// to print.
std::vector<std::string> UsersByCollection(const Sprite& sprite) {
  std::vector<std::string> users(sprite.collections.size());
  for (const Sequence& seq : sprite.sequences) {
    if (seq.collectionId < 0 || static_cast<size_t>(seq.collectionId) >= users.size()) continue;
    std::string& list = users[seq.collectionId];
    if (!list.empty()) list += ", ";
    list += Visible(seq.name);
  }
  return users;
}

bool ReportFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  Sprite sprite;
  // A file cut short still parses without its images: the report refuses what a repack would
  // refuse, rather than show the missing blocks as empty ones.
  if (!ReadWholeFile(path, &bytes, &error) || !sprite.Load(bytes, false, &error) ||
      !ImageBlocksInside(sprite, bytes.size(), &error)) {
    std::fprintf(stderr, "kelvrun: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::printf("%s  %zu bytes, %zu sequences, %zu collections\n", path.c_str(), bytes.size(),
              sprite.sequences.size(), sprite.collections.size());
  std::vector<uint64_t> ends = ImageBlockEnds(sprite, bytes.size());
  std::vector<std::string> users = UsersByCollection(sprite);
  for (size_t k = 0; k < sprite.collections.size(); ++k) {
    const Collection& col = sprite.collections[k];
    int64_t offset = col.imageBlockOffset;
    uint64_t size = 0;
    if (offset >= 0 && ends[k] >= uint64_t(offset)) size = ends[k] - uint64_t(offset);
    std::printf("  [%3zu] %-32s %9zu bytes  <- %s\n", k, Visible(col.name).c_str(), static_cast<size_t>(size),
                users[k].empty() ? "(no sequence)" : users[k].c_str());
  }
  return true;
}

}  // namespace

int RunReportMode(const std::vector<std::string>& files) {
  for (const std::string& path : files) {
    if (!ReportFile(path)) return 1;
  }
  return 0;
}

}  // namespace qs
