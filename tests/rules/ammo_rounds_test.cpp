// Every round in a loaded mission, counted in the magazines, the packs, the containers and on
// the ground, through sequences of transfers: no order makes rounds, only shots spend them,
// and a unit's spare rounds are always what its pack holds for the weapon in its hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scene/mission_fixture.h"

namespace game {
namespace {

using fixture::EshBuilder;

constexpr int kRoundsPackSlot = 3, kRoundsGroundSlot = -1;

// Two rangers with a rifle and 30 rounds each, a raider with a carbine of the same calibre and
// 16 rounds (weapons and rounds defined inside the unit files, as the game's own are), a
// locker holding 20 rounds of an ammunition entity, and a box of 15 of them on the ground.
fixture::MissionBuilder AmmoMission() {
  fixture::MissionBuilder m;
  const int16_t floor = m.FloorProto("tiles/ground/dirt.til");
  m.FloorArea(floor, 0, 0, 48, 48, 0);
  m.RaceTables().AiTable();
  m.Sprite("sprites/units/soldier.spr");
  m.Sprite("sprites/items/ammo.spr", fixture::FigureLook{1, 1, 8, 4, 0x806040, {}});
  m.Sprite("sprites/props/locker.spr", fixture::FigureLook{1, 1, 16, 12, 0x5a4a30, {4, 4, 4}});
  m.Prototype("entities/ammo/7mm.ent", "Ammo",
              EshBuilder().String("Display Name", "7mm box").String("Ammo Type", "7mm")
                  .String("Sprite", "sprites/items/ammo").Float("Weight", 0.01f));
  const auto unit = [&](const std::string& path, const std::string& weapon, int magazine, int rounds) {
    EshBuilder props;
    props.String("Sprite", "sprites/units/soldier").String("Race Type", "Human");
    props.Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
    fixture::SlotEntity(props, "Hand1", "Weapon", fixture::FirearmProps(weapon, 8, 20, magazine, "7mm", 3));
    fixture::SlotEntity(props, "Inventory", "Pack", fixture::AmmoPackProps("7mm", rounds));
    m.Prototype(path, "Actor", props);
  };
  unit("entities/units/ranger.ent", "Sarn Rifle", 10, 30);
  unit("entities/units/raider.ent", "Carbine", 8, 16);
  m.Prototype("entities/props/locker.ent", "Container",
              EshBuilder().String("Sprite", "sprites/props/locker").Bool("Is Always Open", true));

  m.SpawnPoint({10, 0, 4}, 0);
  m.Actor("entities/units/ranger.ent", {10, 0, 10}, 0, EshBuilder().String("Tag Name", "ranger1"));
  m.Actor("entities/units/ranger.ent", {14, 0, 10}, 0, EshBuilder().String("Tag Name", "ranger2"));
  m.Actor("entities/units/raider.ent", {30, 0, 30}, 1, EshBuilder().String("Tag Name", "raider"));
  EshBuilder list;
  list.Int("IListSz", 1).Int("ILinkCnt0", 20);
  fixture::Ref(list, "ILink0", m.Place("Ammo", EshBuilder().String("EntPath", "entities/ammo/7mm.ent")));
  EshBuilder locker;
  fixture::Ref(locker, "Inventory", m.Place("InventoryList", list));
  m.Placed("Container", "entities/props/locker.ent", {10, 0, 14}, locker);
  m.Placed("Ammo", "entities/ammo/7mm.ent", {20, 0, 4}, EshBuilder().Int("Count", 15));
  return m;
}

struct AmmoWorld {
  std::unique_ptr<LoadedMission> loaded = LoadMission(AmmoMission());
  Scene& s = *loaded->scene;
  int r1 = s.FindByTag("ranger1");
  int r2 = s.FindByTag("ranger2");
  int raider = s.FindByTag("raider");
  int locker = s.Containers().empty() ? -1 : s.Containers()[0];
  int ground = s.GroundItems().empty() ? -1 : s.GroundItems()[0];
  int64_t last = 0;
  int fired = 0;

  AmmoWorld() {
    EXPECT_TRUE(loaded->ok) << loaded->error;
    EXPECT_TRUE(r1 >= 0 && r2 >= 0 && raider >= 0 && locker >= 0 && ground >= 0);
    // Shots never kill here: a death has its own row.
    for (LiveEntity& e : s.entities) e.hitPoints = e.maxHitPoints = 1000000;
    last = Rounds();
  }

  LiveEntity& operator[](int i) { return s.entities[static_cast<size_t>(i)]; }

  static int64_t Magazine(const LiveEntity::InvItem& item) {
    if (item.className != "Weapon") return 0;
    return item.loadedRounds >= 0 ? item.loadedRounds : item.weapon->magazineCapacity;
  }
  static int64_t InItems(const std::vector<LiveEntity::InvItem>& items) {
    int64_t n = 0;
    for (const LiveEntity::InvItem& item : items) {
      n += (item.className == "Ammo" ? std::max(item.count, 0) : 0) + Magazine(item);
    }
    return n;
  }
  // Magazines, packs, containers and the ground.
  int64_t Rounds() const {
    int64_t n = 0;
    for (const LiveEntity& e : s.entities) {
      if (e.removed) continue;
      if (e.isCombatant && e.hand1->valid && !e.hand1Natural) n += e.loadedRounds;
      if (e.isCombatant && e.hand2->valid && !e.hand2Natural) n += e.hand2Rounds;
      n += InItems(e.inventory);
      if (e.isGroundItem) n += InItems({*e.groundItem});
    }
    return n;
  }
  // What a unit's pack holds for the weapon in its hand.
  static int PackFor(const LiveEntity& e) {
    int n = 0;
    for (const LiveEntity::InvItem& item : e.inventory) {
      if (item.className == "Ammo" && !e.hand1->ammoType.empty() && item.ammoType == e.hand1->ammoType) n += item.count;
    }
    return n;
  }

  // After every step: no rounds from nothing, and every unit's spare rounds in its pack.
  void Step(const std::string& what) {
    const int64_t now = Rounds();
    EXPECT_LE(now, last) << what << ": rounds from nothing";
    last = now;
    for (const LiveEntity& e : s.entities) {
      if (e.isCombatant) {
        EXPECT_EQ(e.spareRounds, PackFor(e)) << what << ": " << e.name;
      }
    }
  }

  // Single shots from a loaded weapon, each one round.
  void Fire(int shooter, int target, int shots) {
    for (int i = 0; i < shots; ++i) {
      (*this)[shooter].actionPoints = 100;
      ASSERT_GT((*this)[shooter].loadedRounds, 0);
      std::string error;
      ASSERT_TRUE(s.OrderAttack(shooter, target, &error)) << error;
      ++fired;
    }
    Step("firing");
  }
  bool Reload(int who) {
    (*this)[who].actionPoints = 100;
    const bool ok = s.ReloadWeapon(who);
    Step("reload");
    return ok;
  }
  int PackIndex(int who, const std::string& name) {
    const std::vector<LiveEntity::InvItem>& pack = (*this)[who].inventory;
    for (size_t i = 0; i < pack.size(); ++i) {
      if (pack[i].displayName == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << name << " not in the pack of " << (*this)[who].name;
    return -1;
  }
};

TEST(AmmoRounds, NoTransferMakesRoundsAndOnlyShotsSpendThem) {
  struct Sequence {
    const char* what;
    std::function<void(AmmoWorld&)> play;
    int leftPlay;  // rounds that leave play by the rules: what is dropped on the ground
    bool death;    // a corpse keeps only part of its pack
  };
  const Sequence sequences[] = {
      {"put, then take back",
       [](AmmoWorld& w) {
         ASSERT_TRUE(w.s.TransferItem(w.r1, w.locker, w.PackIndex(w.r1, "7mm rounds"), 0, nullptr));
         w.Step("put");
         EXPECT_EQ(w[w.r1].spareRounds, 0);
         w.Fire(w.r1, w.raider, 3);
         EXPECT_FALSE(w.Reload(w.r1));  // the rounds are in the locker
         ASSERT_TRUE(w.s.TransferItem(w.locker, w.r1, w.PackIndex(w.locker, "7mm rounds"), 0, nullptr));
         w.Step("take");
         EXPECT_TRUE(w.Reload(w.r1));
         EXPECT_EQ(w.s.log.back(), "ranger1 reloads Sarn Rifle: 3 rounds (27 left in pack), 2 AP");
       },
       0, false},
      {"take-all from the locker, and the rounds are usable",
       [](AmmoWorld& w) {
         EXPECT_EQ(w.s.TakeAll(w.locker, w.r2, nullptr), 1);
         w.Step("take-all");
         EXPECT_EQ(w[w.r2].spareRounds, 50);
         w.Fire(w.r2, w.raider, 10);
         EXPECT_TRUE(w.Reload(w.r2));  // first entries first: 30 - 10 left of the unit's own
         EXPECT_EQ(w[w.r2].inventory[0].count, 20);
         EXPECT_EQ(w[w.r2].inventory[1].count, 20);
       },
       0, false},
      {"steal",
       [](AmmoWorld& w) {
         w[w.r1].attributes.Edit().skills[kSteal] = 1000;
         ASSERT_TRUE(w.s.PlaceEntity(w.r1, 30, 28));
         std::string message;
         ASSERT_TRUE(w.s.UseSkill(w.r1, "steal", w.raider, &message)) << message;
         w.Step("steal");
         EXPECT_EQ(w[w.r1].spareRounds, 46);
         EXPECT_EQ(w[w.raider].spareRounds, 0);
         EXPECT_EQ(w[w.r2].spareRounds, 30);  // a bystander keeps his
       },
       0, false},
      {"drop",
       [](AmmoWorld& w) {
         ASSERT_TRUE(w.s.MoveItem(w.r1, kRoundsPackSlot + w.PackIndex(w.r1, "7mm rounds"), kRoundsGroundSlot, nullptr));
         w.Step("drop");
         EXPECT_EQ(w[w.r1].spareRounds, 0);
         w.Fire(w.r1, w.raider, 1);
         EXPECT_FALSE(w.Reload(w.r1));
       },
       30, false},
      {"pick up",
       [](AmmoWorld& w) {
         ASSERT_TRUE(w.s.PlaceEntity(w.r1, 20, 6));
         std::string error;
         ASSERT_TRUE(w.s.UseEntity(w.r1, w.ground, &error, nullptr)) << error;
         w.Step("pick up");
         EXPECT_EQ(w[w.r1].spareRounds, 45);
         w.Fire(w.r1, w.raider, 2);
         EXPECT_TRUE(w.Reload(w.r1));
         EXPECT_EQ(w[w.r1].spareRounds, 43);
       },
       0, false},
      {"a script's gift",
       [](AmmoWorld& w) {
         ASSERT_TRUE(w.s.ScriptGiveItem("raider", "7mm rounds"));
         w.Step("gift");
         EXPECT_EQ(w[w.r1].spareRounds, 46);
         EXPECT_EQ(w[w.raider].spareRounds, 0);
       },
       0, false},
      {"slot moves keep the magazine",
       [](AmmoWorld& w) {
         w.Fire(w.r1, w.raider, 4);
         ASSERT_TRUE(w.s.MoveItem(w.r1, 0, kRoundsPackSlot, nullptr));
         w.Step("rifle into the pack");
         EXPECT_EQ(w[w.r1].spareRounds, 0);  // fists take no rounds
         ASSERT_TRUE(w.s.MoveItem(w.r1, kRoundsPackSlot, 1, nullptr));
         w.Step("into the left hand");
         ASSERT_TRUE(w.s.MoveItem(w.r1, 1, 0, nullptr));
         w.Step("into the right hand");
         EXPECT_EQ(w[w.r1].loadedRounds, 6);
         EXPECT_EQ(w[w.r1].spareRounds, 30);
       },
       0, false},
      {"death, and the corpse looted",
       [](AmmoWorld& w) {
         w.Fire(w.raider, w.r2, 3);
         w.s.KillEntity(w.raider, "Normal", 50);
         w.Step("death");
         const LiveEntity& corpse = w[w.raider];
         ASSERT_FALSE(corpse.inventory.empty());
         EXPECT_EQ(corpse.inventory[0].displayName, "Carbine");
         EXPECT_EQ(corpse.inventory[0].loadedRounds, 5);  // the magazine went with the weapon
         const int items = static_cast<int>(corpse.inventory.size());  // counted before the loot empties it
         EXPECT_EQ(w.s.TakeAll(w.raider, w.r2, nullptr), items);
         w.Step("loot");
         ASSERT_TRUE(w.s.MoveItem(w.r2, 0, kRoundsPackSlot, nullptr));
         ASSERT_TRUE(w.s.MoveItem(w.r2, kRoundsPackSlot + w.PackIndex(w.r2, "Carbine"), 0, nullptr));
         w.Step("the carbine in hand");
         EXPECT_EQ(w[w.r2].loadedRounds, 5);
       },
       0, true},
  };
  for (const Sequence& q : sequences) {
    SCOPED_TRACE(q.what);
    AmmoWorld w;
    const int64_t start = w.Rounds();
    EXPECT_EQ(start, 10 + 30 + 10 + 30 + 8 + 16 + 20 + 15);
    q.play(w);
    const int64_t expected = start - w.fired - q.leftPlay;
    if (q.death) {
      EXPECT_LE(w.Rounds(), expected);
    } else {
      EXPECT_EQ(w.Rounds(), expected);
    }
  }
}

}  // namespace
}  // namespace game
