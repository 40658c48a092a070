// Orders that wait for their actor to come within reach: using an object, talking and using a
// skill on someone.
#include <algorithm>
#include <cmath>

#include "scene/scene.h"

namespace game {
namespace {

// Carries out orders that an entity keeps as the index of its target, where a negative index means
// no order. Both steps drop the order if the actor is dead or the index lies outside the list,
// carry it out once the actor is in reach, and give it up with a log line if the actor stands
// still short of the target. The order is cleared before the action runs, so a failed action is
// not tried again on the next call.
bool IsEntity(const std::vector<LiveEntity>& entities, int index) {
  return index >= 0 && static_cast<size_t>(index) < entities.size();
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
      // The list is contiguous, so the distance from its start is the actor's index.
      const int index = static_cast<int>(&user - entities.data());
      // Arriving ends the walk as a stop order does: the actor stands for the use.
      StopMove(index);
      std::string error;
      bool lootOpened = false;
      if (!UseEntity(index, target, &error, &lootOpened)) {
        Logf("%s", error);
      } else if (lootOpened) {
        entities[index].lootOpenRequest = true;
      }
      continue;
    }
    // An actor still walking keeps its order and is tested again on the next call.
    if (user.moving) continue;
    Logf("%s cannot reach %s.", user.ShownName(), object.ShownName());
    user.pendingUse = -1;
  }
}

void Scene::StepPendingSkill() {
  for (LiveEntity& actor : entities) {
    const int index = static_cast<int>(&actor - entities.data());
    // Talk and skill orders are tested one after the other in the same pass, talk first. Talk has
    // its own reach test, while the skill shares the gap limit of object use.
    if (actor.pendingTalk >= 0) {
      const int target = actor.pendingTalk;
      if (actor.dead || !IsEntity(entities, target)) {
        actor.pendingTalk = -1;
      } else if (CanReachToInteract(actor, entities[target])) {
        actor.pendingTalk = -1;
        StopMove(index);
        OrderTalk(index, target, nullptr);
      } else if (!actor.moving) {
        Logf("%s moved away", entities[target].ShownName());
        actor.pendingTalk = -1;
      }
    }
    if (actor.pendingSkillTarget >= 0) {
      const int target = actor.pendingSkillTarget;
      if (actor.dead || !IsEntity(entities, target)) {
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
      } else if (ReachGap(actor, entities[target]) <= kUseReach) {
        // The name is taken out first because UseSkill needs it after the order is gone. A
        // moved-from string has unspecified contents, so the clear below makes it empty for
        // certain.
        const std::string skill = std::move(actor.pendingSkill);
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
        StopMove(index);
        UseSkill(index, skill, target, nullptr);
      } else if (!actor.moving) {
        Logf("%s moved away", entities[target].ShownName());
        actor.pendingSkillTarget = -1;
        actor.pendingSkill.clear();
      }
    }
  }
}

}  // namespace game
