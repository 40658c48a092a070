// Completing actors as combatants, and turning referenced entity instances into pack,
// container and ground items.
#include <algorithm>
#include <cstdio>

#include "rules/inventory.h"
#include "rules/weapons.h"
#include "scene/property_source.h"
#include "scene/scene.h"

namespace game {

namespace {

// Reading caps of the packs: embedded packs hold at most 64 entries, reference lists 256.
constexpr int32_t kMaxPackEntries = 64;
constexpr int32_t kMaxListEntries = 256;

std::string IndexedName(const char* format, int32_t i) {
  char name[32];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

// The weapon stored as a slot entity under `name`: the instance's own first, then the
// prototype's. True once a slot entity of class "Weapon" was found (read or not).
bool SlotWeapon(const qs::Esh& own, const qs::Esh* proto, const std::string& name, WeaponDef* out) {
  qs::EntityBlock slot;
  if (own.Find(name) && ReadSlotEntity(own, name, &slot) && slot.className == "Weapon") {
    ReadWeapon(slot.properties, out);
    return true;
  }
  // Emptied again so that nothing from a failed read, or from a slot of another class, mixes with
  // the prototype's slot.
  slot = qs::EntityBlock();
  if (proto && ReadSlotEntity(*proto, name, &slot) && slot.className == "Weapon") {
    ReadWeapon(slot.properties, out);
    return true;
  }
  return false;
}

// Both blocks are tried for the first name before the second name is looked at. The first slot
// entity of class "Weapon" ends the search even if its weapon turns out invalid, and a hand with
// no such slot keeps the value it had.
void ReadHand(const qs::Esh& own, const qs::Esh* proto, const char* first, const char* second, LazyRecord<WeaponDef>* hand) {
  for (const char* name : {first, second}) {
    WeaponDef read;
    if (SlotWeapon(own, proto, name, &read)) {
      *hand = std::move(read);
      return;
    }
  }
}

// A natural weapon slot: the instance's own when it has the property, else the prototype's.
void ReadNaturalSlot(const qs::Esh& own, const qs::Esh* proto, const char* name, LazyRecord<WeaponDef>* out) {
  // Having the property is enough to choose the instance: if its slot then fails to read or is not
  // a weapon, the prototype is not tried, unlike in SlotWeapon.
  const qs::Esh* block = own.Find(name) ? &own : proto;
  if (!block) return;
  qs::EntityBlock slot;
  if (!ReadSlotEntity(*block, name, &slot) || slot.className != "Weapon") return;
  WeaponDef read;
  ReadWeapon(slot.properties, &read);
  if (read.valid) slot.properties.GetString("EntPath", &read.entPath);
  *out = std::move(read);
}

// False means that no armour slot was read and *out is untouched, which lets ReadArmourSlots go on
// to its next candidate.
bool ReadArmourSlot(const qs::Esh& block, const char* name, LazyRecord<ArmourDef>* out) {
  qs::EntityBlock slot;
  if (!ReadSlotEntity(block, name, &slot) || slot.className != "Armour") return false;
  ArmourDef read;
  ReadArmour(slot.properties, &read);
  slot.properties.GetString("EntPath", &read.entPath);
  *out = std::move(read);
  return true;
}

// The order is the instance's "Armour", the prototype's "Armour", the instance's "Armour_", then
// the prototype's "Armour_". The first slot of class "Armour" wins.
void ReadArmourSlots(const qs::Esh& own, const qs::Esh* proto, LazyRecord<ArmourDef>* armour) {
  for (const char* name : {"Armour", "Armour_"}) {
    if (own.Find(name) && ReadArmourSlot(own, name, armour)) return;
    if (proto && ReadArmourSlot(*proto, name, armour)) return;
  }
}

}  // namespace

// Works in layers, so the order matters: attributes first, then gear and pack from embedded slot
// entities, then gear and lists found through references, which replace the embedded ones. Armour
// bonuses, ammunition counts and the unarmed setup come last because they depend on the final gear
// and race. References resolve through instanceBySlot, so that map must be current before the
// call.
void Scene::LoadCombatant(LiveEntity& e, const qs::Esh& own, const qs::EntProto* proto) {
  const qs::Esh* protoBlock = proto ? &proto->block.properties : nullptr;
  const PropertySource source{own, protoBlock};

  Attributes& sheet = e.attributes.Edit();
  qs::Esh nested;
  if (source.GetNested("Attributes", &nested)) ReadAttributes(nested, &sheet, false);
  nested = qs::Esh();
  if (source.GetNested("Modifiers", &nested)) ReadAttributes(nested, &sheet, true);
  int32_t level = 0;
  // Read from the instance alone: a level in the prototype is not applied, and without one the
  // level passed on is 0.
  own.GetInt("Level", &level);
  const int gained = ApplyStoredLevel(&sheet, level);
  sheet.Derive();
  if (gained > 0) AutoAllocateLevelUpPoints(&sheet);

  // Copied from the sheet, so this has to follow Derive and the allocation of level-up points.
  e.hitPoints = e.maxHitPoints = sheet.derivedMaxHitPoints;
  e.maxActionPoints = sheet.derivedMaxActionPoints;
  e.actionPoints = static_cast<float>(e.maxActionPoints);
  nested = qs::Esh();
  if (source.GetNested("Current Attributes", &nested)) {
    int32_t hp = 0;
    if (nested.GetInt("hitPoints", &hp)) {
      // Stored hit points below 1 mean a dead actor. With a maximum of 40, a stored 55 becomes 40,
      // a stored 12 stays 12, and 0 or -3 gives 0 and sets dead.
      if (hp >= 1) {
        e.hitPoints = std::min(hp, e.maxHitPoints);
      } else {
        e.hitPoints = 0;
        e.dead = true;
      }
    }
    float ap = 0;
    // A stored value of zero or less is ignored, which leaves the actor with full action points.
    if (nested.GetFloat("actionPoints", &ap) && ap > 0) {
      e.actionPoints = std::min(static_cast<float>(e.maxActionPoints), ap);
    }
  }
  // Gaining levels refills the hit points, overriding the stored value read above, but does not
  // revive the dead.
  if (gained > 0 && !e.dead) e.hitPoints = e.maxHitPoints;
  std::string text;
  if (source.GetString("Display Name", &text)) e.persona.Edit().displayNameKey = text;
  if (source.GetString("Rank", &text)) e.persona.Edit().rank = text;

  ReadHand(own, protoBlock, "Hand1_", "Hand1", &e.hand1);
  ReadHand(own, protoBlock, "Hand2_", "Hand2", &e.hand2);
  ReadNaturalSlot(own, protoBlock, "unarmedSlot1", &e.punch);
  ReadNaturalSlot(own, protoBlock, "unarmedSlot2", &e.kick);
  ReadArmourSlots(own, protoBlock, &e.armour);
  // Provisional: replaced below once it is known whether the hand refers to a weapon instance with
  // its own magazine.
  e.loadedRounds = e.hand1->FullMagazine();
  e.spareRounds = 0;

  // The instance's "Inventory" may be a reference instead (read below): then the prototype's pack.
  qs::EntityBlock pack;
  bool hasPack = ReadSlotEntity(own, "Inventory", &pack);
  if (!hasPack && protoBlock) {
    pack = qs::EntityBlock();
    hasPack = ReadSlotEntity(*protoBlock, "Inventory", &pack);
  }
  if (hasPack) {
    int32_t count = 0;
    pack.properties.GetInt("IListSz", &count);
    // A missing or negative count gives no entries. An entry that cannot be read is skipped and
    // the later ones are still taken.
    for (int32_t i = 0; i < count && i < kMaxPackEntries; ++i) {
      qs::EntityBlock slot;
      if (!ReadSlotEntity(pack.properties, IndexedName("ILink%d", i), &slot)) continue;
      const qs::Esh& p = slot.properties;
      LiveEntity::InvItem item;
      item.className = slot.className;
      int32_t n = 0;
      // The count comes from the item itself, else from the pack's list, else it is 1. An item
      // with Count 0 at index 3 and "ILinkCnt3" of 12 gives 12.
      if (!(p.GetInt("Count", &n) && n > 0)) {
        n = 0;
        pack.properties.GetInt(IndexedName("ILinkCnt%d", i), &n);
      }
      item.count = std::max(n, 1);
      p.GetString("Display Name", &item.displayName);
      p.GetString("Item Type", &item.itemType);
      p.GetString("EntPath", &item.entPath);
      p.GetString("Sprite", &item.sprite);
      p.GetFloat("Weight", &item.weight);
      if (item.displayName.empty()) item.displayName = item.className;
      // Rounds that do not name their kind take it from their entity file.
      const qs::EntProto* itemProto =
          protos && item.className == "Ammo" && !p.Find("Ammo Type") ? protos->Get(item.entPath, nullptr) : nullptr;
      ReadItemAmmo(p, itemProto ? &itemProto->block.properties : nullptr, &item);
      e.inventory.push_back(std::move(item));
    }
  }

  // A weapon instance in a hand brings its magazine: the count of the instance its "Ammo" names.
  int rounds[2] = {-1, -1};
  for (int hand = 0; hand < 2; ++hand) {
    const std::string base = hand == 0 ? "Hand1" : "Hand2";
    bool overridden = false;
    own.GetBool(base + "_override", &overridden);
    // The override flag only changes which name is tried first. With "Hand1_override" set,
    // "Hand1_" comes before "Hand1"; otherwise "Hand1" comes first.
    const std::string first = overridden ? base + "_" : base;
    const std::string second = overridden ? base : base + "_";
    const qs::EntityInstance* ref = ResolveRef(own, first);
    if (!ref) ref = ResolveRef(own, second);
    // A reference to something other than a weapon leaves the hand as the slots filled it, and the
    // second name is not tried in its place.
    if (!ref || ref->className != "Weapon") continue;
    LiveEntity::InvItem item;
    ReadItemInstance(*ref, &item);
    rounds[hand] = item.loadedRounds;
    if (item.weapon->valid) (hand == 0 ? e.hand1 : e.hand2) = item.weapon;
  }
  // A negative count means that no magazine count is known, so the weapon starts with a full
  // magazine. A count of 0 is kept as an empty one.
  if (e.hand1->valid) e.loadedRounds = rounds[0] >= 0 ? rounds[0] : e.hand1->FullMagazine();
  e.hand2Rounds = e.hand2->valid ? (rounds[1] >= 0 ? rounds[1] : e.hand2->FullMagazine()) : 0;

  bool armourOverride = false;
  own.GetBool("Armour_override", &armourOverride);
  // The override removes the armour read from the slots, and the "Armour" reference is then not
  // followed at all.
  if (armourOverride) {
    e.armour.Reset();
  } else if (const qs::EntityInstance* ref = ResolveRef(own, "Armour");
             ref && (ref->className == "Armour" || ref->className == "Armor")) {
    LiveEntity::InvItem item;
    ReadItemInstance(*ref, &item);
    if (item.armour->valid) {
      // Copied out before e.armour is replaced, because the slot armour's path is still needed
      // when the referenced item has none.
      const std::string previousPath = e.armour->entPath;
      e.armour = item.armour;
      e.armour.Edit().entPath = item.entPath.empty() ? previousPath : item.entPath;
    }
  }

  source.GetString("Race Type", &e.race);
  if (e.race.empty()) source.GetString("Item Type", &e.race);
  // The same rule puts armour on and takes it off later, so the two always match.
  ApplyArmourToDerived(e, e.armour, +1);

  if (const qs::EntityInstance* ref = ResolveRef(own, "Inventory")) {
    std::vector<LiveEntity::InvItem> list;
    ReadInventoryList(ref->properties, &list);
    // The referenced list replaces the embedded pack as a whole, but only when it yields at least
    // one item; otherwise the pack read above stays.
    if (!list.empty()) e.inventory = std::move(list);
  }
  // Counted once the pack and the hands are final, by the rule every order uses.
  RefreshAmmoFor(e);

  // Needs e.race, which is filled above from "Race Type" or, when that is empty, from "Item Type".
  EquipUnarmed(e, e.race);
  e.isCombatant = true;
  e.turnStartTick = 0;
}

// Appends to *list without clearing it. References that do not resolve are skipped, and a positive
// "ILinkCnt" for an entry overrides the item's own count.
void Scene::ReadInventoryList(const qs::Esh& block, std::vector<LiveEntity::InvItem>* list) const {
  int32_t count = 0;
  block.GetInt("IListSz", &count);
  for (int32_t i = 0; i < count && i < kMaxListEntries; ++i) {
    const qs::EntityInstance* ref = ResolveRef(block, IndexedName("ILink%d", i));
    if (!ref) continue;
    LiveEntity::InvItem item;
    ReadItemInstance(*ref, &item);
    int32_t n = 0;
    if (block.GetInt(IndexedName("ILinkCnt%d", i), &n) && n > 0) item.count = n;
    list->push_back(std::move(item));
  }
}

// The instance's own values come first and the prototype fills the gaps. A gap is an empty string,
// a weight of 0, or a count or number of uses of 0 or less, so an instance cannot use such a value
// to override its prototype.
void Scene::ReadItemInstance(const qs::EntityInstance& instance, LiveEntity::InvItem* item) const {
  item->className = instance.className;
  item->entPath = instance.entPath;
  const qs::Esh& own = instance.properties;
  own.GetString("Display Name", &item->displayName);
  own.GetString("Item Type", &item->itemType);
  own.GetString("Tag Name", &item->tagName);
  own.GetString("Sprite", &item->sprite);
  own.GetString("skillType", &item->skillType);
  own.GetInt("Remaining uses", &item->remainingUses);
  own.GetInt("Count", &item->count);
  own.GetFloat("Weight", &item->weight);

  const qs::EntProto* proto = protos ? protos->Get(instance.entPath, nullptr) : nullptr;
  const qs::Esh* protoBlock = proto ? &proto->block.properties : nullptr;
  if (protoBlock) {
    if (item->displayName.empty()) protoBlock->GetString("Display Name", &item->displayName);
    if (item->itemType.empty()) protoBlock->GetString("Item Type", &item->itemType);
    if (item->sprite.empty()) protoBlock->GetString("Sprite", &item->sprite);
    if (item->skillType.empty()) protoBlock->GetString("skillType", &item->skillType);
    if (item->remainingUses <= 0) protoBlock->GetInt("Remaining uses", &item->remainingUses);
    if (item->weight == 0) protoBlock->GetFloat("Weight", &item->weight);
    if (item->count <= 0) protoBlock->GetInt("Count", &item->count);
  }
  if (item->count <= 0) item->count = 1;

  qs::Esh effect;
  // The first "Effect" block found is used whole, the instance's before the prototype's; the two
  // are not merged. Only its skills reach the item.
  if (own.GetNested("Effect", &effect, nullptr) || (protoBlock && protoBlock->GetNested("Effect", &effect, nullptr))) {
    Attributes read;
    ReadAttributes(effect, &read, false);
    for (int i = 0; i < kSkillCount; ++i) item->skillModifiers[i] = read.skills[i];
  }
  // Has to come after the prototype's turn, or the class name would hide the prototype's display
  // name. The weapon and armour names below fall back on this result.
  if (item->displayName.empty()) item->displayName = item->className;
  ReadItemAmmo(own, protoBlock, item);

  if (item->className == "Weapon") {
    WeaponDef& weapon = item->weapon.Edit();
    if (!ReadWeapon(own, &weapon) && protoBlock) ReadWeapon(*protoBlock, &weapon);
    weapon.entPath = instance.entPath;
    if (weapon.displayName.empty()) weapon.displayName = item->displayName;
    const qs::EntityInstance* magazine = ResolveRef(own, "Ammo");
    int32_t rounds = 0;
    // Set only when the "Ammo" reference resolves and its instance has a count of 0 or more, so 0
    // stands for an empty magazine and not for a missing one.
    if (magazine && magazine->properties.GetInt("Count", &rounds) && rounds >= 0) item->loadedRounds = rounds;
  } else if (item->className == "Armour" || item->className == "Armor") {
    // Like a weapon, armour placed by its entity path alone takes its values from the prototype.
    ArmourDef& armour = item->armour.Edit();
    // An instance with an "Effect" block is read by itself, with no armour values filled in from
    // the prototype.
    ReadArmour(protoBlock && !own.Find("Effect") ? *protoBlock : own, &armour);
    armour.entPath = instance.entPath;
    if (armour.displayName.empty()) armour.displayName = item->displayName;
  }
}

}  // namespace game
