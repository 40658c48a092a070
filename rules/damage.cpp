// Rolling hits, the damage band of a weapon, and what a hit does to its target.
#include <algorithm>

#include "audio/sound_naming.h"
#include "rules/combat.h"
#include "rules/weapons.h"
#include "rules/rule_checks.h"
#include "scene/scene.h"

namespace game {

namespace {

// One end of the damage band: the base damage scaled by the mode, the wielder's bonus and the cone.
int32_t BandEnd(const LiveEntity& e, int32_t base, float modeFactor, float cone) {
  // Close combat adds its bonus flat after the mode factor, while other weapons gain 15% per
  // point. Every stage truncates, so merging them would change results: base 10 with mode 1.5
  // gives 15, a ranged bonus of 2 makes it 19, and a cone of 0.5 leaves 9.
  const bool closeCombat = e.hand1->IsMelee() || e.hand1->IsUnarmed();
  const int32_t scaled = TruncToInt(static_cast<float>(base) * modeFactor);
  int32_t value = 0;
  if (closeCombat) {
    value = ClampToInt32(int64_t{scaled} + e.attributes->meleeDamage);
  } else {
    const float bonus = static_cast<float>(e.attributes->bonusRangedDamage) * 0.15f + 1.0f;
    value = TruncToInt(static_cast<float>(scaled) * bonus);
  }
  return TruncToInt(static_cast<float>(value) * cone);
}

}  // namespace

// A single attack makes one percentile roll and returns 0 or 1 whatever shots says. A burst rolls
// once per round and leaves the flags at 0, so it yields no criticals.
int Scene::RollHits(int chance, int shots, bool burst, int criticalChance, bool betterCriticals, int* flags) {
  if (flags) *flags = 0;
  if (!burst) {
    const int roll = rng.Next() % 100 + 1;
    if (roll > chance) return 0;
    // With chance 60 and criticalChance 5 the limit is 5 + 6 = 11: rolls up to 11 are critical, 12
    // to 60 plain hits, higher ones misses.
    if (roll > int64_t{criticalChance} + chance / 10) return 1;
    // The margin of the roll raises the magnitude: roll 5 against chance 60 draws g from 1 to 56,
    // added to h from 0 to 100. The sum can pass the row's total of 97, which RollCriticalEffect
    // handles by rolling again.
    const float g = RandomFloat(rng, 1.0f, static_cast<float>(int64_t{chance} - roll + 1));
    const float h = RandomFloat(rng, 0.0f, 100.0f);
    int magnitude = TruncToInt(h + static_cast<float>(TruncToInt(g)));
    if (betterCriticals) magnitude = TruncToInt(static_cast<float>(magnitude) * 1.2f);
    const int effect = RollCriticalEffect(&rng, 0, magnitude);
    if (flags) *flags = effect;
    return 1;
  }
  if (shots <= 0) return 0;
  // Burst rounds count a chance of 95 as 70.
  const int capped = std::min(chance, 70);
  const int count = std::min(shots, kMaxShotsPerAttack);
  int hits = 0;
  for (int i = 0; i < count; ++i) {
    if (TruncToInt(RandomFloat(rng, 0.0f, 100.0f)) < capped) ++hits;
  }
  return hits;
}

void Scene::DamageBandOf(int entity, int* min, int* max, float* ammoMultiplier, float* armourFactor,
                         float distance) const {
  // A bad index zeroes the band but leaves both ammo factors untouched, so callers must initialise
  // them.
  if (!IsIndex(entities, entity)) {
    if (min) *min = 0;
    if (max) *max = 0;
    return;
  }
  const LiveEntity& e = entities[entity];
  const WeaponMode* mode = ModeOf(e.hand1);
  float modeFactor = 1.0f;
  float cone = 1.0f;
  if (mode) {
    modeFactor = mode->damageMultiplier;
    if (mode->spread == "Cone" && distance >= 0.0f && mode->maxRange > 0.0f) {
      // The factor falls with distance: at maxRange 20 it is 2.5 at 0 m, 1.5 at 10 m and 0.5 at 20
      // m, and the floor of 0.2 holds from 23 m on. A negative distance skips the cone.
      cone = std::min(2.5f, 2.5f - 2.0f * distance / mode->maxRange);
      cone = std::max(cone, 0.2f);
    }
  }
  const auto [ammoDamage, ammoArmour] = AmmoVariantByName(e.hand1->defaultAmmoVariant);
  if (ammoMultiplier) *ammoMultiplier = ammoDamage;
  if (armourFactor) *armourFactor = ammoArmour;
  if (min) *min = BandEnd(e, e.hand1->minDamage, modeFactor, cone);
  if (max) *max = BandEnd(e, e.hand1->maxDamage, modeFactor, cone);
}

void Scene::ApplyHit(int attacker, int target, int hits, int flags) {
  if (!IsIndex(entities, attacker) || !IsIndex(entities, target)) return;
  const WeaponMode* found = ModeOf(entities[attacker].hand1);
  if (!found) return;
  // A corpse takes no more hits: a second death would hand out its gear again.
  if (entities[target].dead) return;
  const WeaponMode mode = *found;
  const WeaponDef& weapon = entities[attacker].hand1;
  {
    LiveEntity& t = entities[target];
    const LiveEntity& a = entities[attacker];
    // Stored before the event below is raised, so whatever handles it finds the attacker and the
    // place already set.
    t.lastAttacker = attacker;
    t.disturbance = {a.cellX, a.cellY, a.cellZ};
  }
  AiRaiseEvent(target, 0, attacker);  // "tookDamage", with the attacker as the source

  int low = 0, high = 0;
  float ammoMultiplier = 1.0f, armourFactor = 1.0f;
  DamageBandOf(attacker, &low, &high, &ammoMultiplier, &armourFactor, CentreDistance(attacker, target));
  LiveEntity& t = entities[target];
  const LiveEntity& a = entities[attacker];
  const DamageType type = DamageTypeFromName(weapon.baseDamageType);
  int32_t threshold = t.attributes->thresholds[type];
  int32_t resistance = t.attributes->resistances[type];
  float multiplier = ammoMultiplier;
  if (flags != 0) {
    // Flag 1 makes the hit ignore armour, since both protections become 0 for all hits of this
    // attack. The critical multiplier is drawn once, before the damage rolls, and shared by them.
    if (flags & 1) threshold = resistance = 0;
    multiplier = ammoMultiplier * static_cast<float>(CriticalDamageMultiplier(&rng, flags, t.team == playerTeam));
  }

  int64_t total = 0;
  for (int i = 0; i < hits; ++i) {
    const float r = RandomFloat(rng, static_cast<float>(low), static_cast<float>(high));
    const int32_t d1 = TruncToInt(static_cast<float>(TruncToInt(r)) * multiplier);
    // The threshold comes off every hit separately, so many weak hits may do nothing where one
    // strong hit does. With r = 20, multiplier 1, threshold 4, resistance 30 and armourFactor 1,
    // d1 is 20, d2 is 16 and d3 is 11.
    const int32_t d2 = TruncToInt(static_cast<float>(d1) - static_cast<float>(threshold) * armourFactor);
    const float d2f = static_cast<float>(d2);
    const int32_t d3 = TruncToInt(static_cast<float>(resistance) * d2f * (-armourFactor) * 0.01f + d2f);
    if (d3 >= 1) total += d3;
  }
  const int32_t damage = ClampToInt32(total);
  const int32_t before = t.hitPoints;
  t.hitPoints = ClampToInt32(int64_t{t.hitPoints} - damage);

  const std::string material = t.armour->valid ? t.armour->itemType : std::string();
  PlaySoundStem(t,
                qs::snd::ImpactStem(material, mode.impactSoundFx, weapon.baseDamageType, weapon.IsMelee(),
                                    weapon.IsUnarmed(), hits > 1),
                0, "impact");
  Logf("%s hits %s with %s (%s) x%d: %d damage (DT %d, DR %d%%, %s) HP %d->%d%s", a.name, t.name,
       weapon.displayName, mode.name.empty() ? "attack" : mode.name, hits, damage, threshold,
       resistance, DamageTypeName(type), before, std::max(0, t.hitPoints), flags != 0 ? "  CRITICAL" : "");
  if (damage >= 3) SpawnBlood(target, damage);

  if (t.hitPoints < 1) {
    // KillEntity takes the name by reference while it rearranges the dead unit's gear, which is
    // the attacker's own when both indices match; the copy stays valid.
    const std::string damageType = weapon.baseDamageType;
    KillEntity(target, damageType, damage);
    LiveEntity& killer = entities[attacker];
    killer.kills = ClampToInt32(int64_t{killer.kills} + 1);
    Logf("%s is killed by %s", entities[target].name, killer.name);
    // Leaving here keeps the fall and recoil below from replacing the death animation.
    return;
  }
  if (flags & (4 | 64)) {
    t.knockedDown = true;
    // Without a Fallback animation the unit still counts as knocked down and goes on to the recoil
    // test.
    if (SetAnimationType(t, t.posture + "Fallback")) {
      t.action = "Fall";
      t.nextFrameMs = tickCount * 70;
      return;
    }
  }
  // An idle unit with 80 maximum hit points ignores up to 8 damage; one busy with another action
  // recoils even from less, unless it is moving or attacking.
  const bool shrugs = t.action.empty() && damage <= t.maxHitPoints / 10;
  if (!t.moving && t.action != "Attack" && !shrugs) {
    if (SetAnimationType(t, t.posture + "Recoil")) {
      t.action = "Recoil";
      t.nextFrameMs = tickCount * 70;
    }
  }
  t.attacked = true;
}

}  // namespace game
