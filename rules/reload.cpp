// Reloading the right-hand weapon from the spare rounds.
#include <algorithm>

#include "audio/sound_naming.h"
#include "scene/scene.h"

namespace game {

bool Scene::ReloadWeapon(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return false;
  LiveEntity& e = entities[index];
  if (!e.isCombatant || e.dead) return false;
  const WeaponDef& weapon = e.hand1;
  if (!weapon.valid || weapon.magazineCapacity <= 0 || e.spareRounds <= 0 || e.loadedRounds >= weapon.magazineCapacity) {
    return false;
  }
  const int cost = ActionTypeCost("reload");
  if (static_cast<float>(cost) > e.actionPoints) return false;
  const int64_t room = static_cast<int64_t>(weapon.magazineCapacity) - e.loadedRounds;
  const int n = static_cast<int>(std::min<int64_t>(e.spareRounds, room));
  e.spareRounds -= n;
  e.loadedRounds += n;
  e.actionPoints -= static_cast<float>(cost);
  if (e.actionPoints < 0.05f) e.actionPoints = 0;
  Logf("%s reloads %s: %d rounds (%d left in pack), %d AP", e.name.c_str(), weapon.displayName.c_str(), n,
       e.spareRounds, cost);
  PlaySoundStem(e, qs::snd::ReloadStem(weapon.soundType), 0, "reload");
  return true;
}

bool Scene::Reload(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entities.size()) return false;
  return ReloadWeapon(index);
}

}  // namespace game
