// The scene's sprite cache: each sprite file read and parsed once per scene, by normalised
// name. Failures are cached too and never retried. Entries are never removed, so a pointer to
// one stays valid for the cache's life.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "resource/spr.h"

namespace qs {

struct PathIndex;

struct LoadedSprite {
  bool ok = false;
  std::string error;           // why it failed; empty when ok
  std::vector<uint8_t> bytes;  // the file, kept while ok: collection images load from it later
  Sprite sprite;               // parsed without collection images
  int32_t loadNumber = 0;      // tells sprites apart in the frame cache
};

struct SpriteCache {
  const PathIndex* spritesIndex = nullptr;  // not owned; may be null
  std::map<std::string, LoadedSprite> entries;  // by normalised name, compared exactly
  int32_t loadCounter = 1;  // advanced by every miss

  explicit SpriteCache(const PathIndex* index) : spritesIndex(index) {}
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // Never null; the caller tests `ok`.
  LoadedSprite* Get(const std::string& name);
};

}  // namespace qs
