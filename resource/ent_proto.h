// Entity prototypes (".ent" files named by a placed entity's "EntPath"), the names a prototype
// gives a placed entity, sprite-name normalisation and the first frame an entity is drawn with.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "resource/entity_file.h"
#include "resource/esh.h"
#include "resource/path_index.h"
#include "resource/spr.h"

namespace qs {

// The most one prototype file may be, and the most memory its block may take once read: a
// prototype is one entity's defaults, a few kilobytes in the game's data.
constexpr uint64_t kEntProtoMemory = uint64_t{16} << 20;

struct EntProto {
  std::string location;  // where the ".ent" file was found
  EntityBlock block;
  std::string error;  // empty for a usable prototype
};

// Prototypes by EntPath exactly as asked for; failures are kept and never retried. Entries
// are never removed, so a returned pointer lives as long as the cache.
struct EntProtoCache {
  const PathIndex* index = nullptr;  // the entities index, not owned
  std::map<std::string, EntProto> protos;

  EntProtoCache() = default;
  explicit EntProtoCache(const PathIndex* entities) : index(entities) {}

  // Null with the error text when the prototype is unusable.
  const EntProto* Get(const std::string& entPath, std::string* error);
};

// Marks the instance as overridden and takes the prototype's "Sprite", "Display Name",
// "Internal Name", "Item Type" and "Race Type" where the prototype has them. Null: no change.
void ApplyEntOverride(const EntProto* proto, EntityInstance* instance);

// "\" to "/", and ".spr" appended unless the name already ends with it in any case.
std::string NormaliseSpriteName(const std::string& name);

struct SpritePick {
  bool ok = false;
  std::string note;  // a fallback taken, or why nothing could be chosen
  int32_t sequence = -1;
  std::string sequenceName;
  int32_t collection = -1;
  int32_t frame = 0;
  int32_t direction = 0;
  int32_t directions = 0;
};

// The sequence, frame and direction an entity is first drawn with. Needs the sprite's tables
// only, not its images.
SpritePick PickSprite(const Sprite& sprite, const EntityInstance& instance);
// The direction, among `directions`, an instance faces: its "animationRotation", else the
// angle of its frame.
int32_t ChooseDirection(const EntityInstance& instance, int32_t directions);

}  // namespace qs
