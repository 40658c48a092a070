// Reloading the weapon in hand and choosing its fire mode.
#include <algorithm>

#include "audio/sound_naming.h"
#include "rules/inventory.h"
#include "rules/weapons.h"
#include "scene/scene.h"

namespace game {

bool Scene::ReloadWeapon(int entity) {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return false;
  LiveEntity& e = entities[entity];
  // A corpse's pack is loot: an order given to the dead (an attack reloads first) takes nothing.
  if (e.dead) return false;
  // The rounds come out of the pack: counted afresh, so a weapon just put in hand (a turret's
  // gun, say) loads only what fits it.
  RefreshAmmoFor(e);
  const WeaponDef& weapon = e.hand1;
  if (!weapon.valid || weapon.magazineCapacity <= 0 || e.spareRounds <= 0) return false;
  if (e.loadedRounds >= weapon.magazineCapacity) return false;
  const int cost = ActionTypeCost("reload");
  if (static_cast<float>(cost) > e.actionPoints) return false;
  const int64_t room = int64_t{weapon.magazineCapacity} - e.loadedRounds;
  const int rounds = TakePackRounds(e, static_cast<int>(std::min<int64_t>(e.spareRounds, room)));
  e.loadedRounds += rounds;
  RefreshAmmoFor(e);
  e.actionPoints -= static_cast<float>(cost);
  if (e.actionPoints < 0.05f) e.actionPoints = 0;
  Logf("%s reloads %s: %d rounds (%d left in pack), %d AP", e.name, weapon.displayName, rounds,
       e.spareRounds, cost);
  PlaySoundStem(e, qs::snd::ReloadStem(weapon.soundType), 0, "reload");
  return true;
}

bool Scene::SetWeaponMode(int entity, const std::string& modeName) {
  if (entity < 0 || static_cast<size_t>(entity) >= entities.size()) return false;
  if (entities[entity].dead) return false;  // the dead take no order
  const WeaponDef& weapon = entities[entity].hand1;
  if (!weapon.valid) return false;
  const int index = weapon.ModeIndexByName(modeName);
  if (index < 0) return false;
  entities[entity].hand1.Edit().currentMode = index;
  return true;
}

}  // namespace game
