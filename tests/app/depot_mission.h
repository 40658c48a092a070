// A small core mission for the campaign shell's tests: a floor, a spawn point for team 0,
// three recruit kinds (ranger, medic, scout) with display names and ranks, a rifle, a vest and
// rounds to issue or carry, one of the map's own squad and an enemy.
#pragma once

#include <string>
#include <utility>

#include "support/mission_builder.h"

namespace game {

inline const std::string kDepot = "campaigns/missions/depot.mis";
inline const std::string kRanger = "entities/units/ranger.ent";
inline const std::string kMedic = "entities/units/medic.ent";
inline const std::string kScout = "entities/units/scout.ent";
inline const std::string kRifle = "entities/weapons/Rifles/sarn.ent";
inline const std::string kVest = "entities/items/armor/vest.ent";
inline const std::string kAmmo = "entities/items/ammo/7mm.ent";

inline fixture::MissionBuilder DepotMission() {
  fixture::MissionBuilder m;
  m.missionPath = kDepot;
  m.FloorArea(m.FloorProto("tiles/ground/dirt.til"), 0, 0, 48, 48, 0);
  m.RaceTables().AiTable();
  m.WalkerSprite("sprites/units/soldier.spr");
  for (const auto& [path, name] : {std::pair{kRanger, "Ranger"}, {kMedic, "Medic"}, {kScout, "Scout"}}) {
    fixture::EshBuilder unit;
    unit.String("Sprite", "sprites/units/soldier").String("Race Type", "Human").String("Display Name", name);
    unit.String("Rank", "Private").Nested("Attributes", fixture::SheetProps({6, 6, 6, 5, 5, 6, 5}, 40));
    m.Prototype(path, "Actor", unit);
  }
  m.Prototype(kRifle, "Weapon", fixture::WeaponProps("Sarn Rifle", 8, 20, 10, "7mm"));
  m.Prototype(kVest, "Armour", fixture::EshBuilder().String("Display Name", "Vest").Int("Armor Class", 5));
  m.Prototype(kAmmo, "Ammo", fixture::EshBuilder().String("Display Name", "7mm rounds").String("Ammo Type", "7mm"));
  m.SpawnPoint({24, 0, 24}, 0);
  m.Actor(kRanger, {8, 0, 8}, 0);  // the map's own squad, replaced by the campaign's
  m.Actor(kScout, {40, 0, 40}, 1, fixture::EshBuilder().String("Display Name", "Foe"));
  return m;
}

}  // namespace game
