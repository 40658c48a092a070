// A burst's rounds shared among its target and whoever else stands in the spread.
#include <algorithm>
#include <cmath>

#include "rules/combat.h"
#include "rules/weapons.h"
#include "scene/scene.h"

namespace game {

namespace {

struct Candidate {
  int entity;
  int chance;
};

// The result is a fraction of pi used as the half-angle of the cone: 0.12 is 21.6 degrees to each
// side. Zero means that the target alone is considered.
float SpreadOf(const std::string& spread) {
  if (spread == "Burst") return 0.12f;
  if (spread == "Spray") return 0.17f;
  return 0.0f;
}

}  // namespace

void Scene::ResolveBurst(int attacker, const HitTerms& terms, int shots, float apBefore, int roundsBefore) {
  if (attacker < 0 || static_cast<size_t>(attacker) >= entities.size()) return;
  const LiveEntity& a = entities[attacker];
  const int target = a.attackTarget;
  if (target < 0 || static_cast<size_t>(target) >= entities.size()) return;
  if (a.hand1->currentMode < 0 || static_cast<size_t>(a.hand1->currentMode) >= a.hand1->modes.size()) return;
  const WeaponMode mode = a.hand1->modes[static_cast<size_t>(a.hand1->currentMode)];
  shots = std::min(shots, kMaxShotsPerAttack);

  float ux = entities[target].worldX - a.worldX;
  float uz = entities[target].worldZ - a.worldZ;
  const float length = std::sqrt(ux * ux + uz * uz);
  // At almost no distance there is no direction to normalize; the near-zero vector then fails the
  // cone test for everyone else.
  if (length > 0.00001f) {
    ux /= length;
    uz /= length;
  }
  const float spread = SpreadOf(mode.spread);
  const float cosine = std::cos(3.1415927f * spread);

  // The target comes first and so gets its rounds before anyone else. Chances are capped at 70
  // here and for the others.
  std::vector<Candidate> candidates{{target, std::min(terms.chance, 70)}};
  if (spread > 0.0f) {
    for (size_t i = 0; i < entities.size(); ++i) {
      const int other = static_cast<int>(i);
      const LiveEntity& e = entities[i];
      if (other == attacker || other == target || !e.isCombatant || e.dead) continue;
      const float dx = e.worldX - a.worldX;
      const float dz = e.worldZ - a.worldZ;
      const float v = std::sqrt(dx * dx + dz * dz);
      if (v < 0.00001f || v > mode.maxRange) continue;
      // Both vectors have unit length, so the sum is the cosine of the angle between them, and a
      // smaller cosine means a wider angle.
      if (dx / v * ux + dz / v * uz < cosine) continue;
      HitTerms own;
      const bool possible = ComputeHitChance(attacker, other, &own);
      if (!possible && (own.noLineOfFire || own.outOfRange)) continue;
      if (own.chance < 1) continue;
      candidates.push_back({other, std::min(own.chance, 70)});
    }
  }

  const int skill = SkillIndexFromName(mode.skill);
  // What a skill below 100 leaves over joins the weights as rounds that reach nobody. Skill 60
  // with chances 70 and 35 gives 40 + 70 + 35 = 145; of 10 shots the shares are 5 and 2, and 3 are
  // lost.
  int64_t weight = std::max<int64_t>(0, 100 - int64_t{a.attributes->skills[skill < 0 ? 0 : skill]});
  for (const Candidate& c : candidates) weight += c.chance;
  const int64_t divisor = std::max<int64_t>(weight, 100);

  int remaining = shots;
  bool anyHit = false;
  for (const Candidate& c : candidates) {
    if (remaining <= 0) break;
    // Rounded to the nearest share, but every candidate reached gets at least one round.
    const float exact = static_cast<float>(c.chance) * static_cast<float>(shots) / static_cast<float>(divisor) + 0.5f;
    // The break above guarantees that remaining is at least 1, which std::clamp needs, as its
    // lower bound must not exceed the upper.
    int share = static_cast<int>(std::clamp<int64_t>(TruncToInt(exact), 1, remaining));
    int hits = 0;
    for (int k = 0; k < share; ++k) {
      // Each round of a share is still rolled separately against the candidate's chance; the hits
      // then go to ApplyHit in one call.
      if (TruncToInt(RandomFloat(rng, 0.0f, 100.0f)) < c.chance) ++hits;
    }
    Logf("  burst -> %s: %d of %d shots at %d%%, %d hit", entities[c.entity].name, share, shots, c.chance,
         hits);
    if (hits > 0) {
      anyHit = true;
      ApplyHit(attacker, c.entity, hits, 0);
    }
    remaining -= share;
  }
  // One line for the whole burst, written when no candidate at all was hit; apBefore and
  // roundsBefore serve this line alone.
  if (!anyHit) {
    const LiveEntity& shooter = entities[attacker];
    Logf("%s fires %s (%s) at %s: chance %d%%, burst MISSES  [AP %.0f->%.0f, ammo %d->%d]", shooter.name,
         shooter.hand1->displayName, mode.name.empty() ? "burst" : mode.name,
         entities[target].name, std::min(terms.chance, 70), static_cast<double>(apBefore),
         static_cast<double>(shooter.actionPoints), roundsBefore, shooter.loadedRounds);
  }
}

}  // namespace game
