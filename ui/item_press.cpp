// What an item press holds on to: a key for the item under it, so that a release long after
// the press moves that item or nothing, never whatever has since taken its place.
#include "scene/scene.h"
#include "ui/ui.h"

namespace game {

namespace {

std::string Key(const char* kind, const std::string& path, const std::string& name) {
  return std::string(kind) + "\n" + path + "\n" + name;
}

}  // namespace

std::string Ui::SlotItemKey(const Scene* scene, int entity, int slot) {
  if (!scene || entity < 0 || static_cast<size_t>(entity) >= scene->entities.size()) return {};
  const LiveEntity& e = scene->entities[entity];
  if (slot == 0 || slot == 1) {
    const WeaponDef& hand = slot == 0 ? e.hand1 : e.hand2;
    return hand.valid ? Key("weapon", hand.entPath, hand.displayName) : std::string();
  }
  if (slot == 2) return e.armour->valid ? Key("armour", e.armour->entPath, e.armour->displayName) : std::string();
  if (slot < 3 || static_cast<size_t>(slot - 3) >= e.inventory.size()) return {};
  const LiveEntity::InvItem& item = e.inventory[static_cast<size_t>(slot - 3)];
  return Key(item.className.c_str(), item.entPath, item.displayName);
}

}  // namespace game
