// A scene built in code for the inventory rules: item prototypes held in its prototype
// cache, and combatants with a punch and a kick.
#pragma once

#include <memory>
#include <string>

#include "resource/esh.h"
#include "resource/reader.h"
#include "scene/scene.h"
#include "support/esh_builder.h"
#include "support/mission_builder.h"

namespace game {

struct InventoryScene {
  std::unique_ptr<Scene> owned = std::make_unique<Scene>();
  Scene& scene = *owned;

  InventoryScene() { scene.protos = std::make_unique<qs::EntProtoCache>(); }

  // An item prototype under `path`, written as an entity file and read back into the cache.
  void Proto(const std::string& path, const std::string& className, const fixture::EshBuilder& props) {
    const fixture::Bytes bytes = fixture::EntityFileBytes(className, props);
    qs::Reader reader(bytes.data(), bytes.size());
    qs::EntProto proto;
    proto.location = path;
    if (!proto.block.Read(reader, &proto.error)) proto.error = "unreadable test prototype";
    scene.protos->protos[path] = std::move(proto);
  }

  // A living combatant with natural weapons in both hands.
  int Combatant(const std::string& name, const std::string& race = "Human", int strength = 6) {
    LiveEntity e;
    e.name = name;
    e.race = race;
    e.isCombatant = true;
    e.isActor = true;
    e.attributes.Edit().strength = strength;
    e.punch.Edit().valid = true;
    e.punch.Edit().displayName = "punch";
    e.punch.Edit().weight = 99;  // natural weapons never weigh anything
    e.kick.Edit().valid = true;
    e.kick.Edit().displayName = "kick";
    e.hand1 = *e.punch;
    e.hand2 = *e.kick;
    e.hand1Natural = e.hand2Natural = true;
    e.actionPoints = 10;
    e.maxActionPoints = 10;
    scene.entities.push_back(std::move(e));
    return static_cast<int>(scene.entities.size()) - 1;
  }

  LiveEntity& At(int index) { return scene.entities[static_cast<size_t>(index)]; }
};

// A pack entry of `count` pieces.
inline LiveEntity::InvItem Entry(const std::string& className, const std::string& path, int count, float weight = 0) {
  LiveEntity::InvItem item;
  item.className = className;
  item.displayName = className + " " + path;
  item.entPath = path;
  item.count = count;
  item.weight = weight;
  return item;
}

// A pack entry of `count` rounds of ammunition of that kind (and variant).
inline LiveEntity::InvItem Rounds(const std::string& path, int count, const std::string& kind,
                                  const std::string& variant = "") {
  LiveEntity::InvItem item = Entry("Ammo", path, count, 0.01f);
  item.ammoType = kind;
  item.ammoVariant = variant;
  return item;
}

}  // namespace game
