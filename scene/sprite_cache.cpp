/*
 * Looks up sprites by normalised name and, on a miss, finds, reads and parses the file in turn,
 * each step running only if the one before it worked. Whatever the outcome, the entry is stored,
 * so later calls get the same result without touching the disk.
 */
#include "scene/sprite_cache.h"

#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/vfs.h"

namespace qs {

LoadedSprite* SpriteCache::Get(const std::string& name) {
  std::string key = NormaliseSpriteName(name);
  auto found = entries.find(key);
  if (found != entries.end()) return &found->second;

  LoadedSprite entry;
  std::string location;
  if (spritesIndex == nullptr || spritesIndex->root.empty()) {
    entry.error = "no --sprites directory";
  } else if (!spritesIndex->Find(key, &location)) {
    entry.error = "not found in sprite directory";
  } else if (ReadWholeFile(location, &entry.bytes, &entry.error)) {
    entry.ok = entry.sprite.Load(entry.bytes, false, &entry.error);
    // An emptied buffer also skips the trim below, as 0 used is not less than 0 held.
    if (!entry.ok) entry.bytes = {};
    // Bytes after everything the sprite reads (padding) are not kept.
    const uint64_t used = entry.ok ? entry.sprite.BytesUsed(entry.bytes.data(), entry.bytes.size()) : 0;
    if (used < entry.bytes.size()) entry.bytes = std::vector<uint8_t>(entry.bytes.begin(), entry.bytes.begin() + used);
  }
  if (entry.ok) entry.error.clear();
  entry.loadNumber = loadCounter++;
  return &entries.emplace(std::move(key), std::move(entry)).first->second;
}

}  // namespace qs
