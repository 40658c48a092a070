// Building a combatant's natural punch and kick and putting them into empty hands.
#include "rules/unarmed.h"
#include "rules/weapons.h"
#include "scene/scene.h"

namespace game {

namespace {

// Reads the natural weapon of one kind into `weapon` unless it is already valid.
void BuildNatural(const Scene& scene, qs::EntProtoCache* protos, const LiveEntity& entity, std::string_view race,
                  bool kick, WeaponDef* weapon) {
  if (weapon->valid) return;
  const std::string path = scene.UnarmedEntityFor(race, entity.attributes, entity.level, kick);
  if (path.empty() || !protos) return;
  const qs::EntProto* proto = protos->Get(path, nullptr);
  if (!proto) return;
  WeaponDef read;
  if (!ReadWeapon(proto->block.properties, &read) || !read.valid) return;
  read.entPath = path;
  if (read.displayName.empty()) read.displayName = kick ? "kick" : "punch";
  *weapon = std::move(read);
}

}  // namespace

std::string Scene::UnarmedEntityFor(std::string_view race, const Attributes& sheet, int level, bool kick) const {
  return kick ? UnarmedEntityPath(raceNames, kickEntities, kickTable, race, sheet, level, true)
              : UnarmedEntityPath(raceNames, punchEntities, punchTable, race, sheet, level, false);
}

void Scene::EquipUnarmed(LiveEntity& entity, std::string_view race) {
  BuildNatural(*this, protos.get(), entity, race, false, &*entity.punch);
  BuildNatural(*this, protos.get(), entity, race, true, &*entity.kick);
  if (!entity.hand1.valid && entity.punch->valid) {
    entity.hand1 = *entity.punch;
    entity.hand1Natural = true;
  }
  if (!entity.hand2.valid && entity.kick->valid) {
    entity.hand2 = *entity.kick;
    entity.hand2Natural = true;
  }
}

}  // namespace game
