// The running mission written as a world save and loaded back: a played mission (a death, a
// looted crate, an item picked up, a unit moved, hurt and re-equipped) comes back entity by
// entity; and the save's own blocks for the details the writer decides.
#include <gtest/gtest.h>

#include <algorithm>

#include "mission_fixture.h"
#include "support/sample_game.h"

namespace game {
namespace {

// The sample mission with a vest to wear, a club, and a guard who starts with a pistol of
// his own in hand.
fixture::MissionBuilder SaveMission() {
  fixture::MissionBuilder m = fixture::SampleMission();
  m.Prototype("entities/armour/vest.ent", "Armour",
              fixture::EshBuilder().String("Display Name", "Vest").Int("Armor Class", 5).Float("Weight", 4));
  m.Prototype("entities/weapons/club.ent", "Weapon", fixture::WeaponProps("Club", 1, 4, 0));
  fixture::EshBuilder guard;
  guard.String("Tag Name", "guard2");
  fixture::SlotEntity(guard, "Hand1_", "Weapon", fixture::WeaponProps("Guard Pistol", 2, 6, 6, "9mm"));
  m.Actor("entities/units/soldier.ent", {40, 0, 40}, 1, guard);
  return m;
}

std::vector<std::string> PackNames(const LiveEntity& e) {
  std::vector<std::string> names;
  for (const LiveEntity::InvItem& item : e.inventory) names.push_back(item.displayName + " x" + std::to_string(item.count));
  return names;
}

TEST(WorldSave, APlayedMissionComesBackEntityByEntity) {
  auto loaded = LoadMission(SaveMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int hero = NamedIndex(s, "mapHero"), guard = NamedIndex(s, "guard1"), guard2 = NamedIndex(s, "guard2");
  const std::vector<int> containers = s.Containers();
  ASSERT_EQ(containers.size(), 1u);
  const int crate = containers[0];
  ASSERT_EQ(s.GroundItems().size(), 1u);
  const int ground = s.GroundItems()[0];
  ASSERT_EQ(s.entities[guard2].hand1->displayName, "Guard Pistol");

  // Play: pick up the rifle on the ground, loot the crate, wear a vest and hold a rifle, take
  // a wound and walk off; one guard dies, the other drops his pistol.
  s.PlaceEntity(hero, 16, 18);
  std::string m;
  ASSERT_TRUE(s.UseEntity(hero, ground, &m, nullptr)) << m;
  s.entities[crate].locked = false;
  EXPECT_EQ(s.TakeAll(crate, hero, &m), 1) << m;
  LiveEntity& h = s.entities[hero];
  h.hand1 = h.inventory[0].weapon;
  h.hand1Natural = false;
  h.loadedRounds = 3;
  h.armour.Edit().valid = true;
  h.armour.Edit().displayName = "Vest";
  h.armour.Edit().entPath = "entities/armour/vest.ent";
  h.hitPoints = 17;
  s.PlaceEntity(hero, 10, 40);
  s.entities[guard].dead = true;
  s.entities[guard].hitPoints = 0;
  LiveEntity& g2 = s.entities[guard2];
  g2.hand1 = *g2.punch;
  g2.hand1Natural = true;

  std::vector<uint8_t> save;
  ASSERT_TRUE(s.WriteWorldSave("slot one", &save, &m)) << m;
  auto back = LoadWithSave(*loaded, save, &m);
  ASSERT_TRUE(back) << m;
  Scene& r = *back;

  // Every entity but the rifle that was picked up, in the same order.
  ASSERT_EQ(r.entities.size(), s.entities.size() - 1);
  size_t j = 0;
  for (size_t i = 0; i < s.entities.size(); ++i) {
    const LiveEntity& before = s.entities[i];
    if (before.removed) continue;
    const LiveEntity& after = r.entities[j++];
    SCOPED_TRACE(before.name);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.className, before.className);
    EXPECT_EQ(std::make_tuple(after.cellX, after.cellY, after.cellZ),
              std::make_tuple(before.cellX, before.cellY, before.cellZ));
    EXPECT_EQ(after.dead, before.dead);
    EXPECT_EQ(after.hitPoints, before.hitPoints);
    EXPECT_EQ(after.locked, before.locked);
    EXPECT_EQ(PackNames(after), PackNames(before));
    if (!before.isCombatant) continue;
    EXPECT_EQ(after.hand1->valid, before.hand1->valid);
    EXPECT_EQ(after.hand1->displayName, before.hand1->displayName);
    EXPECT_EQ(after.hand1Natural, before.hand1Natural);
    EXPECT_EQ(after.hand2->displayName, before.hand2->displayName);
    EXPECT_EQ(after.armour->valid, before.armour->valid);
    EXPECT_EQ(after.armour->displayName, before.armour->displayName);
    if (before.hand1->valid && !before.hand1Natural) {
      EXPECT_EQ(after.loadedRounds, before.loadedRounds);
    }
  }
  EXPECT_EQ(PackNames(r.entities[static_cast<size_t>(NamedIndex(r, "mapHero"))]),
            (std::vector<std::string>{"Sarn Rifle x1", "Sarn Rifle x1"}));
  EXPECT_TRUE(r.GroundItems().empty());
  EXPECT_TRUE(r.entities[static_cast<size_t>(NamedIndex(r, "guard2"))].hand1Natural);
}

// A body saved and loaded again lies where and the way it fell, on the last frame of its death,
// and its ring is drawn round it.
TEST(WorldSave, ABodyComesBackAsItFell) {
  auto loaded = LoadMission(SaveMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int guard = NamedIndex(s, "guard1");
  ASSERT_GE(guard, 0);
  s.PlaceEntity(guard, 30, 36);
  LiveEntity& fell = s.entities[static_cast<size_t>(guard)];
  const int turned = (fell.facing + 3) % fell.directions;
  fell.facing = turned;
  s.KillEntity(guard, "", 10);
  for (int tick = 0; tick < 100; ++tick) s.Update(70);
  ASSERT_TRUE(fell.dead);
  ASSERT_EQ(fell.sequenceName, "Death");
  ASSERT_GE(fell.frame, 0);

  std::vector<uint8_t> save;
  std::string m;
  ASSERT_TRUE(s.WriteWorldSave("body", &save, &m)) << m;
  auto back = LoadWithSave(*loaded, save, &m);
  ASSERT_TRUE(back) << m;
  const LiveEntity& body = back->entities[static_cast<size_t>(NamedIndex(*back, "guard1"))];
  EXPECT_TRUE(body.dead);
  EXPECT_EQ(std::make_tuple(body.cellX, body.cellY, body.cellZ), std::make_tuple(fell.cellX, fell.cellY, fell.cellZ));
  EXPECT_EQ(body.sequenceName, "Death");
  EXPECT_EQ(body.facing, turned);
  EXPECT_EQ(body.frame, fell.frame);
  EXPECT_EQ(body.screenBox, fell.screenBox);
  EXPECT_TRUE(body.layers[0].on);

  // Saved again from the loaded mission, it stays so.
  ASSERT_TRUE(back->WriteWorldSave("body", &save, &m)) << m;
  auto again = LoadWithSave(*loaded, save, &m);
  ASSERT_TRUE(again) << m;
  const LiveEntity& still = again->entities[static_cast<size_t>(NamedIndex(*again, "guard1"))];
  EXPECT_EQ(std::make_tuple(still.facing, still.frame, still.screenBox),
            std::make_tuple(turned, fell.frame, fell.screenBox));
}

// The save's entity instances, read back by the world loader.
struct SavedWorld {
  qs::World world;
  const qs::EntityInstance* Tagged(const std::string& tag) const {
    for (const qs::EntityInstance& e : world.entities.instances) {
      if (e.tagName == tag) return &e;
    }
    return nullptr;
  }
  const qs::EntityInstance* BySlot(const qs::Esh& block, const char* name) const {
    const qs::EshProp* p = block.Find(name);
    if (!p || p->type != 12 || p->payload.size() != 4) return nullptr;
    const int slot = p->payload[0] | p->payload[1] << 8;
    for (const qs::EntityInstance& e : world.entities.instances) {
      if (e.slot == slot) return &e;
    }
    return nullptr;
  }
};

TEST(WorldSave, TheBlocksTheWriterDecides) {
  auto loaded = LoadMission(SaveMission());
  ASSERT_TRUE(loaded->ok) << loaded->error;
  Scene& s = *loaded->scene;
  const int hero = NamedIndex(s, "mapHero"), guard = NamedIndex(s, "guard1");
  std::string m;
  // Both hold a club (no magazine); the guard is dead; the hero stands between two cells.
  for (int who : {hero, guard}) {
    ASSERT_TRUE(s.protos);
    const qs::EntProto* club = s.protos->Get("entities/weapons/club.ent", &m);
    ASSERT_TRUE(club) << m;
    LiveEntity& e = s.entities[who];
    e.hand1 = WeaponDef();
    ASSERT_TRUE(ReadWeapon(club->block.properties, &e.hand1.Edit()));
    e.hand1.Edit().entPath = "entities/weapons/club.ent";
    e.hand1Natural = false;
  }
  s.entities[guard].dead = true;
  s.entities[hero].worldX += 0.1f;  // interpolated; the save keeps the cell
  s.tickCount = 100;

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(s.WriteWorldSave("", &bytes, &m)) << m;
  SavedWorld saved;
  ASSERT_TRUE(saved.world.LoadFromMemory(bytes, "save", &m)) << m;
  EXPECT_TRUE(saved.world.isSave);
  EXPECT_EQ(saved.world.saveName, s.missionPath);  // an empty save name names the mission

  const qs::EntityInstance* h = saved.Tagged("mapHero");
  const qs::EntityInstance* g = saved.Tagged("guard1");
  ASSERT_TRUE(h && g);
  const qs::EntityInstance* heroClub = saved.BySlot(h->properties, "Hand1");
  const qs::EntityInstance* guardClub = saved.BySlot(g->properties, "Hand1");
  ASSERT_TRUE(heroClub && guardClub);
  EXPECT_NE(heroClub, guardClub);
  EXPECT_EQ(std::abs(heroClub->slot - guardClub->slot), 1);  // consecutive, each its own
  EXPECT_EQ(heroClub->className, "Weapon");
  EXPECT_EQ(heroClub->entPath, "entities/weapons/club.ent");
  EXPECT_EQ(heroClub->properties.Find("Ammo"), nullptr);  // no magazine, no rounds
  EXPECT_FALSE(heroClub->hasFrame);

  qs::Esh current;
  ASSERT_TRUE(g->properties.GetNested("Current Attributes", &current, nullptr));
  int32_t hp = -1;
  EXPECT_TRUE(current.GetInt("hitPoints", &hp));
  EXPECT_EQ(hp, 0);
  const LiveEntity& he = s.entities[hero];
  EXPECT_EQ(h->frame[9], static_cast<float>(he.cellX) * 0.25f);
  EXPECT_EQ(h->frame[11], static_cast<float>(he.cellZ) * 0.25f);
}

// What a save must give back of a unit: rounds, hands, armour and pack, line by line.
std::vector<std::string> UnitLines(const Scene& s) {
  std::vector<std::string> lines;
  const auto weapon = [](const WeaponDef& w, bool natural) {
    return w.valid ? w.displayName + (natural ? " (natural)" : "") + " [" + w.entPath + "] mag " +
                         std::to_string(w.magazineCapacity) + " " + w.ammoType
                   : std::string("-");
  };
  for (const LiveEntity& e : s.entities) {
    if (!e.isCombatant) continue;
    lines.push_back(e.name + " ammo=" + std::to_string(e.loadedRounds) + "+" + std::to_string(e.spareRounds) +
                    " hand1=" + weapon(e.hand1, e.hand1Natural) + " hand2=" + weapon(e.hand2, e.hand2Natural) + " (" +
                    std::to_string(e.hand2Rounds) + ") armour=" + (e.armour->valid ? e.armour->displayName : "-") +
                    " ac=" + std::to_string(e.attributes->armorClass));
    for (const LiveEntity::InvItem& item : e.inventory) {
      lines.push_back("    " + item.className + " " + item.displayName + " x" + std::to_string(item.count) + " [" +
                      item.entPath + "] " + item.ammoType + " mag " + std::to_string(item.loadedRounds) +
                      (item.weapon->valid ? " weapon " + weapon(item.weapon, false) : "") +
                      (item.armour->valid ? " ac " + std::to_string(item.armour->armorClass) : ""));
    }
  }
  return lines;
}

// The sample game's mission played a little: a ranger has fired his rifle (defined inside his
// unit's file, as are every unit's weapon and rounds) and swapped it to his left hand for the
// footlocker's rifle and vest; the other has reloaded; a raider has fired.
std::unique_ptr<LoadedMission> PlayedSampleMission() {
  auto loaded = LoadMission(fixture::SampleGameMission());
  EXPECT_TRUE(loaded->ok) << loaded->error;
  if (!loaded->ok) return loaded;
  Scene& s = *loaded->scene;
  const int r1 = s.FindByTag("ranger1"), r2 = s.FindByTag("ranger2"), raider = s.FindByTag("raider1");
  const int locker = s.Containers().empty() ? -1 : s.Containers()[0];
  EXPECT_TRUE(r1 >= 0 && r2 >= 0 && raider >= 0 && locker >= 0);
  if (r1 < 0 || r2 < 0 || raider < 0 || locker < 0) return loaded;
  s.entities[r1].loadedRounds = 3;
  s.entities[raider].loadedRounds = 6;
  s.entities[r2].loadedRounds = 4;
  EXPECT_TRUE(s.ReloadWeapon(r2));
  std::string m;
  EXPECT_EQ(s.TakeAll(locker, r1, &m), 4) << m;
  EXPECT_TRUE(s.MoveItem(r1, 0, 1, &m)) << m;
  EXPECT_TRUE(s.MoveItem(r1, 3 + 2, 0, &m)) << m;  // the pack: rounds, kits, rifle, vest, ingots
  EXPECT_TRUE(s.MoveItem(r1, 3 + 2, 2, &m)) << m;
  return loaded;
}

TEST(WorldSave, UnitsComeBackWithTheirRoundsHandsArmourAndPack) {
  auto played = PlayedSampleMission();
  ASSERT_TRUE(played->ok);
  const Scene& s = *played->scene;
  const std::vector<std::string> before = UnitLines(s);
  EXPECT_NE(std::find(before.begin(), before.end(),
                      "ranger1 ammo=5+30 hand1=Long Rifle [entities/weapons/long_rifle.ent] mag 5 7mm "
                      "hand2=Sarn Rifle [] mag 10 7mm (3) armour=Leather Vest ac=12"),
            before.end());
  std::vector<uint8_t> save;
  std::string m;
  ASSERT_TRUE(s.WriteWorldSave("slot", &save, &m)) << m;
  auto back = LoadWithSave(*played, save, &m);
  ASSERT_TRUE(back) << m;
  EXPECT_EQ(UnitLines(*back), before);
}

TEST(WorldSave, SavingALoadedSaveWritesEachEntityOnce) {
  auto played = PlayedSampleMission();
  ASSERT_TRUE(played->ok);
  const std::vector<std::string> units = UnitLines(*played->scene);
  std::unique_ptr<Scene> current;
  const Scene* from = played->scene.get();
  size_t instances = 0, slots = 0;
  uint64_t stream = 0;
  for (int cycle = 0; cycle < 4; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    std::vector<uint8_t> save;
    std::string m;
    ASSERT_TRUE(from->WriteWorldSave("slot", &save, &m)) << m;
    qs::World saved;
    ASSERT_TRUE(saved.LoadFromMemory(save, "save", &m)) << m;
    if (cycle == 0) {
      instances = saved.entities.instances.size();
      slots = saved.entities.slots.size();
      stream = saved.streamSize;
    }
    EXPECT_EQ(saved.entities.instances.size(), instances);
    EXPECT_EQ(saved.entities.slots.size(), slots);
    EXPECT_EQ(saved.streamSize, stream);
    current = LoadWithSave(*played, save, &m);
    ASSERT_TRUE(current) << m;
    EXPECT_EQ(UnitLines(*current), units);
    from = current.get();
  }
}

TEST(WorldSave, AWorldWithoutAnEntityFileIsNotWritten) {
  Scene s;
  std::vector<uint8_t> bytes = {1, 2, 3};
  std::string m;
  EXPECT_FALSE(s.WriteWorldSave("x", &bytes, &m));
  EXPECT_EQ(m, "no <entity_file> section was parsed; nothing to write");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace game
