// Entity resolution: the spawn point and the squad, live entities of each kind, references,
// turrets, markers, dead actors and frame refreshes.
#include <gtest/gtest.h>

#include "mission_fixture.h"

namespace game {
namespace {

using fixture::EshBuilder;
using fixture::MissionBuilder;

// Loads the mission with the given squad list and campaign flag. The lambda captures by reference,
// which holds because LoadMission runs it once, before Scene::Load and before this function
// returns; the list is copied into the options there.
std::unique_ptr<LoadedMission> WithSquad(const MissionBuilder& m, std::vector<std::string> squad,
                                         bool campaignStart = false) {
  return LoadMission(m, [&](SceneOptions& o) {
    o.squadPaths = squad;
    o.campaignStart = campaignStart;
  });
}

TEST(MissionEntities, SquadStandsOnTheRingAndIsWrittenIntoTheEntityFile) {
  // Three spellings of one prototype: a bare name, a full path and a file name with its extension.
  // With six more after "nobody" the list has ten entries, enough to run past the eight ring
  // offsets.
  std::vector<std::string> squad = {"rook", "entities/recruits/rook.ent", "rook.ent", "nobody"};
  for (int i = 0; i < 6; ++i) squad.push_back("rook");
  auto loaded = WithSquad(fixture::SampleMission(), squad);
  ASSERT_TRUE(loaded->ok) << loaded->error;
  const Scene& s = *loaded->scene;
  ASSERT_EQ(s.squad.size(), 9u);  // "nobody" has no prototype
  EXPECT_EQ(s.squadInserted, 9);
  // Member 3 was dropped; each member stands at the ring entry of its place in the given list.
  const int place[9] = {0, 1, 2, 4, 5, 6, 7, 8, 9};
  const int ring[8][2] = {{0, -6}, {5, -4}, {6, 0}, {5, 4}, {0, 6}, {-5, 4}, {-6, 0}, {-5, -4}};
  for (size_t k = 0; k < 9; ++k) {
    const LiveEntity& e = s.entities[s.squad[k]];
    // The spawn cell is (24, 24) and the offset index wraps at 8. For k = 7 the place is 8, so 8 %
    // 8 = 0 gives offset (0, -6) and cell (24, 18). The place in the given list counts, not the
    // index in s.squad, so a dropped name leaves its ring entry unused.
    EXPECT_EQ(e.cellX, 24 + ring[place[k] % 8][0]) << k;
    EXPECT_EQ(e.cellZ, 24 + ring[place[k] % 8][1]) << k;
    EXPECT_EQ(e.entPath, "entities/recruits/rook.ent");
    EXPECT_EQ(e.team, 0);
    // The facing is the same number as the ring entry, so it wraps with it: places 0 and 8 both
    // face 0.
    EXPECT_EQ(e.facing, place[k] % 8);
  }
  EXPECT_EQ(s.entities[s.squad[0]].cellZ, 24 - 6);
  EXPECT_EQ(s.entities[s.squad[1]].cellX, 29);
  EXPECT_EQ(s.entities[s.squad[7]].cellZ, 18);  // the ninth of the list reuses the first offset

  // The map's own player actor is gone from the instances and its slot is empty.
  EXPECT_EQ(Named(s, "mapHero"), nullptr);
  const qs::EntityFile& file = s.world.entities;
  // Slot numbers start at 1 while the vector starts at 0, so slots[2] is slot number 3. The slot
  // is emptied, not erased, because erasing it would shift the number of each later slot and break
  // references to them.
  EXPECT_EQ(file.slots[2].classIndex, qs::kEmptySlotClass);
  // The count is one more than the vector's size, as it also covers slot number 0, which has no
  // entry in the vector.
  EXPECT_EQ(file.slotCount, file.slots.size() + 1);
  EXPECT_EQ(file.liveCount, file.instances.size());
  // Squad members are appended, so the last instance is the last member of the list: place 9, ring
  // entry 1, cell x 24 + 5 = 29.
  const qs::EntityInstance& last = file.instances.back();
  EXPECT_EQ(last.slot, static_cast<int32_t>(file.slots.size()));
  EXPECT_EQ(file.classNames[file.slots.back().classIndex], "Actor");
  std::string path;
  ASSERT_TRUE(last.properties.GetString("EntPath", &path));
  EXPECT_EQ(path, "entities/recruits/rook.ent");
  int32_t value = -1;
  ASSERT_TRUE(last.properties.GetInt("animationRotation", &value));
  EXPECT_EQ(value, 9 % 8);
  ASSERT_TRUE(last.properties.GetInt("Player Index", &value));
  EXPECT_EQ(value, 0);
  float frame[12];
  ASSERT_TRUE(last.properties.GetFrame("frame", frame));
  // Element 9 of the frame holds the x position, at a quarter unit per cell: cell 29 becomes 7.25.
  EXPECT_FLOAT_EQ(frame[9], 29 * 0.25f);
  // The slot lookup has to learn of inserted instances too, or a reference to a squad member would
  // not resolve through it.
  EXPECT_EQ(s.instanceBySlot.at(last.slot), file.instances.size() - 1);
}

TEST(MissionEntities, CampaignStartDropsThePlayersActorsWithoutASquad) {
  auto loaded = WithSquad(fixture::SampleMission(), {}, true);
  ASSERT_TRUE(loaded->ok);
  // The flag alone removes the player's actor, though no squad takes its place. guard1, of team 1,
  // stays, so the removal goes by team and does not clear every actor.
  EXPECT_EQ(Named(*loaded->scene, "mapHero"), nullptr);
  EXPECT_NE(Named(*loaded->scene, "guard1"), nullptr);
  EXPECT_TRUE(loaded->scene->squad.empty());
  EXPECT_EQ(loaded->scene->squadInserted, 0);
}

TEST(MissionEntities, NoSquadMembersWhenThePlayerHasNoTeam) {
  MissionBuilder m = fixture::SampleMission();
  MissionBuilder noTeam = m;
  // Replacing only the entity list keeps the sample's map and prototypes, so "rook" could still be
  // resolved and the empty squad comes from the missing team.
  noTeam.entities = fixture::EntityListBuilder();
  noTeam.SpawnPoint({24, 0, 24}, -1);
  // This actor's index of -1 equals the spawn point's. It must not be taken for a squad member,
  // since -1 on both sides means no team and not a shared one.
  noTeam.Actor("entities/units/soldier.ent", {8, 0, 8}, -1, EshBuilder().String("Tag Name", "loner"));
  auto loaded = WithSquad(noTeam, {"rook"});
  ASSERT_TRUE(loaded->ok);
  EXPECT_TRUE(loaded->scene->hasSpawn);
  EXPECT_TRUE(loaded->scene->squad.empty());
  EXPECT_EQ(loaded->scene->entities.size(), 1u);

  MissionBuilder noSpawn = m;
  noSpawn.entities = fixture::EntityListBuilder();
  // Team 0 is the player's team in the sample, but without a spawn point nothing says so here: the
  // actor is loaded as an ordinary entity, and "rook" has no place to stand.
  noSpawn.Actor("entities/units/soldier.ent", {8, 0, 8}, 0);
  auto plain = WithSquad(noSpawn, {"rook"});
  EXPECT_FALSE(plain->scene->hasSpawn);
  EXPECT_TRUE(plain->scene->squad.empty());
  EXPECT_EQ(plain->scene->entities.size(), 1u);
}

TEST(MissionEntities, KindsOfEntities) {
  auto loaded = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(loaded->ok);
  const Scene& s = *loaded->scene;
  const LiveEntity* guard = Named(s, "guard1");
  ASSERT_NE(guard, nullptr);
  EXPECT_TRUE(guard->isActor);
  EXPECT_TRUE(guard->isCombatant);
  EXPECT_EQ(guard->team, 1);
  // The box holds the minimum corner, then the maximum: 4 x 4 cells around cell (8, 8), from
  // height 0 to 12.
  EXPECT_EQ(guard->box, (std::array<int, 6>{6, 0, 6, 10, 12, 10}));
  EXPECT_EQ(guard->screenBase, (std::array<int, 2>{0, -48}));
  EXPECT_EQ(guard->sequenceName, "default");
  ASSERT_NE(guard->program, nullptr);
  EXPECT_EQ(*guard->program, (std::vector<int16_t>{0, 1, -4}));
  EXPECT_TRUE(guard->layers[0].on);
  EXPECT_LE(guard->screenBox[0], guard->screenBox[2]);

  // Named compares the tag and the name, so entities without a tag are found by name: here a class
  // name, further down also a display name such as "Sarn Rifle".
  const LiveEntity* crate = Named(s, "Container");
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->isContainer);
  EXPECT_TRUE(crate->locked);  // from the prototype
  EXPECT_EQ(crate->maxWeight, 50);
  EXPECT_EQ(crate->action, "Closed");
  ASSERT_EQ(crate->inventory.size(), 1u);
  EXPECT_EQ(crate->inventory[0].displayName, "Sarn Rifle");
  EXPECT_TRUE(crate->inventory[0].weapon->valid);
  EXPECT_EQ(crate->footprintW, 4);

  const LiveEntity* rifle = Named(s, "Sarn Rifle");
  ASSERT_NE(rifle, nullptr);
  EXPECT_TRUE(rifle->isGroundItem);
  EXPECT_TRUE(rifle->lootable);
  EXPECT_EQ(rifle->groundItem->itemType, "Rifle");

  const LiveEntity* door = Named(s, "Door");
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->isDoor);
  EXPECT_EQ(door->action, "Closed");

  const LiveEntity* jeep = Named(s, "Vehicle");
  ASSERT_NE(jeep, nullptr);
  EXPECT_TRUE(jeep->isVehicle);
  EXPECT_FLOAT_EQ(jeep->drive->maxSpeed, 6.5f);
  EXPECT_EQ(jeep->drive->passengerSeats, 3);
  EXPECT_EQ(jeep->footprintW, 8);
  EXPECT_TRUE(jeep->mainWeapon->valid);  // the turret two cells away
  EXPECT_EQ(jeep->mainWeapon->displayName, "Jeep Gun");
  EXPECT_TRUE(jeep->drive->gunnerEnabled);
  // The mounted gun lends its weapon to the jeep but stays a live entity of its own, marked as a
  // turret.
  const LiveEntity* gun = Named(s, "Jeep Gun");
  ASSERT_NE(gun, nullptr);
  EXPECT_TRUE(gun->isTurret);

  // Markers are left out unless asked for; the light still lights the scene.
  EXPECT_EQ(Named(s, "SpawnPoint"), nullptr);
  EXPECT_EQ(s.lighting.lights.size(), 1u);
}

TEST(MissionEntities, ContainersAndGroundItemsByTheSourceRule) {
  MissionBuilder m = fixture::SampleMission();
  // The two flags disagree on purpose. "Is Open" picks the action, so it stays "Closed", while "Is
  // Always Open" makes isOpen true in spite of it.
  m.Placed("Container", "entities/props/crate.ent", {40, 0, 40},
           EshBuilder().String("Tag Name", "open").Bool("Is Always Open", true).Bool("Is Open", false));
  EshBuilder wrongId;
  wrongId.String("Tag Name", "stale");
  fixture::Ref(wrongId, "Inventory", 5, 2);  // the list's slot with another identifier
  m.Placed("Container", "entities/props/crate.ent", {44, 0, 40}, wrongId);
  m.Placed("Weapon", "entities/weapons/rifle.ent", {44, 0, 44}, EshBuilder().Bool("Lootable", false));
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok);
  const LiveEntity* open = Named(*loaded->scene, "open");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->action, "Closed");
  EXPECT_TRUE(open->isOpen);
  const LiveEntity* stale = Named(*loaded->scene, "stale");
  ASSERT_NE(stale, nullptr);
  // A stale reference costs the container its contents but does not fail the load.
  EXPECT_TRUE(stale->inventory.empty());
  // The rifle was placed last and live entities follow the order of the file, so back() is that
  // rifle. Placing anything after it would make this line check another entity.
  EXPECT_FALSE(loaded->scene->entities.back().lootable);
}

TEST(MissionEntities, TurretsMountOnlyWithinSixtyFourCells) {
  // The two gaps straddle the limit, which is exclusive: 63 cells mounts the gun, 64 does not.
  // Both entities share z = 10, so the gap is the whole distance.
  for (int gap : {63, 64}) {
    MissionBuilder m = fixture::SampleMission();
    m.entities = fixture::EntityListBuilder();
    m.Placed("Vehicle", "entities/vehicles/jeep.ent", {0, 0, 10});
    m.Placed("VehicleWeapon", "entities/vehicles/gun.ent", {gap, 0, 10});
    auto loaded = LoadMission(m);
    ASSERT_TRUE(loaded->ok);
    // The list was rebuilt with the vehicle first, so entities[0] is the jeep.
    EXPECT_EQ(loaded->scene->entities[0].mainWeapon->valid, gap == 63) << gap;
  }
}

TEST(MissionEntities, MarkersWithSpritesShowOnlyWhenAsked) {
  MissionBuilder m = fixture::SampleMission();
  m.Prototype("entities/markers/lamp.ent", "Light", EshBuilder().String("Sprite", "sprites/props/crate"));
  m.Placed("Light", "entities/markers/lamp.ent", {2, 0, 2});
  auto hidden = LoadMission(m);
  auto shown = LoadMission(m, [](SceneOptions& o) { o.showMarkers = true; });
  EXPECT_EQ(Named(*hidden->scene, "Light"), nullptr);
  EXPECT_NE(Named(*shown->scene, "Light"), nullptr);
  // Two lights, the sample's and the lamp, even with markers hidden: lights are collected apart
  // from the live entities.
  EXPECT_EQ(hidden->scene->lighting.lights.size(), 2u);
  EXPECT_TRUE(shown->scene->hasSpawn);
}

TEST(MissionEntities, DeadActorsHoldTheLastFrameOfTheirDeath) {
  MissionBuilder m = fixture::SampleMission();
  m.Actor("entities/units/soldier.ent", {40, 0, 10}, 1,
          EshBuilder().String("Tag Name", "corpse").Nested("Current Attributes", EshBuilder().Int("hitPoints", 0)));
  auto loaded = LoadMission(m);
  ASSERT_TRUE(loaded->ok);
  const LiveEntity* corpse = Named(*loaded->scene, "corpse");
  ASSERT_NE(corpse, nullptr);
  EXPECT_TRUE(corpse->dead);
  EXPECT_EQ(corpse->hitPoints, 0);
  EXPECT_EQ(corpse->action, "Death");
  EXPECT_EQ(corpse->sequenceName, "Death");
  EXPECT_FALSE(corpse->animated);
  ASSERT_NE(corpse->program, nullptr);
  // The program rests on its last word, so one of three words would stop at position 2. With
  // animated false nothing moves it on from there.
  EXPECT_EQ(corpse->programPos, static_cast<int>(corpse->program->size()) - 1);
}

TEST(MissionEntities, FrameRefreshChecksWhatItIndexes) {
  auto loaded = LoadMission(fixture::SampleMission());
  ASSERT_TRUE(loaded->ok);
  Scene& s = *loaded->scene;
  LiveEntity& e = s.entities[0];
  const std::array<int, 4> box = e.screenBox;
  // Loading may have left the flag set, so it is cleared first; otherwise the check below could
  // not tell whether a refused refresh had set it.
  e.rebake = false;
  for (int collection : {-1, 5}) {
    e.collection = collection;
    s.RefreshEntityFrame(e);
  }
  // Each bad value is put right before the next is tried, so just one index is out of range per
  // call and each check is exercised alone.
  e.collection = 0;
  e.frame = -1;
  s.RefreshEntityFrame(e);
  e.frame = 0;
  e.facing = -3;
  s.RefreshEntityFrame(e);
  e.facing = 0;
  e.frame = 1000;
  s.RefreshEntityFrame(e);
  EXPECT_EQ(e.screenBox, box);
  EXPECT_FALSE(e.rebake);

  // This entity never went through a load, so it has no sprite data behind collection 0. The
  // refresh has to notice that before it indexes anything, and leaves the layers off.
  LiveEntity orphan;
  orphan.collection = 0;
  s.RefreshEntityFrame(orphan);
  EXPECT_FALSE(orphan.layers[0].on);

  // The counterpart of the refusals: with all three indexes valid the refresh does mark the
  // entity, so a function that did nothing would fail here.
  e.frame = 1;
  s.RefreshEntityFrame(e);
  EXPECT_TRUE(e.rebake);
}

TEST(MissionEntities, ResolveRefChecksSlotAndIdentifier) {
  auto loaded = LoadMission(fixture::SampleMission());
  const Scene& s = *loaded->scene;
  qs::Esh block;
  auto put = [&](const char* name, std::vector<uint8_t> payload, uint32_t type = 12) {
    block.props.push_back(qs::EshProp{name, type, std::move(payload), false});
  };
  // A reference is four bytes, two little-endian 16-bit values: the slot, then the identifier. {5,
  // 0, 1, 0} is slot 5 with identifier 1; type 12 is the property type accepted for it.
  put("good", {5, 0, 1, 0});
  put("wrongId", {5, 0, 2, 0});
  put("zero", {0, 0, 1, 0});
  put("short", {4, 0, 1});
  put("type", {4, 0, 1, 0}, 3);
  put("absent", {200, 0, 1, 0});
  const qs::EntityInstance* good = s.ResolveRef(block, "good");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->className, "InventoryList");
  // Each name breaks one condition: identifier, slot zero, length, property type, slot beyond the
  // table. "missing" was never put into the block, so there the property itself is absent.
  for (const char* name : {"wrongId", "zero", "short", "type", "absent", "missing"}) {
    EXPECT_EQ(s.ResolveRef(block, name), nullptr) << name;
  }
}

}  // namespace
}  // namespace game
