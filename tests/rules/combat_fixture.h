// A bare scene for the combat rules: combatants placed by hand on an empty grid, no sprites,
// no sound, so the arithmetic and the random draws can be followed exactly.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "scene/scene.h"

namespace game::testing {

// A gun with one mode; `rangeClass` "" is a short-range class.
inline WeaponDef Gun(const std::string& rangeClass = "", float maxRange = 100.0f, int ammoUsage = 1,
                     int magazine = 0) {
  WeaponDef w;
  w.valid = true;
  w.displayName = "Gun";
  w.soundType = "gun";
  w.minDamage = 10;
  w.maxDamage = 10;
  w.magazineCapacity = magazine;
  WeaponMode m;
  m.enabled = true;
  m.name = ammoUsage > 1 ? "Burst" : "Single";
  m.skill = "smallGuns";
  m.rangeClass = rangeClass;
  m.maxRange = maxRange;
  m.ammoUsage = ammoUsage;
  if (ammoUsage > 1) m.spread = "Burst";
  w.modes.push_back(m);
  return w;
}

inline WeaponDef Blade() {
  WeaponDef w = Gun("Melee", 2.0f);
  w.displayName = "Blade";
  w.modes[0].skill = "meleeWeapons";
  return w;
}

inline WeaponDef Fists() {
  WeaponDef w = Gun("Punch", 2.0f);
  w.displayName = "punch";
  w.itemType = "Punch";
  w.modes[0].skill = "unarmed";
  return w;
}

// Spare rounds as the rules count them: `rounds` pieces of ammunition in the pack of the kind
// the unit's right-hand weapon takes (the weapon is given a kind when it names none).
inline void CarryRounds(LiveEntity& e, int rounds) {
  if (e.hand1->ammoType.empty()) e.hand1.Edit().ammoType = "gun rounds";
  LiveEntity::InvItem ammo;
  ammo.className = "Ammo";
  ammo.displayName = e.hand1->ammoType;
  ammo.ammoType = e.hand1->ammoType;
  ammo.count = rounds;
  if (rounds > 0) e.inventory.push_back(ammo);
  e.spareRounds = rounds;
}

struct CombatScene {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();

  CombatScene() { scene->nav.Reset(-40, -40, 160, 160); }

  // A combatant at world (x, z) metres with a unit footprint, 60 in small guns, 30 AP.
  int Add(float x, float z, int team, const std::string& name = "") {
    LiveEntity e;
    e.name = name.empty() ? "unit" + std::to_string(scene->entities.size()) : name;
    e.isCombatant = true;
    e.isActor = true;
    e.team = team;
    e.worldX = x;
    e.worldZ = z;
    e.cellX = static_cast<int>(std::lround(x * 4.0f));
    e.cellZ = static_cast<int>(std::lround(z * 4.0f));
    e.footprintW = 1;
    e.footprintH = 4;
    e.footprintD = 1;
    e.attributes.Edit().skills[kSmallGuns] = 60;
    e.hitPoints = e.maxHitPoints = 100;
    e.actionPoints = 30;
    e.maxActionPoints = 30;
    e.hand1 = Gun();
    scene->entities.push_back(std::move(e));
    return static_cast<int>(scene->entities.size()) - 1;
  }

  LiveEntity& operator[](int i) { return scene->entities[static_cast<size_t>(i)]; }

  // A blocking obstacle on one cell, `top` cells high, of the given cover kind.
  void Obstacle(int cellX, int cellZ, int top, uint8_t cover) {
    const size_t at = scene->nav.Index(cellX, cellZ);
    scene->nav.staticBlocked[at] = 1;
    scene->nav.obstacleTop[at] = static_cast<int16_t>(top);
    scene->nav.cover[at] = cover;
  }
};

// How many draws of a generator at `from` bring it to `to` (at most `limit`).
inline int DrawsBetween(uint32_t from, uint32_t to, int limit = 1000) {
  qs::Lcg probe;
  probe.state = from;
  for (int n = 0; n <= limit; ++n) {
    if (probe.state == to) return n;
    probe.Next();
  }
  return -1;
}

}  // namespace game::testing
