// Pack entries: stacking, items made from prototypes, gifts by path and by script, and
// putting a weapon straight into the right hand.
#include <algorithm>
#include <climits>

#include "resource/esh.h"
#include "rules/inventory.h"
#include "scene/scene.h"
#include "resource/util.h"

namespace game {

namespace {

// The negative test comes first because the cast would turn -1 into a huge unsigned number.
bool ValidIndex(const Scene& scene, int index) {
  return index >= 0 && static_cast<size_t>(index) < scene.entities.size();
}

// Who receives a scripted gift: the first living squad member, else the first living
// combatant of the player's team.
int GiftReceiver(const Scene& scene) {
  // The order of the squad list decides, and stale indices in it are skipped.
  for (int32_t i : scene.squad) {
    if (ValidIndex(scene, i) && !scene.entities[i].dead) return i;
  }
  // Without a player team the search must stop here, or units whose own team is the same negative
  // number would match.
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

// The property type the two ammo texts are stored under in ItemProperties, where the other texts
// use kEshString.
constexpr uint32_t kEshAmmoKind = 9;

// Rewrites a property of that name where it stands, type included, so the block does not gain a
// second one. Otherwise a new property goes at the end.
void PutItemFloat(qs::Esh& block, std::string_view name, float value) {
  std::vector<uint8_t> payload;
  qs::AppendF32(&payload, value);
  if (qs::EshProp* p = block.FindMut(name)) {
    p->type = qs::kEshFloat;
    p->payload = std::move(payload);
    return;
  }
  block.props.push_back(qs::EshProp{std::string(name), qs::kEshFloat, std::move(payload), false});
}

}  // namespace

// Builds the block in layers: the prototype's properties or the item's own bonuses first, then the
// entry's own values over them. The order matters, since the later writes must win over what the
// prototype says.
qs::Esh ItemProperties(const LiveEntity::InvItem& item, qs::EntProtoCache* protos, std::string* className) {
  qs::Esh properties;
  className->clear();
  const qs::EntProto* proto = protos && !item.entPath.empty() ? protos->Get(item.entPath, nullptr) : nullptr;
  if (proto) {
    *className = proto->block.className;
    // A copy, so the edits below leave the cached prototype as it was.
    properties = proto->block.properties;
    // An item carried is not placed.
    properties.props.erase(std::remove_if(properties.props.begin(), properties.props.end(),
                                          [](const qs::EshProp& p) { return p.name == "frame"; }),
                           properties.props.end());
  } else {
    // Without a file of its own the entry carries its weapon, armour or skill bonuses.
    properties.version = 1;
    // Only the first kind that applies is written: a valid weapon hides an armour record, and
    // either hides the loose skill bonuses.
    if (item.weapon->valid) {
      WriteWeapon(item.weapon, &properties);
    } else if (item.armour->valid) {
      WriteArmour(item.armour, &properties);
    } else if (std::any_of(item.skillModifiers.begin(), item.skillModifiers.end(), [](int v) { return v != 0; })) {
      const int32_t none[kDamageTypeCount] = {};
      WriteEffect(0, none, none, item.skillModifiers.data(), &properties);
    }
  }
  // The prototype's class wins, then the entry's, and an entry with neither still gets a class to
  // be kept under.
  if (className->empty()) *className = item.className.empty() ? std::string("GenericItem") : item.className;
  if (!item.entPath.empty()) properties.PutString("EntPath", item.entPath, qs::kEshString);
  // The kind of rounds, where the prototype does not already say it.
  const std::pair<const char*, const std::string*> ammo[] = {{"Ammo Type", &item.ammoType},
                                                             {"Ammo Variant", &item.ammoVariant}};
  // An empty text is not written, so it leaves the prototype's value standing. A text equal to the
  // one already there is skipped too.
  for (const auto& [name, text] : ammo) {
    std::string known;
    if (!text->empty() && !(properties.GetString(name, &known) && known == *text)) {
      properties.PutString(name, *text, kEshAmmoKind);
    }
  }
  const std::pair<const char*, const std::string*> texts[] = {
      {"Display Name", &item.displayName}, {"Item Type", &item.itemType}, {"Tag Name", &item.tagName},
      {"Sprite", &item.sprite},            {"skillType", &item.skillType}};
  for (const auto& [name, text] : texts) {
    if (!text->empty()) properties.PutString(name, *text, qs::kEshString);
  }
  properties.PutInt("Count", item.count);
  // Zero is written as well when the prototype has the property. Otherwise an item with 0 uses
  // left, made from a prototype with 5, would read back with 5.
  if (item.remainingUses > 0 || properties.Find("Remaining uses")) {
    properties.PutInt("Remaining uses", item.remainingUses);
  }
  // A weight of zero counts as not known and leaves the prototype's weight in the block.
  if (item.weight != 0) PutItemFloat(properties, "Weight", item.weight);
  return properties;
}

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
  // Item bonuses are stored like a sheet, so they are read into a temporary one and only its
  // skills are kept.
  if (p.GetNested("Effect", &effect, nullptr)) {
    Attributes read;
    ReadAttributes(effect, &read, false);
    for (int i = 0; i < kSkillCount; ++i) item.skillModifiers[i] = read.skills[i];
  }
  // The class alone decides which record is read, so a weapon's properties under another class
  // leave the weapon record untouched.
  if (item.className == "Weapon") {
    ReadWeapon(p, &item.weapon.Edit());
  } else if (IsArmourClass(item.className)) {
    ReadArmour(p, &item.armour.Edit());
  }
  // The properties are the prototype's own here, so there is nothing further to fall back on.
  ReadItemAmmo(p, nullptr, &item);
  return item;
}

// Type and variant fall back separately, so an item can keep its own type and take the variant
// from its prototype.
void ReadItemAmmo(const qs::Esh& own, const qs::Esh* proto, LiveEntity::InvItem* item) {
  if (!own.GetString("Ammo Type", &item->ammoType) && proto) proto->GetString("Ammo Type", &item->ammoType);
  if (!own.GetString("Ammo Variant", &item->ammoVariant) && proto) proto->GetString("Ammo Variant", &item->ammoVariant);
}

// Returns the entry that now holds the pieces, or null when nothing was added. The pointer goes
// into the pack's vector, so it is good only until the pack next gains or loses an entry.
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

// Name, type, path and sprite are copied out of the record because pack code reads them from the
// entry itself, as ScriptGiveItem does when it matches names.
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

// All checks come before GiveItem, so a failure changes nothing. Success means the actor has the
// item, not that it is in the wanted slot, since a taken slot sends it to the pack.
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
  GiveItem(actor, ItemFromPrototype(proto->block, path, count), slot);
  return true;
}

void Scene::GiveItem(int actor, LiveEntity::InvItem item, int slot) {
  if (!ValidIndex(*this, actor) || item.count < 1) return;
  LiveEntity& e = entities[actor];
  // The record gets the path too, because WeaponItem and ArmourItem rebuild the entry from the
  // record alone when the piece is taken off.
  if (!item.entPath.empty()) {
    if (item.weapon->valid && item.weapon->entPath.empty()) item.weapon.Edit().entPath = item.entPath;
    if (item.armour->valid && item.armour->entPath.empty()) item.armour.Edit().entPath = item.entPath;
  }
  // A natural weapon does not occupy the hand, so a given one takes its place.
  if (slot == 0 && item.weapon->valid && (!e.hand1->valid || e.hand1Natural)) {
    e.hand1 = item.weapon;
    e.hand1Natural = false;
    e.loadedRounds = MagazineRounds(item, e.hand1);
  } else if (slot == 1 && item.weapon->valid && (!e.hand2->valid || e.hand2Natural)) {
    e.hand2 = item.weapon;
    e.hand2Natural = false;
    e.hand2Rounds = MagazineRounds(item, e.hand2);
  } else if (slot == 2 && item.armour->valid && !e.armour->valid) {
    e.armour = item.armour;
    // The values go on the sheet exactly when the armour goes on, to match the removal in
    // StripEquipment and MoveItem.
    ApplyArmourToDerived(e, e.armour, +1);
  } else {
    // Reached for a taken slot, an item of the wrong kind or another slot number. The item becomes
    // a new entry even if the pack holds a stack of the same path.
    e.inventory.push_back(std::move(item));
  }
  if (e.isCombatant) RefreshAmmoFor(e);
}

// Hands fall back to the unit's punch and kick, marked natural only if those are valid. What was
// held, worn and packed is discarded.
void Scene::StripEquipment(int actor) {
  if (!ValidIndex(*this, actor)) return;
  LiveEntity& e = entities[actor];
  e.hand1 = e.punch;
  e.hand1Natural = e.punch->valid;
  e.loadedRounds = 0;
  e.hand2 = e.kick;
  e.hand2Natural = e.kick->valid;
  e.hand2Rounds = 0;
  // Must come before the reset, since the values to take off are read from the armour record.
  if (e.armour->valid) ApplyArmourToDerived(e, e.armour, -1);
  e.armour.Reset();
  e.inventory.clear();
  if (e.isCombatant) RefreshAmmoFor(e);
}

// Wraps the properties as a placed instance so that ReadItemInstance does all the reading, the way
// back from ItemProperties.
LiveEntity::InvItem Scene::ItemFromProperties(const std::string& className, const std::string& entPath,
                                              const qs::Esh& properties) const {
  qs::EntityInstance instance;
  instance.className = className;
  instance.entPath = entPath;
  instance.properties = properties;
  LiveEntity::InvItem item;
  ReadItemInstance(instance, &item);
  return item;
}

// Replaces whatever the right hand holds without moving it to the pack. The weapon is read into a
// local first, so a path that is not a weapon leaves the hand alone.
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
  e.loadedRounds = e.hand1->FullMagazine();
  RefreshAmmoFor(e);
  return true;
}

// Looks in the holder's pack first, then for a scene entity whose tag is the item name. The holder
// must exist even for the second search.
bool Scene::ScriptGiveItem(const std::string& holderTag, const std::string& itemName) {
  const int holder = FindByTag(holderTag);
  if (holder < 0) return false;
  const int receiver = GiftReceiver(*this);
  if (receiver < 0) return false;
  std::vector<LiveEntity::InvItem>& pack = entities[holder].inventory;
  for (size_t i = 0; i < pack.size(); ++i) {
    if (pack[i].displayName != itemName && pack[i].itemType != itemName) continue;
    // The whole entry moves with its count. Erasing inside the loop is fine because the function
    // returns straight after, and a holder who is also the receiver just gets the entry at the
    // end.
    LiveEntity::InvItem item = std::move(pack[i]);
    pack.erase(pack.begin() + static_cast<std::ptrdiff_t>(i));
    entities[receiver].inventory.push_back(std::move(item));
    RefreshAmmoAt(holder);
    RefreshAmmoAt(receiver);
    return true;
  }
  for (const LiveEntity& e : entities) {
    // Untagged entities have an empty tag, so an empty name must not match them.
    if (itemName.empty() || e.tag != itemName) continue;
    // The entity stays in the scene and the receiver gets a new entry. Its weapon and armour
    // records are not filled here; MoveItem reads them from the prototype when the item is
    // equipped.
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
