// The combat trace: one line per combatant, for comparing runs line by line.
#include "rules/fmt.h"
#include "scene/scene.h"

namespace game {

// Walks the entities in index order and formats one line per combatant, dead ones included,
// without changing the scene. The index printed is the position in entities, so skipped
// non-combatants leave gaps in it.
std::string Scene::TraceCombat() const {
  std::string out;
  for (size_t i = 0; i < entities.size(); ++i) {
    const LiveEntity& e = entities[i];
    if (!e.isCombatant) continue;
    const WeaponDef& weapon = e.hand1;
    // currentMode can be negative or past the end of the mode list, so it is tested before
    // indexing; otherwise modeName stays null and its column shows a dash.
    const bool modeValid = weapon.currentMode >= 0 && static_cast<size_t>(weapon.currentMode) < weapon.modes.size();
    const std::string* modeName = modeValid ? &weapon.modes[static_cast<size_t>(weapon.currentMode)].name : nullptr;
    AppendLine(&out,
               "COMBAT tick=%lld i=%zu %-22s player=%d hp=%d/%d ap=%.1f/%d ac=%d weapon=%s mode=%s ammo=%d+%d "
               "at=%d,%d %s%s\n",
               static_cast<long long>(tickCount), i, e.name, e.team, e.hitPoints, e.maxHitPoints,
               static_cast<double>(e.actionPoints), e.maxActionPoints, e.attributes->armorClass,
               weapon.valid ? weapon.displayName : "-",
               modeName && !modeName->empty() ? std::string_view(*modeName) : "-", e.loadedRounds, e.spareRounds,
               e.cellX, e.cellZ, e.dead ? "DEAD " : "", e.sequenceName);
  }
  return out;
}

}  // namespace game
