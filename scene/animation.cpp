// Choosing an entity's sequence: for its action, posture and movement, at the end of a
// sequence, and for the states of a door.
#include "audio/sound_naming.h"
#include "rules/weapons.h"
#include "scene/scene.h"

namespace game {

namespace {

// A container's lid finished moving.
void FinishContainer(Scene& scene, LiveEntity& e) {
  if (e.action == "Opening") {
    e.isOpen = true;
    e.action = "Opened";
    scene.SetAnimationType(e, "Opened");
    if (e.lootOnOpen && e.lootWaiting >= 0) {
      scene.lootContainer = static_cast<int32_t>(&e - scene.entities.data());
      scene.lootLooter = e.lootWaiting;
      // The looter's request makes the shell show the loot view.
      if (static_cast<size_t>(e.lootWaiting) < scene.entities.size()) {
        scene.entities[static_cast<size_t>(e.lootWaiting)].lootOpenRequest = true;
      }
    }
    e.lootOnOpen = false;
  } else if (e.action == "Closing") {
    e.isOpen = false;
    e.action = "Closed";
    scene.SetAnimationType(e, "Closed");
  }
}

}  // namespace

bool Scene::ApplyAction(LiveEntity& e) {
  if (e.isDoor) {
    for (const std::string& name : {e.action + "In", e.action + "Out", e.action}) {
      if (SetAnimationType(e, name)) return true;
    }
    return SetAnimationType(e, "default");
  }
  const std::string action = e.action.empty() ? std::string("Breathe") : e.action;
  if (SetAnimationType(e, e.posture + action) || SetAnimationType(e, e.posture)) return true;
  return SetAnimationType(e, "default");
}

void Scene::SelectDestinationAnimationState(LiveEntity& e) {
  std::string wanted;
  // One standing aside for another walker breathes instead of walking on the spot.
  if (e.moving && !e.StandsAside()) wanted = e.running && e.posture == "Stand" ? "Run" : "Walk";
  if (e.action == wanted) return;
  e.action = wanted;
  ApplyAction(e);
}

void Scene::FinishedAnimationSequence(LiveEntity& e) {
  if (e.isDoor && (e.action == "Opening" || e.action == "Closing")) {
    SetDoorState(e, e.action == "Opening" ? "Opened" : "Closed");
    return;
  }
  if (e.isContainer) {
    FinishContainer(*this, e);
    return;
  }
  if (e.dead) {
    // Hold the last frame: every later step finds the sequence finished again.
    e.programPos = e.program ? static_cast<int>(e.program->size()) - 1 : -1;
    return;
  }
  if (e.action == "Attack" || e.action == "Recoil") {
    e.action.clear();
    e.attackTarget = -1;
  } else if (e.action == "Magic" || e.action == "Magiclow" || e.action == "Magichigh") {
    e.action.clear();
  }
  if (!e.pendingPosture.empty()) {
    e.posture = e.pendingPosture;
    e.pendingPosture.clear();
    ApplyAction(e);
    return;
  }
  if (e.moving) {
    e.action.clear();
    SelectDestinationAnimationState(e);
    return;
  }
  const std::string breathe = e.posture + "Breathe";
  if (e.isCombatant && e.hand1->valid) {
    std::string classSuffix, modeSuffix;
    AttackAnimSuffixes(e.hand1, &classSuffix, &modeSuffix);
    // A sprite without the weapon's own idle falls back to the plain one below.
    if (!classSuffix.empty() && SetAnimationType(e, breathe + classSuffix)) return;
  }
  if (SetAnimationType(e, breathe) || SetAnimationType(e, "default")) return;
  e.programPos = -1;
  e.frameDelay = 66;
}

bool Scene::SetDoorState(LiveEntity& door, const std::string& state) {
  if (door.action == state) return false;
  door.action = state;
  if (state == "Opened") door.doorOpen = true;
  if (state == "Closed") door.doorOpen = false;
  if (state == "Opening" || state == "Closing") {
    const bool opening = state == "Opening";
    PlaySoundStem(door, qs::snd::DoorStem(door.spriteName, opening), 0, opening ? "door-open" : "door-close");
  }
  return ApplyAction(door);
}

}  // namespace game
