// Squad members on sentry: while idle and armed they answer hostiles on their own, either only
// the last one that attacked them (scout) or the nearest one they see (on).
#include <algorithm>
#include <string>

#include "rules/ai_common.h"
#include "scene/scene.h"

namespace game {

namespace {

constexpr float kMinReach = 40.0f;  // metres a sentry watches whatever its weapon

}  // namespace

void Scene::SetSentry(int entity, int mode) {
  if (!AiValidEntity(*this, entity)) return;
  entities[static_cast<size_t>(entity)].sentryMode = std::clamp(mode, int{kSentryOff}, int{kSentryOn});
}

bool Scene::SentryThink(LiveEntity& unit) {
  const int self = static_cast<int>(&unit - entities.data());
  if (!AiValidEntity(*this, self)) return false;
  if (unit.sentryMode == kSentryOff || !unit.isCombatant || unit.dead || !unit.hand1->valid || unit.moving ||
      !unit.action.empty()) {
    return false;
  }
  if (turnBased && ActiveTurnEntity() != self) return false;

  float range = 0;
  const WeaponDef& weapon = unit.hand1;
  if (weapon.currentMode >= 0 && static_cast<size_t>(weapon.currentMode) < weapon.modes.size()) {
    const WeaponMode& mode = weapon.modes[static_cast<size_t>(weapon.currentMode)];
    if (weapon.magazineCapacity > 0 && unit.loadedRounds < mode.ammoUsage && ReloadWeapon(self)) return true;
    range = mode.maxRange;
  }
  const float reach = std::max(range, kMinReach);
  const bool scout = unit.sentryMode == kSentryScout;

  int best = -1;
  float bestGap = 0;
  for (size_t i = 0; i < entities.size(); ++i) {
    const int other = static_cast<int>(i);
    const LiveEntity& o = entities[i];
    if (other == self || !o.isCombatant || o.dead || o.removed || !Hostile(unit, o)) continue;
    // The last attacker is an index the hit code left behind; it is only ever compared.
    if (scout && other != unit.lastAttacker) continue;
    const float gap = BoxGapDistance(self, other);
    if (!(gap <= reach)) continue;
    DetectTerms terms;
    if (!Detect(self, other, &terms, 1.0f) && !scout) continue;
    if (best < 0 || gap < bestGap) {
      best = other;
      bestGap = gap;
    }
  }
  if (best < 0) return false;
  HitTerms terms;
  if (!ComputeHitChance(self, best, &terms) || terms.chance <= 0) return false;
  std::string error;
  const bool ordered = OrderAttack(self, best, &error);
  if (ordered) AiBroadcastCombat(self, best);
  return ordered;
}

}  // namespace game
