// The AI made visible: the dump of the AI table, controllers and states, and the per-unit
// trace of what each AI unit is doing.
#include <string>

#include "rules/ai_common.h"
#include "rules/fmt.h"
#include "scene/scene.h"

namespace game {

namespace {

// Renders the AI layer as text for a reader, changing nothing in the scene. DescribeAI gives the
// whole picture: table sizes, starting demeanours, controllers with their routes, then the AI
// states, dead units included. TraceAI gives one line per AI unit that is valid and not dead,
// stamped with the tick. Both work out the leading demeanour through AiHighestDesire, and print
// "-" where there is no entity, target or demeanour to name.
const char* NameOr(const Scene& scene, int entity, const char* none) {
  if (!AiValidEntity(scene, entity)) return none;
  // Bound by reference because the returned pointer points into this string; it holds until the
  // entity list or the name changes.
  const std::string& name = scene.entities[static_cast<size_t>(entity)].name;
  return name.empty() ? none : name.c_str();
}

}  // namespace

std::string Scene::DescribeAI() const {
  std::string out;
  AppendLine(&out, "aitable: %zu natures, %zu events, %zu demeanours\nstarting_demeanours:", aiTable.natures.size(),
         aiTable.events.size(), aiTable.demeanours.size());
  // Printed raw, in tenths: a 5 here becomes a desire of 0.5 when AiPerceive resets a unit.
  for (int i = 0; i < kDemeanourCount; ++i) {
    AppendLine(&out, " %s=%d", DemeanourName(i), aiTable.startingDemeanours[static_cast<size_t>(i)]);
  }
  out += "\n\n--- controllers ---\n";
  for (const ControllerState& c : controllers) {
    AppendLine(&out,
           "  player %-3d %-16s target='%s' prio=%d agg=%d comm=%d mob=%d zone='%s' retreat='%s' group=%d rand=%d "
           "never=%d route=%zu units=%zu\n",
           c.player, c.moveType, c.targetTag, c.priority, c.aggression, c.communication,
           c.mobility, c.zone, c.retreatZone, c.groupMove ? 1 : 0, c.randMove ? 1 : 0,
           c.neverLeaveZone ? 1 : 0, c.route.size(), c.units.size());
    for (const WaypointNode& w : c.route) {
      AppendLine(&out, "      wp %d at %d,%d pause %.1f action '%s'\n", w.number, w.cellX, w.cellZ,
             static_cast<double>(w.pause), w.action);
    }
  }
  out += "\n--- base AI ---\n";
  for (const BaseAiState& s : aiStates) {
    const bool valid = AiValidEntity(*this, s.entity);
    // Null for a state without a valid entity; team, PE and sneakSkill then print as 0, which is
    // not a real reading.
    const LiveEntity* e = valid ? &entities[static_cast<size_t>(s.entity)] : nullptr;
    int best = -1;
    const float top = AiHighestDesire(s, &best);
    AppendLine(&out,
           "  %-22s plr %-3d nature %-10s tactic %-8s cover=%d sneak=%d sleep=%d PE %d sneakSkill %d -> %s (%.2f)\n",
           NameOr(*this, s.entity, "-"), e ? e->team : 0, s.nature, s.tactic, s.useCover ? 1 : 0,
           s.useSneak ? 1 : 0, s.sleeping ? 1 : 0, e ? e->attributes->perception : 0,
           e ? e->attributes->skills[kSneak] : 0, best < 0 ? "-" : DemeanourName(best), static_cast<double>(top));
  }
  return out;
}

std::string Scene::TraceAI() const {
  std::string out;
  for (const BaseAiState& s : aiStates) {
    if (!AiValidEntity(*this, s.entity)) continue;
    const LiveEntity& e = entities[static_cast<size_t>(s.entity)];
    if (e.dead) continue;
    int best = -1;
    // Computed from the current desires, not read from s.demeanour, so an event raised since the
    // last think already shows.
    const float top = AiHighestDesire(s, &best);
    AppendLine(&out,
           "AI tick=%lld %-22s nature=%-10s tactic=%-8s demeanour=%-10s (%.2f) target=%s vis=%zu hp=%d ap=%.1f "
           "wp=%d moving=%d\n",
           static_cast<long long>(tickCount), NameOr(*this, s.entity, "-"), s.nature, s.tactic,
           best < 0 ? "-" : DemeanourName(best), static_cast<double>(top), NameOr(*this, s.target, "-"),
           s.known.size(), e.hitPoints, static_cast<double>(e.actionPoints), s.waypoint, e.moving ? 1 : 0);
  }
  return out;
}

}  // namespace game
