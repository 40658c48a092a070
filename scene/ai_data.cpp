// The mission's AI data: waypoint routes, movement controllers and one AI state per unit that
// a "BaseAI" object is attached to, primed from the AI table.
#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "resource/text_format.h"
#include "resource/util.h"
#include "rules/text.h"
#include "scene/scene.h"

namespace game {

namespace {

// The slot number of a raw reference: the first property of the name holding at least 4 bytes.
int32_t RawRefSlot(const qs::Esh& block, std::string_view name) {
  for (const qs::EshProp& prop : block.props) {
    if (prop.name != name || prop.payload.size() < 4) continue;
    // Joins the low two bytes, low byte first, and ignores the rest of the payload: 0x2C 0x01
    // gives 44 + 256 = 300.
    return prop.payload[0] | prop.payload[1] << 8;
  }
  // Callers take 0 as "no reference".
  return 0;
}

// The first zone whose name matches regardless of case wins. The pointer leads into script.zones,
// so it holds only while that vector is unchanged.
const WorldZone* FindZone(const MissionScript& script, const std::string& name) {
  for (const WorldZone& zone : script.zones) {
    if (SameNoCase(zone.name, name)) return &zone;
  }
  return nullptr;
}

// The centre of a zone's box in cells.
bool ZoneCentre(const MissionScript& script, const std::string& name, std::array<float, 3>* centre) {
  const WorldZone* zone = FindZone(script, name);
  if (!zone) return false;
  // Zone boxes are in world units with four cells to the unit: a side from 10 to 14 has its middle
  // at 12, which is cell 48. When the zone isn't found, *centre is left as it was.
  for (int i = 0; i < 3; ++i) (*centre)[i] = (zone->boxMin[i] + zone->boxMax[i]) * 0.5f * 4.0f;
  return true;
}

// Gives the index into entities, or -1 when no live entity came from the instance in that slot.
int32_t EntityOfSlot(const std::unordered_map<int32_t, int32_t>& bySlot, int32_t slot) {
  auto it = bySlot.find(slot);
  return it == bySlot.end() ? -1 : it->second;
}

}  // namespace

// Rebuilds everything from the world's instances, so the entities and their teams must be in place
// first. The order matters: routes are gathered before the controllers that copy them, and
// controllers before the AI states that look them up.
void Scene::LoadAI() {
  aiStates.clear();
  controllers.clear();
  const std::string root = options.entitiesRoot.empty() ? std::string(".") : options.entitiesRoot;
  std::string error;
  // A table that fails to load doesn't stop the mission's AI: waypoints, controllers and states
  // are still built, and the natures are used only if there are any.
  if (!aiTable.Load(root + "/tables/aitable.txt", &error)) {
    qs::PrintVisible(stderr, "  AI: %s (natures and demeanours unavailable)\n", error);
  }

  const std::vector<qs::EntityInstance>& instances = world.entities.instances;
  std::unordered_map<int64_t, int32_t> byInstance;
  // Two maps are chained to get from a slot to an entity. If entity 3 was made from instance 12
  // and that instance has slot 40, bySlot[40] is 3. Instances without a live entity get no entry,
  // and of two sharing a slot the later one counts.
  for (size_t i = 0; i < entities.size(); ++i) byInstance[entities[i].instanceIndex] = static_cast<int32_t>(i);
  std::unordered_map<int32_t, int32_t> bySlot;
  for (size_t j = 0; j < instances.size(); ++j) {
    auto it = byInstance.find(static_cast<int64_t>(j));
    if (it != byInstance.end()) bySlot[instances[j].slot] = it->second;
  }

  std::map<std::string, std::vector<WaypointNode>> routes;
  for (const qs::EntityInstance& instance : instances) {
    if (instance.className != "WayPoint") continue;
    const qs::Esh& p = instance.properties;
    WaypointNode node;
    node.entity = EntityOfSlot(bySlot, instance.slot);
    p.GetInt("Waypoint Index", &node.number);
    p.GetFloat("Pause Time", &node.pause);
    p.GetString("Action", &node.action);
    p.GetString("Next Waypoint List", &node.next);
    node.cellX = instance.cellX;
    node.cellY = instance.cellY;
    node.cellZ = instance.cellZ;
    // Waypoints sharing a tag form one route, in whatever order the instances come; the sort below
    // puts them in order by number.
    routes[instance.tagName].push_back(std::move(node));
  }
  for (auto& [tag, route] : routes) {
    // std::sort isn't stable, so waypoints with equal numbers may end up in either order.
    std::sort(route.begin(), route.end(),
              [](const WaypointNode& a, const WaypointNode& b) { return a.number < b.number; });
  }

  for (const qs::EntityInstance& instance : instances) {
    if (instance.className != "Controller") continue;
    const qs::Esh& p = instance.properties;
    ControllerState c;
    c.entity = EntityOfSlot(bySlot, instance.slot);
    // The instance's own player index goes in first, so that a "Player Index" property read next
    // can replace it.
    c.player = instance.playerIndex;
    p.GetInt("Player Index", &c.player);
    p.GetString("Controller Type", &c.moveType);
    if (c.moveType.empty()) c.moveType = "Stationary";
    p.GetString("Move Target Tag", &c.targetTag);
    p.GetInt("Move Type Priority", &c.priority);
    p.GetInt("Aggression", &c.aggression);
    p.GetInt("Communicate", &c.communication);
    p.GetInt("Mobility", &c.mobility);
    p.GetString("Working Zone", &c.zone);
    p.GetString("Retreat Zone", &c.retreatZone);
    p.GetBool("Group Move", &c.groupMove);
    p.GetBool("Rand Move", &c.randMove);
    p.GetBool("Never Leave Zone", &c.neverLeaveZone);
    const int32_t follow = RawRefSlot(p, "Follow Target");
    if (follow != 0) c.follow = EntityOfSlot(bySlot, follow);
    auto route = routes.find(c.targetTag);
    // Each controller gets its own copy, so several may name the same tag.
    if (route != routes.end()) c.route = route->second;
    // The flags tell whether the points can be used: a zone name that matches no zone leaves its
    // flag false.
    c.hasHome = ZoneCentre(script, c.zone, &c.home);
    c.hasFleePoint = ZoneCentre(script, c.retreatZone, &c.fleePoint);
    controllers.push_back(std::move(c));
  }

  const bool haveNatures = !aiTable.natures.empty();
  for (const qs::EntityInstance& instance : instances) {
    if (instance.className != "BaseAI") continue;
    const int32_t attached = RawRefSlot(instance.properties, "Attached");
    // Slot 0 is ruled out before the lookup because it means "not attached", even if some instance
    // sits in slot 0. An object without a live unit gets no state.
    const int32_t entity = attached == 0 ? -1 : EntityOfSlot(bySlot, attached);
    if (entity < 0) continue;
    const qs::Esh& p = instance.properties;
    BaseAiState s;
    s.entity = entity;
    p.GetString("Nature", &s.nature);
    if (s.nature.empty()) s.nature = "Default";
    p.GetString("Tactic", &s.tactic);
    if (s.tactic.empty()) s.tactic = "Advance";
    p.GetBool("Use Cover", &s.useCover);
    p.GetBool("Use Sneak", &s.useSneak);
    p.GetBool("Sleeping", &s.sleeping);
    p.GetFloat("Target Rating", &s.targetScore);
    if (haveNatures) {
      s.natureIndex = aiTable.NatureIndex(s.nature);
      if (s.natureIndex < 0) {
        Logf("Failed to find nature '%s' in AI", s.nature);
        // The fallback can be missing from the table too, so the index may still be negative here;
        // the range check before the weights covers that.
        s.natureIndex = aiTable.NatureIndex("Default");
      }
      // The table holds tenths: an entry of 7 becomes 0.7.
      for (int i = 0; i < kDemeanourCount; ++i) s.desire[i] = static_cast<float>(aiTable.startingDemeanours[i]) * 0.1f;
      if (s.natureIndex >= 0 && static_cast<size_t>(s.natureIndex) < aiTable.demeanoursVersusNatures.size()) {
        const DemeanourRow& row = aiTable.demeanoursVersusNatures[s.natureIndex];
        for (int i = 0; i < kDemeanourCount; ++i) s.weight[i] = static_cast<float>(row[i]) * 0.1f;
      }
    }
    const int team = entities[entity].team;
    // The first controller whose player equals the unit's team takes it; later ones for the same
    // player get no units here.
    for (size_t c = 0; c < controllers.size(); ++c) {
      if (controllers[c].player == team) {
        s.controller = static_cast<int32_t>(c);
        break;
      }
    }
    aiStates.push_back(std::move(s));
  }

  // Links are written once both vectors are complete, since they are stored as indices. If two
  // objects are attached to one unit, both states stay and the entity points to the later.
  for (size_t i = 0; i < aiStates.size(); ++i) entities[aiStates[i].entity].aiState = static_cast<int>(i);
  for (const BaseAiState& s : aiStates) {
    if (s.controller >= 0) controllers[s.controller].units.push_back(s.entity);
  }
}

}  // namespace game
