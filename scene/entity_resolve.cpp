// Turning the world's entity instances into live entities: the spawn point, the squad placed
// around it and written into the entity file, and one live entity per drawable instance.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "audio/audio.h"
#include "audio/sound_naming.h"
#include "resource/text_format.h"
#include "resource/util.h"
#include "rules/weapons.h"
#include "scene/colour.h"
#include "scene/property_source.h"
#include "scene/scene.h"
#include "scene/squad_path.h"
#include "rules/combat.h"

namespace qs {

// ResolveEntities leaves instances of these classes out of the live entities unless markers are to
// be shown.
bool IsEditorMarkerClass(std::string_view className) {
  return className == "WayPoint" || className == "Light" || className == "SpawnPoint";
}

}  // namespace qs

namespace game {

namespace {

// Squad members stand around the spawn point at these cell offsets (dx, dz), member i at i mod 8.
constexpr int32_t kRing[8][2] = {{0, -6}, {5, -4}, {6, 0}, {5, 4}, {0, 6}, {-5, 4}, {-6, 0}, {-5, -4}};

// The classes that lie on the ground as items.
constexpr const char* kItemClasses[] = {"Weapon",     "Ammo", "Armour", "Armor",       "Consumable", "SkillConsumable",
                                        "GenericItem", "Lockpick", "Keys", "Collectable", "Money",      "Trap"};

// Slot numbers are 16-bit: an entity file cannot hold more slot records than this.
constexpr size_t kMaxEntitySlots = 0xFFFE;

bool IsItemClass(const std::string& className) {
  for (const char* name : kItemClasses) {
    if (className == name) return true;
  }
  return false;
}

// The map holds positions in file.instances, so it has to be rebuilt after instances are removed,
// added or reordered. If two instances share a slot number, the later one is found.
void RebuildSlotMap(const qs::EntityFile& file, std::unordered_map<int, size_t>* bySlot) {
  bySlot->clear();
  for (size_t i = 0; i < file.instances.size(); ++i) (*bySlot)[file.instances[i].slot] = i;
}

// The number of voice variants "sound/game/<set>1Hit1" ... the mixer can find, 1 to 16.
int VoiceVariants(const qs::Audio* audio, const std::string& set) {
  if (!audio || !qs::snd::VoiceSetIsNumbered(set)) return 1;
  // Counting stops at the first missing number: with variants 1, 2 and 4 present the result is 2.
  int count = 0;
  while (count < 16 && !audio->Resolve("sound/game/" + set + std::to_string(count + 1) + "Hit1").empty()) ++count;
  return std::max(count, 1);
}

// Properties that neither block has leave the entity's defaults in place.
void ReadContainer(const PropertySource& source, LiveEntity& e) {
  e.isContainer = true;
  source.GetInt("Maximum Weight", &e.maxWeight);
  source.GetBool("Is Always Open", &e.alwaysOpen);
  source.GetBool("Is Open", &e.isOpen);
  source.GetBool("Is Locked", &e.locked);
  source.GetBool("Is Lockable", &e.lockable);
  source.GetInt("Chance to Unlock", &e.unlockChance);
  source.GetString("Action", &e.action);
  if (e.action.empty()) e.action = e.isOpen ? "Opened" : "Closed";
  if (e.alwaysOpen) e.isOpen = true;
}

void ReadVehicle(const PropertySource& source, LiveEntity& e) {
  e.isVehicle = true;
  LiveEntity::Drive& d = e.drive.Edit();
  source.GetNumber("Acceleration", &d.acceleration);
  source.GetNumber("Max Speed", &d.maxSpeed);
  source.GetNumber("Max Run Speed", &d.maxRunSpeed);
  source.GetNumber("Turning Rate", &d.turningRate);
  source.GetInt("Num Passangers", &d.passengerSeats);
  source.GetBool("Gunner Enabled", &d.gunnerEnabled);
  source.GetString("Vehicle Type", &d.vehicleType);
  const qs::Esh* block = source.For("Main Weapon");
  const qs::EshProp* weapon = block ? block->Find("Main Weapon") : nullptr;
  // The embedded entity starts after the first four payload bytes, so a payload of four bytes or
  // fewer holds no weapon.
  if (weapon && weapon->payload.size() > 4) {
    qs::Reader reader(weapon->payload.data() + 4, weapon->payload.size() - 4);
    qs::EntityBlock entity;
    std::string error;
    // A weapon that cannot be read is reported and the vehicle is still loaded. AttachTurrets can
    // later give a vehicle without a valid weapon that of a nearby turret.
    if (!entity.Read(reader, &error)) {
      qs::PrintVisible(stderr, "  vehicle main weapon: %s\n", error);
    } else if (!ReadWeapon(entity.properties, &e.mainWeapon.Edit())) {
      std::fprintf(stderr, "  vehicle main weapon '%s': %zu props, no modes\n",
                   qs::Visible(entity.className).c_str(), entity.properties.props.size());
    }
  }
  d.driveDone = true;
}

// The instance's own speech nodes, else the prototype's; a persona record only when there are any.
void ReadSpeech(const qs::Esh& own, const qs::Esh* proto, LiveEntity& e) {
  // The two nodes fall back separately: an instance with only its own click speech still takes the
  // prototype's random speech.
  std::string click, random;
  own.GetString("Click Speech", &click);
  if (click.empty() && proto) proto->GetString("Click Speech", &click);
  own.GetString("Random Speech", &random);
  if (random.empty() && proto) proto->GetString("Random Speech", &random);
  if (click.empty() && random.empty()) return;
  LiveEntity::Persona& persona = e.persona.Edit();
  persona.clickSpeech = std::move(click);
  persona.randomSpeech = std::move(random);
}

}  // namespace

// Completes a squad path: "scout" becomes "entities/recruits/scout.ent", while "entities/a/b.ent"
// is returned unchanged. Both tests are case-sensitive, so a path ending in ".ENT" gets ".ent"
// added.
std::string SquadEntPath(const std::string& path) {
  std::string full = path.compare(0, 9, "entities/") == 0 ? path : "entities/recruits/" + path;
  if (full.size() < 4 || full.compare(full.size() - 4, 4, ".ent") != 0) full += ".ent";
  return full;
}

// A reference is a property of type 12 whose first four bytes are a slot number and an id, both
// 16-bit with the low byte first: 05 00 12 00 means slot 5, id 18. Null is an ordinary result that
// callers have to handle. The pointer leads into world.entities.instances and is lost when that
// vector is rebuilt or grows.
const qs::EntityInstance* Scene::ResolveRef(const qs::Esh& block, std::string_view name) const {
  const qs::EshProp* prop = block.Find(name);
  if (!prop || prop->type != 12 || prop->payload.size() < 4 || instanceBySlot.empty()) return nullptr;
  const uint16_t slot = static_cast<uint16_t>(prop->payload[0] | prop->payload[1] << 8);
  const uint16_t id = static_cast<uint16_t>(prop->payload[2] | prop->payload[3] << 8);
  if (slot == 0) return nullptr;
  auto it = instanceBySlot.find(slot);
  if (it == instanceBySlot.end() || it->second >= world.entities.instances.size()) return nullptr;
  const qs::EntityInstance& instance = world.entities.instances[it->second];
  // The slot number alone is not enough: the instance found there must also carry the referenced
  // id, or the reference counts as unresolved.
  return instance.idB == id ? &instance : nullptr;
}

// Runs in a fixed order: map the slots, find the spawn point, prepare the squad, exchange it for
// the player's actors in the entity file, then build the live entities from the resulting
// instances. The squad has to be in the file before the last step, because it becomes live through
// the same loop as everything else.
void Scene::ResolveEntities() {
  qs::EntityFile& file = world.entities;
  RebuildSlotMap(file, &instanceBySlot);
  LoadRaceTables();

  for (const qs::EntityInstance& instance : file.instances) {
    // The first spawn point with a frame decides both the player's team and the place; later ones
    // are ignored. Without one, no squad is prepared.
    if (instance.className != "SpawnPoint" || !instance.hasFrame) continue;
    playerTeam = instance.playerIndex;
    spawnX = instance.cellX;
    spawnY = instance.cellY;
    spawnZ = instance.cellZ;
    hasSpawn = true;
    break;
  }

  std::vector<qs::EntityInstance> members;
  if (!options.squadPaths.empty() && hasSpawn) {
    for (size_t i = 0; i < options.squadPaths.size(); ++i) {
      qs::EntityInstance m;
      // Negative slots are placeholders until the member is inserted below and receives its real
      // slot number.
      m.slot = -1 - static_cast<int32_t>(i);
      m.classIndex = -1;
      m.className = "Actor";
      m.entPath = SquadEntPath(options.squadPaths[i]);
      m.hasFrame = true;
      // With the spawn point at x 100, z 50, member 1 stands at x 105, z 46. Member 8 gets the
      // same cell as member 0. The sums are made in 64 bits and limited, so a spawn point near the
      // integer limits cannot overflow.
      m.cellX = ClampToInt32(int64_t{spawnX} + kRing[i % 8][0]);
      m.cellY = spawnY;
      m.cellZ = ClampToInt32(int64_t{spawnZ} + kRing[i % 8][1]);
      // A cell is a quarter of a world unit: cell 6 lies at 1.5.
      m.frame[9] = static_cast<float>(m.cellX) * 0.25f;
      m.frame[10] = static_cast<float>(m.cellY) * 0.25f;
      m.frame[11] = static_cast<float>(m.cellZ) * 0.25f;
      m.hasAnimationRotation = true;
      m.animationRotation = static_cast<int32_t>(i % 8);
      m.playerIndex = playerTeam;
      std::string error;
      const qs::EntProto* proto = protos->Get(m.entPath, &error);
      if (!proto) {
        // A campaign's squad paths come from its save: their bytes are escaped.
        std::fprintf(stderr, "  SQUAD %s: %s\n", qs::Visible(options.squadPaths[i]).c_str(),
                     qs::Visible(error).c_str());
        // The skipped member's place on the ring stays empty, since i counts the paths and not the
        // members made.
        continue;
      }
      for (int c = 0; c < 4; ++c) {
        m.hasColour[c] = proto->block.properties.GetColour(qs::kEntityColourNames[c], m.colours[c].data());
      }
      members.push_back(std::move(m));
    }
  }

  // Instances from this index on are the squad's; none when no squad was placed.
  std::optional<size_t> firstSquad;
  // The player's actors that came with the file are removed here. With campaignStart this happens
  // even when no squad paths are given.
  if ((options.campaignStart || !options.squadPaths.empty()) && playerTeam >= 0) {
    std::vector<qs::EntityInstance> kept;
    kept.reserve(file.instances.size());
    for (qs::EntityInstance& instance : file.instances) {
      if (instance.className == "Actor" && instance.playerIndex == playerTeam) {
        // Slot numbers start at 1, so slot n is record n - 1. The record is marked empty and not
        // erased: erasing it would shift the later records away from the slot numbers that
        // instances and references use.
        if (instance.slot >= 1 && static_cast<size_t>(instance.slot) <= file.slots.size()) {
          file.slots[instance.slot - 1].classIndex = qs::kEmptySlotClass;
        }
        continue;
      }
      kept.push_back(std::move(instance));
    }
    // From here until RebuildSlotMap below, instanceBySlot still holds the old positions, so
    // ResolveRef must not be used in between.
    file.instances = std::move(kept);
    int actorClass = -1;
    for (size_t i = 0; i < file.classNames.size(); ++i) {
      if (file.classNames[i] == "Actor") {
        actorClass = static_cast<int>(i);
        break;
      }
    }
    firstSquad = file.instances.size();
    for (qs::EntityInstance& m : members) {
      // A slot record needs the index of the "Actor" class. If the file does not list that class,
      // or its slot table is full, the remaining members are not inserted.
      if (actorClass < 0 || file.slots.size() >= kMaxEntitySlots) break;
      const qs::EntProto* proto = protos->Get(m.entPath, nullptr);
      if (!proto) continue;
      // The member starts with all of its prototype's properties. The placement values are written
      // afterwards so that they win over any the prototype has.
      m.properties = proto->block.properties;
      m.properties.PutFrame("frame", m.frame.data());
      m.properties.PutString("EntPath", m.entPath, qs::kEshString);
      m.properties.PutInt("Player Index", m.playerIndex);
      if (m.hasAnimationRotation) m.properties.PutInt("animationRotation", m.animationRotation);
      file.slots.push_back(qs::EntitySlot{0, 0, static_cast<uint16_t>(actorClass)});
      // Read after the push, the size is the new record's number counted from 1: with 40 records
      // before, the member gets slot 41.
      m.slot = static_cast<int32_t>(file.slots.size());
      m.classIndex = actorClass;
      m.className = "Actor";
      file.instances.push_back(m);
    }
    // The stored count is one more than the number of records. At kMaxEntitySlots records it is
    // 0xFFFF, the largest value that 16 bits hold.
    file.slotCount = static_cast<uint16_t>(file.slots.size() + 1);
    file.liveCount = static_cast<uint16_t>(std::min<size_t>(file.instances.size(), 0xFFFF));
    squadInserted = static_cast<int64_t>(file.instances.size() - *firstSquad);
    RebuildSlotMap(file, &instanceBySlot);
  }

  // At most one live entity per instance: one allocation, and no moves of entities as it grows.
  entities.reserve(entities.size() + file.instances.size());
  for (size_t j = 0; j < file.instances.size(); ++j) {
    // The override from the prototype is applied to a copy, so the instance in the world's file
    // keeps its own values.
    qs::EntityInstance copy = file.instances[j];
    if (!copy.hasFrame || (!options.showMarkers && qs::IsEditorMarkerClass(copy.className))) continue;
    const qs::EntProto* proto = protos->Get(copy.entPath, nullptr);
    qs::ApplyEntOverride(proto, &copy);
    if (copy.sprite.empty()) continue;
    qs::LoadedSprite* loaded = sprites->Get(copy.sprite);
    if (!loaded->ok) continue;
    std::string location;
    if (spriteIndex->Find(qs::NormaliseSpriteName(copy.sprite), &location)) assetFiles.push_back(location);
    if (entityIndex->Find(copy.entPath, &location)) assetFiles.push_back(location);
    const qs::SpritePick pick = qs::PickSprite(loaded->sprite, copy);
    // An instance that fails any of the checks up to here gets no live entity, so positions in
    // entities and in file.instances can differ; instanceIndex links the two.
    if (!pick.ok || !loaded->sprite.LoadCollectionImages(loaded->bytes, pick.collection)) continue;

    // Built in place: the reserve above keeps the reference valid.
    LiveEntity& e = entities.emplace_back();
    e.instanceIndex = static_cast<int64_t>(j);
    e.className = copy.className;
    e.entPath = copy.entPath;
    e.spriteName = copy.sprite;
    e.tag = copy.tagName;
    const qs::Esh* protoBlock = proto ? &proto->block.properties : nullptr;
    ReadSpeech(copy.properties, protoBlock, e);
    e.name = !copy.tagName.empty() ? copy.tagName : copy.displayName;
    if (e.name.empty()) e.name = !copy.internalName.empty() ? copy.internalName : copy.className;

    e.sprite = loaded;
    e.sequence = pick.sequence;
    e.sequenceName = pick.sequenceName;
    e.collection = pick.collection;
    e.frame = pick.frame;
    e.facing = pick.direction;
    e.directions = pick.directions;
    e.spriteOrigin = {loaded->sprite.OriginX(), loaded->sprite.OriginY()};
    const uint8_t* footprint = loaded->sprite.headerBytes;
    // A zero byte in the sprite header stands for the default size in that direction: 4 wide, 12
    // high, 4 deep.
    e.footprintW = footprint[0] ? footprint[0] : 4;
    e.footprintH = footprint[1] ? footprint[1] : 12;
    e.footprintD = footprint[2] ? footprint[2] : 4;
    e.isActor = copy.className == "Actor";
    e.isDoor = copy.className == "Door" || copy.className == "RotatingDoor";
    if (e.isDoor) {
      e.action = "Closed";
      e.doorOpen = false;
    }
    e.cellX = copy.cellX;
    e.cellY = copy.cellY;
    e.cellZ = copy.cellZ;
    e.worldX = copy.frame[9];
    e.worldY = copy.frame[10];
    e.worldZ = copy.frame[11];
    const int64_t x = e.cellX, y = e.cellY, z = e.cellZ;
    // Projects the cell to the screen. Cell (10, 2, 4) gives x = 6 * 6 = 36 and y = -14 - 42 =
    // -56, so one cell of height moves the entity up by 7 pixels.
    e.screenBase = {ClampToInt32(6 * (x - z)), ClampToInt32(-7 * y - 3 * (x + z))};
    if (e.isActor) {
      const std::string set = qs::snd::ActorVoiceSet(e.spriteName, "");
      e.voice = qs::snd::ActorVoice(e.spriteName, e.name, "", VoiceVariants(audio, set));
    }
    // A fixed box of 4 by 12 by 4 cells, whatever the sprite's footprint: an entity at (10, 0, 4)
    // gets 8, 0, 2 to 12, 12, 6.
    e.box = {ClampToInt32(x - 2), e.cellY, ClampToInt32(z - 2), ClampToInt32(x + 2), ClampToInt32(y + 12), ClampToInt32(z + 2)};
    std::array<qs::DrawTint, 4> tints = {};
    qs::BuildLayerTints(copy, options.renderFactors.data(), nullptr, true, tints.data());
    if (tints != *e.tints) e.tints = tints;
    e.posture = copy.posture.empty() ? "Stand" : copy.posture;
    e.program = RawTable(e, e.sequence);
    e.programPos = -1;
    e.frameDelay = 66;
    e.nextFrameMs = 0;
    int frameWords = 0;
    // Only script entries with a value of 0 or more count as frames. An entity needs two of them
    // to be animated, even if both show the same frame.
    for (const qs::Frame& entry : loaded->sprite.sequences[e.sequence].script) frameWords += entry.value >= 0;
    e.animated = frameWords >= 2;
    e.team = copy.playerIndex;
    if (e.isActor) LoadCombatant(e, copy.properties, proto);

    const PropertySource source{copy.properties, protoBlock};
    if (copy.className == "Container") {
      ReadContainer(source, e);
      if (const qs::EntityInstance* list = ResolveRef(copy.properties, "Inventory")) {
        // The reference leads to an instance whose own properties hold the item list. If it does
        // not resolve, nothing is added to the container.
        ReadInventoryList(list->properties, &e.inventory);
      }
    } else if (copy.className == "Trap" || copy.className == "Mine") {
      // This branch has to stay ahead of the item test, because kItemClasses also lists "Trap" and
      // would turn a trap into a ground item.
      e.isTrap = true;
      e.trapped = true;  // armed until disarmed or set off
      source.GetBool(kTrapDisarmedProperty, &e.trapDisarmed);
    } else if (e.isActor || e.isDoor) {
      // Completed above.
    } else if (copy.className == "Vehicle") {
      ReadVehicle(source, e);
    } else if (IsItemClass(copy.className)) {
      e.isGroundItem = true;
      ReadItemInstance(copy, &e.groundItem.Edit());
      source.GetBool("Lootable", &e.lootable);
      // The item's name replaces the one chosen earlier from the tag or display name.
      if (!e.groundItem->displayName.empty()) e.name = e.groundItem->displayName;
    } else if (copy.className == "VehicleWeapon") {
      if (protoBlock) ReadWeapon(*protoBlock, &e.mainWeapon.Edit());
      ReadWeapon(copy.properties, &e.mainWeapon.Edit());
      e.isTurret = true;
    }

    // Squad instances are recognised by their position at the end of the file's list. The squad
    // itself stores positions in entities, and a member whose sprite failed to load is absent from
    // it.
    if (firstSquad && j >= *firstSquad) squad.push_back(static_cast<int32_t>(entities.size() - 1));
  }

  for (LiveEntity& e : entities) {
    // An actor loaded as dead is put at the end of its death animation, so that it lies there from
    // the start. When the animation cannot be set, the actor keeps the frame it was given.
    if (!e.dead || !e.isActor || !SetAnimationType(e, "Death")) continue;
    e.action = "Death";
    EndAnimationSequence(e);
  }

  // In a saved world without a newly inserted squad, the player's actors already in the file form
  // the squad, in entity order.
  if (squad.empty() && options.saveWorld && playerTeam >= 0) {
    for (size_t i = 0; i < entities.size(); ++i) {
      const LiveEntity& e = entities[i];
      if (e.isActor && e.team == playerTeam && !e.isTurret) squad.push_back(static_cast<int32_t>(i));
    }
  }
}

// Arms a vehicle with the weapon of a turret beside it. Needs the complete entity list, since a
// turret may come before or after its vehicle. The turret keeps its own weapon.
void Scene::AttachTurrets() {
  for (size_t t = 0; t < entities.size(); ++t) {
    const LiveEntity& turret = entities[t];
    if (!turret.isTurret || !turret.mainWeapon->valid) continue;
    int best = -1;
    // A squared distance, so the vehicle must be less than 64 cells away, height ignored. Offsets
    // of 40 and 30 give 2500 and pass; 64 and 0 give 4096 and do not. At equal distance the
    // earlier vehicle wins.
    int64_t bestDistance = 4096;
    for (size_t v = 0; v < entities.size(); ++v) {
      const LiveEntity& vehicle = entities[v];
      if (!vehicle.isVehicle) continue;
      const int64_t dx = int64_t{vehicle.cellX} - turret.cellX;
      const int64_t dz = int64_t{vehicle.cellZ} - turret.cellZ;
      // Cells come from the file: a square beyond 62 bits cannot be near anyway.
      if (dx > 3037000499 || dx < -3037000499 || dz > 3037000499 || dz < -3037000499) continue;
      const int64_t distance = dx * dx + dz * dz;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(v);
      }
    }
    // Only the nearest vehicle is considered: if it already has a valid weapon, the turret is not
    // passed on to the next one. When two turrets stand by one vehicle, the first keeps the place.
    if (best < 0 || entities[best].mainWeapon->valid) continue;
    entities[best].mainWeapon = turret.mainWeapon;
    entities[best].drive.Edit().gunnerEnabled = true;
  }
}

// Rebuilds the marks from nothing, so an entity that has moved or no longer has a body leaves no
// trace at its old place. The marks are only as recent as the last call.
void Scene::RefreshDynamicBlockers() {
  nav.ClearDynamic();
  for (const LiveEntity& e : entities) {
    if (!e.HasBody()) continue;
    nav.MarkActor(e.cellX, e.cellY, e.cellZ, e.footprintW, e.footprintH, e.footprintD);
  }
}

// Brings the anchor, layers and screen box in line with the entity's current frame, facing and
// screenBase. When those do not name a valid cell of the collection, it returns early and the
// previous picture stays.
void Scene::RefreshEntityFrame(LiveEntity& e) {
  if (!e.sprite || e.collection < 0 || static_cast<size_t>(e.collection) >= e.sprite->sprite.collections.size()) {
    return;
  }
  qs::Collection& collection = e.sprite->sprite.collections[e.collection];
  // Cells are stored frame by frame with all directions of a frame together: frame 3, facing 2 of
  // 8 directions is cell 26.
  const int64_t cell = int64_t{e.frame} * collection.directions + e.facing;
  if (e.frame < 0 || e.facing < 0 || cell < 0 || cell >= static_cast<int64_t>(collection.rects.size())) return;
  const qs::Rect& rect = collection.rects[cell];
  e.anchor = {ClampToInt32(int64_t{e.screenBase[0]} + rect.x0 - e.spriteOrigin[0]),
              ClampToInt32(int64_t{e.screenBase[1]} + rect.y0 - e.spriteOrigin[1])};
  bool any = false;
  for (int layer = 0; layer < 4; ++layer) {
    LiveEntity::Layer& out = e.layers[layer];
    // Clears what the last frame left, including the pointer to its baked image, so a layer that
    // this frame lacks stays off.
    out = LiveEntity::Layer();
    const qs::LayerImage* slot = collection.Slot(e.frame, e.facing, layer);
    if (!slot) continue;
    const Bitmap* bitmap = DecodeImage(e, collection, layer);
    if (!bitmap) continue;
    out.on = true;
    out.frame = bitmap;
    out.offsetX = slot->x;
    out.offsetY = slot->y;
    const int left = ClampToInt32(int64_t{e.anchor[0]} + slot->x);
    const int top = ClampToInt32(int64_t{e.anchor[1]} + slot->y);
    const int right = ClampToInt32(int64_t{left} + bitmap->width);
    const int bottom = ClampToInt32(int64_t{top} + bitmap->height);
    if (!any) {
      e.screenBox = {left, top, right, bottom};
      any = true;
    } else {
      // The box grows to the union of the layers shown: 10, 10, 30, 40 joined with 5, 20, 25, 50
      // gives 5, 10, 30, 50.
      e.screenBox = {std::min(e.screenBox[0], left), std::min(e.screenBox[1], top), std::max(e.screenBox[2], right),
                     std::max(e.screenBox[3], bottom)};
    }
  }
  // With no layer to show, the box shrinks to an empty one at the anchor instead of keeping the
  // last frame's extent.
  if (!any) e.screenBox = {e.anchor[0], e.anchor[1], e.anchor[0], e.anchor[1]};
  // The layers have just lost their baked images. Without this flag BakeEntity would return early
  // under unchanged light and leave them without any.
  e.rebake = true;
}

}  // namespace game
