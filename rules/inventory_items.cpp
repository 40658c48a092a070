// Pack entries: stacking, items made from prototypes, gifts by path and by script, and
// putting a weapon straight into the right hand.
#include <climits>

#include "resource/esh.h"
#include "rules/inventory.h"
#include "scene/scene.h"
#include "resource/util.h"

namespace game {

namespace {

bool ValidIndex(const Scene& scene, int index) {
  return index >= 0 && static_cast<size_t>(index) < scene.entities.size();
}

// Who receives a scripted gift: the first living squad member, else the first living
// combatant of the player's team.
int GiftReceiver(const Scene& scene) {
  for (int32_t i : scene.squad) {
    if (ValidIndex(scene, i) && !scene.entities[i].dead) return i;
  }
  if (scene.playerTeam < 0) return -1;
  for (size_t i = 0; i < scene.entities.size(); ++i) {
    const LiveEntity& e = scene.entities[i];
    if (e.isCombatant && !e.dead && e.team == scene.playerTeam) return static_cast<int>(i);
  }
  return -1;
}

// The prototype of an item path; null with the reason when there is none.
const qs::EntProto* Prototype(qs::EntProtoCache* protos, const std::string& path, std::string* error) {
  if (!protos) {
    qs::SetError(error, "no entity index");
    return nullptr;
  }
  std::string message;
  const qs::EntProto* proto = protos->Get(path, &message);
  if (!proto) qs::SetError(error, message);
  return proto;
}

}  // namespace

LiveEntity::InvItem ItemFromPrototype(const qs::EntityBlock& proto, const std::string& path, int32_t count) {
  const qs::Esh& p = proto.properties;
  LiveEntity::InvItem item;
  item.className = proto.className;
  p.GetString("Display Name", &item.displayName);
  p.GetString("Item Type", &item.itemType);
  p.GetString("Sprite", &item.sprite);
  p.GetFloat("Weight", &item.weight);
  p.GetString("skillType", &item.skillType);
  p.GetInt("Remaining uses", &item.remainingUses);
  item.entPath = path;
  item.count = count;
  qs::Esh effect;
  if (p.GetNested("Effect", &effect, nullptr)) {
    Attributes read;
    ReadAttributes(effect, &read, false);
    for (int i = 0; i < kSkillCount; ++i) item.skillModifiers[i] = read.skills[i];
  }
  if (item.className == "Weapon") {
    ReadWeapon(p, &item.weapon.Edit());
  } else if (IsArmourClass(item.className)) {
    ReadArmour(p, &item.armour.Edit());
  }
  ReadItemAmmo(p, nullptr, &item);
  return item;
}

void ReadItemAmmo(const qs::Esh& own, const qs::Esh* proto, LiveEntity::InvItem* item) {
  if (!own.GetString("Ammo Type", &item->ammoType) && proto) proto->GetString("Ammo Type", &item->ammoType);
  if (!own.GetString("Ammo Variant", &item->ammoVariant) && proto) proto->GetString("Ammo Variant", &item->ammoVariant);
}

const LiveEntity::InvItem* Scene::AddToInventory(LiveEntity& entity, const LiveEntity::InvItem& entry) {
  // A piece count below one carries nothing; it must neither add an entry nor shrink a stack.
  if (entry.count < 1) return nullptr;
  if (!NeverStacks(entry.className) && !entry.entPath.empty()) {
    for (LiveEntity::InvItem& held : entity.inventory) {
      if (held.entPath != entry.entPath) continue;
      // A stack that would pass the largest count leaves the pieces to a later stack or a new entry.
      if (held.count > INT32_MAX - entry.count) continue;
      held.count += entry.count;
      return &held;
    }
  }
  entity.inventory.push_back(entry);
  return &entity.inventory.back();
}

LiveEntity::InvItem WeaponItem(const WeaponDef& weapon, int rounds) {
  LiveEntity::InvItem item;
  item.className = "Weapon";
  item.count = 1;
  item.loadedRounds = rounds;
  item.weapon = weapon;
  item.displayName = weapon.displayName;
  item.itemType = weapon.itemType;
  item.entPath = weapon.entPath;
  item.weight = weapon.weight;
  item.sprite = weapon.sprite;
  return item;
}

LiveEntity::InvItem ArmourItem(const ArmourDef& armour) {
  LiveEntity::InvItem item;
  item.className = "Armour";
  item.count = 1;
  item.armour = armour;
  item.displayName = armour.displayName;
  item.itemType = armour.itemType;
  item.entPath = armour.entPath;
  item.sprite = armour.sprite;
  return item;
}

bool Scene::GiveItemByPath(int actor, const std::string& path, int slot, int count, std::string* error) {
  if (!ValidIndex(*this, actor)) {
    qs::SetError(error, "no actor");
    return false;
  }
  if (count < 1) {
    qs::SetError(error, "bad count");
    return false;
  }
  const qs::EntProto* proto = Prototype(protos.get(), path, error);
  if (!proto) return false;
  LiveEntity& e = entities[actor];
  LiveEntity::InvItem item = ItemFromPrototype(proto->block, path, count);
  if (item.weapon->valid && item.weapon->entPath.empty()) item.weapon.Edit().entPath = path;
  if (item.armour->valid && item.armour->entPath.empty()) item.armour.Edit().entPath = path;

  if (slot == 0 && item.weapon->valid && (!e.hand1->valid || e.hand1Natural)) {
    e.hand1 = item.weapon;
    e.hand1Natural = false;
    e.loadedRounds = e.hand1->magazineCapacity;
  } else if (slot == 1 && item.weapon->valid && (!e.hand2->valid || e.hand2Natural)) {
    e.hand2 = item.weapon;
    e.hand2Natural = false;
    e.hand2Rounds = e.hand2->magazineCapacity;
  } else if (slot == 2 && item.armour->valid && !e.armour->valid) {
    e.armour = item.armour;
    ApplyArmourToDerived(e, e.armour, +1);
  } else {
    e.inventory.push_back(std::move(item));
  }
  if (e.isCombatant) RefreshAmmoFor(e);
  return true;
}

bool Scene::ForceEquipByPath(int actor, const std::string& path, std::string* error) {
  if (!ValidIndex(*this, actor)) {
    qs::SetError(error, "no actor");
    return false;
  }
  const qs::EntProto* proto = Prototype(protos.get(), path, error);
  if (!proto) return false;
  WeaponDef weapon;
  if (!ReadWeapon(proto->block.properties, &weapon)) {
    qs::SetError(error, "not a weapon");
    return false;
  }
  LiveEntity& e = entities[actor];
  weapon.entPath = path;
  e.hand1 = std::move(weapon);
  e.hand1Natural = false;
  e.loadedRounds = e.hand1->magazineCapacity;
  RefreshAmmoFor(e);
  return true;
}

bool Scene::ScriptGiveItem(const std::string& holderTag, const std::string& itemName) {
  const int holder = FindByTag(holderTag);
  if (holder < 0) return false;
  const int receiver = GiftReceiver(*this);
  if (receiver < 0) return false;
  std::vector<LiveEntity::InvItem>& pack = entities[holder].inventory;
  for (size_t i = 0; i < pack.size(); ++i) {
    if (pack[i].displayName != itemName && pack[i].itemType != itemName) continue;
    LiveEntity::InvItem item = std::move(pack[i]);
    pack.erase(pack.begin() + static_cast<std::ptrdiff_t>(i));
    entities[receiver].inventory.push_back(std::move(item));
    RefreshAmmoAt(holder);
    RefreshAmmoAt(receiver);
    return true;
  }
  for (const LiveEntity& e : entities) {
    if (itemName.empty() || e.tag != itemName) continue;
    LiveEntity::InvItem item;
    item.className = e.className;
    item.displayName = itemName;
    item.entPath = e.entPath;
    item.count = 1;
    if (const qs::EntProto* proto = protos ? protos->Get(e.entPath, nullptr) : nullptr) {
      ReadItemAmmo(proto->block.properties, nullptr, &item);
    }
    entities[receiver].inventory.push_back(std::move(item));
    RefreshAmmoAt(receiver);
    return true;
  }
  return false;
}

}  // namespace game
