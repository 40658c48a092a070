// The chance of one attack to hit, term by term, and whether the attack may be made at all.
#include <algorithm>

#include "rules/combat.h"
#include "rules/weapons.h"
#include "scene/scene.h"

namespace game {

namespace {

// The current mode of a weapon that has one.
const WeaponMode* UsableMode(const WeaponDef& weapon) { return weapon.valid ? ModeOf(weapon) : nullptr; }

// A name that matches no skill gives a negative index, which reads skill 0 here instead of
// reaching outside the array.
int32_t SkillValue(const Attributes& sheet, const std::string& skillName) {
  const int skill = SkillIndexFromName(skillName);
  return sheet.skills[skill < 0 ? 0 : skill];
}

bool Refuse(Scene::HitTerms* terms, const char* reason) {
  terms->reason = reason;
  return false;
}

}  // namespace

// Works in three stages: checks on the pair and the weapon, then the terms, then the verdict. A
// refusal in the first stage leaves the remaining terms at their defaults, while a later one still
// carries the full breakdown and the chance. With a null `out` the terms go into a local that is
// dropped.
bool Scene::ComputeHitChance(int attacker, int target, HitTerms* out) const {
  HitTerms local;
  HitTerms& terms = out ? *out : local;
  terms = HitTerms();
  const int64_t count = static_cast<int64_t>(entities.size());
  if (attacker < 0 || target < 0 || attacker >= count || target >= count) return Refuse(&terms, "no such entity");
  const LiveEntity& a = entities[attacker];
  const LiveEntity& t = entities[target];
  if (!a.isCombatant || a.dead) return Refuse(&terms, "attacker cannot act");
  if (!t.isCombatant || t.dead) return Refuse(&terms, "target is not a legal target");
  const WeaponMode* mode = UsableMode(a.hand1);
  if (!mode) return Refuse(&terms, "no weapon");

  terms.distance = BoxGapOf(a, t);
  terms.outOfRange = terms.distance > mode->maxRange;
  const float x = 1.5f * terms.distance;
  // A weapon with a magazine capacity below one is never out of ammo.
  terms.outOfAmmo = a.hand1->magazineCapacity >= 1 && a.loadedRounds < mode->ammoUsage;
  terms.notEnoughAP = static_cast<float>(ActionTypeCost(mode->actionType)) > a.actionPoints;
  bool solid = false;
  const int blockers = CountLineBlockers(attacker, target, &solid);
  terms.noLineOfFire = solid;

  terms.skill = SkillValue(a.attributes, mode->skill);
  terms.accuracy = mode->accuracyBonus;
  bool longRange = false;
  terms.rangeClass = RangeClassFactor(mode->rangeClass, &longRange);

  const int64_t reach = (2 * int64_t{a.attributes->sharpshooter} + a.attributes->perception) * terms.rangeClass;
  const float beyond = (x - static_cast<float>(reach)) * 4.0f;
  // Four points for each unit of x past the reach. With sharpshooter 1, perception 6 and range
  // factor 2 the reach is 16, so distance 12 gives x 18 and a penalty of 8.
  terms.rangePenalty = beyond > 0.0f ? TruncToInt(beyond) : 0;
  // The bonus fades to nothing at x 6, a distance of 4. At distance 3, x is 4.5 and 7.5 is cut to
  // 7.
  terms.closeBonus = (x < 6.0f && !longRange) ? TruncToInt((1.0f - x * 0.16666667f) * 30.0f) : 0;
  terms.targetAC = std::min<int32_t>(t.attributes->armorClass, 80);
  // Dodging needs a gap below 2. At distance 1 a skill of 100 takes 16 off the chance.
  if (x < 3.0f && (t.hand1->IsMelee() || t.hand1->IsUnarmed())) {
    const int32_t defence = t.hand1->IsUnarmed() ? t.attributes->skills[kUnarmed] : t.attributes->skills[kMeleeWeapons];
    terms.dodge = TruncToInt((1.0f - x * 0.33333334f) * static_cast<float>(defence) * 0.33f);
  }
  terms.cover = std::min(5 * blockers, 20);
  terms.calledShot = CalledShotToHitPenalty("");
  terms.down = t.knockedDown ? 40 : 0;
  const int64_t volume = int64_t{t.footprintW} * t.footprintH * t.footprintD;
  terms.big = volume > 81 ? 15 : 0;
  // Difficulty 1 adds nothing and 1.25 adds 10, for the player's team attacking others only.
  if (a.team == playerTeam && t.team != a.team) terms.difficulty = TruncToInt((difficulty - 1.0f) * 40.0f);

  const int64_t sum = int64_t{terms.skill} + terms.accuracy + terms.rangeClass + terms.closeBonus + terms.down +
                      terms.big + terms.difficulty - terms.targetAC - terms.dodge - terms.cover - terms.calledShot -
                      terms.rangePenalty;
  terms.chance = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, 95));

  // When several refusals hold, the first one here gives the reason, though each flag stays set in
  // the terms.
  if (terms.noLineOfFire) return Refuse(&terms, "no line of fire");
  if (terms.outOfRange) return Refuse(&terms, "out of range");
  if (terms.outOfAmmo) return Refuse(&terms, "out of ammo");
  if (terms.notEnoughAP) return Refuse(&terms, "not enough AP");
  return true;
}

}  // namespace game
