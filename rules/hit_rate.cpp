// The statistical hit test: many attacks rolled exactly like real ones, nothing else changed.
#include "rules/combat.h"
#include "scene/scene.h"

namespace game {

// Both counters are zeroed before the checks, so a refused attack reports zero hits and shots. A
// count of zero or less rolls nothing and still succeeds.
bool Scene::HitRateTest(int attacker, int target, int count, HitTerms* terms, int64_t* hits, int64_t* shots) {
  HitTerms local;
  HitTerms& t = terms ? *terms : local;
  int64_t hitSum = 0, shotSum = 0;
  if (hits) *hits = 0;
  if (shots) *shots = 0;
  if (!ComputeHitChance(attacker, target, &t)) return false;
  const LiveEntity& a = entities[attacker];
  const WeaponDef& weapon = a.hand1;
  if (weapon.currentMode < 0 || static_cast<size_t>(weapon.currentMode) >= weapon.modes.size()) return false;
  const WeaponMode& mode = weapon.modes[static_cast<size_t>(weapon.currentMode)];
  int perAttack = mode.ammoUsage;
  // A magazine no bigger than one use caps the shots: capacity 2 with an ammo usage of 3 gives 2.
  if (weapon.magazineCapacity > 0 && weapon.magazineCapacity <= mode.ammoUsage) perAttack = weapon.magazineCapacity;
  const int rolled = perAttack < kMaxShotsPerAttack ? perAttack : kMaxShotsPerAttack;
  const int critical =
      ClampToInt32(int64_t{mode.criticalChance} + weapon.criticalChance + a.attributes->criticalChance);
  const bool better = a.attributes->betterCriticals != 0;
  for (int i = 0; i < count; ++i) {
    int flags = 0;
    hitSum += RollHits(t.chance, rolled, rolled > 1, critical, better, &flags);
    shotSum += rolled;
  }
  // Lowered only after the rolls, which used the full chance. A burst with chance 85 is reported
  // as 70.
  if (rolled > 1 && t.chance > 70) t.chance = 70;
  if (hits) *hits = hitSum;
  if (shots) *shots = shotSum;
  return true;
}

}  // namespace game
