// The AI made visible: the dump of the AI table, controllers and states, and the per-unit
// trace of what each AI unit is doing.
#include <cstdarg>
#include <string>

#include "rules/ai_common.h"
#include "rules/fmt.h"
#include "scene/scene.h"

namespace game {

namespace {

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Append(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out += DumpLineV(format, args);
  va_end(args);
}

const char* NameOr(const Scene& scene, int entity, const char* none) {
  if (!AiValidEntity(scene, entity)) return none;
  const std::string& name = scene.entities[static_cast<size_t>(entity)].name;
  return name.empty() ? none : name.c_str();
}

}  // namespace

std::string Scene::DescribeAI() const {
  std::string out;
  Append(out, "aitable: %zu natures, %zu events, %zu demeanours\nstarting_demeanours:", aiTable.natures.size(),
         aiTable.events.size(), aiTable.demeanours.size());
  for (int i = 0; i < kDemeanourCount; ++i) {
    Append(out, " %s=%d", DemeanourName(i), aiTable.startingDemeanours[static_cast<size_t>(i)]);
  }
  out += "\n\n--- controllers ---\n";
  for (const ControllerState& c : controllers) {
    Append(out,
           "  player %-3d %-16s target='%s' prio=%d agg=%d comm=%d mob=%d zone='%s' retreat='%s' group=%d rand=%d "
           "never=%d route=%zu units=%zu\n",
           c.player, c.moveType.c_str(), c.targetTag.c_str(), c.priority, c.aggression, c.communication,
           c.mobility, c.zone.c_str(), c.retreatZone.c_str(), c.groupMove ? 1 : 0, c.randMove ? 1 : 0,
           c.neverLeaveZone ? 1 : 0, c.route.size(), c.units.size());
    for (const WaypointNode& w : c.route) {
      Append(out, "      wp %d at %d,%d pause %.1f action '%s'\n", w.number, w.cellX, w.cellZ,
             static_cast<double>(w.pause), w.action.c_str());
    }
  }
  out += "\n--- base AI ---\n";
  for (const BaseAiState& s : aiStates) {
    const bool valid = AiValidEntity(*this, s.entity);
    const LiveEntity* e = valid ? &entities[static_cast<size_t>(s.entity)] : nullptr;
    int best = -1;
    const float top = AiHighestDesire(s, &best);
    Append(out,
           "  %-22s plr %-3d nature %-10s tactic %-8s cover=%d sneak=%d sleep=%d PE %d sneakSkill %d -> %s (%.2f)\n",
           NameOr(*this, s.entity, "-"), e ? e->team : 0, s.nature.c_str(), s.tactic.c_str(), s.useCover ? 1 : 0,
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
    const float top = AiHighestDesire(s, &best);
    Append(out,
           "AI tick=%lld %-22s nature=%-10s tactic=%-8s demeanour=%-10s (%.2f) target=%s vis=%zu hp=%d ap=%.1f "
           "wp=%d moving=%d\n",
           static_cast<long long>(tickCount), NameOr(*this, s.entity, "-"), s.nature.c_str(), s.tactic.c_str(),
           best < 0 ? "-" : DemeanourName(best), static_cast<double>(top), NameOr(*this, s.target, "-"),
           s.known.size(), e.hitPoints, static_cast<double>(e.actionPoints), s.waypoint, e.moving ? 1 : 0);
  }
  return out;
}

}  // namespace game
