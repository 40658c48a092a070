// Attack orders and the fire frame of an attack animation.
#include <algorithm>
#include <cmath>

#include "audio/sound_naming.h"
#include "rules/combat.h"
#include "rules/weapons.h"
#include "scene/cell_math.h"
#include "scene/scene.h"

namespace game {

namespace {


// Action points after paying `cost`; a crumb left over counts as none.
float Pay(float points, float cost) {
  // An overspend ends at none as well: 3 points less a cost of 4 gives -1, which becomes 0.
  const float left = points - cost;
  return left < 0.05f ? 0.0f : left;
}

void FaceCell(LiveEntity& e, int cellX, int cellZ, bool* changed) {
  *changed = false;
  // The same cell gives no direction, so the facing is kept.
  if (e.cellX == cellX && e.cellZ == cellZ) return;
  const int facing =
      FacingFor(static_cast<double>(cellX) - e.cellX, static_cast<double>(cellZ) - e.cellZ, e.directions);
  if (facing != e.facing) {
    e.facing = facing;
    *changed = true;
  }
}

}  // namespace

bool Scene::OrderAttack(int attacker, int target, std::string* error) {
  const bool attackerValid = attacker >= 0 && static_cast<size_t>(attacker) < entities.size();
  if (attackerValid) {
    const LiveEntity& a = entities[attacker];
    const WeaponMode* mode = a.hand1->valid ? ModeOf(a.hand1) : nullptr;
    // Reloads when the magazine cannot cover one use of the mode, say 2 rounds for a usage of 3.
    // It comes before the checks, so the reload stands even if the order is then refused.
    if (mode && a.hand1->magazineCapacity > 0 && a.loadedRounds < mode->ammoUsage) ReloadWeapon(attacker);
  }
  HitTerms terms;
  // Everything below indexes both entities and dereferences the weapon mode without testing them,
  // so it depends on this call having accepted attacker, target and weapon.
  if (!ComputeHitChance(attacker, target, &terms)) {
    if (error) *error = terms.reason;
    return false;
  }
  if (turnBased && ActiveTurnEntity() != attacker) {
    if (error) *error = "not this entity's turn";
    return false;
  }

  LiveEntity& a = entities[attacker];
  const LiveEntity& t = entities[target];
  const WeaponMode& mode = *ModeOf(a.hand1);
  EndWalk(a, WalkEnd::kInterrupted);
  bool turned = false;
  FaceCell(a, t.cellX, t.cellZ, &turned);
  if (turned) RefreshEntityFrame(a);

  a.attackTarget = target;
  // Arms the attack: ResolveAttack does nothing once this is true, so it must be reset for each
  // order.
  a.attackResolved = false;
  a.attackChance = terms.chance;
  a.attackShots = mode.ammoUsage;
  if (a.hand1->magazineCapacity > 0 && a.loadedRounds < a.attackShots) a.attackShots = a.loadedRounds;
  a.action = "Attack";

  std::string classSuffix, modeSuffix;
  AttackAnimSuffixes(a.hand1, &classSuffix, &modeSuffix);
  const std::string base = a.posture + "Attack";
  // From the most specific name to the plainest; the first one SetAnimationType accepts is played.
  const std::string names[4] = {base + classSuffix + modeSuffix, base + classSuffix, base + modeSuffix, base};
  for (const std::string& name : names) {
    if (SetAnimationType(a, name)) {
      // A tick counts as 70 ms, so the first frame is due at the current tick.
      a.nextFrameMs = tickCount * 70;
      return true;
    }
  }
  // No animation to wait for: the shot goes off now.
  ResolveAttack(a);
  // Cleared because no animation will end it; AiThink would otherwise keep waiting for the attack
  // to finish.
  a.action.clear();
  if (error) *error = "no attack animation";
  return true;
}

void Scene::ResolveAttack(LiveEntity& a) {
  if (!a.isCombatant || a.dead || a.attackResolved) return;
  if (a.attackTarget < 0 || static_cast<size_t>(a.attackTarget) >= entities.size()) return;
  // Set before the weapon is looked up, so an order is spent once even if nothing can be fired.
  a.attackResolved = true;
  const WeaponMode* found = ModeOf(a.hand1);
  if (!found) return;
  const WeaponMode mode = *found;  // the hit rules may change the hands of the dead
  // Pointer arithmetic: the argument must be an element of entities, never a copy.
  const int attacker = static_cast<int>(&a - entities.data());
  const int target = a.attackTarget;

  const int cost = ActionTypeCost(mode.actionType);
  HitTerms terms;
  // Worked out afresh, so the roll uses the state at the fire frame and not the chance stored with
  // the order.
  ComputeHitChance(attacker, target, &terms);

  const int roundsBefore = a.loadedRounds;
  const float apBefore = a.actionPoints;
  const bool magazine = a.hand1->magazineCapacity >= 1;
  int shots = mode.ammoUsage;
  if (magazine) {
    // Fires what is left: usage 3 with 2 rounds gives 2 shots and an empty magazine. Weapons
    // without a magazine skip this and use the mode's full count.
    shots = std::min(a.loadedRounds, mode.ammoUsage);
    if (shots < 0) shots = 0;
    a.loadedRounds -= shots;
  }
  // Paid before the ammunition test, so an empty weapon still costs its action points.
  a.actionPoints = Pay(a.actionPoints, static_cast<float>(cost));

  if (shots > 0 || !magazine) {
    // The mode's own sound is tried first, then the general one of the weapon.
    if (!PlaySoundStem(a, qs::snd::AttackStem(a.hand1->soundType, mode.name), 3, "weapon-fire")) {
      PlaySoundStem(a, "sound/game/" + a.hand1->soundType, 3, "weapon-fire");
    }
  } else {
    PlaySoundStem(a, qs::snd::OutOfAmmoStem(a.hand1->soundType), 3, "out-of-ammo");
  }
  if (shots <= 0) {
    Logf("%s: %s has no ammunition", a.name, a.hand1->displayName);
    return;
  }

  if (shots == 1) {
    // Three chances are summed in 64 bits so that large values cannot overflow, then clamped for
    // the roll.
    const int64_t critical = int64_t{mode.criticalChance} + a.hand1->criticalChance + a.attributes->criticalChance;
    int flags = 0;
    const int hits =
        RollHits(terms.chance, 1, false, ClampToInt32(critical), a.attributes->betterCriticals != 0, &flags);
    if (hits > 0) {
      ApplyHit(attacker, target, hits, flags);
    } else {
      const LiveEntity& t = entities[target];
      Logf("%s fires %s (%s) at %s: chance %d%%, MISS  [AP %.0f->%.0f, ammo %d->%d]", a.name,
           a.hand1->displayName, mode.name.empty() ? "attack" : mode.name, t.name,
           terms.chance, static_cast<double>(apBefore), static_cast<double>(a.actionPoints), roundsBefore,
           a.loadedRounds);
    }
  } else {
    ResolveBurst(attacker, terms, shots, apBefore, roundsBefore);
  }
  // Looked up after the hit has been applied, so only a target that survived is marked as
  // attacked; a miss marks it too.
  LiveEntity& t = entities[target];
  if (!t.dead) t.attacked = true;
}

}  // namespace game
