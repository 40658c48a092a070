// Orders that wait for their actor to come within reach: using an object, talking and using a
// skill on someone.
#include <algorithm>
#include <cmath>

#include "scene/scene.h"

namespace game {
namespace {

bool IsEntity(const std::vector<LiveEntity>& entities, int index) {
  return index >= 0 && static_cast<size_t>(index) < entities.size();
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
      std::string error;
      bool lootOpened = false;
      const int index = static_cast<int>(&user - entities.data());
      if (!UseEntity(index, target, &error, &lootOpened)) {
        Logf("%s", error.c_str());
      } else if (lootOpened) {
        entities[index].lootOpenRequest = true;
      }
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
      } else if (CanReachToInteract(actor, entities[target])) {
        actor.pendingTalk = -1;
        StopWalking(actor);
        OrderTalk(static_cast<int>(&actor - entities.data()), target, nullptr);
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
        const std::string skill = std::move(actor.pendingSkill);
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
        StopWalking(actor);
        UseSkill(static_cast<int>(&actor - entities.data()), skill, target, nullptr);
      } else if (!actor.moving) {
        Logf("%s moved away", entities[target].ShownName().c_str());
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
      }
    }
  }
}

}  // namespace game
