// The running mission written back as a world save: the loaded world with each placed entity's
// block brought up to date from its live entity, and what the units carry and the containers
// hold written as item instances, so that loading the save gives back the same mission.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "resource/ent_proto.h"
#include "resource/reader.h"
#include "rules/inventory.h"
#include "scene/scene.h"

namespace game {
namespace {

// Slot numbers are 16-bit.
constexpr size_t kMaxSlots = 0xFFFE;
constexpr uint32_t kEshRef = 12;
constexpr uint32_t kEshAmmoType = 9;
// The second identifier word of every slot the writer adds.
constexpr uint16_t kNewSlotId = 1;

qs::EshProp& FindOrAppend(qs::Esh& block, std::string_view name) {
  if (qs::EshProp* p = block.FindMut(name)) return *p;
  block.props.push_back(qs::EshProp{std::string(name), 0, {}, false});
  return block.props.back();
}

void PutRaw(qs::Esh& block, std::string_view name, uint32_t type, std::vector<uint8_t> payload) {
  qs::EshProp& p = FindOrAppend(block, name);
  p.type = type;
  p.payload = std::move(payload);
}

void PutBool(qs::Esh& block, std::string_view name, bool value) {
  PutRaw(block, name, qs::kEshBool, {static_cast<uint8_t>(value ? 1 : 0)});
}

void PutFloat(qs::Esh& block, std::string_view name, float value) {
  std::vector<uint8_t> payload;
  qs::AppendF32(&payload, value);
  PutRaw(block, name, qs::kEshFloat, std::move(payload));
}

// A reference names the slot in its low word and the slot's second identifier in its high
// word, which is how references are resolved when the save is loaded.
void SetRef(qs::Esh& block, std::string_view name, int slot) {
  std::vector<uint8_t> payload;
  qs::AppendU32(&payload, static_cast<uint32_t>(slot) | uint32_t{kNewSlotId} << 16);
  PutRaw(block, name, kEshRef, std::move(payload));
}

// A reference that names no slot resolves to nothing.
void ClearRef(qs::Esh& block, std::string_view name) {
  qs::EshProp* p = block.FindMut(name);
  if (p && p->type == kEshRef) p->payload.assign(4, 0);
}

// A whole entity stored in a property: its length, then its <entity> block.
void PutSlotEntity(qs::Esh& block, std::string_view name, const std::string& className, qs::Esh inner) {
  qs::EntityBlock entity;
  entity.version = 1;
  entity.className = className;
  entity.properties = std::move(inner);
  std::vector<uint8_t> bytes;
  entity.Write(&bytes);
  std::vector<uint8_t> payload;
  qs::AppendU32(&payload, static_cast<uint32_t>(bytes.size()));
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  PutRaw(block, name, qs::kEshNested, std::move(payload));
}

void PutNested(qs::Esh& block, std::string_view name, const qs::Esh& inner) {
  if (block.SetNested(name, inner)) return;
  std::vector<uint8_t> stream;
  inner.Write(&stream);
  std::vector<uint8_t> payload;
  qs::AppendU32(&payload, static_cast<uint32_t>(stream.size()));
  payload.insert(payload.end(), stream.begin(), stream.end());
  PutRaw(block, name, qs::kEshNested, std::move(payload));
}

void RemoveProp(qs::Esh& block, std::string_view name) {
  block.props.erase(std::remove_if(block.props.begin(), block.props.end(),
                                   [&](const qs::EshProp& p) { return p.name == name; }),
                    block.props.end());
}

std::string Indexed(const char* format, size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, format, static_cast<int>(i));
  return name;
}

// Adds instances to the copied entity file.
struct InstanceMaker {
  qs::EntityFile& file;
  qs::EntProtoCache* protos;
  std::vector<int> freeSlots = {};  // of instances written afresh, used again first, lowest first
  size_t nextFree = 0;              // the first of them not used yet

  int32_t ClassIndex(const std::string& name) {
    for (size_t i = 0; i < file.classNames.size(); ++i) {
      if (file.classNames[i] == name) return static_cast<int32_t>(i);
    }
    file.classNames.push_back(name);
    return static_cast<int32_t>(file.classNames.size() - 1);
  }

  // A new instance in a free slot or a new one; its id (the slot number), 0 when the file is full.
  int Add(const std::string& className, qs::Esh properties, const std::string& entPath) {
    const bool reuse = nextFree < freeSlots.size();
    if (!reuse && file.slots.size() >= kMaxSlots) return 0;
    const int32_t classIndex = ClassIndex(className);
    if (classIndex >= qs::kEmptySlotClass) return 0;
    const qs::EntitySlot record{0, kNewSlotId, static_cast<uint16_t>(classIndex)};
    int slot = 0;
    if (reuse) {
      slot = freeSlots[nextFree++];
      file.slots[static_cast<size_t>(slot) - 1] = record;
    } else {
      file.slots.push_back(record);
      slot = static_cast<int>(file.slots.size());
    }
    qs::EntityInstance instance;
    instance.slot = slot;
    instance.idA = 0;
    instance.idB = kNewSlotId;
    instance.classIndex = classIndex;
    instance.className = className;
    instance.entPath = entPath;
    instance.properties = std::move(properties);
    file.instances.push_back(std::move(instance));
    return slot;
  }

  // An instance added here, by its id.
  qs::EntityInstance* BySlot(int id) {
    for (auto it = file.instances.rbegin(); it != file.instances.rend(); ++it) {
      if (it->slot == id) return &*it;
    }
    return nullptr;
  }

  // The prototype's class and properties (never a position: an item carried is not placed).
  bool FromPrototype(const std::string& path, std::string* className, qs::Esh* properties) {
    if (path.empty() || !protos) return false;
    const qs::EntProto* proto = protos->Get(path, nullptr);
    if (!proto) return false;
    *className = proto->block.className;
    *properties = proto->block.properties;
    RemoveProp(*properties, "frame");
    return true;
  }

  // An item instance from an entity path; 0 when the path is empty or does not load.
  int Item(const std::string& path, const char* defaultClass) {
    std::string className;
    qs::Esh properties;
    if (!FromPrototype(path, &className, &properties)) return 0;
    if (className.empty()) className = defaultClass;
    properties.PutString("EntPath", path, qs::kEshString);
    return Add(className, std::move(properties), path);
  }

  // A held weapon or worn armour: from its entity path, else (defined inside an entity file,
  // or its file gone) from the definition itself, written by `write`. 0 when none was made.
  template <typename Def>
  int Gear(const Def& def, const char* className, void (*write)(const Def&, qs::Esh*)) {
    if (const int id = Item(def.entPath, className)) return id;
    qs::Esh properties;
    properties.version = 1;
    write(def, &properties);
    if (!def.entPath.empty()) properties.PutString("EntPath", def.entPath, qs::kEshString);
    return Add(className, std::move(properties), def.entPath);
  }

  int Weapon(const WeaponDef& weapon) { return Gear(weapon, "Weapon", WriteWeapon); }
  int Armour(const ArmourDef& armour) { return Gear(armour, "Armour", WriteArmour); }

  // The rounds in the magazine of the weapon instance `weapon`: an ammunition instance its
  // "Ammo" names.
  void Magazine(int weapon, int rounds, const std::string& ammoType) {
    qs::Esh props;
    props.version = 1;
    props.PutInt("Count", rounds);
    props.PutString("Ammo Type", ammoType, kEshAmmoType);
    const int ammo = Add("Ammo", std::move(props), "");
    if (ammo == 0) return;
    if (qs::EntityInstance* instance = BySlot(weapon)) SetRef(instance->properties, "Ammo", ammo);
  }

  // A pack entry as an instance that reads back as the same entry.
  int Entry(const LiveEntity::InvItem& item) {
    std::string className;
    qs::Esh properties = ItemProperties(item, protos, &className);
    const int id = Add(className, std::move(properties), item.entPath);
    if (id != 0 && item.className == "Weapon" && item.loadedRounds >= 0) {
      Magazine(id, item.loadedRounds, item.weapon->ammoType);
    }
    return id;
  }

  // A reference list of the entries; its id.
  int List(const std::vector<LiveEntity::InvItem>& items) {
    qs::Esh list;
    list.version = 1;
    size_t written = 0;
    for (const LiveEntity::InvItem& item : items) {
      const int id = Entry(item);
      if (id == 0) continue;
      SetRef(list, Indexed("ILink%d", written), id);
      list.PutInt(Indexed("ILinkCnt%d", written), item.count);
      ++written;
    }
    list.PutInt("IListSz", static_cast<int32_t>(written));
    return Add("InventoryList", std::move(list), "");
  }
};

// The weapon a unit holds in hand 1 for the save: a gunner's own, not the turret's.
const WeaponDef& SavedHand1(const LiveEntity& e, bool* natural) {
  *natural = e.holdsTurret ? e.ownHand1Natural : e.hand1Natural;
  return e.holdsTurret ? *e.ownHand1 : *e.hand1;
}

int SavedRounds(const LiveEntity& e) { return e.holdsTurret ? e.ownLoadedRounds : e.loadedRounds; }

// An empty hand must read back empty, not as the weapon the unit's prototype starts with: a
// weapon entity without modes in the slot read first says so, and the references that would
// bring a weapon back are cleared.
void WriteEmptyHand(qs::Esh& block, const char* hand) {
  const std::string base = hand;
  PutSlotEntity(block, base + "_", "Weapon", qs::Esh());
  ClearRef(block, base);
}

void WriteCombatantState(const LiveEntity& e, qs::Esh& block) {
  qs::Esh current;
  if (!block.GetNested("Current Attributes", &current, nullptr)) current = qs::Esh();
  current.PutInt("hitPoints", e.dead ? 0 : e.hitPoints);
  PutFloat(current, "actionPoints", e.actionPoints);
  PutNested(block, "Current Attributes", current);
}

void WriteEquipment(const LiveEntity& e, qs::Esh& block, InstanceMaker& maker) {
  bool natural1 = false;
  const WeaponDef& hand1 = SavedHand1(e, &natural1);
  int w = 0, h = 0, r = 0;
  if (hand1.valid && !natural1) w = maker.Weapon(hand1);
  if (w != 0 && hand1.magazineCapacity > 0) maker.Magazine(w, SavedRounds(e), hand1.ammoType);
  if (e.hand2->valid && !e.hand2Natural) h = maker.Weapon(e.hand2);
  if (h != 0 && e.hand2->magazineCapacity > 0) maker.Magazine(h, e.hand2Rounds, e.hand2->ammoType);
  if (e.armour->valid) r = maker.Armour(e.armour);

  if (w != 0) {
    SetRef(block, "Hand1", w);
    if (block.Find("Hand1_override")) PutBool(block, "Hand1_override", false);
  } else if (!hand1.valid || natural1) {
    WriteEmptyHand(block, "Hand1");
  }
  if (h != 0) {
    SetRef(block, "Hand2", h);
  } else if (!e.hand2->valid || e.hand2Natural) {
    WriteEmptyHand(block, "Hand2");
  }
  if (r != 0) {
    SetRef(block, "Armour", r);
    if (block.Find("Armour_override")) PutBool(block, "Armour_override", false);
  } else if (!e.armour->valid) {
    PutBool(block, "Armour_override", true);
  }
}

// The pack as it is now. An empty pack is written as an empty embedded list, so that the
// pack the unit's prototype starts with does not come back.
void WritePack(const std::vector<LiveEntity::InvItem>& pack, qs::Esh& block, InstanceMaker& maker) {
  if (pack.empty()) {
    qs::Esh empty;
    empty.version = 1;
    empty.PutInt("IListSz", 0);
    PutSlotEntity(block, "Inventory", "InventoryList", std::move(empty));
    return;
  }
  const int list = maker.List(pack);
  if (list != 0) SetRef(block, "Inventory", list);
}

// The properties under which a unit's or a container's block names what the writer writes
// afresh for it: hands, armour and pack.
constexpr const char* kRewrittenRefs[] = {"Hand1", "Hand1_", "Hand2", "Hand2_", "Armour", "Inventory"};

bool IsRewrittenRef(const qs::EshProp& p) {
  if (p.type != kEshRef) return false;
  return std::any_of(std::begin(kRewrittenRefs), std::end(kRewrittenRefs),
                     [&](const char* name) { return p.name == name; });
}

// The instance a reference property names (its slot, and the slot's second identifier), or -1.
int64_t RefTarget(const qs::EntityFile& file, const std::unordered_map<int32_t, size_t>& bySlot, const qs::EshProp& p) {
  if (p.type != kEshRef || p.payload.size() < 4) return -1;
  const int32_t slot = p.payload[0] | p.payload[1] << 8;
  const uint16_t id = static_cast<uint16_t>(p.payload[2] | p.payload[3] << 8);
  const auto it = bySlot.find(slot);
  if (slot == 0 || it == bySlot.end() || file.instances[it->second].idB != id) return -1;
  return static_cast<int64_t>(it->second);
}

// The instances written afresh for the rewritten blocks: the unplaced items, magazines and lists
// those blocks named for their hands, armour and pack when the world was loaded (a loaded save's
// own, or the mission's), with whatever those name in turn. One that anything else names
// stays. Without this every save of a loaded save would carry the last one's items as well.
std::vector<bool> ReplacedInstances(const qs::EntityFile& file, const std::vector<bool>& rewritten) {
  const size_t n = file.instances.size();
  std::unordered_map<int32_t, size_t> bySlot;
  for (size_t i = 0; i < n; ++i) bySlot[file.instances[i].slot] = i;
  std::vector<bool> candidate(n, false), kept(n, false);
  std::vector<size_t> queue;
  const auto consider = [&](int64_t t) {
    if (t < 0 || rewritten[t] || file.instances[t].hasFrame || candidate[t]) return;
    candidate[t] = true;
    queue.push_back(static_cast<size_t>(t));
  };
  for (size_t i = 0; i < n; ++i) {
    if (!rewritten[i]) continue;
    for (const qs::EshProp& p : file.instances[i].properties.props) {
      if (IsRewrittenRef(p)) consider(RefTarget(file, bySlot, p));
    }
  }
  for (size_t k = 0; k < queue.size(); ++k) {
    for (const qs::EshProp& p : file.instances[queue[k]].properties.props) consider(RefTarget(file, bySlot, p));
  }
  queue.clear();
  const auto keep = [&](int64_t t) {
    if (t < 0 || !candidate[t] || kept[t]) return;
    kept[t] = true;
    queue.push_back(static_cast<size_t>(t));
  };
  for (size_t i = 0; i < n; ++i) {
    if (candidate[i]) continue;
    for (const qs::EshProp& p : file.instances[i].properties.props) {
      if (!(rewritten[i] && IsRewrittenRef(p))) keep(RefTarget(file, bySlot, p));
    }
  }
  for (size_t k = 0; k < queue.size(); ++k) {
    for (const qs::EshProp& p : file.instances[queue[k]].properties.props) keep(RefTarget(file, bySlot, p));
  }
  std::vector<bool> replaced(n, false);
  for (size_t i = 0; i < n; ++i) replaced[i] = candidate[i] && !kept[i];
  return replaced;
}

// Sets the replaced instances aside before the new ones are made: the blocks' references to
// them are cleared, and their slots are free for the new instances.
void SetAside(qs::EntityFile& file, const std::vector<bool>& rewritten, const std::vector<bool>& replaced,
              InstanceMaker& maker) {
  std::unordered_map<int32_t, size_t> bySlot;
  for (size_t i = 0; i < file.instances.size(); ++i) bySlot[file.instances[i].slot] = i;
  for (size_t i = 0; i < file.instances.size(); ++i) {
    if (!rewritten[i]) continue;
    for (qs::EshProp& p : file.instances[i].properties.props) {
      const int64_t t = RefTarget(file, bySlot, p);
      if (t >= 0 && replaced[t] && IsRewrittenRef(p)) p.payload.assign(4, 0);
    }
  }
  for (size_t i = 0; i < file.instances.size(); ++i) {
    const int32_t slot = file.instances[i].slot;
    if (!replaced[i] || slot < 1 || static_cast<size_t>(slot) > file.slots.size()) continue;
    file.slots[static_cast<size_t>(slot) - 1].classIndex = qs::kEmptySlotClass;
    maker.freeSlots.push_back(slot);
  }
  std::sort(maker.freeSlots.begin(), maker.freeSlots.end());
  maker.freeSlots.erase(std::unique(maker.freeSlots.begin(), maker.freeSlots.end()), maker.freeSlots.end());
}

}  // namespace

bool Scene::WriteWorldSave(const std::string& saveName, std::vector<uint8_t>* bytes, std::string* error) const {
  // Only the entity file changes: the rest of the world is written from the scene's own.
  qs::EntityFile file = world.entities;
  const size_t loaded = file.instances.size();
  InstanceMaker maker{file, protos.get()};
  std::vector<bool> drop(loaded, false);
  std::vector<bool> rewritten(loaded, false);
  for (const LiveEntity& e : entities) {
    if (e.instanceIndex < 0 || static_cast<uint64_t>(e.instanceIndex) >= loaded || e.removed) continue;
    if (e.isCombatant || e.isContainer) rewritten[static_cast<size_t>(e.instanceIndex)] = true;
  }
  const std::vector<bool> replaced = ReplacedInstances(file, rewritten);
  SetAside(file, rewritten, replaced, maker);

  for (const LiveEntity& e : entities) {
    if (e.instanceIndex < 0 || static_cast<uint64_t>(e.instanceIndex) >= loaded) continue;
    const size_t index = static_cast<size_t>(e.instanceIndex);
    // An item picked up or a trap disarmed has left play; written back it would reappear.
    if (e.removed) {
      drop[index] = true;
      continue;
    }
    // Instances may be appended below: take the block by index each time, never by reference.
    qs::Esh block = file.instances[index].properties;
    if (e.isCombatant) {
      WriteEquipment(e, block, maker);
      WritePack(e.inventory, block, maker);
    } else if (e.isContainer) {
      const int list = maker.List(e.inventory);
      if (list != 0) SetRef(block, "Inventory", list);
      PutBool(block, "Is Locked", e.locked);  // a lock picked or opened with a key stays open
    } else if (e.isTrap && e.trapDisarmed) {
      PutBool(block, kTrapDisarmedProperty, true);  // a trap set off stays harmless
    }
    float frame[12];
    std::copy(file.instances[index].frame.begin(), file.instances[index].frame.begin() + 9, frame);
    frame[9] = static_cast<float>(e.cellX) * 0.25f;
    frame[10] = static_cast<float>(e.cellY) * 0.25f;
    frame[11] = static_cast<float>(e.cellZ) * 0.25f;
    block.PutFrame("frame", frame);
    // A unit turned since the load (a body lies the way it fell) keeps the way it faces.
    if (e.isActor && (block.Find("animationRotation") ||
                      e.facing != qs::ChooseDirection(file.instances[index], e.directions))) {
      block.PutInt("animationRotation", e.facing);
    }
    if (e.isCombatant) WriteCombatantState(e, block);
    file.instances[index].properties = std::move(block);
  }

  std::vector<qs::EntityInstance> kept;
  kept.reserve(file.instances.size());
  size_t keptLoaded = 0;
  for (size_t i = 0; i < file.instances.size(); ++i) {
    qs::EntityInstance& instance = file.instances[i];
    if (i < loaded && drop[i]) {
      if (instance.slot >= 1 && static_cast<size_t>(instance.slot) <= file.slots.size()) {
        file.slots[static_cast<size_t>(instance.slot) - 1].classIndex = qs::kEmptySlotClass;
      }
      continue;
    }
    if (i < loaded && replaced[i]) continue;  // its slot is empty or taken by a new instance
    kept.push_back(std::move(instance));
    if (i < loaded) ++keptLoaded;
  }
  // The file lists instances in slot order; new ones may sit in slots freed above. They come in
  // rising slots (the freed ones lowest first, then new ones), so a loaded file in slot order
  // only needs the two runs merged; the merge keeps equal slots in order as a stable sort would.
  const auto bySlot = [](const qs::EntityInstance& a, const qs::EntityInstance& b) { return a.slot < b.slot; };
  const auto added = kept.begin() + static_cast<std::ptrdiff_t>(keptLoaded);
  if (std::is_sorted(kept.begin(), added, bySlot) && std::is_sorted(added, kept.end(), bySlot)) {
    if (added != kept.end()) {
      std::inplace_merge(std::upper_bound(kept.begin(), added, *added, bySlot), added, kept.end(), bySlot);
    }
  } else {
    std::stable_sort(kept.begin(), kept.end(), bySlot);
  }
  file.instances = std::move(kept);
  file.slotCount = static_cast<uint16_t>(file.slots.size() + 1);
  file.liveCount = static_cast<uint16_t>(std::min<size_t>(file.instances.size(), 0xFFFF));

  const float seconds = static_cast<float>(tickCount) * 0.07f;
  const int32_t ticks = static_cast<int32_t>(std::clamp<int64_t>(tickCount, 0, std::numeric_limits<int32_t>::max()));
  const std::vector<uint8_t> prefix =
      qs::World::BuildSavePrefix(saveName.empty() ? missionPath : saveName, seconds, ticks, seconds, {}, {});
  return world.BuildSaveWorldOf(file, bytes, prefix, error);
}

}  // namespace game
