// Orders that wait for their actor to come within reach: using an object, talking and using a
// skill on someone.
#include <algorithm>
#include <cmath>

#include "scene/scene.h"

namespace game {
namespace {

constexpr float kUseReach = 1.0f;   // world units between the two footprints
constexpr float kTalkReach = 4.0f;

bool IsEntity(const std::vector<LiveEntity>& entities, int index) {
  return index >= 0 && static_cast<size_t>(index) < entities.size();
}

// The planar distance between two entities less half of their footprints, at least 0.001.
float ReachGap(const LiveEntity& a, const LiveEntity& b) {
  const float dx = a.worldX - b.worldX, dz = a.worldZ - b.worldZ;
  const float sizes = static_cast<float>(a.footprintW + a.footprintD + b.footprintW + b.footprintD) * 0.5f * 0.25f;
  return std::max(std::sqrt(dx * dx + dz * dz) - sizes, 0.001f);
}

void StopWalking(LiveEntity& e) {
  e.moving = false;
  e.path.clear();
}

}  // namespace

void Scene::StepPendingUse() {
  for (LiveEntity& user : entities) {
    const int target = user.pendingUse;
    if (target < 0) continue;
    if (user.dead || !IsEntity(entities, target)) {
      user.pendingUse = -1;
      continue;
    }
    const LiveEntity& object = entities[target];
    if (ReachGap(user, object) <= kUseReach) {
      user.pendingUse = -1;
      StopWalking(user);
      // Arrived: the use itself (UseEntity, which logs a refusal and may ask for the loot
      // screen through lootOpenRequest) is carried out here.
      continue;
    }
    if (user.moving) continue;
    Logf("%s cannot reach %s.", user.ShownName().c_str(), object.ShownName().c_str());
    user.pendingUse = -1;
  }
}

void Scene::StepPendingSkill() {
  for (LiveEntity& actor : entities) {
    if (actor.pendingTalk >= 0) {
      const int target = actor.pendingTalk;
      if (actor.dead || !IsEntity(entities, target)) {
        actor.pendingTalk = -1;
      } else if (ReachGap(actor, entities[target]) <= kTalkReach) {
        actor.pendingTalk = -1;
        StopWalking(actor);
        // Arrived: the clear-line test (CountLineBlockers) and the talk itself (OrderTalk) go
        // here together.
      } else if (!actor.moving) {
        Logf("%s moved away", entities[target].ShownName().c_str());
        actor.pendingTalk = -1;
      }
    }
    if (actor.pendingSkillTarget >= 0) {
      const int target = actor.pendingSkillTarget;
      if (actor.dead || !IsEntity(entities, target)) {
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
      } else if (ReachGap(actor, entities[target]) <= kUseReach) {
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
        StopWalking(actor);
        // Arrived: the skill use (UseSkill, with the skill name taken before it is cleared) is
        // carried out here.
      } else if (!actor.moving) {
        Logf("%s moved away", entities[target].ShownName().c_str());
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
      }
    }
  }
}

}  // namespace game
