// Talking to villagers: who can be talked to, who in the selection does it, the walk into
// reach and the speech it starts.
#include <cmath>

#include "rules/rule_checks.h"
#include "rules/text.h"
#include "scene/scene.h"

namespace game {
namespace {

constexpr float kTalkReach = 4.0f;  // metres between the footprints

// Turns `who` toward the cell of `toward` by the nearest of its sprite directions.
void TurnToward(Scene& scene, LiveEntity& who, const LiveEntity& toward) {
  // From the same cell there is no direction to turn to, so the old facing stays.
  if (who.cellX == toward.cellX && who.cellZ == toward.cellZ) return;
  const double pi2 = 6.283185307179586;
  // The angle runs from +Z toward +X. With 8 directions a target straight along +X gives a quarter
  // turn, 8 * 0.25 + 0.5 = 2.5, so facing 2.
  double theta = std::atan2(static_cast<double>(toward.cellX) - who.cellX, static_cast<double>(toward.cellZ) - who.cellZ);
  if (theta < 0) theta += pi2;
  const int n = who.directions > 0 ? who.directions : 1;
  int facing = static_cast<int>(std::floor(n * theta / pi2 + 0.5));
  // Angles just short of a full turn round up to n and belong to direction 0: 350 degrees of 8
  // directions gives 8.
  if (facing >= n) facing -= n;
  if (facing == who.facing) return;
  who.facing = facing;
  scene.RefreshEntityFrame(who);
}

}  // namespace

// An entry in the script's table wins over the persona even when it is empty, which silences the
// entity. The result refers to stored text, so copy it before anything can change that table.
const std::string& Scene::ClickSpeech(int entity) const {
  static const std::string kNone;
  if (!IsIndex(entities, entity)) return kNone;
  const auto it = script.clickSpeech.find(entity);
  return it != script.clickSpeech.end() ? it->second : entities[entity].persona->clickSpeech;
}

bool Scene::TalkTarget(int entity) const {
  if (!IsIndex(entities, entity)) return false;
  const LiveEntity& e = entities[entity];
  if (!e.isActor || e.removed || e.dead || (playerTeam >= 0 && e.team == playerTeam)) return false;
  const std::string& node = ClickSpeech(entity);
  return !node.empty() && !SameNoCase(node, "None");
}

// Distances stay squared, so the 10000 start value is a limit of 100 world units: a selected
// entity that far off or farther is not found. On a tie the earlier one in the selection wins.
int Scene::NearestSelected(int entity) const {
  if (!IsIndex(entities, entity)) return -1;
  const LiveEntity& to = entities[entity];
  int best = -1;
  float bestDistance = 10000.0f;
  for (int s : selection) {
    if (!IsIndex(entities, s) || entities[s].dead) continue;
    const LiveEntity& e = entities[s];
    const float dx = e.worldX - to.worldX, dy = e.worldY - to.worldY, dz = e.worldZ - to.worldZ;
    const float d = dx * dx + dy * dy + dz * dz;
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
    }
  }
  return best;
}

bool Scene::CanReachToUse(const LiveEntity& actor, const LiveEntity& target) const {
  return ReachGap(actor, target) <= kUseReach;
}

bool Scene::CanReachToInteract(const LiveEntity& actor, const LiveEntity& target) const {
  if (ReachGap(actor, target) > kTalkReach) return false;
  bool solid = false;
  // The indexes come from pointer differences, so both arguments must be elements of `entities`,
  // not copies.
  CountLineBlockers(static_cast<int>(&actor - entities.data()), static_cast<int>(&target - entities.data()), &solid);
  return !solid;
}

// False also covers the case where the actor has set off walking; pendingTalk then holds the
// target.
bool Scene::OrderTalk(int actor, int target, std::string* error) {
  if (!IsIndex(entities, actor)) return Refuse(error, "no actor");
  if (!TalkTarget(target) || entities[actor].dead) return Refuse(error, "That target is invalid.");
  LiveEntity& a = entities[actor];
  LiveEntity& t = entities[target];
  TurnToward(*this, a, t);
  if (!CanReachToInteract(a, t)) {
    if (a.riding >= 0) return Refuse(error, kAboardRefusal);
    a.pendingTalk = target;
    OrderMove(actor, t.cellX, t.cellZ, false);
    return Refuse(error, "walking over to talk");
  }
  a.pendingTalk = -1;
  TurnToward(*this, t, a);
  const std::string node = ClickSpeech(target);  // the script may change its table while speaking
  script.PlaySpeechNode(*this, target, node);
  if (!t.tag.empty()) script.RaiseSpeechEvent(t.tag);
  Logf("%s talks to %s.", a.ShownName(), t.ShownName());
  return true;
}

}  // namespace game
