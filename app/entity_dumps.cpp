/*
 * Answers prototype dumps from the run settings alone, with no scene loaded; one cache serves both
 * the property dump and the optional weapon dump.
 */
#include "app/entity_dumps.h"

#include <cstdio>
#include <string>
#include <vector>

#include "resource/ent_props_dump.h"
#include "resource/ent_proto.h"
#include "resource/path_index.h"
#include "resource/vfs.h"
#include "rules/weapon_dump.h"

namespace game {

int AnswerEntityDumps(const RunSettings& run) {
  qs::PathIndex index(run.scene.entitiesRoot, "entities/", ".ent");
  qs::EntProtoCache cache(&index);
  qs::DumpEntProps(cache, run.propertyPaths, stdout);
  if (!run.weaponDump) return 0;
  std::vector<std::string> keys;
  qs::VfsEnumerate("entities/", ".ent", [&keys](const std::string& key) { keys.push_back(key); });
  // Gives the weapon dump a pointer into the cache's prototype rather than a copy, or null when a
  // key yields none.
  auto load = [&cache](const std::string& key) -> const qs::Esh* {
    std::string error;
    const qs::EntProto* proto = cache.Get(key, &error);
    return proto ? &proto->block.properties : nullptr;
  };
  std::fputs(WeaponDump(keys, run.weaponFilter, load).c_str(), stdout);
  return 0;
}

}  // namespace game
